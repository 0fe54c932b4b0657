// The texts the player types for the car: the number plate (plakasistem saves it, plakacek shows it
// on the plate) and the garage name (garajad saves it and shows it on the plate's frame and on a
// label). Both persist in the preference store and show on the next frame. A plate holds a short
// text: what is saved, and what is shown of a stored text, is cut to a plate's length.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/Core.h"
#include "platform/render/TextMesh.h"
#include "platform/widgets/Widgets.h"

namespace world {

inline constexpr const char* kPlateKey = "username";
inline constexpr const char* kGarageNameKey = "profiladi";
inline constexpr size_t kPlateLetters = 10;       // letters on the number plate
inline constexpr size_t kGarageNameLetters = 20;  // letters of the garage name

// `text` cut to `letters` letters (whole UTF-8 letters), line breaks and other control characters
// dropped: a plate has one line.
std::string PlateText(const std::string& text, size_t letters);

}  // namespace world

class garajad : public engine::Component {
    ENGINE_COMPONENT(garajad)
  public:
    engine::Ref<engine::InputField> yazi;  // where the name is typed
    std::string tag;                       // kept from the scene set-up, not used
    engine::Ref<engine::TextMesh> plaka;   // the name on the car
    engine::Ref<engine::Text> asd;         // the name on screen

    // Stores the typed name under "profiladi" and writes the store.
    void SaveUsername();

    void Reflect(engine::Reflector& r) override;
    void Update() override;
};

class plakasistem : public engine::Component {
    ENGINE_COMPONENT(plakasistem)
  public:
    engine::Ref<engine::InputField> yazi;  // where the plate is typed
    std::string tag;                       // kept from the scene set-up, not used

    // Stores the typed plate under "username" and writes the store.
    void SaveUsername();

    void Reflect(engine::Reflector& r) override;
};

class plakacek : public engine::Component {
    ENGINE_COMPONENT(plakacek)
  public:
    engine::Ref<engine::TextMesh> plaka;  // the number plate

    void Reflect(engine::Reflector& r) override;
    void Update() override;
};
