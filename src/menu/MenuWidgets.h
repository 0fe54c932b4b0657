// The menus' widget kit: one look for every screen (dark plates over the sky, white captions,
// an amber accent) and the few shapes the screens are made of. Layouts place everything in canvas
// units of a 1280x720 reference scaled by height, so a 4:3 tablet has 960 units across and a wide
// phone 1600: screens keep their content inside the middle 940.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

namespace menu {

inline const engine::Color kPanelColor{0.04f, 0.06f, 0.09f, 0.82f};
inline const engine::Color kButtonColor{0.14f, 0.17f, 0.23f, 0.97f};
inline const engine::Color kAccentColor{1.0f, 0.78f, 0.15f, 1};
inline const engine::Color kDimTextColor{0.72f, 0.75f, 0.80f, 1};
inline const engine::Color kLockedColor{0.95f, 0.45f, 0.35f, 1};

// Widest a screen's content may be, canvas units (a 4:3 tablet shows 960).
inline constexpr float kContentWidth = 940;

struct MenuWidgets {
    engine::Scene& scene;

    // A screen-space canvas (scaled by height from 1280x720) on a new root object.
    engine::GameObject* Canvas(const std::string& name, int sortingOrder = 0);
    engine::GameObject* Node(const std::string& name, engine::GameObject* parent);
    engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent);
    // Centred `pos` away from the anchor point of the parent.
    engine::GameObject* Placed(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                               engine::Vector2 pos, engine::Vector2 size);
    // A plain full-width tint (no rounded corners) that catches no pointers.
    engine::Image* Shade(engine::GameObject* go, engine::Color c);
    // A rounded plate that catches no pointers.
    engine::Image* Plate(engine::GameObject* go, engine::Color c = kPanelColor);
    engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                        engine::Vector2 pos, engine::Vector2 size, int fontSize, engine::TextAnchor align,
                        const std::string& text, engine::Color c = engine::Color::white());
    // A button with its caption as a child (the caption takes no pointers).
    engine::Button* Button(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, const std::string& caption,
                           int fontSize = 28);
    // The caption of a button made above.
    static engine::Text* Caption(engine::Button* button);
    // A check box with its caption to the right.
    engine::Toggle* Toggle(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, float width, const std::string& caption);
    engine::Slider* Slider(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size);
    engine::Dropdown* Dropdown(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                               engine::Vector2 pos, engine::Vector2 size);
    // A full-screen "Loading..." cover, hidden until a scene change shows it.
    engine::GameObject* LoadingPanel(engine::GameObject* canvas);
    engine::InputField* InputField(const std::string& name, engine::GameObject* parent,
                                   engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                                   int characterLimit);
};

}  // namespace menu
