// Components: plain classes on game objects with optional hooks the engine calls at fixed moments.
//
// Hook semantics the game relies on:
// - Awake runs once when the component's object is first active (inside the scene load, the
//   Instantiate or the AddComponent call). All Awakes of a loaded scene run before any Start.
// - OnEnable/OnDisable run whenever the component becomes active-and-enabled or stops being so.
// - Start runs once, before the component's first FixedUpdate/Update, the first time it is enabled
//   with its object active; a component created during a frame starts in the next frame.
// - A disabled component gets no Update, LateUpdate or FixedUpdate, but its routines and repeating
//   timers keep running, and it still receives trigger and collision events.
// - Routines stop when the object is deactivated or destroyed (not when the component is disabled).
#pragma once

#include <any>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// The per-frame phases a component can take part in, in the order the scene lists them.
enum class FramePhase : unsigned { Update, LateUpdate, FixedUpdate };
inline constexpr size_t kFramePhaseCount = 3;
constexpr size_t PhaseSlot(FramePhase p) {
    return static_cast<size_t>(p);
}
constexpr unsigned FrameHookBit(FramePhase p) {
    return 1u << static_cast<unsigned>(p);
}

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);  // copies settings and state, not identity or owner
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // Hooks. All optional.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    // A named message (SendMessage). Return true when the message was handled.
    virtual bool OnMessage(const std::string& message, const std::any& argument) { return false; }

    // The settings that scene files set and copies carry.
    virtual void Reflect(Reflector& r) {}
    // A copy of this component (settings and state); made by ENGINE_COMPONENT.
    virtual std::unique_ptr<Component> Clone() const = 0;

    // Which per-frame hooks the concrete class has (a bit each for Update, LateUpdate, FixedUpdate):
    // the scene runs each phase over only the components that take part in it.
    enum FrameHook : unsigned {
        kUpdateHook = FrameHookBit(FramePhase::Update),
        kLateUpdateHook = FrameHookBit(FramePhase::LateUpdate),
        kFixedUpdateHook = FrameHookBit(FramePhase::FixedUpdate),
    };
    virtual unsigned FrameHooks() const { return kUpdateHook | kLateUpdateHook | kFixedUpdateHook; }
    // Those of its hooks that serve only a screen or a speaker (a camera's move, HUD texts, the
    // rider's pose): a run that nobody watches or hears (Application::hasPresentation() false) never
    // calls them. None unless the class says so.
    virtual unsigned PresentationHooks() const { return 0; }
    // Registered type name ("RaceManager", "Vorn.Statistics").
    const char* TypeName() const;

    GameObject* gameObject() const { return gameObject_; }
    // Defined with GameObject (GameObject.h): inline, as it is asked for everywhere, all the time.
    inline Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and the object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Timed routines owned by this component (see Routine.h).
    RoutineHandle StartCoroutine(Routine routine, std::string name = {});
    void StopCoroutine(RoutineHandle handle);
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();
    // Repeating timer on the scaled clock: first call after `delay`, then every `period` seconds.
    void InvokeRepeating(std::string name, std::function<void()> fn, float delay, float period);
    // A one-off call after `delay` scaled seconds.
    void Invoke(std::string name, std::function<void()> fn, float delay);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    Scene* scene() const;

  private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;
    GameObject* gameObject_ = nullptr;  // the owner; a component never outlives it
    // Routines started for it and not collected yet (never fewer): stopping the routines of a
    // component without any (every brake light switched on or off) looks at no other racer's.
    uint32_t routineTasks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable did not
    bool destroyed_ = false;
    size_t behaviourIndex_ = static_cast<size_t>(-1);  // where the scene's component list holds it
    // Where each phase list of the scene holds it (kNotListed when it takes no part).
    static constexpr size_t kNotListed = static_cast<size_t>(-1);
    std::array<size_t, kFramePhaseCount> phaseIndex_{kNotListed, kNotListed, kNotListed};
};

}  // namespace engine

// Inside each component class body: ENGINE_COMPONENT(ClassName)
#define ENGINE_COMPONENT(Type)                                                                            \
  public:                                                                                                 \
    std::unique_ptr<::engine::Component> Clone() const override {                                         \
        return std::make_unique<Type>(*this);                                                             \
    }                                                                                                     \
    /* A hook counts as present unless the class inherits Component's empty one. */                       \
    unsigned FrameHooks() const override {                                                                \
        using Base = ::engine::Component;                                                                 \
        unsigned m = 0;                                                                                   \
        if constexpr (!std::is_same_v<decltype(&Type::Update), void (Base::*)()>) m |= Base::kUpdateHook; \
        if constexpr (!std::is_same_v<decltype(&Type::LateUpdate), void (Base::*)()>)                     \
            m |= Base::kLateUpdateHook;                                                                   \
        if constexpr (!std::is_same_v<decltype(&Type::FixedUpdate), void (Base::*)()>)                    \
            m |= Base::kFixedUpdateHook;                                                                  \
        return m;                                                                                         \
    }                                                                                                     \
                                                                                                          \
  private:
