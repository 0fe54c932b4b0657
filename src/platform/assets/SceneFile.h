// Scene files: JSON under assets/scenes/ that declare objects, their hierarchy, components and
// fields, with references by path inside the file and by resource name outside it. The format is
// written down in docs/scene-files.md.
//
// Loading never throws: every mistake in a file is one log error that names the file, the object
// path and the field, and the rest of the file loads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Scene.h"

namespace engine {

class SceneFile {
  public:
    // A scene made by code (a track built from its description) under a scene name. A builder wins
    // over a file of the same name.
    using SceneBuilder = std::function<void(Scene& scene)>;
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static void UnregisterScene(const std::string& name);

    // Whether a builder or assets/scenes/<name>.json exists for the name.
    static bool Exists(const std::string& name);
    // Fills `scene` with the named scene; false when no builder or file has that name, or when the
    // file is no scene at all (empty, not JSON, not an object). A file with mistakes inside still
    // counts as built (what could be read is there, and the log says what was not).
    // The engine's scene manager calls this for LoadSceneNow / RequestLoadScene.
    static bool Build(const std::string& name, Scene& scene);

    // Adds the objects of assets/scenes/<part>.json to a scene (under `parent` when given). Code-built
    // scenes use it for the parts every race shares. False when the part is missing or unreadable.
    static bool LoadPart(Scene& scene, const std::string& part, Transform* parent = nullptr);
    // The same from JSON text; `fileName` names it in errors.
    static bool LoadString(Scene& scene, std::string_view json, const std::string& fileName,
                           Transform* parent = nullptr);

    // The scene's objects, or one object tree, written in the same format: every component's fields
    // that differ from a new component's, references as paths (inside what is written) or template
    // names, assets by name. For debug dumps; loading the text gives the same objects back, as long
    // as no two siblings that a reference goes through share a name.
    static std::string Dump(const Scene& scene);
    static std::string Dump(const GameObject& root);

    // Builds a template from assets/<relativeFile> (one top-level object) into the template store,
    // its root named `rootName`. Null when the file is missing or unreadable.
    static GameObject* LoadTemplateFile(Scene& store, const std::string& relativeFile,
                                        const std::string& rootName);
};

}  // namespace engine
