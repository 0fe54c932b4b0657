/*
 * Loads surface materials by name for the asset database and makes named copies of them. A loaded
 * material takes its numbers from a table that is read once; an instance gets a suffix on its
 * name, and BaseName takes suffixes off again so a copy can still be matched to its surface.
 */
#include "platform/physics/PhysicMaterial.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace engine {

namespace {

constexpr const char* kInstanceSuffix = " (Instance)";

// A material is named by scene files; its values come from settings/physicmaterials.json when the
// name is listed there, else the defaults. Either way the name is kept, because surfaces are
// matched by name.
std::shared_ptr<PhysicMaterial> LoadByName(const std::string& name) {
    if (name.empty()) return nullptr;
    auto m = std::make_shared<PhysicMaterial>(name);
    // Read on the first call with a name that is not empty and kept for the rest of the run, so
    // later edits to the file are not seen. A missing file gives an empty table without a message.
    static const nlohmann::json table = [] {
        bool ok = false;
        std::string text = Paths::ReadFile(Paths::Asset("settings/physicmaterials.json"), &ok);
        if (!ok) return nlohmann::json::object();
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            Log::Error("settings/physicmaterials.json is not a JSON object; materials keep their defaults.");
            return nlohmann::json::object();
        }
        return j;
    }();
    if (auto it = table.find(name); it != table.end() && it->is_object()) {
        // A missing or non-numeric value leaves the default in place.
        auto num = [&](const char* key, float& out) {
            if (auto f = it->find(key); f != it->end() && f->is_number()) out = f->get<float>();
        };
        num("dynamicFriction", m->dynamicFriction);
        num("staticFriction", m->staticFriction);
        num("bounciness", m->bounciness);
        num("tyreGrip", m->tyreGrip);
        num("rollingResistance", m->rollingResistance);
    }
    return m;
}

const bool g_registered = [] {
    AssetDatabase::RegisterLoader<PhysicMaterial>(LoadByName);
    return true;
}();

}  // namespace

std::shared_ptr<PhysicMaterial> PhysicMaterial::MakeInstance() const {
    auto copy = std::make_shared<PhysicMaterial>(*this);
    copy->name = name + kInstanceSuffix;
    return copy;
}

std::string PhysicMaterial::BaseName() const {
    std::string n = name;
    const std::string suffix = kInstanceSuffix;
    // Loops because an instance of an instance carries the suffix twice: "Road (Instance)
    // (Instance)" gives "Road".
    while (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        n.erase(n.size() - suffix.size());
    return n;
}

void PhysicMaterial::Reflect(Reflector& r) {
    Field(r, "dynamicFriction", dynamicFriction);
    Field(r, "staticFriction", staticFriction);
    Field(r, "bounciness", bounciness);
    Field(r, "frictionCombine", frictionCombine);
    Field(r, "bounceCombine", bounceCombine);
    Field(r, "tyreGrip", tyreGrip);
    Field(r, "rollingResistance", rollingResistance);
}

}  // namespace engine
