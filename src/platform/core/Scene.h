// A scene owns its game objects, their routines and its per-scene systems, and runs the phases
// of the frame over them. The engine's frame loop (Engine.h) calls the phases in order.
//
// A scene can also be a template store ("dormant"): objects there are never awoken or updated;
// they are only copied from (templates made by code or loaded from files).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneSystem.h"

namespace engine {

class Scene {
  public:
    explicit Scene(std::string name, bool dormant = false);
    Scene(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    bool dormant() const { return dormant_; }

    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
    // Copies an object (a template or a live object) into this scene: every component with its
    // settings and state, references inside the copy pointing into the copy, the name with
    // "(Clone)" added. Awake and OnEnable of the copy run inside the call.
    GameObject* Instantiate(const GameObject& original);
    GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent, bool keepWorldPose = false);

    // Destroy at the end of the frame; reads as gone at once.
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);

    // Root objects in order.
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    // First active object with the name / tag, in hierarchy order.
    GameObject* Find(const std::string& name, bool includeInactive = false) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    // An object by path ("Root/Child/Grandchild"), active or not.
    GameObject* FindPath(const std::string& path) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : ComponentsOfType<T>())
            if (c && !c->destroyed_ && (includeInactive || c->gameObject()->activeInHierarchy()))
                return dynamic_cast<T*>(c);
        return nullptr;
    }
    // How many components of the type the scene lists, a cheap figure that changes when one comes
    // or goes (destroyed ones count until their memory goes; inactive ones count).
    template <class T>
    size_t CountOfType() const {
        return ComponentsOfType<T>().size();
    }
    // The first such component that `accepts` (a predicate on T&), searched without a list.
    template <class T, class Accept>
    T* FindObjectOfTypeWhere(Accept&& accepts, bool includeInactive = false) const {
        for (Component* c : ComponentsOfType<T>())
            if (c && !c->destroyed_ && (includeInactive || c->gameObject()->activeInHierarchy()))
                if (T* t = dynamic_cast<T*>(c); t && accepts(*t)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    // The same into `out` (emptied first), which keeps its storage and has room for every such
    // component, active or not: a search repeated every frame allocates nothing unless components
    // of the type are made, not even when hidden ones are shown.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        const auto& listed = ComponentsOfType<T>();
        if (out.capacity() < listed.size()) out.reserve(listed.size());
        for (Component* c : listed)
            if (c && !c->destroyed_ && (includeInactive || c->gameObject()->activeInHierarchy()))
                out.push_back(dynamic_cast<T*>(c));
    }
    // The same components as components, for a caller that needs only what every component has
    // (its object, its transform): an interface type is then found without a cross cast of each.
    template <class T>
    void FindComponentsOfType(std::vector<Component*>& out, bool includeInactive = false) const {
        out.clear();
        for (Component* c : ComponentsOfType<T>())
            if (c && !c->destroyed_ && (includeInactive || c->gameObject()->activeInHierarchy()))
                out.push_back(c);
    }
    // Every live component of the scene except Transforms, in creation order.
    const std::vector<Component*>& behaviours() const { return behaviours_; }

    RoutineScheduler& routines() { return routines_; }

    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

    // ---- frame phases, called by the engine in this order ----
    void RunStarts();
    void RunFixedUpdate();
    void RunSystemsFixedStep(float dt);
    void RunUpdate();
    void RunRoutines();
    void RunLateUpdate();
    void RunSystemsAnimate();
    void RunSystemsLateUpdate();
    void RunEndOfFrame();
    void ProcessDestroys();

    // Scene loading: objects made while loading get their Awake/OnEnable only when the load ends,
    // so every Awake of the scene runs before any Start.
    void BeginLoad() { ++loading_; }
    void EndLoad();
    bool loading() const { return loading_ > 0; }

    // Moves a root object (and its hierarchy) to another scene (objects that survive a load).
    void MoveRootTo(GameObject* go, Scene& other);
    // Marks an object to survive the next scene load.
    void KeepAlive(GameObject* go);
    std::vector<GameObject*> TakeKeepAlive();

  private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void Activate(GameObject* go);    // Awake/OnEnable for the active part of a hierarchy
    void Deactivate(GameObject* go);  // OnDisable and routines stopped for a hierarchy
    void MarkDestroyed(GameObject* go);
    void DeleteNow(GameObject* go);
    void DeleteComponentNow(Component* c);
    void EnterEnabled(Component* c);
    void LeaveEnabled(Component* c);
    GameObject* CloneHierarchy(const GameObject& src, Transform* parent,
                               std::vector<std::pair<const Object*, Object*>>& map);
    // A copy of `original` (a root, named "...(Clone)") with its references remapped and no hooks
    // run yet; WakeCopy then runs Awake and OnEnable of its active part.
    GameObject* CopyOf(const GameObject& original);
    void WakeCopy(GameObject* copy);
    // Every object of a hierarchy, pre-order, whatever its flags (destroyed ones too).
    static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    // Lists lent to a walk that runs hooks (Activate, Deactivate). A hook may start another walk,
    // so each depth of nesting has lists of its own; they are kept, so that switching an object on
    // and off (brake lights, HUD rows) allocates nothing once they have grown.
    struct WalkLists {
        std::vector<GameObject*> objects;
        std::vector<Component*> components;
    };
    class WalkListsLoan;
    std::vector<std::unique_ptr<WalkLists>> walkLists_;
    size_t walkDepth_ = 0;

    std::string name_;
    bool dormant_;
    int loading_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> behaviours_;  // null entries are compacted at the end of the frame
    // The components taking part in Update, LateUpdate and FixedUpdate, each in creation order
    // (most components have none of the three; a race scene has thousands of components).
    std::array<std::vector<Component*>, kFramePhaseCount> phases_;
    void DetachFromPhases(Component* c);
    void RunPhase(FramePhase phase);

    // Components of each looked-up type, in creation order, so that finding by type costs what it
    // finds rather than a cast of every component of the scene (racers look up the terrain, the
    // managers and each other every frame). Kept up to date as components come and go.
    struct TypeList {
        bool (*matches)(Component*);
        std::vector<Component*> components;
    };
    template <class T>
    const std::vector<Component*>& ComponentsOfType() const {
        const void* key = &typeid(T);
        auto it = typeCache_.find(key);
        if (it == typeCache_.end()) {
            TypeList list{[](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, {}};
            for (Component* c : behaviours_)
                if (c && list.matches(c)) list.components.push_back(c);
            it = typeCache_.emplace(key, std::move(list)).first;
        }
        return it->second.components;
    }
    void TypeCacheAdd(Component* c);
    void TypeCacheRemove(Component* c);
    mutable std::unordered_map<const void*, TypeList> typeCache_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startList_;  // the components RunStarts goes through
    bool starting_ = false;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    struct Delayed {
        Ref<GameObject> go;
        double when;
    };
    std::vector<Delayed> delayedDestroy_;
    std::vector<Ref<GameObject>> keepAlive_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    RoutineScheduler routines_;
    bool compactBehaviours_ = false;
};

}  // namespace engine
