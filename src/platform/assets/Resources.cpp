/*
 * Turns resource names into template trees and text assets. LoadTemplate checks the name, then
 * looks among the roots already loaded, then for a registered builder, and last for a file read
 * through SceneFile. Builders, loaded roots and the names now being loaded share one
 * TemplateState. Registering or unregistering a name forgets its loaded root, so the next request
 * builds it anew.
 */
#include "platform/assets/Resources.h"

#include <map>
#include <set>

#include "platform/assets/SceneFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace engine {

namespace {
struct TemplateState {
    std::map<std::string, Resources::TemplateBuilder> builders;
    // Loaded roots by name. A Ref reads empty once its engine's template store is gone, and the
    // store it lives in is checked too, so a new engine loads its own copy.
    std::map<std::string, Ref<GameObject>> loaded;
    // Names whose load has begun but not finished; this is how LoadTemplate notices a template
    // that leads back to itself.
    std::set<std::string> loading;
};
TemplateState& State() {
    // Created on first use, so templates can be registered during static initialisation, whatever
    // the order of the source files.
    static TemplateState s;
    return s;
}

// Text resources are assets too, so that a scene file can name one ("opponentNames": "RacerNames").
const bool g_textLoader = [] {
    AssetDatabase::RegisterLoader<TextAsset>(
        [](const std::string& name) -> std::shared_ptr<TextAsset> { return Resources::LoadText(name); });
    return true;
}();
}  // namespace

bool Resources::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '/' || name.back() == '/')
        return false;
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and be
    // refused as control characters.
    for (char c : name)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    size_t start = 0;
    // Tests each part between slashes. "a//b" yields "a", then an empty part, and is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string Resources::StemOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void Resources::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    State().builders[name] = std::move(builder);
    State().loaded.erase(name);
}

void Resources::UnregisterTemplate(const std::string& name) {
    State().builders.erase(name);
    State().loaded.erase(name);
}

GameObject* Resources::LoadTemplate(const std::string& name) {
    if (!IsValidName(name)) return nullptr;
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("Template '" + name + "' couldn't be loaded: no engine is running.");
        return nullptr;
    }
    Scene& store = engine->templates();
    TemplateState& st = State();
    if (auto it = st.loaded.find(name); it != st.loaded.end()) {
        // A root from another engine's store doesn't count as loaded; its entry is dropped and the
        // template is loaded again.
        if (it->second && it->second->scene() == &store) return it->second.get();
        st.loaded.erase(it);
    }
    if (st.loading.count(name)) {
        Log::Error("Template '" + name +
                   "' refers to itself while it is being loaded; the reference stays empty.");
        return nullptr;
    }
    // Set before the builder or file runs, since either can ask for this same name again.
    st.loading.insert(name);
    GameObject* root = nullptr;
    if (auto b = st.builders.find(name); b != st.builders.end()) {
        TemplateBuilder builder = b->second;  // a builder may register more templates
        root = store.CreateGameObject(StemOf(name));
        builder(*root);
    } else {
        root = SceneFile::LoadTemplateFile(store, "resources/" + name + ".json", StemOf(name));
    }
    st.loading.erase(name);
    // A failed load isn't remembered, so a later call tries again.
    if (root) st.loaded[name] = Ref<GameObject>(root);
    return root;
}

std::string Resources::TemplateNameOf(const GameObject* root) {
    // Needed because an entry whose object is gone reads as null and would match a null root.
    if (!root) return {};
    for (auto& [name, ref] : State().loaded)
        if (ref.get() == root) return name;
    return {};
}

std::shared_ptr<TextAsset> Resources::LoadText(const std::string& name) {
    if (!IsValidName(name)) return nullptr;
    // The flag tells an empty file, which is a valid text, from one that can't be read.
    bool ok = false;
    std::string bytes = Paths::ReadFile(Paths::Asset("resources/" + name + ".txt"), &ok);
    if (!ok) return nullptr;
    auto asset = std::make_shared<TextAsset>(DecodeUtf8Text(bytes));
    asset->name = name;
    return asset;
}

}  // namespace engine
