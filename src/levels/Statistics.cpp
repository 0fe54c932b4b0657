/*
 * Copies the stored career totals into the screen's labels once, at start; call LoadState again to
 * show later changes. Empty label references are skipped.
 */
#include "levels/Statistics.h"

#include <string>

#include "platform/core/TextFormat.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(Statistics)

using engine::Preferences;

void Statistics::LoadState() {
    auto show = [](const engine::Ref<engine::Text>& label, const std::string& text) {
        if (engine::Text* t = label.get()) t->text = text;
    };
    show(TotalPassed, std::to_string(Preferences::GetInt("TotalPassed")));
    show(TotalFailed, std::to_string(Preferences::GetInt("TotalFailed")));
    show(PassedLevels, std::to_string(Preferences::GetInt("PassedLevels")));
    show(TotalCollisions, std::to_string(Preferences::GetInt("TotalCollisions")));
    show(TotalScores, std::to_string(Preferences::GetInt("Coins")) + " $");
    if (engine::Slider* s = levelXP.get()) {
        // The slider keeps the value inside 0..its maximum.
        s->SetMinValue(0);
        // The label reads the value back from the slider, not from the store, so both agree: 1500
        // stored against a maximum of 1000 shows 1000.
        s->SetValueWithoutNotify(static_cast<float>(Preferences::GetInt("LevelXP")));
        show(levelXpTXT, engine::TextFormat::FloatText(s->value()));
    }
}
