// Game objects: a name, a tag, a layer, an active flag, a Transform and components.
// Objects are made by a Scene (CreateGameObject, Instantiate, scene files) and owned by it.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
  public:
    GameObject(Scene* scene, std::string name);
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // index into the named layers; a change takes effect at the next physics step

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // True once Destroy was called on it (or an ancestor); it reads as gone from then on.
    bool destroyed() const { return destroyed_; }

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        // Game code asks the same objects for the same components every frame; remembering the
        // answer per type saves a cast of every component each time.
        const void* key = &typeid(T);
        for (const auto& e : lookup_)
            if (e.key == key && (!e.component || !e.component->destroyed_)) return static_cast<T*>(e.typed);
        T* found = nullptr;
        Component* owner = nullptr;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    owner = c.get();
                    break;
                }
        // Interfaces a component also implements are found too, so the pointer is kept untyped.
        Remember(key, owner, const_cast<void*>(static_cast<const void*>(found)));
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then descendants depth-first in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls OnMessage on every component; logs an error when required and nobody handled it.
    void SendMessage(const std::string& message, const std::any& argument = {}, bool requireReceiver = false);

    // Pre-order walk (this object first). The visitor returns false to stop. Inactive subtrees are
    // skipped unless includeInactive.
    template <class F>
    bool VisitHierarchy(bool includeInactive, F&& visit) const {
        if (destroyed_) return true;
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (Transform* c : transform_->children())
            if (!c->gameObject()->VisitHierarchy(includeInactive, visit)) return false;
        return true;
    }

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void UpdateActiveInHierarchy();
    void UpdateActiveFlagOnly();
    void RemoveComponent(Component* c);

    Scene* scene_;  // the owner
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    // GetComponent answers by type; emptied whenever a component is added or removed.
    struct Lookup {
        const void* key;
        Component* component;
        void* typed;
    };
    mutable std::vector<Lookup> lookup_;
    void Remember(const void* key, Component* component, void* typed) const;
    void ForgetLookups() { lookup_.clear(); }
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    size_t sceneIndex_ = 0;
};

// ---- Component member templates (need GameObject complete) ----
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
inline Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

// ---- What a Ref<T> field may hold (for loaders and copies) ----
template <class T>
const RefTarget& RefTargetFor() {
    static const RefTarget target{typeid(T), [](Object* o) -> bool { return dynamic_cast<T*>(o) != nullptr; },
                                  [](GameObject* go) -> Object* {
                                      if (!go) return nullptr;
                                      if constexpr (std::is_same_v<T, GameObject>) {
                                          return go;
                                      } else if constexpr (std::is_base_of_v<Component, T>) {
                                          return go->GetComponent<T>();
                                      } else {
                                          return nullptr;
                                      }
                                  }};
    return target;
}

}  // namespace engine
