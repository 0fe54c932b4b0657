/*
 * Keeps a game object's component list, its per-type lookup cache and its active flags consistent
 * with one another. Components are owned by components_, and the scene is handed plain pointers to
 * them. Hooks run only while the scene is neither dormant nor loading, whereas the flags
 * themselves are updated in either case.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {
    // The Transform goes in directly instead of through AddComponent, so no Awake is run for it
    // here and it is marked as awoken already.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->awoken_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    // The cache also remembers "not found", which would hide the new component from GetComponent.
    lookup_.clear();
    if (scene_) {
        scene_->RegisterComponent(c);
        if (!scene_->dormant() && !scene_->loading() && activeInHierarchy_ && !destroyed_) {
            c->awoken_ = true;
            c->Awake();
            // Awake may disable or destroy the component or deactivate this object, so the
            // conditions are read again.
            if (c->enabled_ && c->IsAlive() && activeInHierarchy_) scene_->EnterEnabled(c);
        }
    }
    return c;
}

void GameObject::RemoveComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
    lookup_.clear();
}

void GameObject::Remember(const void* key, Component* component, void* typed) const {
    // One entry per key: an answer whose component was destroyed is overwritten, not duplicated.
    for (auto& e : lookup_)
        if (e.key == key) {
            e.component = component;
            e.typed = typed;
            return;
        }
    lookup_.push_back({key, component, typed});
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    Transform* p = transform_->parent();
    bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    // Descendants see this object only through this flag, so if it is unchanged nothing below
    // changes either.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (scene_ && !scene_->dormant() && !scene_->loading() && !destroyed_) {
        // Children first get their flag, then the hooks run over the whole subtree in order.
        std::vector<GameObject*> stack;
        for (Transform* c : transform_->children()) c->gameObject()->UpdateActiveFlagOnly();
        if (now)
            scene_->Activate(this);
        else
            scene_->Deactivate(this);
    } else {
        for (Transform* c : transform_->children()) c->gameObject()->UpdateActiveFlagOnly();
    }
}

void GameObject::UpdateActiveFlagOnly() {
    Transform* p = transform_->parent();
    // Reads the parent's flag, so parents must be settled before their children.
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    for (Transform* c : transform_->children()) c->gameObject()->UpdateActiveFlagOnly();
}

void GameObject::SendMessage(const std::string& message, const std::any& argument, bool requireReceiver) {
    bool handled = false;
    // Copy: a receiver may add components.
    std::vector<Component*> list;
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list) {
        if (c->destroyed_) continue;
        // The |= does not short-circuit: later components still get the message after one has
        // handled it.
        handled |= c->OnMessage(message, argument);
    }
    if (!handled && requireReceiver) Log::Error("SendMessage " + message + " has no receiver!");
}

}  // namespace engine
