#include "platform/core/ComponentRegistry.h"

#include <map>
#include <unordered_map>

#include "platform/core/Component.h"

namespace engine {

namespace {
struct Entry {
    std::string name;
    ComponentRegistry::Factory factory;
};
struct RegistryState {
    std::map<std::string, Entry> byName;
    std::map<std::type_index, std::string> names;
};
RegistryState& Reg() {
    static RegistryState s;
    return s;
}
std::string Dotted(std::string n) {
    // "Vorn::Statistics" is known as "Vorn.Statistics"; the engine's own types drop "engine::".
    if (n.rfind("engine::", 0) == 0) n = n.substr(8);
    if (n.rfind("::engine::", 0) == 0) n = n.substr(10);
    std::string out;
    for (size_t i = 0; i < n.size(); ++i) {
        if (n[i] == ':' && i + 1 < n.size() && n[i + 1] == ':') {
            out += '.';
            ++i;
        } else if (n[i] != ' ') {
            out += n[i];
        }
    }
    return out;
}
}  // namespace

void ComponentRegistry::Register(std::string name, std::type_index type, Factory factory) {
    name = Dotted(name);
    Reg().names[type] = name;
    Reg().byName[name] = Entry{name, std::move(factory)};
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    auto& r = Reg();
    auto it = r.byName.find(name);
    if (it == r.byName.end()) return nullptr;
    return it->second.factory();
}

bool ComponentRegistry::Has(const std::string& name) {
    return Reg().byName.count(name) != 0;
}

const char* ComponentRegistry::NameOf(std::type_index type) {
    // Asked every frame by game code that tells components apart by name; the map by type_index
    // compares type names as strings, so answers are remembered by the address of the type's name,
    // which is the same for every object of one type.
    static thread_local std::unordered_map<const char*, const char*> recent;
    if (auto hit = recent.find(type.name()); hit != recent.end()) return hit->second;
    auto& r = Reg();
    auto it = r.names.find(type);
    if (it == r.names.end()) return "Component";
    recent.emplace(type.name(), it->second.c_str());
    return it->second.c_str();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [n, e] : Reg().byName) out.push_back(n);
    return out;
}

ComponentRegistration::ComponentRegistration(const char* name, std::type_index type,
                                             ComponentRegistry::Factory f) {
    ComponentRegistry::Register(name, type, std::move(f));
}

}  // namespace engine
