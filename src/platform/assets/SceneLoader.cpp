/*
 * Builds objects and components from scene-file JSON, the first of the load's two passes. AddFile
 * and AddText parse a text, then AddDocument, AddObjectList and AddObject descend through
 * includes, objects and children, creating as they go. Each component's "fields" are only queued
 * in pending_, and ApplyFields sets them once everything exists, because a reference may name an
 * object made later. The queue points into the parsed documents that docs_ owns. includeStack_ and
 * baseStack_ are pushed and popped around each document, so an include can see which files are
 * open and a component learns where its part was put.
 */
#include "platform/assets/SceneLoader.h"

#include <algorithm>

#include "platform/assets/Resources.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace engine::scenefile {

namespace {
std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

std::string ObjectWhere(const GameObject* go) {
    return "object " + Quoted(Load::PathOf(go));
}

// [x, y, z] style lists of numbers.
bool ReadNumbers(const Json& j, size_t count, float* out) {
    // The count must match exactly, which lets the caller try three numbers and then four on the
    // same value.
    if (!j.is_array() || j.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        // Stopping here leaves earlier entries of `out` already written, so `out` counts only when
        // the result is true.
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Descends one child per name, starting with parts[first]. When `first` is already parts.size()
// the loop does not run and `from` itself is the answer, which is how a path of one name finds a
// top object. The first living child of a name is taken without going back: with two siblings "A",
// "A/B" looks for B in the first one only.
GameObject* Walk(GameObject* from, const std::vector<std::string>& parts, size_t first) {
    GameObject* cur = from;
    for (size_t i = first; cur && i < parts.size(); ++i) {
        GameObject* next = nullptr;
        for (Transform* c : cur->transform()->children())
            if (!c->gameObject()->destroyed() && c->gameObject()->name == parts[i]) {
                next = c->gameObject();
                break;
            }
        cur = next;
    }
    return cur;
}

// Keeps empty pieces, so "a//b" gives "a", "", "b" and an empty path gives one empty piece. The
// result therefore has at least one entry, and Resolve can turn down badly formed paths by looking
// for empty ones.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        // For "Car/Wheel" the first round takes 3 characters from 0, and the second starts at 4,
        // finds no slash and takes the rest.
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}
}  // namespace

void Load::Error(const std::string& file, const std::string& where, const std::string& what) {
    Log::Error("Scene file " + Quoted(file) + ": " + (where.empty() ? "" : where + ": ") + what);
}

// Puts each parent's name in front until there is no parent left, so the path starts at the top of
// the scene and not at the part's base.
std::string Load::PathOf(const GameObject* go) {
    std::string path = go->name;
    for (Transform* p = go->transform()->parent(); p; p = p->parent())
        path = p->gameObject()->name + "/" + path;
    return path;
}

GameObject* Load::Resolve(const std::string& path, Transform* base) const {
    std::vector<std::string> parts = SplitPath(path);
    // One empty piece rejects the whole path: "", "/Car", "Car/" and "Car//Wheel" all give null.
    if (std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); }))
        return nullptr;
    // The base's own name is not part of the path here: the first piece must be one of its
    // children. A miss falls through to the wider searches.
    if (base)
        if (GameObject* go = Walk(base->gameObject(), parts, 0)) return go;
    // Here the first piece names the top object itself, so the walk goes on from piece 1. If the
    // rest is not found under one top, the next top of that name is tried.
    for (GameObject* top : tops_) {
        bool named = top->name == parts[0] || (top == templateRoot_ && declaredName_ == parts[0]);
        if (!top->destroyed() && named)
            if (GameObject* go = Walk(top, parts, 1)) return go;
    }
    // A template's last try starts at the root's children, and its paths never reach the
    // scene-wide search below.
    if (templateRoot_) return Walk(templateRoot_, parts, 0);
    return scene_.FindPath(path);
}

bool Load::Parse(std::string_view text, const std::string& file, Json& out) {
    struct TooDeep {};
    auto depthCheck = [](int depth, Json::parse_event_t, Json&) {
        // Throwing ends the parse at once, whereas returning false from the callback would only
        // drop the value and let the parser go on. The local type keeps this case apart from the
        // library's own exceptions below.
        if (depth > kMaxJsonDepth) throw TooDeep{};
        return true;
    };
    try {
        // The last two arguments turn on exceptions, which the handlers below need, and let the
        // parser skip comments in the file.
        out = Json::parse(text.begin(), text.end(), depthCheck, true, true);
        return true;
    } catch (const TooDeep&) {
        Error(file, "",
              "nested deeper than " + std::to_string(kMaxJsonDepth) +
                  " levels; nothing of this file was loaded");
        return false;
    } catch (const Json::parse_error& e) {
        // Say where in the file, by line and column, and keep the parser's description.
        size_t byte = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < byte; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Drops the library's prefix up to the first ": ", since the place is already given. A
        // text without that separator is kept whole.
        if (size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        Error(file, "syntax error at line " + std::to_string(line) + ", column " + std::to_string(column),
              what + "; nothing of this file was loaded");
        return false;
    } catch (const Json::exception& e) {
        // A number too large for a double ("1e999") and the like: sound JSON text, but unreadable.
        std::string what = e.what();
        if (size_t space = what.find("] "); space != std::string::npos) what = what.substr(space + 2);
        Error(file, "", what + "; nothing of this file was loaded");
        return false;
    }
}

bool Load::AddFile(const std::string& relativeFile, Transform* parent, bool missingIsError) {
    bool ok = false;
    std::string text = Paths::ReadFile(Paths::Asset(relativeFile), &ok);
    if (!ok) {
        if (missingIsError) Error(relativeFile, "", "no such file");
        return false;
    }
    return AddText(text, relativeFile, parent);
}

bool Load::AddText(std::string_view text, const std::string& displayName, Transform* parent) {
    // The document lives on the heap because includes add more entries to docs_ while this one is
    // being read. The vector may then move its pointers, but the JSON values that `doc` and
    // pending_ refer to stay put.
    auto doc = std::make_unique<Json>();
    if (!Parse(text, displayName, *doc)) return false;
    docs_.push_back(std::move(doc));
    // AddInclude compares against these names in the form "scenes/<part>.json", so a file is
    // recognised as open only if it was pushed under that form.
    includeStack_.push_back(displayName);
    baseStack_.push_back(parent);
    bool ok = AddDocument(*docs_.back(), displayName, parent);
    baseStack_.pop_back();
    includeStack_.pop_back();
    return ok;
}

bool Load::AddDocument(const Json& doc, const std::string& file, Transform* parent) {
    if (!doc.is_object()) {
        Error(file, "top",
              "a scene file is a JSON object with \"objects\" (and \"include\"); nothing was loaded");
        return false;
    }
    for (auto& [key, value] : doc.items())
        if (key != "include" && key != "objects")
            Error(file, "top, key " + Quoted(key), "unknown key; skipped");
    // Included parts are made before the file's own objects. Their top objects therefore come
    // first in tops_ and win in Resolve when names are equal.
    if (auto it = doc.find("include"); it != doc.end()) AddIncludeList(*it, file, parent);
    if (auto it = doc.find("objects"); it != doc.end())
        AddObjectList(*it, file, parent, "top, key 'objects'");
    // Mistakes inside the lists do not change the result: once the top is an object, the document
    // counts as loaded.
    return true;
}

void Load::AddIncludeList(const Json& list, const std::string& file, Transform* parent) {
    if (list.is_string()) {
        AddInclude(list, file, parent);
        return;
    }
    if (!list.is_array()) {
        Error(file, "top, key 'include'", "expected a part name or a list of them; skipped");
        return;
    }
    for (const Json& name : list) AddInclude(name, file, parent);
}

// Serves both the "include" key at the top of a file and an include entry in an object list. In
// the second case the part's objects go under the parent that owns the list.
void Load::AddInclude(const Json& name, const std::string& file, Transform* parent) {
    std::string where = parent ? ObjectWhere(parent->gameObject()) + ", include" : std::string("include");
    if (!name.is_string()) {
        Error(file, where, "expected a part name, got " + name.dump() + "; skipped");
        return;
    }
    std::string part = name.get<std::string>();
    where += " " + Quoted(part);
    // "parts/Hud.json" is the same part as "parts/Hud".
    if (part.size() > 5 && part.compare(part.size() - 5, 5, ".json") == 0) part.resize(part.size() - 5);
    if (!Resources::IsValidName(part)) {
        Error(file, where, "not a valid part name; skipped");
        return;
    }
    std::string relative = "scenes/" + part + ".json";
    // The stack holds only the files open right now. A part that includes B, which includes the
    // part again, is stopped, while the same part listed twice side by side is loaded twice.
    if (std::find(includeStack_.begin(), includeStack_.end(), relative) != includeStack_.end()) {
        Error(file, where, "the part includes itself; skipped");
        return;
    }
    // Checked here so that the error names the including file and the place of the include.
    // AddFile would report just the missing file.
    if (!Paths::Exists(Paths::Asset(relative))) {
        Error(file, where, "no such part (" + relative + "); skipped");
        return;
    }
    AddFile(relative, parent, true);
}

void Load::AddObjectList(const Json& list, const std::string& file, Transform* parent,
                         const std::string& where) {
    if (!list.is_array()) {
        Error(file, where, "expected a list of objects; skipped");
        return;
    }
    // Counts the level the new objects would have, following the real parents up through any part
    // borders. No parent gives 1; a parent on level 64 gives 65, which is over the limit, so the
    // list is skipped before anything is made.
    int depth = 1;
    for (Transform* p = parent; p; p = p->parent()) ++depth;
    if (depth > kMaxObjectDepth) {
        Error(file, where,
              "objects nest at most " + std::to_string(kMaxObjectDepth) + " deep; these were skipped");
        return;
    }
    // The base is the one AddText pushed for this document, not `parent`. Lists of children at any
    // depth thus resolve paths from the place where their part was put.
    for (const Json& obj : list) AddObject(obj, file, parent, baseStack_.back());
}

void Load::AddObject(const Json& obj, const std::string& file, Transform* parent, Transform* base) {
    std::string parentWhere = parent ? ObjectWhere(parent->gameObject()) : std::string("top");
    if (!obj.is_object()) {
        Error(file, parentWhere, "expected an object, got " + obj.dump() + "; skipped");
        return;
    }
    if (auto inc = obj.find("include"); inc != obj.end()) {
        if (obj.size() != 1)
            Error(file, parentWhere + ", include",
                  "an include entry holds only \"include\"; the other keys were skipped");
        AddInclude(*inc, file, parent);
        return;
    }
    std::string name = "GameObject";
    if (auto it = obj.find("name"); it != obj.end()) {
        if (it->is_string())
            name = it->get<std::string>();
        else
            Error(file, parentWhere + ", key 'name'",
                  "expected a string, got " + it->dump() + "; named \"GameObject\"");
    }
    // Made before the other keys are read, so their errors can give the object's path and a bad
    // value just leaves the default in place.
    GameObject* go = scene_.CreateGameObject(name, parent);
    // Objects put under a caller's parent are not listed; Resolve reaches those through the base.
    if (!parent) tops_.push_back(go);
    const std::string where = ObjectWhere(go);
    auto keyWhere = [&](const std::string& key) { return where + ", key " + Quoted(key); };

    for (auto& [key, value] : obj.items()) {
        if (key == "name" || key == "components" || key == "children") continue;
        if (key == "tag") {
            if (value.is_string() && Layers::IsKnownTag(value.get<std::string>()))
                go->tag = value.get<std::string>();
            else
                Error(file, keyWhere(key), "unknown tag " + value.dump() + "; the object stays \"Untagged\"");
        } else if (key == "layer") {
            // -1 means the value was not understood. A name and a number are both accepted, and an
            // empty name is not looked up.
            int layer = -1;
            if (value.is_string() && !value.get<std::string>().empty())
                layer = Layers::NameToLayer(value.get<std::string>());
            // The range is checked as long long before the value is narrowed, so 4294967296 is
            // refused and cannot wrap round to layer 0.
            if (value.is_number_integer() && value.get<long long>() >= 0 &&
                value.get<long long>() < Layers::kCount)
                layer = value.get<int>();
            if (layer >= 0)
                go->layer = layer;
            else
                Error(file, keyWhere(key),
                      "unknown layer " + value.dump() + "; the object stays on \"Default\"");
        } else if (key == "active") {
            if (value.is_boolean())
                go->SetActive(value.get<bool>());
            else
                Error(file, keyWhere(key),
                      "expected true or false, got " + value.dump() + "; the object stays active");
        } else if (key == "position" || key == "scale") {
            float v[3];
            if (!ReadNumbers(value, 3, v)) {
                Error(file, keyWhere(key), "expected [x, y, z], got " + value.dump() + "; the default stays");
            } else if (key == "position") {
                go->transform()->SetLocalPosition({v[0], v[1], v[2]});
            } else {
                go->transform()->SetLocalScale({v[0], v[1], v[2]});
            }
        } else if (key == "rotation") {
            // The number of entries picks the meaning: three are Euler angles in degrees, four a
            // quaternion. [0, 0, 0, 2] has a squared length of 4 and is normalized to [0, 0, 0,
            // 1].
            float v[4];
            if (ReadNumbers(value, 3, v))
                go->transform()->SetLocalRotation(Quaternion::Euler(v[0], v[1], v[2]));
            else if (ReadNumbers(value, 4, v))
                go->transform()->SetLocalRotation(UnitQuaternion(v[0], v[1], v[2], v[3]));
            else
                Error(file, keyWhere(key),
                      "expected [x, y, z] degrees or [x, y, z, w], got " + value.dump() +
                          "; the default stays");
        } else {
            Error(file, keyWhere(key), "unknown key; skipped");
        }
    }
    if (auto it = obj.find("components"); it != obj.end()) {
        if (!it->is_array()) {
            Error(file, keyWhere("components"), "expected a list of components; skipped");
        } else {
            // The index serves the error for an entry without a usable type, which has no name to
            // report.
            for (size_t i = 0; i < it->size(); ++i) AddComponent((*it)[i], file, go, base, i);
        }
    }
    if (auto it = obj.find("children"); it != obj.end())
        AddObjectList(*it, file, go->transform(), keyWhere("children"));
}

void Load::AddComponent(const Json& entry, const std::string& file, GameObject* go, Transform* base,
                        size_t index) {
    const std::string where = ObjectWhere(go);
    // The key is tested before it is read, because operator[] on a const JSON object must not be
    // used with a missing key.
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        Error(file, where + ", component " + std::to_string(index),
              "expected {\"type\": \"<component name>\", \"fields\": {...}}, got " + entry.dump() +
                  "; skipped");
        return;
    }
    const std::string type = entry["type"].get<std::string>();
    const std::string compWhere = where + ", component " + Quoted(type);
    // The component stays owned here until it is accepted, so the returns below discard it and
    // leave the object unchanged.
    std::unique_ptr<Component> made = ComponentRegistry::Create(type);
    if (!made) {
        Error(file, compWhere, "no component of that name; skipped");
        return;
    }
    if (dynamic_cast<Transform*>(made.get())) {
        Error(file, compWhere,
              "every object has its Transform; set \"position\", \"rotation\" and \"scale\" on the object");
        return;
    }
    Component* c = go->AddComponent(std::move(made));
    for (auto& [key, value] : entry.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            if (value.is_boolean())
                c->SetEnabled(value.get<bool>());
            else
                Error(file, compWhere + ", key 'enabled'",
                      "expected true or false, got " + value.dump() + "; it stays enabled");
        } else if (key == "fields") {
            // Stores a pointer to the value inside the document, not a copy, so docs_ must outlive
            // the queue. "enabled" takes effect at once, before the fields are set.
            if (value.is_object())
                pending_.push_back({c, &value, file, go, base});
            else
                Error(file, compWhere + ", key 'fields'",
                      "expected an object of fields, got " + value.dump() + "; skipped");
        } else {
            Error(file, compWhere + ", key " + Quoted(key), "unknown key; skipped");
        }
    }
}

void Load::ApplyFields() {
    // Runs in the order of declaration. A component or object may have been destroyed since it was
    // queued, and such an entry is passed over.
    for (const PendingFields& p : pending_)
        if (p.component->IsAlive() && p.object->IsAlive()) ReadFields(*this, p);
    // Emptied so that a second call does not set the same fields again.
    pending_.clear();
}

}  // namespace engine::scenefile
