/*
 * Saves the chosen control type and recolours the button captions from the stored value.
 */
#include "levels/ControlChoice.h"

#include "menu/MenuWidgets.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(ControlChoice)

void ControlChoice::Choose(int controlType) {
    engine::Preferences::SetInt("ControlType", controlType);
    engine::Preferences::Save();
    Refresh();
}

void ControlChoice::Refresh() {
    const int chosen = engine::Preferences::GetInt("ControlType");
    // Buttons pair with kTypes by position, so the third stands for 3, not 2.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (engine::Button* b = buttons[i].get())
            if (engine::Text* caption = menu::MenuWidgets::Caption(b))
                caption->color = kTypes[i] == chosen ? menu::kAccentColor : engine::Color::white();
}
