// Inside the scene-file loader (not for game code): one load of a file with its includes, in two
// passes. Pass one makes every object and component; pass two sets the fields, so references may
// point at objects declared later in the file or in a part.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"

namespace engine::scenefile {

using Json = nlohmann::json;

// A component waiting for its fields.
struct PendingFields {
    Component* component;
    const Json* fields;
    std::string file;  // the file that declared it, for errors
    GameObject* object;
    Transform* base;  // where the declaring part was put (null: the top of the scene)
};

class Load {
  public:
    // Objects nest at most this deep (through parts too), and a file's JSON at most kMaxJsonDepth:
    // deeper would only come from a broken or hostile file, and the hierarchy is walked recursively.
    static constexpr int kMaxObjectDepth = 64;
    static constexpr int kMaxJsonDepth = 256;

    explicit Load(Scene& scene) : scene_(scene) {}

    // Pass one for a whole file: parses it and makes its objects under `parent`. False when the file
    // is missing (only logged when `missingIsError`) or has a syntax error.
    bool AddFile(const std::string& relativeFile, Transform* parent, bool missingIsError);
    bool AddText(std::string_view text, const std::string& displayName, Transform* parent);
    // Pass two.
    void ApplyFields();

    Scene& scene() { return scene_; }
    const std::vector<GameObject*>& tops() const { return tops_; }

    // Reports one mistake: "Scene file '<file>': <where>: <what>".
    static void Error(const std::string& file, const std::string& where, const std::string& what);
    static std::string PathOf(const GameObject* go);
    // An object by path: under `base`, then among this load's top objects, then in the scene.
    GameObject* Resolve(const std::string& path, Transform* base) const;
    // A template's root: paths may start with the name the file gave it as well as its own, or go
    // from the root ("Wheels/Front").
    void SetTemplateRoot(GameObject* root, std::string declaredName) {
        templateRoot_ = root;
        declaredName_ = std::move(declaredName);
    }

  private:
    bool AddDocument(const Json& doc, const std::string& file, Transform* parent);
    void AddIncludeList(const Json& list, const std::string& file, Transform* parent);
    void AddInclude(const Json& name, const std::string& file, Transform* parent);
    void AddObjectList(const Json& list, const std::string& file, Transform* parent,
                       const std::string& where);
    void AddObject(const Json& obj, const std::string& file, Transform* parent, Transform* base);
    void AddComponent(const Json& entry, const std::string& file, GameObject* go, Transform* base,
                      size_t index);
    bool Parse(std::string_view text, const std::string& file, Json& out);

    Scene& scene_;
    std::vector<std::unique_ptr<Json>> docs_;  // parsed files, alive until the fields are set
    std::vector<PendingFields> pending_;
    std::vector<GameObject*> tops_;          // objects this load made at the top of the scene
    std::vector<std::string> includeStack_;  // files being read, to catch a part including itself
    std::vector<Transform*> baseStack_;      // where the part being read was put
    GameObject* templateRoot_ = nullptr;
    std::string declaredName_;
};

// A written [x, y, z, w]: made unit length unless it already is (so a dump loads back bit for bit).
inline Quaternion UnitQuaternion(float x, float y, float z, float w) {
    Quaternion q(x, y, z, w);
    float n = x * x + y * y + z * z + w * w;
    return n > 0.99999f && n < 1.00001f ? q : q.normalized();
}

// Reads a component's "fields" object into it through its Reflect list.
void ReadFields(Load& load, const PendingFields& p);

}  // namespace engine::scenefile
