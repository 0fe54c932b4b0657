/*
 * Turns touches and the mouse into presses and sends down, drag, held, up and click calls to the
 * widgets concerned. Process makes one pass over a scene: it takes each pointer through its phase,
 * ends presses whose pointer vanished or whose target went away, then sends the held calls. The
 * press table in the scene's WidgetSystem carries state from pass to pass, and a press keeps the
 * target it began on. Hit tests walk the drawing order backwards, so the graphic drawn last is hit
 * first.
 */
#include "platform/widgets/EventSystem.h"

#include <algorithm>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/PointerEvents.h"
#include "platform/widgets/Selectable.h"
#include "platform/widgets/WidgetSystem.h"

namespace engine {
namespace {

const SceneSystemRegistration registration(800, [](Scene& scene) {
    return std::make_unique<WidgetSystem>(scene);
});

WidgetSystem* SystemOf(Scene& scene) {
    return scene.GetSystem<WidgetSystem>();
}
// Null when there is no current engine or its scene has no widget system; the callers then return
// null or zero, or do nothing.
WidgetSystem* ActiveSystem() {
    Engine* e = Engine::Current();
    return e ? SystemOf(e->scene()) : nullptr;
}

bool HasHandler(const GameObject& go) {
    for (const auto& c : go.components()) {
        Component* p = c.get();
        // A disabled component does not count, so the search for a handler moves on to the
        // parents.
        if (!p->enabled()) continue;
        if (dynamic_cast<IPointerDownHandler*>(p) || dynamic_cast<IPointerUpHandler*>(p) ||
            dynamic_cast<IPointerClickHandler*>(p) || dynamic_cast<IDragHandler*>(p) ||
            dynamic_cast<IPointerHeldHandler*>(p))
            return true;
    }
    return false;
}

// Climbs from the graphic that was hit to the nearest object with a handler, so a press on a
// button's label reaches the button.
GameObject* HandlerFor(GameObject* hit) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (HasHandler(*t->gameObject())) return t->gameObject();
    return nullptr;
}

// Calls `fn` on every component of `go` that implements H. Handlers may destroy or deactivate
// things, so the list is taken first and each component is checked again before its call.
template <class H, class F>
void Send(GameObject* go, bool evenIfInactive, F&& fn) {
    if (!go) return;
    std::vector<Ref<Component>> list;
    for (const auto& c : go->components()) list.emplace_back(c.get());
    for (const Ref<Component>& ref : list) {
        Component* c = ref.get();
        if (!c) continue;
        // Up and deselect calls pass evenIfInactive, so a widget hidden or disabled during a press
        // still hears that it ended.
        if (!evenIfInactive && !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) fn(*h);
    }
}

PointerEventData EventFor(int id, const WidgetSystem::Press& p, Vector2 position, Vector2 delta) {
    PointerEventData e;
    e.pointerId = id;
    e.position = position;
    e.pressPosition = p.pressPosition;
    e.delta = delta;
    e.fromMouse = p.fromMouse;
    e.pressTarget = p.target.get();
    return e;
}

// Ends a press on the target it began on, wherever the pointer is now; a press that began over
// nothing, or whose target was destroyed, sends nothing.
void Release(int id, WidgetSystem::Press& p, Vector2 position, bool click) {
    GameObject* target = p.target.get();
    if (!target) return;
    PointerEventData e = EventFor(id, p, position, position - p.lastPosition);
    Send<IPointerUpHandler>(target, true, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // Tested after the up handlers, which may have hidden the target or covered it. Going down on
    // one button and lifting over another clicks neither.
    if (click && target->activeInHierarchy() && EventSystem::Raycast(position) == target)
        Send<IPointerClickHandler>(target, false, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}

void Select(WidgetSystem& sys, GameObject* go) {
    GameObject* old = sys.selected.get();
    if (old == go) return;
    // Changed before the call below, so a deselect handler that asks for the selection already
    // sees the new one.
    sys.selected = go;
    Send<IDeselectHandler>(old, true, [](IDeselectHandler& h) { h.OnDeselect(); });
}

}  // namespace

std::vector<EventSystem::Drawn> EventSystem::DrawOrderWithSorting(Scene& scene) {
    using Item = Drawn;
    std::vector<Item> items;
    for (GameObject* root : scene.roots()) {
        root->VisitHierarchy(false, [&](const GameObject& go) {
            for (const auto& c : go.components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || !g->enabled()) continue;
                Canvas* canvas = go.GetComponentInParent<Canvas>();
                // A graphic with no canvas above it gets no place in the order, so it cannot be
                // hit either.
                if (!canvas) continue;
                items.push_back({canvas->effectiveSortingOrder(), g});
            }
            return true;
        });
    }
    // The sort must be stable: graphics with equal orders stay as the hierarchy walk found them.
    // Orders 0, 5, 0 for A, B, C give A, C, B.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.sortingOrder < b.sortingOrder; });
    return items;
}

std::vector<Graphic*> EventSystem::DrawOrder(Scene& scene) {
    std::vector<Graphic*> out;
    for (const Drawn& d : DrawOrderWithSorting(scene)) out.push_back(d.graphic);
    return out;
}

Graphic* EventSystem::RaycastGraphic(Vector2 p) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    auto order = DrawOrder(e->scene());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        // Skipped graphics let the pointer through to what lies below. A raycast target without a
        // handler still ends the search, so a plain panel shields the widgets under it.
        if (!g->raycastTarget) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->ContainsScreenPoint(p)) return g;
    }
    return nullptr;
}

GameObject* EventSystem::Raycast(Vector2 p) {
    Graphic* g = RaycastGraphic(p);
    return g ? HandlerFor(g->gameObject()) : nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
    // Asks for graphics, not handlers, so a pointer over a plain panel counts as well.
    for (const Touch& t : Input::touches())
        if (RaycastGraphic(t.position)) return true;
    Vector3 m = Input::mousePosition();
    return Input::mousePresent() && RaycastGraphic({m.x, m.y}) != nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() {
    WidgetSystem* s = ActiveSystem();
    return s ? s->selected.get() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (WidgetSystem* s = ActiveSystem()) Select(*s, go);
}

int EventSystem::heldPointerCount() {
    WidgetSystem* s = ActiveSystem();
    if (!s) return 0;
    // Presses that began over empty space are in the table too, without a target, and are not
    // counted.
    return static_cast<int>(std::count_if(s->presses.begin(), s->presses.end(), [](const auto& kv) {
        return static_cast<bool>(kv.second.target);
    }));
}

void EventSystem::Process(Scene& scene) {
    WidgetSystem* sys = SystemOf(scene);
    if (!sys) return;
    std::vector<Touch> pointers = Input::touches();
    if (!Input::mouseAsTouch()) {
        // The mouse as one more pointer when it is not already among the touches.
        Vector3 m = Input::mousePosition();
        Touch t;
        t.fingerId = Input::kMouseFingerId;
        t.position = {m.x, m.y};
        t.fromMouse = true;
        // The press table tells whether the mouse is down. A release without a recorded press is
        // ignored, and a held mouse is reported as Moved in every pass, even when still; otherwise
        // the clean-up below would take it for a vanished pointer.
        bool held = sys->presses.count(Input::kMouseFingerId) != 0;
        if (Input::GetMouseButtonDown(0) && !held)
            t.phase = TouchPhase::Began, pointers.push_back(t);
        else if (Input::GetMouseButtonUp(0) && held)
            t.phase = TouchPhase::Ended, pointers.push_back(t);
        else if (held)
            t.phase = TouchPhase::Moved, pointers.push_back(t);
    }

    std::set<int> seen;
    for (const Touch& t : pointers) {
        seen.insert(t.fingerId);
        auto it = sys->presses.find(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began: {
                // The id is still pressed, so its end was never seen. The old target gets its up
                // call, without a click, before the new press starts.
                if (it != sys->presses.end()) {
                    Release(t.fingerId, it->second, t.position, false);
                    sys->presses.erase(it);
                }
                Graphic* g = RaycastGraphic(t.position);
                GameObject* target = g ? HandlerFor(g->gameObject()) : nullptr;
                WidgetSystem::Press press;
                // Recorded even when null, so a finger that lands on empty space and slides onto a
                // button does not press it.
                press.target = target;
                press.pressPosition = press.lastPosition = t.position;
                press.fromMouse = t.fromMouse;
                press.overWidget = g != nullptr;
                // Entered before the handlers run, so heldPointerCount() already includes this
                // press when they ask.
                sys->presses[t.fingerId] = press;
                // Pressing anything that is not a Selectable, empty space included, clears the
                // selection.
                Select(*sys, target && target->GetComponent<Selectable>() ? target : nullptr);
                if (target) {
                    PointerEventData e = EventFor(t.fingerId, press, t.position, {});
                    Send<IPointerDownHandler>(target, false,
                                              [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
                }
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary: {
                if (it == sys->presses.end()) break;
                WidgetSystem::Press& p = it->second;
                Vector2 delta = t.position - p.lastPosition;
                // Drags go to the target the press began on, even outside its area. Moving from
                // (100, 50) to (104, 47) sends (4, -3); a pointer at rest sends nothing.
                if (delta.sqrMagnitude() > 0 && p.target) {
                    PointerEventData e = EventFor(t.fingerId, p, t.position, delta);
                    Send<IDragHandler>(p.target.get(), false, [&](IDragHandler& h) { h.OnDrag(e); });
                }
                p.lastPosition = t.position;
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                if (it == sys->presses.end()) break;
                // Copied because erasing destroys the entry, and erased first so that up and click
                // handlers no longer find this press in the table.
                WidgetSystem::Press p = it->second;
                sys->presses.erase(it);
                // A cancelled touch sends the up call but never a click.
                Release(t.fingerId, p, t.position, t.phase == TouchPhase::Ended);
                break;
            }
        }
    }

    // Pointers that vanished, and widgets hidden or destroyed while held: a held control must
    // never stay pressed (a throttle button hidden under the finger would stick on).
    for (auto it = sys->presses.begin(); it != sys->presses.end();) {
        GameObject* target = it->second.target.get();
        bool gone = seen.count(it->first) == 0;
        // A non-empty handle that no longer resolves means the target was destroyed. An empty one
        // means the press began over nothing, and that press stays until its pointer ends.
        if (gone || (it->second.target.handle() != Handle{} && (!target || !target->activeInHierarchy()))) {
            int id = it->first;
            WidgetSystem::Press p = it->second;
            it = sys->presses.erase(it);
            // The pointer may have no current position, so the last known one is used, which makes
            // the delta zero.
            Release(id, p, p.lastPosition, false);
        } else {
            ++it;
        }
    }

    // Held controls, once a frame each however many fingers hold them.
    std::set<GameObject*> held;
    // Runs after the releases above, so a press begun in this pass already gets a held call and
    // one that ended gets none.
    for (auto& [id, p] : sys->presses) {
        GameObject* target = p.target.get();
        // The insert fails when another finger has already reported this target, so two fingers on
        // one pedal send one call.
        if (!target || !held.insert(target).second) continue;
        PointerEventData e = EventFor(id, p, p.lastPosition, {});
        Send<IPointerHeldHandler>(target, false, [&](IPointerHeldHandler& h) { h.OnPointerHeld(e); });
    }
}

}  // namespace engine
