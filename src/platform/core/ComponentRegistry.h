// Component types by name, for scene files and for TypeName(). Each component's .cpp registers it:
//     ENGINE_REGISTER_COMPONENT(RaceManager)
//     ENGINE_REGISTER_COMPONENT(Vorn::Statistics)    // registered as "Vorn.Statistics"
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(std::string name, std::type_index type, Factory factory);
    // Returns null for an unregistered name. The lookup is exact and takes the dotted form:
    // "Vorn.Statistics" is found, "Vorn::Statistics" isn't.
    static std::unique_ptr<Component> Create(const std::string& name);
    static bool Has(const std::string& name);
    // An unregistered type gives "Component".
    static const char* NameOf(std::type_index type);
    static std::vector<std::string> Names();
};

struct ComponentRegistration {
    ComponentRegistration(const char* name, std::type_index type, ComponentRegistry::Factory factory);
};

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// Defines a constant whose constructor registers the type during static initialisation. The type
// must be complete and default-constructible here, and the macro belongs at namespace scope.
#define ENGINE_REGISTER_COMPONENT(Type)                                                          \
    namespace {                                                                                  \
    const ::engine::ComponentRegistration ENGINE_CONCAT(engineComponentRegistration_, __LINE__){ \
        #Type, std::type_index(typeid(Type)),                                                    \
        []() -> std::unique_ptr<::engine::Component> { return std::make_unique<Type>(); }};      \
    }
