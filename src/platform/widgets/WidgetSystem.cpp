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
        for (Graphic* g : EventSystem::DrawOrder(scene_)) {
            auto* canvas = g->rectTransform() ? g->rectTransform()->canvas() : nullptr;
            list.SetSortOrder(canvas ? canvas->effectiveSortingOrder() : 0);
            g->Draw(list);
        }
    });
}

void WidgetSystem::OnLateUpdate() {
    EventSystem::Process(scene_);
    for (Selectable* s : scene_.FindObjectsOfType<Selectable>()) s->ApplyTint();
    const std::string& typed = Input::inputString();
    if (!typed.empty())
        for (InputField* f : scene_.FindObjectsOfType<InputField>())
            if (f->isFocused()) f->ProcessTyping(typed);
}

}  // namespace engine
