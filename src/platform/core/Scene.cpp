/*
 * Owns a scene's game objects and calls their components' Awake, OnEnable and OnDisable as
 * subtrees are switched on and off. Several lists describe the same objects and must change
 * together: objects_ owns them, while the roots, behaviours, phase lists and type lists hold plain
 * pointers. Positions in some of these lists are stored back in the object or component, so
 * removal needs no search. Unregistering leaves null entries in the indexed component lists, which
 * keeps the other indices valid until the lists are compacted.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {

void Scene::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}

// A dormant scene gets no systems, registers no components and ignores Activate.
Scene::Scene(std::string name, bool dormant) : name_(std::move(name)), dormant_(dormant) {
    if (!dormant_) systems_ = SceneSystemRegistry::CreateAll(*this);
}

Scene::~Scene() {
    // Tear down without running game hooks into a half-destroyed scene: OnDisable/OnDestroy run
    // for live components first, then memory goes.
    if (!dormant_) {
        auto roots = roots_;
        for (GameObject* r : roots) MarkDestroyed(r);
        // The type lists are only a cache of behaviours_: keeping each one up to date while every
        // component leaves cost a scan of all of them per component. A hook that searches during
        // the teardown rebuilds the list it needs from what is still registered.
        typeCache_.clear();
        pendingDestroy_.insert(pendingDestroy_.end(), roots.begin(), roots.end());
        ProcessDestroys();
    }
    // The lists of plain pointers are emptied before objects_ frees what they point to; systems_
    // goes last, after the objects.
    routines_.Clear();
    roots_.clear();
    behaviours_.clear();
    for (auto& phase : phases_) phase.clear();
    typeCache_.clear();
    objects_.clear();
    systems_.clear();
}

// A parent from another scene is ignored and the object becomes a root. Only the active state is
// inherited here; no hook is called.
GameObject* Scene::CreateGameObject(const std::string& name, Transform* parent) {
    auto go = std::make_unique<GameObject>(this, name);
    GameObject* raw = go.get();
    raw->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    if (parent && parent->scene() == this) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

void Scene::AddRoot(GameObject* go) {
    if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
}

void Scene::RemoveRoot(GameObject* go) {
    std::erase(roots_, go);
}

// Lists the component whether or not it is enabled. Each stored index is the list's size before
// the push, which is the slot the component then gets.
void Scene::RegisterComponent(Component* c) {
    if (dormant_ || dynamic_cast<Transform*>(c)) return;
    c->behaviourIndex_ = behaviours_.size();
    behaviours_.push_back(c);
    unsigned hooks = c->FrameHooks();
    if (!Application::hasPresentation()) hooks &= ~c->PresentationHooks();
    for (FramePhase phase : {FramePhase::Update, FramePhase::LateUpdate, FramePhase::FixedUpdate})
        if (hooks & FrameHookBit(phase)) {
            const size_t k = PhaseSlot(phase);
            c->phaseIndex_[k] = phases_[k].size();
            phases_[k].push_back(c);
        }
    TypeCacheAdd(c);
}

void Scene::UnregisterComponent(Component* c) {
    // A component the scene lists sits at its index (set when it registers, renumbered when the
    // list is compacted); one that is not there is not listed at all (a Transform, say), and
    // searching the whole list for it made closing a scene quadratic in its objects.
    if (c->behaviourIndex_ < behaviours_.size() && behaviours_[c->behaviourIndex_] == c) {
        // Nulled rather than erased, since erasing would shift the stored index of each later
        // component.
        behaviours_[c->behaviourIndex_] = nullptr;
        compactBehaviours_ = true;
        DetachFromPhases(c);
        TypeCacheRemove(c);
    }
    // This queue has no stored index, so it is searched; whoever walks it must expect null
    // entries.
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
}

// The slot is compared with c first, so an outdated index cannot clear another component's entry.
void Scene::DetachFromPhases(Component* c) {
    for (size_t k = 0; k < kFramePhaseCount; ++k) {
        size_t i = c->phaseIndex_[k];
        if (i < phases_[k].size() && phases_[k][i] == c) phases_[k][i] = nullptr;
        c->phaseIndex_[k] = Component::kNotListed;
    }
}

// Updates only the lists already built. A component may match more than one, so the loop does not
// stop at the first.
void Scene::TypeCacheAdd(Component* c) {
    for (auto& [key, list] : typeCache_)
        if (list.matches(c)) list.components.push_back(c);
}

void Scene::TypeCacheRemove(Component* c) {
    for (auto& [key, list] : typeCache_)
        if (list.matches(c)) std::erase(list.components, c);
}

// The flag pairs OnEnable with OnDisable and makes a repeated call do nothing. It is set before
// the hook runs, so a LeaveEnabled from inside OnEnable still takes effect.
void Scene::EnterEnabled(Component* c) {
    if (c->enabledCalled_) return;
    c->enabledCalled_ = true;
    if (!c->started_) pendingStart_.push_back(c);
    c->OnEnable();
}

void Scene::LeaveEnabled(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->OnDisable();
}

// The lists of the current depth of walks, emptied; given back when the loan ends.
class Scene::WalkListsLoan {
  public:
    explicit WalkListsLoan(Scene& scene) : scene_(scene) {
        // Each nested walk takes the next entry: an outer Activate uses 0, and a hook in it that
        // activates another object uses 1. Entries are held by pointer, so growing walkLists_
        // leaves the outer loan valid.
        if (scene_.walkDepth_ == scene_.walkLists_.size())
            scene_.walkLists_.push_back(std::make_unique<WalkLists>());
        lists_ = scene_.walkLists_[scene_.walkDepth_++].get();
        lists_->objects.clear();
        lists_->components.clear();
    }
    WalkListsLoan(const WalkListsLoan&) = delete;
    WalkListsLoan& operator=(const WalkListsLoan&) = delete;
    ~WalkListsLoan() { --scene_.walkDepth_; }
    WalkLists& lists() { return *lists_; }

  private:
    Scene& scene_;
    WalkLists* lists_;  // owned by the scene's walkLists_, which only ever grows
};

// Does nothing during a load; EndLoad activates the roots afterwards. Awake runs once per
// component, even a disabled one, and a component gets both its Awake and OnEnable before the next
// one's Awake.
void Scene::Activate(GameObject* root) {
    if (dormant_ || loading_ > 0) return;
    // Collect first: hooks may change the hierarchy.
    WalkListsLoan loan(*this);
    std::vector<GameObject*>& order = loan.lists().objects;
    root->VisitHierarchy(false, [&](const GameObject& g) {
        order.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    for (GameObject* g : order) {
        // An earlier hook may have destroyed or switched off this object since it was collected.
        if (!g->IsAlive() || !g->activeInHierarchy()) continue;
        std::vector<Component*>& comps = loan.lists().components;
        comps.clear();
        // Awake may add components, which would upset a walk over components_ itself.
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->destroyed_ || dynamic_cast<Transform*>(c)) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->destroyed_ && g->activeInHierarchy()) EnterEnabled(c);
        }
    }
}

// The active state must be updated before this call: objects still active in the hierarchy are
// skipped.
void Scene::Deactivate(GameObject* root) {
    WalkListsLoan loan(*this);
    std::vector<GameObject*>& order = loan.lists().objects;
    root->VisitHierarchy(true, [&](const GameObject& g) {
        order.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    for (GameObject* g : order) {
        if (g->activeInHierarchy()) continue;
        for (auto& c : g->components_) {
            if (dynamic_cast<Transform*>(c.get())) continue;
            LeaveEnabled(c.get());
            // Comes after OnDisable, so that a routine started by the hook is stopped too.
            routines_.StopAll(c.get());
        }
    }
}

// Loads nest: with loading_ at 2, the first call only counts down to 1 and the second activates.
// The roots are copied because hooks may add or remove some.
void Scene::EndLoad() {
    if (--loading_ > 0) return;
    auto roots = roots_;
    for (GameObject* r : roots)
        if (r->IsAlive()) Activate(r);
}

// ---- finding ----

GameObject* Scene::Find(const std::string& name, bool includeInactive) const {
    GameObject* found = nullptr;
    for (GameObject* r : roots_) {
        r->VisitHierarchy(includeInactive, [&](const GameObject& g) {
            if (g.name == name) found = const_cast<GameObject*>(&g);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    GameObject* found = nullptr;
    for (GameObject* r : roots_) {
        r->VisitHierarchy(false, [&](const GameObject& g) {
            if (g.tag == tag) found = const_cast<GameObject*>(&g);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (GameObject* r : roots_)
        r->VisitHierarchy(false, [&](const GameObject& g) {
            if (g.tag == tag) out.push_back(const_cast<GameObject*>(&g));
            return true;
        });
    return out;
}

// Inactive objects are found too; destroyed ones are skipped. For "Track/Gate" the first turn
// takes a root named Track, the second (start 6) its child Gate. There is no going back: with two
// roots named Track, only the first is searched. A trailing slash asks for a child with an empty
// name.
GameObject* Scene::FindPath(const std::string& path) const {
    size_t start = 0;
    GameObject* cur = nullptr;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        GameObject* next = nullptr;
        if (!cur) {
            for (GameObject* r : roots_)
                if (!r->destroyed_ && r->name == part) {
                    next = r;
                    break;
                }
        } else {
            for (Transform* c : cur->transform()->children())
                if (!c->gameObject()->destroyed_ && c->gameObject()->name == part) {
                    next = c->gameObject();
                    break;
                }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

// ---- objects that survive a load ----

void Scene::KeepAlive(GameObject* go) {
    if (!go) return;
    // The whole tree is kept, since MoveRootTo accepts only roots.
    GameObject* root = go->transform()->root()->gameObject();
    for (auto& k : keepAlive_)
        if (k.get() == root) return;
    keepAlive_.push_back(Ref<GameObject>(root));
}

// Hands the list over and empties it; objects destroyed meanwhile read as empty refs and are left
// out.
std::vector<GameObject*> Scene::TakeKeepAlive() {
    std::vector<GameObject*> out;
    for (auto& k : keepAlive_)
        if (k) out.push_back(k.get());
    keepAlive_.clear();
    return out;
}

// Moves a root and its subtree without calling OnDisable or OnEnable, so each component keeps its
// enabled and started state. A null object, a child or an object of another scene is ignored.
void Scene::MoveRootTo(GameObject* go, Scene& other) {
    if (!go || go->scene_ != this || go->transform()->parent()) return;
    std::vector<GameObject*> order;
    CollectSubtree(go, order);
    RemoveRoot(go);
    for (GameObject* g : order) {
        // Read afresh on each turn, because filling an earlier gap may have moved this object.
        size_t idx = g->sceneIndex_;
        std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
        // The last object fills the gap: with 10 objects and idx 3, the one at 9 moves to 3. If
        // idx is the last slot, its pointer has just been moved out and must not be followed.
        if (idx != objects_.size() - 1) {
            objects_[idx] = std::move(objects_.back());
            objects_[idx]->sceneIndex_ = idx;
        }
        objects_.pop_back();
        for (auto& c : g->components_) {
            auto it = std::find(behaviours_.begin(), behaviours_.end(), c.get());
            if (it != behaviours_.end()) {
                *it = nullptr;
                compactBehaviours_ = true;
                DetachFromPhases(c.get());
                TypeCacheRemove(c.get());
            }
            std::replace(pendingStart_.begin(), pendingStart_.end(), c.get(),
                         static_cast<Component*>(nullptr));
        }
        g->scene_ = &other;
        owned->sceneIndex_ = other.objects_.size();
        other.objects_.push_back(std::move(owned));
        for (auto& c : g->components_) {
            other.RegisterComponent(c.get());
            // Its entry in the old scene's queue was nulled above, so a component still waiting to
            // start is queued again here.
            if (c->enabledCalled_ && !c->started_) other.pendingStart_.push_back(c.get());
        }
    }
    other.roots_.push_back(go);
    // The new scene lists it as well, so its own TakeKeepAlive will return it.
    other.keepAlive_.push_back(Ref<GameObject>(go));
}

}  // namespace engine
