/*
 * Builds scenes, scene parts and templates from registered builders or JSON. The JSON loads run in
 * two passes: scenefile::Load first adds the objects, then ApplyFields sets their fields, so a
 * reference can point at an object that comes later in the file. Scene and part loads do this
 * inside a LoadScope. A builder wins over a file of the same name.
 */
#include "platform/assets/SceneFile.h"

#include <map>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace engine {

namespace {
std::map<std::string, SceneFile::SceneBuilder>& Builders() {
    static std::map<std::string, SceneFile::SceneBuilder> b;
    return b;
}

std::string SceneFileOf(const std::string& name) {
    return "scenes/" + name + ".json";
}

// Scene loads by name (LoadSceneNow, RequestLoadScene) find code-built scenes and scene files.
const bool g_source = [] {
    SceneManager::AddSource(
        [](const std::string& name, Scene& scene) { return SceneFile::Build(name, scene); });
    return true;
}();

// Objects of one load get their Awake only once every field of the load is set, also when a part
// is added to a running scene.
struct LoadScope {
    // Declared ahead of the Load in each function, so EndLoad runs after the Load is destroyed and
    // on every way out.
    explicit LoadScope(Scene& s) : scene(s) { scene.BeginLoad(); }
    ~LoadScope() { scene.EndLoad(); }
    Scene& scene;
};
}  // namespace

void SceneFile::RegisterScene(const std::string& name, SceneBuilder builder) {
    Builders()[name] = std::move(builder);
}

void SceneFile::UnregisterScene(const std::string& name) {
    Builders().erase(name);
}

bool SceneFile::Exists(const std::string& name) {
    if (Builders().count(name)) return true;
    return Resources::IsValidName(name) && Paths::Exists(Paths::Asset(SceneFileOf(name)));
}

bool SceneFile::Build(const std::string& name, Scene& scene) {
    if (auto it = Builders().find(name); it != Builders().end()) {
        // Copied so that the builder can register or unregister scenes, even its own name, while
        // it runs.
        SceneBuilder builder = it->second;
        LoadScope scope(scene);
        builder(scene);
        return true;
    }
    if (!Resources::IsValidName(name)) return false;
    const std::string file = SceneFileOf(name);
    // No file means false without an error here, before the scene has been touched.
    if (!Paths::Exists(Paths::Asset(file))) return false;
    LoadScope scope(scene);
    scenefile::Load load(scene);
    bool ok = load.AddFile(file, nullptr, true);
    // Runs even when AddFile failed, so that objects already added still get their fields.
    load.ApplyFields();
    // The loader has named the file and what is wrong with it.
    if (!ok) SceneManager::CouldNotBuild();
    return ok;
}

bool SceneFile::LoadPart(Scene& scene, const std::string& part, Transform* parent) {
    if (!Resources::IsValidName(part)) {
        Log::Error("Scene part '" + part + "' is not a valid part name.");
        return false;
    }
    LoadScope scope(scene);
    scenefile::Load load(scene);
    bool ok = load.AddFile(SceneFileOf(part), parent, true);
    load.ApplyFields();
    return ok;
}

// Takes the JSON from memory; fileName is passed along with the text in place of a file being
// opened.
bool SceneFile::LoadString(Scene& scene, std::string_view json, const std::string& fileName,
                           Transform* parent) {
    LoadScope scope(scene);
    scenefile::Load load(scene);
    bool ok = load.AddText(json, fileName, parent);
    load.ApplyFields();
    return ok;
}

GameObject* SceneFile::LoadTemplateFile(Scene& store, const std::string& relativeFile,
                                        const std::string& rootName) {
    scenefile::Load load(store);
    if (!load.AddFile(relativeFile, nullptr, false)) return nullptr;
    std::vector<GameObject*> tops = load.tops();
    if (tops.empty()) {
        scenefile::Load::Error(relativeFile, "top",
                               "a template needs one top-level object; nothing was loaded");
        return nullptr;
    }
    GameObject* root = tops.front();
    // The root's name from the file is handed over before the next line replaces it.
    load.SetTemplateRoot(root, root->name);
    root->name = rootName;
    load.ApplyFields();
    if (tops.size() > 1) {
        scenefile::Load::Error(relativeFile, "top",
                               "a template has one top-level object; the " + std::to_string(tops.size() - 1) +
                                   " after '" + rootName + "' were dropped");
        // Dropped only after ApplyFields, as pending fields may belong to these objects or refer
        // to them. The first top-level object is the one kept: of three, two are destroyed.
        for (size_t i = 1; i < tops.size(); ++i) store.DestroyImmediate(tops[i]);
    }
    return root;
}

}  // namespace engine
