// Writes objects back in the scene-file format (debug dumps, and the check that what a file says is
// what loads).
#include <set>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Layers.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

// The objects being written: references into them become paths from the written top.
struct Scope {
    std::vector<const GameObject*> tops;

    // "Top/Child/..." when `go` is inside one of the tops, else "".
    std::string PathOf(const GameObject* go) const {
        std::string path;
        // Climbs from the object, putting each name in front, and stops at the first top it meets.
        // With Car as the top and Track above it, a Wheel in Car gives "Car/Wheel", without Track.
        // Null, or an object under none of the tops, gives "".
        for (const GameObject* g = go; g;
             g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
            path = path.empty() ? g->name : g->name + "/" + path;
            for (const GameObject* t : tops)
                if (t == g) return path;
        }
        return {};
    }
};

Json Numbers(std::initializer_list<float> values) {
    Json a = Json::array();
    // A float widens to double without loss, so reading the number back as a float gives the same
    // value.
    for (float v : values) a.push_back(static_cast<double>(v));
    return a;
}

// Turns a component's Reflect calls into JSON. The back of stack_ is the array or object being
// filled: BeginList and BeginObject store a new container through Put and push it, and the
// matching End call pops it, so the calls must pair up. Values arrive by non-const reference but
// are only read.
class FieldWriter final : public Reflector {
  public:
    FieldWriter(const Scope& scope, Json& root) : scope_(scope) { stack_.push_back(&root); }

    void Visit(const char* n, bool& v) override { Put(n, v); }
    void Visit(const char* n, int& v) override { Put(n, v); }
    void Visit(const char* n, float& v) override { Put(n, static_cast<double>(v)); }
    void Visit(const char* n, double& v) override { Put(n, v); }
    void Visit(const char* n, std::string& v) override { Put(n, v); }
    void Visit(const char* n, Vector2& v) override { Put(n, Numbers({v.x, v.y})); }
    void Visit(const char* n, Vector3& v) override { Put(n, Numbers({v.x, v.y, v.z})); }
    void Visit(const char* n, Vector4& v) override { Put(n, Numbers({v.x, v.y, v.z, v.w})); }
    void Visit(const char* n, Quaternion& v) override { Put(n, Numbers({v.x, v.y, v.z, v.w})); }
    void Visit(const char* n, Color& v) override { Put(n, Numbers({v.r, v.g, v.b, v.a})); }
    void VisitEnum(const char* n, int& v, const EnumInfo& info) override {
        // The value is an index into the names. One outside the list is written as a plain number,
        // so it is not lost.
        if (v >= 0 && static_cast<size_t>(v) < info.names.size())
            Put(n, info.names[static_cast<size_t>(v)]);
        else
            Put(n, v);
    }
    void VisitRef(const char* n, RefBase& ref, const RefTarget& target) override {
        Put(n, RefValue(ref.GetObject(), target));
    }
    void VisitAsset(const char* n, std::shared_ptr<Asset>& asset, const std::type_info&) override {
        // An asset without a name cannot be referred to by name and is written as null, like a
        // missing one.
        if (asset && !asset->name.empty())
            Put(n, asset->name);
        else
            Put(n, nullptr);
    }
    size_t BeginList(const char* n, size_t size) override {
        // The pointer stays good because nothing is added to the outer container until EndList.
        // Adding a sibling earlier could move the elements and leave it dangling.
        stack_.push_back(&Put(n, Json::array()));
        return size;
    }
    void EndList() override { stack_.pop_back(); }
    bool BeginObject(const char* n) override {
        stack_.push_back(&Put(n, Json::object()));
        return true;
    }
    void EndObject() override { stack_.pop_back(); }

  private:
    // Inside an array the name is ignored and the value appended; inside an object it becomes the
    // key. Returns the stored value, not the argument, because the Begin calls go on filling it.
    Json& Put(const char* name, Json value) {
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return top.back();
        }
        top[name] = std::move(value);
        return top[name];
    }

    Json RefValue(Object* o, const RefTarget& target) const {
        if (!o) return nullptr;
        auto* go = dynamic_cast<GameObject*>(o);
        auto* comp = dynamic_cast<Component*>(o);
        // A path can only name an object, so a component is first traced to the one that holds it.
        if (comp) go = comp->gameObject();
        if (!go) return nullptr;
        std::string path = scope_.PathOf(go);
        std::string templ = path.empty() ? Resources::TemplateNameOf(go) : std::string();
        if (templ.empty() && path.empty()) return nullptr;  // outside what is written: not expressible
        Json ref;
        // True when the target's own choice from that object is exactly `o`. The path alone is
        // then enough; otherwise the component's type is written too, as in {"path": "Car/Wheel",
        // "component": ...}.
        bool plain = target.pick(go) == o;
        if (!templ.empty()) {
            ref["template"] = templ;
        } else if (plain) {
            return path;
        } else {
            ref["path"] = path;
        }
        if (!plain && comp) ref["component"] = comp->TypeName();
        return ref;
    }

    const Scope& scope_;
    std::vector<Json*> stack_;
};

Json ComponentJson(const Component& c, const Scope& scope) {
    Json entry;
    entry["type"] = c.TypeName();
    if (!c.enabled()) entry["enabled"] = false;
    Json fields = Json::object();
    FieldWriter w(scope, fields);
    // The cast is needed because Reflect is called on a non-const component; FieldWriter changes
    // nothing in it.
    const_cast<Component&>(c).Reflect(w);
    // Only what differs from a new component, so that dumps read like hand-written files.
    if (auto fresh = ComponentRegistry::Create(c.TypeName())) {
        // The new component is written with the same scope, so equal values give equal JSON. The
        // comparison is per top-level field: a list that differs in one element is written whole.
        // When the registry cannot make the type, this block is skipped and every field stays.
        Json defaults = Json::object();
        FieldWriter dw(scope, defaults);
        fresh->Reflect(dw);
        Json trimmed = Json::object();
        for (auto& [key, value] : fields.items())
            if (!defaults.contains(key) || defaults[key] != value) trimmed[key] = value;
        fields = std::move(trimmed);
    }
    if (!fields.empty()) entry["fields"] = std::move(fields);
    return entry;
}

// Writes the object and, by recursion, its living children. Values equal to a new object's are
// left out, since the loader starts from the same defaults.
Json ObjectJson(const GameObject& go, const Scope& scope) {
    Json o;
    o["name"] = go.name;
    if (go.tag != "Untagged") o["tag"] = go.tag;
    if (go.layer != 0) {
        std::string layer = Layers::LayerToName(go.layer);
        // A layer without a name is written by number, which the loader accepts as well.
        if (!layer.empty())
            o["layer"] = layer;
        else
            o["layer"] = go.layer;
    }
    if (!go.activeSelf()) o["active"] = false;
    Transform* t = go.transform();
    Vector3 p = t->localPosition();
    Quaternion q = t->localRotation();
    Vector3 s = t->localScale();
    if (p != Vector3{}) o["position"] = Numbers({p.x, p.y, p.z});
    // Only the exact identity (0, 0, 0, 1) is left out. Writing four numbers instead of angles
    // avoids a conversion, and the loader keeps them as they are when their length is close enough
    // to 1.
    if (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 1) o["rotation"] = Numbers({q.x, q.y, q.z, q.w});
    if (s != Vector3{1, 1, 1}) o["scale"] = Numbers({s.x, s.y, s.z});
    Json comps = Json::array();
    // The Transform is left out because its values are already on the object, and the loader
    // refuses a Transform entry.
    for (auto& c : go.components())
        if (c->IsAlive() && !dynamic_cast<Transform*>(c.get())) comps.push_back(ComponentJson(*c, scope));
    if (!comps.empty()) o["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* c : t->children())
        if (!c->gameObject()->destroyed()) children.push_back(ObjectJson(*c->gameObject(), scope));
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

std::string DumpTops(const std::vector<const GameObject*>& tops) {
    // The scope knows all tops before the first object is written, so a reference from one top to
    // a later one also becomes a path.
    Scope scope{tops};
    Json doc;
    Json objects = Json::array();
    for (const GameObject* g : tops) objects.push_back(ObjectJson(*g, scope));
    doc["objects"] = std::move(objects);
    return doc.dump(2);
}
}  // namespace

std::string SceneFile::Dump(const Scene& scene) {
    std::vector<const GameObject*> tops;
    for (GameObject* r : scene.roots())
        if (!r->destroyed()) tops.push_back(r);
    return DumpTops(tops);
}

std::string SceneFile::Dump(const GameObject& root) {
    // With a single top, a reference to anything outside this tree becomes a template name or
    // null.
    return DumpTops({&root});
}

}  // namespace engine
