// Resources by name: templates ("PlayerVehicles/Bike": a dormant object tree copied by Instantiate)
// and text resources ("RacerNames"). Files live under assets/resources/; templates made by code are
// registered under the same kind of name and win over a file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/assets/TextAsset.h"
#include "platform/core/GameObject.h"

namespace engine {

class Resources {
  public:
    // Fills a template's root, which is already named after the template and lives in the engine's
    // template store (never awoken or updated).
    using TemplateBuilder = std::function<void(GameObject& root)>;
    static void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    static void UnregisterTemplate(const std::string& name);

    // The template's root object, loaded once per engine from its builder or from
    // assets/resources/<name>.json; null when neither exists (nothing is logged then, callers report
    // a missing resource in their own words) or when the name is not a safe resource name.
    static GameObject* LoadTemplate(const std::string& name);

    // Load<GameObject>("PlayerVehicles/Bike") gives the root; Load<SomeComponent>(...) the root's
    // component of that type.
    template <class T>
    static T* Load(const std::string& name) {
        GameObject* root = LoadTemplate(name);
        if constexpr (std::is_same_v<T, GameObject>) {
            return root;
        } else {
            static_assert(std::is_base_of_v<Component, T>,
                          "Resources::Load<T>: T is a GameObject or a component");
            return root ? root->GetComponent<T>() : nullptr;
        }
    }

    // The name a loaded template's root was loaded under, or "" when the object is not one.
    static std::string TemplateNameOf(const GameObject* root);

    // assets/resources/<name>.txt as UTF-8 text; null when there is no such file.
    static std::shared_ptr<TextAsset> LoadText(const std::string& name);

    // A relative name of folders and a file stem: not empty, no "..", no leading "/", no "\",
    // no control characters, at most kMaxNameLength bytes (so a file name made of it with a folder
    // and an extension stays within what file systems take). Names come from stored preferences and
    // the command line, so they are checked before they become paths.
    static constexpr size_t kMaxNameLength = 200;
    static bool IsValidName(std::string_view name);
    // The last part of a name: "PlayerVehicles/Bike" -> "Bike".
    static std::string StemOf(const std::string& name);
};

}  // namespace engine
