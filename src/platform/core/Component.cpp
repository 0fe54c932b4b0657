/*
 * Connects a component to its owner and, through the owner, to the scene. Name, tag and active
 * state are read from the game object; coroutines and timers are passed to the scene's routine
 * scheduler with this component as their owner. Without an owner or a scene these calls do nothing
 * or return a neutral value.
 */
#include "platform/core/Component.h"

#include <typeindex>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

// Fields not listed here take their defaults, so the copy has no owner or list slots and hasn't
// been awoken.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

const char* Component::TypeName() const {
    return ComponentRegistry::NameOf(std::type_index(typeid(*this)));
}

const std::string& Component::name() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    return gameObject_ ? gameObject_->name : empty;
}

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag : untagged;
}

bool Component::CompareTag(const std::string& t) const {
    return tag() == t;
}

Scene* Component::scene() const {
    return gameObject_ ? gameObject_->scene() : nullptr;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Scene* sc = scene();
    // The flag is stored by now, and the hooks wait until the object can run. A non-null scene
    // implies an owner, so gameObject_ needs no check of its own.
    if (!sc || sc->dormant() || sc->loading() || destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (on) {
        if (!awoken_) {
            // Set before the call, so that toggling the component inside Awake can't run Awake
            // twice.
            awoken_ = true;
            Awake();
        }
        sc->EnterEnabled(this);
    } else {
        sc->LeaveEnabled(this);
    }
}

RoutineHandle Component::StartCoroutine(Routine routine, std::string name) {
    Scene* sc = scene();
    if (!sc || destroyed_) return {};
    if (!gameObject_->activeInHierarchy()) {
        Log::Warning("Coroutine '" + name + "' couldn't be started because the game object '" +
                     gameObject_->name + "' is inactive!");
        return {};
    }
    return sc->routines().Start(this, std::move(routine), std::move(name));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (Scene* sc = scene()) sc->routines().Stop(handle);
}

void Component::StopCoroutine(const std::string& name) {
    if (Scene* sc = scene()) sc->routines().Stop(this, name);
}

void Component::StopAllCoroutines() {
    if (Scene* sc = scene()) sc->routines().StopAll(this);
}

void Component::InvokeRepeating(std::string name, std::function<void()> fn, float delay, float period) {
    if (Scene* sc = scene()) sc->routines().AddTimer(this, std::move(name), std::move(fn), delay, period);
}

void Component::Invoke(std::string name, std::function<void()> fn, float delay) {
    // Period 0 marks the timer as one-off.
    if (Scene* sc = scene()) sc->routines().AddTimer(this, std::move(name), std::move(fn), delay, 0);
}

void Component::CancelInvoke(const std::string& name) {
    if (Scene* sc = scene()) sc->routines().CancelTimers(this, &name);
}

void Component::CancelInvoke() {
    // A null name stands for all of this component's timers.
    if (Scene* sc = scene()) sc->routines().CancelTimers(this, nullptr);
}

bool Component::IsInvoking(const std::string& name) const {
    Scene* sc = scene();
    return sc && sc->routines().HasTimer(this, name);
}

}  // namespace engine
