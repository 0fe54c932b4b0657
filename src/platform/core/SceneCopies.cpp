// Copies of objects: the hierarchy with every component cloned, then the references inside the copy
// pointed at the copy's own objects.
#include <map>

#include "platform/core/Scene.h"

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
}  // namespace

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

GameObject* Scene::CopyOf(const GameObject& original) {
    std::vector<std::pair<const Object*, Object*>> pairs;
    ++loading_;  // no hooks while the copy is half made
    GameObject* copy = CloneHierarchy(original, nullptr, pairs);
    --loading_;
    std::map<const Object*, Object*> map(pairs.begin(), pairs.end());
    RefRemapper remap(map);
    for (auto& [from, to] : pairs)
        if (auto* c = dynamic_cast<Component*>(to)) c->Reflect(remap);
    copy->name = original.name + "(Clone)";
    return copy;
}

void Scene::WakeCopy(GameObject* copy) {
    copy->UpdateActiveFlagOnly();
    if (copy->activeInHierarchy()) Activate(copy);
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent, bool keepWorldPose) {
    GameObject* copy = CopyOf(original);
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
    WakeCopy(copy);
    return copy;
}

GameObject* Scene::Instantiate(const GameObject& original) {
    return Instantiate(original, nullptr, false);
}

GameObject* Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    GameObject* copy = CopyOf(original);
    if (parent) copy->transform_->SetParent(parent, false);
    copy->transform_->SetPosition(position);
    copy->transform_->SetRotation(rotation);
    WakeCopy(copy);
    return copy;
}

}  // namespace engine
