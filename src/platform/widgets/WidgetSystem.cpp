/*
 * Runs the widgets' frame: pointer events, then tints, then typed text for focused input fields.
 * Drawing is separate, in a callback given to the layer, which walks the scene's graphics in draw
 * order.
 */
#include "platform/widgets/WidgetSystem.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/Selectable.h"

namespace engine {

WidgetSystem::WidgetSystem(Scene& scene) : scene_(scene) {
    layer_ = UiLayerHandle([this](UiDrawList& list) {
        for (const EventSystem::Drawn& d : EventSystem::DrawOrderWithSorting(scene_)) {
            list.SetSortOrder(d.sortingOrder);
            d.graphic->Draw(list);
        }
    });
}

void WidgetSystem::OnLateUpdate() {
    // Events go first, so the tints and focus checks below see what they changed this frame.
    EventSystem::Process(scene_);
    scene_.FindObjectsOfType(selectables_);
    for (Selectable* s : selectables_) s->ApplyTint();
    const std::string& typed = Input::inputString();
    if (!typed.empty())
        for (InputField* f : scene_.FindObjectsOfType<InputField>())
            if (f->isFocused()) f->ProcessTyping(typed);
}

}  // namespace engine
