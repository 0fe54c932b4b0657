// Pass two of a scene-file load: a component's "fields" object read through its Reflect list.
// Every field named in the file must be one the component lists; every value must fit the field's
// type. A mistake is one error naming the file, the object path and the field, and that field keeps
// its default (or stays empty, for references) while the others are read.
#include <climits>
#include <cmath>
#include <set>
#include <typeindex>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/ComponentRegistry.h"

namespace engine::scenefile {

namespace {

// Walks a component's Reflect list and the JSON side by side. Each Visit looks its name up with
// Find in the top frame, checks the JSON type, and for plain values writes v only when the value
// fits. BeginList and BeginObject push a frame for the nested node, so the same Visit methods
// serve the component's own fields, nested objects and list entries. Find also records the names
// asked for, which CheckUnknown later compares with the keys in the file.
class FieldReader final : public Reflector {
  public:
    // Both arguments are kept by reference, so they must outlive the reader.
    FieldReader(Load& load, const PendingFields& p) : load_(load), p_(p), type_(p.component->TypeName()) {
        // The bottom frame stands for the component itself and starts every error path with its
        // type name. Finish checks it; no EndObject belongs to it.
        frames_.push_back({p.fields, false, type_});
    }

    // Call it after Reflect has run: before that no name has been seen, and every key in the file
    // would be reported as unknown.
    void Finish() { CheckUnknown(frames_.back()); }

    void Visit(const char* name, bool& v) override {
        if (const Json* j = Find(name)) {
            if (j->is_boolean())
                v = j->get<bool>();
            else
                Bad(name, "expected true or false", *j);
        }
    }
    // Takes a number only if it fits an int exactly: 3 and 3.0 are read as 3, while 3.5 and
    // 3000000000 are reported. Reading straight into an int would change such values silently.
    void Visit(const char* name, int& v) override {
        const Json* j = Find(name);
        if (!j) return;
        long long i = 0;
        bool whole = false;
        if (j->is_number_unsigned()) {
            // Compared as unsigned before the cast, because a value above the long long range
            // could turn negative and slip through the limit.
            whole = j->get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
            i = whole ? static_cast<long long>(j->get<unsigned long long>()) : 0;
        } else if (j->is_number_integer()) {
            // Negative numbers in the file arrive here, as the unsigned case has been taken out
            // above.
            i = j->get<long long>();
            whole = i >= INT_MIN && i <= INT_MAX;
        } else if (j->is_number_float()) {
            // 3.0 written by a tool is still a whole number.
            double d = j->get<double>();
            // The range test has to come before the cast, since converting an out-of-range double
            // to an integer is undefined. 1e300 passes the floor test but stops here; a NaN
            // already fails the floor test.
            whole = std::floor(d) == d && d >= INT_MIN && d <= INT_MAX;
            i = whole ? static_cast<long long>(d) : 0;
        }
        // A value of another type, such as a string, leaves whole false and ends in the same
        // report.
        if (whole)
            v = static_cast<int>(i);
        else
            Bad(name, "expected a whole number", *j);
    }
    void Visit(const char* name, float& v) override {
        if (const Json* j = Find(name)) {
            if (j->is_number())
                v = j->get<float>();
            else
                Bad(name, "expected a number", *j);
        }
    }
    void Visit(const char* name, double& v) override {
        if (const Json* j = Find(name)) {
            if (j->is_number())
                v = j->get<double>();
            else
                Bad(name, "expected a number", *j);
        }
    }
    void Visit(const char* name, std::string& v) override {
        if (const Json* j = Find(name)) {
            if (j->is_string())
                v = j->get<std::string>();
            else
                Bad(name, "expected a string", *j);
        }
    }
    void Visit(const char* name, Vector2& v) override {
        // Left unset on purpose: it is read only after Numbers has returned true and filled both
        // entries. The larger vectors work the same way.
        float f[2];
        if (const Json* j = Find(name)) {
            if (Numbers(*j, 2, f))
                v = {f[0], f[1]};
            else
                Bad(name, "expected [x, y]", *j);
        }
    }
    void Visit(const char* name, Vector3& v) override {
        float f[3];
        if (const Json* j = Find(name)) {
            if (Numbers(*j, 3, f))
                v = {f[0], f[1], f[2]};
            else
                Bad(name, "expected [x, y, z]", *j);
        }
    }
    void Visit(const char* name, Vector4& v) override {
        float f[4];
        if (const Json* j = Find(name)) {
            if (Numbers(*j, 4, f))
                v = {f[0], f[1], f[2], f[3]};
            else
                Bad(name, "expected [x, y, z, w]", *j);
        }
    }
    // The length of the array picks the meaning: three numbers are Euler angles in degrees, four
    // are quaternion components, which go through UnitQuaternion first.
    void Visit(const char* name, Quaternion& v) override {
        float f[4];
        const Json* j = Find(name);
        if (!j) return;
        if (Numbers(*j, 3, f))
            v = Quaternion::Euler(f[0], f[1], f[2]);
        else if (Numbers(*j, 4, f))
            v = UnitQuaternion(f[0], f[1], f[2], f[3]);
        else
            Bad(name, "expected [x, y, z] degrees or [x, y, z, w]", *j);
    }
    void Visit(const char* name, Color& v) override {
        const Json* j = Find(name);
        if (!j) return;
        // Alpha starts at 1, so a three-number colour comes out opaque.
        float f[4] = {0, 0, 0, 1};
        // A failed Numbers call leaves f untouched, so trying three and then four entries is fine.
        // HexColor writes v itself when it succeeds, which is why its branch below is empty.
        if (Numbers(*j, 3, f) || Numbers(*j, 4, f)) {
            v = Color(f[0], f[1], f[2], f[3]);
        } else if (j->is_string() && HexColor(j->get<std::string>(), v)) {
        } else {
            Bad(name, "expected [r, g, b], [r, g, b, a] or \"#RRGGBB\"", *j);
        }
    }
    // Accepts a name or its index. The stored value is the position in info.names, so the third
    // name gives 2; this holds only for enums that count up from 0 without gaps.
    void VisitEnum(const char* name, int& v, const EnumInfo& info) override {
        const Json* j = Find(name);
        if (!j) return;
        if (j->is_string()) {
            for (size_t i = 0; i < info.names.size(); ++i)
                if (info.names[i] == j->get<std::string>()) {
                    v = static_cast<int>(i);
                    return;
                }
        } else if (j->is_number_integer() && j->get<long long>() >= 0 &&
                   j->get<long long>() < static_cast<long long>(info.names.size())) {
            v = j->get<int>();
            return;
        }
        // Unknown names, indices outside the list and values of other types all end here, and the
        // message lists the accepted names.
        std::string names;
        for (const char* n : info.names) names += (names.empty() ? "" : ", ") + std::string(n);
        Bad(name, "expected one of " + names, *j);
    }
    // Unlike a plain value, a reference that can't be resolved is cleared and does not keep its
    // default. An explicit null clears it without an error.
    void VisitRef(const char* name, RefBase& ref, const RefTarget& target) override {
        const Json* j = Find(name);
        if (!j) return;
        if (j->is_null()) {
            ref.Reset();
            return;
        }
        std::string problem;
        Object* o = ResolveRef(*j, target, problem);
        if (o) {
            ref.SetObject(o);
        } else {
            ref.Reset();
            Report(name, problem + "; the reference stays empty");
        }
    }
    // A null or an unknown name empties the field, while a value of the wrong type leaves the
    // current asset in place.
    void VisitAsset(const char* name, std::shared_ptr<Asset>& asset, const std::type_info& type) override {
        const Json* j = Find(name);
        if (!j) return;
        if (j->is_null()) {
            asset.reset();
        } else if (!j->is_string()) {
            Bad(name, "expected an asset name", *j);
        } else if (auto a = AssetDatabase::Load(std::type_index(type), j->get<std::string>())) {
            asset = std::move(a);
        } else {
            asset.reset();
            Report(name, "no asset named '" + j->get<std::string>() + "'; the field stays empty");
        }
    }
    // Returns how many entries to visit: the file's count if it sets the list, otherwise the
    // current size. With 3 entries in the file and 5 in the component the answer is 3.
    size_t BeginList(const char* name, size_t currentSize) override {
        const Json* j = Find(name);
        if (j && !j->is_array()) {
            Bad(name, "expected a list", *j);
            j = nullptr;
        }
        // Pushed even when the list is absent or of the wrong type, because EndList pops
        // unconditionally. The null node then makes Find return null for the entries. Child runs
        // before the push, so the path extends the enclosing frame.
        frames_.push_back({j, true, Child(name)});
        return j ? j->size() : currentSize;
    }
    void EndList() override { frames_.pop_back(); }
    // A frame is pushed only when this returns true. Calling EndObject after a false would pop the
    // enclosing frame.
    bool BeginObject(const char* name) override {
        const Json* j = Find(name);
        if (!j) return false;
        if (!j->is_object()) {
            Bad(name, "expected an object of fields", *j);
            return false;
        }
        frames_.push_back({j, false, Child(name)});
        return true;
    }
    void EndObject() override {
        // Must come before the pop, which discards the names seen in this object.
        CheckUnknown(frames_.back());
        frames_.pop_back();
    }

  private:
    struct Frame {
        const Json* node;  // null: the file does not set this list, its elements are left alone
        bool list;
        std::string path;  // "RaceManager.racers[2]"
        // Names asked for so far, including those the file doesn't set; stays empty for lists.
        std::set<std::string> seen{};
    };

    // From "RaceManager", the field "racers" gives "RaceManager.racers"; inside that list, the
    // entry "2" gives "RaceManager.racers[2]".
    std::string Child(const char* name) const {
        const Frame& f = frames_.back();
        return f.list ? f.path + "[" + name + "]" : f.path + "." + name;
    }

    // Null means the file has nothing for this name and the caller leaves the field alone: the
    // frame has no node, the index is past the end of the list, or the key is absent.
    const Json* Find(const char* name) {
        Frame& f = frames_.back();
        if (!f.node) return nullptr;
        if (f.list) {
            // List entries are named by their decimal index; std::stoul throws on a name that
            // doesn't start with a number.
            size_t i = std::stoul(name);
            return i < f.node->size() ? &(*f.node)[i] : nullptr;
        }
        // Recorded before the type of the value is known, so a field with a bad value gets one
        // error and is not reported as unknown too.
        f.seen.insert(name);
        auto it = f.node->find(name);
        return it == f.node->end() ? nullptr : &*it;
    }

    // Reports keys in the file that the component never asked for, such as misspelt names. Lists
    // are passed over, having no keys.
    void CheckUnknown(const Frame& f) {
        if (!f.node || f.list) return;
        for (auto& [key, value] : f.node->items())
            if (!f.seen.count(key))
                Load::Error(p_.file,
                            "object '" + Load::PathOf(p_.object) + "', field '" + f.path + "." + key + "'",
                            "no such field in " + type_ + "; skipped");
    }

    void Report(const char* name, const std::string& what) {
        Load::Error(p_.file, "object '" + Load::PathOf(p_.object) + "', field '" + Child(name) + "'", what);
    }
    void Bad(const char* name, const std::string& expected, const Json& got) {
        // In a list the other entries still load; the bad one is left as the list made it.
        const char* keeps =
            frames_.back().list ? "; that entry is left at its default" : "; the field keeps its default";
        Report(name, expected + ", got " + got.dump() + keeps);
    }

    // Checks every entry before writing the first, so out is either completely filled or not
    // touched. The count must match exactly.
    static bool Numbers(const Json& j, size_t count, float* out) {
        if (!j.is_array() || j.size() != count) return false;
        for (size_t i = 0; i < count; ++i)
            if (!j[i].is_number()) return false;
        for (size_t i = 0; i < count; ++i) out[i] = j[i].get<float>();
        return true;
    }

    // Takes '#' with 6 or 8 hex digits in either case, and writes out only after all digits have
    // been read.
    static bool HexColor(const std::string& s, Color& out) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        // Each k takes two digits, from s[1 + 2k]. "#FF8000" gives 255, 128 and 0, stored as 1,
        // about 0.502 and 0, with alpha left at 1; nine characters add a fourth round for alpha.
        for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
            int v = 0;
            for (size_t d = 1 + k * 2; d < 3 + k * 2; ++d) {
                char ch = s[d];
                int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                            : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                            : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                     : -1;
                if (digit < 0) return false;
                v = v * 16 + digit;
            }
            c[k] = static_cast<float>(v) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }

    // GameObject is answered first because it is not a component, and the registry is asked only
    // for component types.
    static std::string TypeLabel(const RefTarget& target) {
        if (target.type == typeid(GameObject)) return "GameObject";
        return ComponentRegistry::NameOf(std::type_index(target.type));
    }

    // What a reference value points at, or null with `problem` saying why.
    Object* ResolveRef(const Json& j, const RefTarget& target, std::string& problem) {
        std::string path, component, templ;
        if (j.is_string()) {
            path = j.get<std::string>();
        } else if (j.is_object()) {
            for (auto& [key, value] : j.items()) {
                std::string* slot = key == "path"        ? &path
                                    : key == "component" ? &component
                                    : key == "template"  ? &templ
                                                         : nullptr;
                // One unknown key or one value that isn't a string refuses the whole reference, so
                // a misspelt "component" can't quietly turn into a different lookup.
                if (!slot || !value.is_string()) {
                    problem =
                        "expected \"path\", {\"path\": ..., \"component\": ...} or {\"template\": ...}, "
                        "got " +
                        j.dump();
                    return nullptr;
                }
                *slot = value.get<std::string>();
            }
            // The two are equal when both are empty or both are filled, and either case leaves the
            // object undecided.
            if (path.empty() == templ.empty()) {
                problem = "a reference names either a \"path\" or a \"template\", got " + j.dump();
                return nullptr;
            }
        } else {
            problem = "expected a reference, got " + j.dump();
            return nullptr;
        }

        GameObject* go = nullptr;
        if (!templ.empty()) {
            // This may load another template and so run a further FieldReader before returning to
            // this one.
            go = Resources::LoadTemplate(templ);
            if (!go) {
                problem = "no template named '" + templ + "'";
                return nullptr;
            }
        } else {
            go = load_.Resolve(path, p_.base);
            if (!go) {
                problem = "no object at path '" + path + "'";
                return nullptr;
            }
        }
        const std::string at =
            templ.empty() ? "object '" + Load::PathOf(go) + "'" : "template '" + templ + "'";
        if (component.empty()) {
            // With no component named, the target itself picks what fits from the object.
            Object* o = target.pick(go);
            if (!o) problem = at + " has no " + TypeLabel(target);
            return o;
        }
        // The first living component with the given type name decides. If the field can't hold it,
        // the search ends with an error and no later one is tried.
        for (auto& c : go->components()) {
            if (!c->IsAlive() || component != c->TypeName()) continue;
            if (target.accepts(c.get())) return c.get();
            problem = "the " + component + " on " + at + " is not a " + TypeLabel(target);
            return nullptr;
        }
        problem = at + " has no component " + component;
        return nullptr;
    }

    Load& load_;
    const PendingFields& p_;
    std::string type_;
    std::vector<Frame> frames_;
};

}  // namespace

// Reflect drives the reader through the component's fields, and only then can Finish tell which
// keys were left over.
void ReadFields(Load& load, const PendingFields& p) {
    FieldReader reader(load, p);
    p.component->Reflect(reader);
    reader.Finish();
}

}  // namespace engine::scenefile
