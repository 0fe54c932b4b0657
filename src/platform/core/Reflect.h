// One list of a component's settings drives loading from scene files, copying (with references
// remapped) and debug dumps. A component lists its fields once:
//
//     void Reflect(engine::Reflector& r) override {
//         engine::Field(r, "totalLaps", totalLaps);
//         engine::Field(r, "racers", racers);      // std::vector of anything reflectable
//     }
#pragma once

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

class GameObject;
class Component;

// What a reference field may point at, so that a loader can pick the right object or component.
struct RefTarget {
    const std::type_info& type;
    // Does the object (a GameObject or a Component) fit the field?
    bool (*accepts)(Object* o);
    // The object the field takes from a game object: itself, its Transform or its component.
    Object* (*pick)(GameObject* go);
};

struct EnumInfo {
    std::span<const char* const> names;
};

class Reflector {
  public:
    virtual ~Reflector() = default;
    virtual void Visit(const char* name, bool& v) = 0;
    virtual void Visit(const char* name, int& v) = 0;
    virtual void Visit(const char* name, float& v) = 0;
    virtual void Visit(const char* name, double& v) = 0;
    virtual void Visit(const char* name, std::string& v) = 0;
    virtual void Visit(const char* name, Vector2& v) = 0;
    virtual void Visit(const char* name, Vector3& v) = 0;
    virtual void Visit(const char* name, Vector4& v) = 0;
    virtual void Visit(const char* name, Quaternion& v) = 0;
    virtual void Visit(const char* name, Color& v) = 0;
    virtual void VisitEnum(const char* name, int& v, const EnumInfo& info) = 0;
    virtual void VisitRef(const char* name, RefBase& ref, const RefTarget& target) = 0;
    virtual void VisitAsset(const char* name, std::shared_ptr<Asset>& asset, const std::type_info& type) = 0;
    // Lists: the reflector returns the size the list should have (a loader may change it).
    virtual size_t BeginList(const char* name, size_t currentSize) = 0;
    virtual void EndList() = 0;
    // Nested plain structs with a Reflect member. Returns false to skip the struct.
    virtual bool BeginObject(const char* name) = 0;
    virtual void EndObject() = 0;
};

// A reflector that visits nothing; derive from it to handle only some kinds of field.
class ReflectorBase : public Reflector {
  public:
    void Visit(const char*, bool&) override {}
    void Visit(const char*, int&) override {}
    void Visit(const char*, float&) override {}
    void Visit(const char*, double&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, Vector2&) override {}
    void Visit(const char*, Vector3&) override {}
    void Visit(const char*, Vector4&) override {}
    void Visit(const char*, Quaternion&) override {}
    void Visit(const char*, Color&) override {}
    void VisitEnum(const char*, int&, const EnumInfo&) override {}
    void VisitRef(const char*, RefBase&, const RefTarget&) override {}
    void VisitAsset(const char*, std::shared_ptr<Asset>&, const std::type_info&) override {}
    size_t BeginList(const char*, size_t n) override { return n; }
    void EndList() override {}
    bool BeginObject(const char*) override { return true; }
    void EndObject() override {}
};

// Enum names for scene files and dumps: declare next to the enum
//     ENGINE_ENUM_NAMES(RaceType, "Circuit", "LapKnockout", ...)
// The names are indexed by the enumerator's value.
template <class E>
struct EnumNamesOf;

#define ENGINE_ENUM_NAMES(E, ...)                                   \
    template <>                                                     \
    struct engine::EnumNamesOf<E> {                                 \
        static constexpr const char* const names[] = {__VA_ARGS__}; \
    };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNamesOf<E>::names;
};

template <class E>
requires NamedEnum<E>
const char* EnumName(E v) {
    auto i = static_cast<size_t>(v);
    constexpr size_t n = std::size(EnumNamesOf<E>::names);
    return i < n ? EnumNamesOf<E>::names[i] : "";
}

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsSharedAsset : std::false_type {};
template <class T>
requires std::is_base_of_v<Asset, T>
struct IsSharedAsset<std::shared_ptr<T>> : std::true_type {
};
template <class T>
concept HasReflect = requires(T& t, Reflector& r) {
    t.Reflect(r);
};
}  // namespace detail

template <class T>
const RefTarget& RefTargetFor();

template <class T>
void Field(Reflector& r, const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, double> || std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> ||
                  std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> ||
                  std::is_same_v<T, Color>) {
        r.Visit(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        int i = static_cast<int>(value);
        if constexpr (NamedEnum<T>) {
            r.VisitEnum(name, i, EnumInfo{std::span<const char* const>(EnumNamesOf<T>::names)});
        } else {
            r.Visit(name, i);
        }
        value = static_cast<T>(i);
    } else if constexpr (std::is_integral_v<T>) {
        int i = static_cast<int>(value);
        r.Visit(name, i);
        value = static_cast<T>(i);
    } else if constexpr (detail::IsRef<T>::value) {
        r.VisitRef(name, value, RefTargetFor<typename T::element_type>());
    } else if constexpr (detail::IsSharedAsset<T>::value) {
        std::shared_ptr<Asset> a = value;
        r.VisitAsset(name, a, typeid(typename T::element_type));
        value = std::dynamic_pointer_cast<typename T::element_type>(a);
    } else if constexpr (detail::IsVector<T>::value) {
        size_t n = r.BeginList(name, value.size());
        if (n != value.size()) value.resize(n);
        for (size_t i = 0; i < value.size(); ++i) {
            std::string idx = std::to_string(i);
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                bool b = value[i];
                Field(r, idx.c_str(), b);
                value[i] = b;
            } else {
                Field(r, idx.c_str(), value[i]);
            }
        }
        r.EndList();
    } else if constexpr (detail::HasReflect<T>) {
        if (r.BeginObject(name)) {
            value.Reflect(r);
            r.EndObject();
        }
    } else {
        static_assert(sizeof(T) == 0, "engine::Field: this type cannot be reflected");
    }
}

}  // namespace engine
