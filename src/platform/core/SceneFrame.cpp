// The frame phases of a scene, in the order the engine calls them.
#include "platform/core/Scene.h"

namespace engine {

void Scene::RunStarts() {
    if (pendingStart_.empty()) return;
    // The list being started trades places with the pending one, and both keep their room: objects
    // shown in the middle of a race (a panel) start without allocating. Starts that run the starts
    // again get a list of their own.
    std::vector<Component*> local;
    std::vector<Component*>& list = starting_ ? local : startList_;
    const bool outer = !starting_;
    starting_ = true;
    list.clear();
    list.swap(pendingStart_);
    if (pendingStart_.capacity() < list.capacity()) pendingStart_.reserve(list.capacity());
    for (Component* c : list) {
        if (!c || c->destroyed_ || c->started_) continue;
        if (!c->enabledCalled_) continue;  // started when it is next enabled
        c->started_ = true;
        c->Start();
    }
    if (outer) starting_ = false;
}

void Scene::RunPhase(FramePhase phase) {
    // Components added while the phase runs wait for the next one, as they would in creation order.
    std::vector<Component*>& list = phases_[PhaseSlot(phase)];
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabledCalled_ || c->destroyed_) continue;
        switch (phase) {
            case FramePhase::Update:
                c->Update();
                break;
            case FramePhase::LateUpdate:
                c->LateUpdate();
                break;
            case FramePhase::FixedUpdate:
                c->FixedUpdate();
                break;
        }
    }
}

void Scene::RunFixedUpdate() {
    RunPhase(FramePhase::FixedUpdate);
}

void Scene::RunSystemsFixedStep(float dt) {
    for (auto& s : systems_) s->OnFixedStep(dt);
}

void Scene::RunUpdate() {
    RunPhase(FramePhase::Update);
}

void Scene::RunRoutines() {
    routines_.ResumeFrame();
}

void Scene::RunLateUpdate() {
    RunPhase(FramePhase::LateUpdate);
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

}  // namespace engine
