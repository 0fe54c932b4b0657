#include "platform/core/Scene.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
// Visits every reference field of a component and points those that refer into the original
// hierarchy at the matching object of the copy.
class RefRemapper final : public ReflectorBase {
  public:
    explicit RefRemapper(const std::map<const Object*, Object*>& map) : map_(map) {}
    void VisitRef(const char*, RefBase& ref, const RefTarget&) override {
        Object* o = ref.GetObject();
        if (!o) return;
        auto it = map_.find(o);
        if (it != map_.end()) ref.SetObject(it->second);
    }

  private:
    const std::map<const Object*, Object*>& map_;
};

// Every object of a hierarchy, pre-order, whatever its flags (destroyed ones too).
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

Scene::Scene(std::string name, bool dormant) : name_(std::move(name)), dormant_(dormant) {
    if (!dormant_) systems_ = SceneSystemRegistry::CreateAll(*this);
}

Scene::~Scene() {
    // Tear down without running game hooks into a half-destroyed scene: OnDisable/OnDestroy run
    // for live components first, then memory goes.
    if (!dormant_) {
        auto roots = roots_;
        for (GameObject* r : roots) MarkDestroyed(r);
        pendingDestroy_.insert(pendingDestroy_.end(), roots.begin(), roots.end());
        ProcessDestroys();
    }
    routines_.Clear();
    roots_.clear();
    behaviours_.clear();
    for (auto& phase : phases_) phase.clear();
    typeCache_.clear();
    objects_.clear();
    systems_.clear();
}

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

void Scene::RegisterComponent(Component* c) {
    if (dormant_ || dynamic_cast<Transform*>(c)) return;
    c->behaviourIndex_ = behaviours_.size();
    behaviours_.push_back(c);
    unsigned hooks = c->FrameHooks();
    for (int k = 0; k < 3; ++k)
        if (hooks & (1u << k)) {
            c->phaseIndex_[k] = phases_[k].size();
            phases_[k].push_back(c);
        }
    TypeCacheAdd(c);
}

void Scene::UnregisterComponent(Component* c) {
    auto it = c->behaviourIndex_ < behaviours_.size() && behaviours_[c->behaviourIndex_] == c
                  ? behaviours_.begin() + static_cast<std::ptrdiff_t>(c->behaviourIndex_)
                  : std::find(behaviours_.begin(), behaviours_.end(), c);
    if (it != behaviours_.end()) {
        *it = nullptr;
        compactBehaviours_ = true;
        DetachFromPhases(c);
        TypeCacheRemove(c);
    }
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
}

void Scene::DetachFromPhases(Component* c) {
    for (int k = 0; k < 3; ++k) {
        size_t i = c->phaseIndex_[k];
        if (i < phases_[k].size() && phases_[k][i] == c) phases_[k][i] = nullptr;
        c->phaseIndex_[k] = static_cast<size_t>(-1);
    }
}

void Scene::TypeCacheAdd(Component* c) {
    for (auto& [key, list] : typeCache_)
        if (list.matches(c)) list.components.push_back(c);
}

void Scene::TypeCacheRemove(Component* c) {
    for (auto& [key, list] : typeCache_)
        if (list.matches(c)) std::erase(list.components, c);
}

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

void Scene::Activate(GameObject* root) {
    if (dormant_ || loading_ > 0) return;
    // Collect first: hooks may change the hierarchy.
    std::vector<GameObject*> order;
    root->VisitHierarchy(false, [&](const GameObject& g) {
        order.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    for (GameObject* g : order) {
        if (!g->IsAlive() || !g->activeInHierarchy()) continue;
        std::vector<Component*> comps;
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

void Scene::Deactivate(GameObject* root) {
    std::vector<GameObject*> order;
    root->VisitHierarchy(true, [&](const GameObject& g) {
        order.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    for (GameObject* g : order) {
        if (g->activeInHierarchy()) continue;
        for (auto& c : g->components_) {
            if (dynamic_cast<Transform*>(c.get())) continue;
            LeaveEnabled(c.get());
            routines_.StopAll(c.get());
        }
    }
}

void Scene::EndLoad() {
    if (--loading_ > 0) return;
    auto roots = roots_;
    for (GameObject* r : roots)
        if (r->IsAlive()) Activate(r);
}

// ---- copies ----

GameObject* Scene::CloneHierarchy(const GameObject& src, Transform* parent,
                                  std::vector<std::pair<const Object*, Object*>>& map) {
    GameObject* copy = CreateGameObject(src.name, parent);
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->activeSelf_ = src.activeSelf_;
    copy->activeInHierarchy_ = src.activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy());
    Transform* t = copy->transform_;
    t->localPosition_ = src.transform_->localPosition_;
    t->localRotation_ = src.transform_->localRotation_;
    t->localScale_ = src.transform_->localScale_;
    map.emplace_back(&src, copy);
    map.emplace_back(src.transform_, t);
    for (auto& c : src.components_) {
        if (c->destroyed_ || c.get() == src.transform_) continue;
        std::unique_ptr<Component> cc = c->Clone();
        Component* raw = cc.get();
        raw->gameObject_ = copy;
        raw->awoken_ = false;
        raw->started_ = false;
        raw->enabledCalled_ = false;
        copy->components_.push_back(std::move(cc));
        copy->lookup_.clear();
        RegisterComponent(raw);
        map.emplace_back(c.get(), raw);
    }
    for (Transform* child : src.transform_->children())
        if (!child->gameObject()->destroyed_) CloneHierarchy(*child->gameObject(), t, map);
    return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent, bool keepWorldPose) {
    std::vector<std::pair<const Object*, Object*>> pairs;
    ++loading_;  // no hooks while the copy is half made
    GameObject* copy = CloneHierarchy(original, nullptr, pairs);
    --loading_;
    std::map<const Object*, Object*> map(pairs.begin(), pairs.end());
    RefRemapper remap(map);
    for (auto& [from, to] : pairs)
        if (auto* c = dynamic_cast<Component*>(to)) c->Reflect(remap);
    copy->name = original.name + "(Clone)";
    if (parent) {
        // The copy keeps its local pose under the new parent unless asked to keep the world pose.
        Vector3 lp = copy->transform_->localPosition_;
        Quaternion lr = copy->transform_->localRotation_;
        copy->transform_->SetParent(parent, keepWorldPose);
        if (!keepWorldPose) {
            copy->transform_->localPosition_ = lp;
            copy->transform_->localRotation_ = lr;
        }
    }
    copy->UpdateActiveFlagOnly();
    if (copy->activeInHierarchy()) Activate(copy);
    return copy;
}

GameObject* Scene::Instantiate(const GameObject& original) {
    return Instantiate(original, nullptr, false);
}

GameObject* Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    std::vector<std::pair<const Object*, Object*>> pairs;
    ++loading_;
    GameObject* copy = CloneHierarchy(original, nullptr, pairs);
    --loading_;
    std::map<const Object*, Object*> map(pairs.begin(), pairs.end());
    RefRemapper remap(map);
    for (auto& [from, to] : pairs)
        if (auto* c = dynamic_cast<Component*>(to)) c->Reflect(remap);
    copy->name = original.name + "(Clone)";
    if (parent) copy->transform_->SetParent(parent, false);
    copy->transform_->SetPosition(position);
    copy->transform_->SetRotation(rotation);
    copy->UpdateActiveFlagOnly();
    if (copy->activeInHierarchy()) Activate(copy);
    return copy;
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

// ---- destroying ----

void Scene::MarkDestroyed(GameObject* go) {
    std::vector<GameObject*> all;
    CollectSubtree(go, all);
    for (GameObject* gp : all) {
        GameObject& g = *gp;
        g.destroyed_ = true;
        for (auto& c : g.components_) {
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            routines_.StopAll(c.get());
            routines_.CancelTimers(c.get(), nullptr);
            c->InvalidateHandle();
        }
        g.InvalidateHandle();
    }
}

void Scene::Destroy(GameObject* go, float delay) {
    if (!go || go->scene_ != this || go->destroyed_) return;
    if (delay > 0) {
        delayedDestroy_.push_back({Ref<GameObject>(go), Time::frameTime() + delay});
        return;
    }
    pendingDestroy_.push_back(go);
    // Handles read empty at once, but the hooks and the memory wait for the end of the frame.
    MarkDestroyed(go);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("Destroying a Transform is not allowed; destroy the game object instead.");
        return;
    }
    c->destroyed_ = true;
    routines_.StopAll(c);
    routines_.CancelTimers(c, nullptr);
    c->InvalidateHandle();
    pendingComponentDestroy_.push_back(c);
}

void Scene::DestroyImmediate(GameObject* go) {
    if (!go || go->scene_ != this) return;
    if (!go->destroyed_) MarkDestroyed(go);
    DeleteNow(go);
}

void Scene::DestroyImmediate(Component* c) {
    if (!c || dynamic_cast<Transform*>(c)) return;
    c->destroyed_ = true;
    routines_.StopAll(c);
    DeleteComponentNow(c);
}

void Scene::DeleteComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    if (!go) return;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    UnregisterComponent(c);
    routines_.CancelTimers(c, nullptr);
    std::erase(pendingComponentDestroy_, c);
    go->RemoveComponent(c);
}

void Scene::DeleteNow(GameObject* go) {
    // Hooks first, over the whole hierarchy, while everything is still readable.
    std::vector<GameObject*> order;
    CollectSubtree(go, order);
    for (auto& s : systems_)
        for (GameObject* g : order) s->OnObjectDestroyed(*g);
    for (GameObject* g : order) {
        for (auto& c : g->components_) {
            Component* comp = c.get();
            if (comp->enabledCalled_) {
                comp->enabledCalled_ = false;
                comp->OnDisable();
            }
            if (comp->awoken_ && !dynamic_cast<Transform*>(comp)) comp->OnDestroy();
        }
    }
    // Leave the hierarchy.
    Transform* t = go->transform_;
    if (t->parent_)
        std::erase(t->parent_->children_, t);
    else
        RemoveRoot(go);
    t->parent_ = nullptr;
    for (GameObject* g : order) {
        for (auto& c : g->components_) {
            UnregisterComponent(c.get());
            routines_.CancelTimers(c.get(), nullptr);
            std::erase(pendingComponentDestroy_, c.get());
        }
        std::erase(pendingDestroy_, g);
    }
    // Free, children before parents (reverse pre-order).
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        size_t idx = g->sceneIndex_;
        if (idx < objects_.size() && objects_[idx].get() == g) {
            std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
            if (idx != objects_.size() - 1) {
                objects_[idx] = std::move(objects_.back());
                objects_[idx]->sceneIndex_ = idx;
            }
            objects_.pop_back();
        }
    }
}

void Scene::ProcessDestroys() {
    double now = Time::frameTime();
    for (size_t i = 0; i < delayedDestroy_.size();) {
        if (!delayedDestroy_[i].go) {
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
        } else if (now >= delayedDestroy_[i].when) {
            GameObject* g = delayedDestroy_[i].go.get();
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
            Destroy(g);
        } else {
            ++i;
        }
    }
    // Destroy hooks may destroy more objects; keep going until nothing is pending.
    while (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()) {
        while (!pendingComponentDestroy_.empty()) {
            Component* c = pendingComponentDestroy_.back();
            pendingComponentDestroy_.pop_back();
            DeleteComponentNow(c);
        }
        if (!pendingDestroy_.empty()) {
            GameObject* g = pendingDestroy_.back();
            pendingDestroy_.pop_back();
            // A child whose ancestor is also pending goes with the ancestor.
            DeleteNow(g);
        }
    }
    if (compactBehaviours_) {
        std::erase(behaviours_, nullptr);
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->behaviourIndex_ = i;
        for (int k = 0; k < 3; ++k) {
            std::erase(phases_[k], nullptr);
            for (size_t i = 0; i < phases_[k].size(); ++i) phases_[k][i]->phaseIndex_[k] = i;
        }
        compactBehaviours_ = false;
    }
}

// ---- frame phases ----

void Scene::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> list;
    list.swap(pendingStart_);
    for (Component* c : list) {
        if (!c || c->destroyed_ || c->started_) continue;
        if (!c->enabledCalled_) continue;  // started when it is next enabled
        c->started_ = true;
        c->Start();
    }
}

void Scene::RunPhase(int phase) {
    // Components added while the phase runs wait for the next one, as they would in creation order.
    std::vector<Component*>& list = phases_[phase];
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabledCalled_ || c->destroyed_) continue;
        if (phase == 0)
            c->Update();
        else if (phase == 1)
            c->LateUpdate();
        else
            c->FixedUpdate();
    }
}

void Scene::RunFixedUpdate() {
    RunPhase(2);
}

void Scene::RunSystemsFixedStep(float dt) {
    for (auto& s : systems_) s->OnFixedStep(dt);
}

void Scene::RunUpdate() {
    RunPhase(0);
}

void Scene::RunRoutines() {
    routines_.ResumeFrame();
}

void Scene::RunLateUpdate() {
    RunPhase(1);
}

void Scene::RunSystemsAnimate() {
    for (auto& s : systems_) s->OnAnimate();
}

void Scene::RunSystemsLateUpdate() {
    for (auto& s : systems_) s->OnLateUpdate();
}

void Scene::RunEndOfFrame() {
    routines_.ResumeEndOfFrame();
}

// ---- objects that survive a load ----

void Scene::KeepAlive(GameObject* go) {
    if (!go) return;
    GameObject* root = go->transform()->root()->gameObject();
    for (auto& k : keepAlive_)
        if (k.get() == root) return;
    keepAlive_.push_back(Ref<GameObject>(root));
}

std::vector<GameObject*> Scene::TakeKeepAlive() {
    std::vector<GameObject*> out;
    for (auto& k : keepAlive_)
        if (k) out.push_back(k.get());
    keepAlive_.clear();
    return out;
}

void Scene::MoveRootTo(GameObject* go, Scene& other) {
    if (!go || go->scene_ != this || go->transform()->parent()) return;
    std::vector<GameObject*> order;
    CollectSubtree(go, order);
    RemoveRoot(go);
    for (GameObject* g : order) {
        size_t idx = g->sceneIndex_;
        std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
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
            if (c->enabledCalled_ && !c->started_) other.pendingStart_.push_back(c.get());
        }
    }
    other.roots_.push_back(go);
    other.keepAlive_.push_back(Ref<GameObject>(go));
}

// ---- systems ----

namespace {
struct SystemEntry {
    int order;
    SceneSystemRegistry::Factory factory;
};
std::vector<SystemEntry>& SystemFactories() {
    static std::vector<SystemEntry> list;
    return list;
}
}  // namespace

void SceneSystemRegistry::Register(int order, Factory factory) {
    auto& l = SystemFactories();
    l.push_back({order, std::move(factory)});
    std::stable_sort(l.begin(), l.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

std::vector<std::unique_ptr<SceneSystem>> SceneSystemRegistry::CreateAll(Scene& scene) {
    std::vector<std::unique_ptr<SceneSystem>> out;
    for (auto& e : SystemFactories())
        if (auto s = e.factory(scene)) out.push_back(std::move(s));
    return out;
}

}  // namespace engine
