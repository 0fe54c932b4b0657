// Destroying objects and components: marked at once (handles read empty), hooks and memory at the
// end of the frame, or at once for the immediate forms.
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

// Flags the whole subtree, stops its routines and timers and empties its handles, but runs no hook
// and frees nothing; DeleteNow does that later. A component destroyed on its own earlier is
// skipped, since Destroy(Component*) has already done the same for it.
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
        // The due time is absolute: a delay of 2 asked for at frame time 10 is stored as 12.
        // Holding a Ref lets ProcessDestroys drop the entry if the object has gone by then.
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

// Also accepts an object already waiting in pendingDestroy_; DeleteNow takes it off that list.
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
        // Cleared before the hook, so that a nested call cannot run OnDisable a second time.
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    UnregisterComponent(c);
    // Timers are cancelled again because OnDisable or OnDestroy may have set new ones.
    routines_.CancelTimers(c, nullptr);
    std::erase(pendingComponentDestroy_, c);
    // Comes last, as c must not be used once its object has let go of it.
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
    // Only the top of the subtree is unlinked; the links below it stay, since those objects are
    // freed together.
    if (t->parent_)
        std::erase(t->parent_->children_, t);
    else
        RemoveRoot(go);
    t->parent_ = nullptr;
    // Runs after the hooks, which may have queued parts of this hierarchy. Taking them off both
    // pending lists keeps ProcessDestroys from popping a freed pointer.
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
            // Removal swaps in the last object: with five objects and idx 1, the one at 4 moves to
            // 1, gets sceneIndex_ 1, and four remain. The object itself is freed when owned leaves
            // scope, after the list is consistent again.
            std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
            if (idx != objects_.size() - 1) {
                objects_[idx] = std::move(objects_.back());
                objects_[idx]->sceneIndex_ = idx;
            }
            objects_.pop_back();
        }
    }
}

// Due delayed objects join pendingDestroy_ first, so they are deleted in this same call.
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
            // Popped before the delete, because hooks may add to the list.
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
    // Null slots are squeezed out only here, after the deletes, and every stored index is
    // renumbered to match: in [A, null, C], C goes from 2 to 1. Each phase list has its own
    // numbering.
    if (compactBehaviours_) {
        std::erase(behaviours_, nullptr);
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->behaviourIndex_ = i;
        for (size_t k = 0; k < kFramePhaseCount; ++k) {
            std::erase(phases_[k], nullptr);
            for (size_t i = 0; i < phases_[k].size(); ++i) phases_[k][i]->phaseIndex_[k] = i;
        }
        compactBehaviours_ = false;
    }
}

}  // namespace engine
