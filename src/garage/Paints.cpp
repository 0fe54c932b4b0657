/*
 * Stores, applies and sells vehicle colours. ColorPicker writes a colour index under "TruckColor"
 * plus the vehicle number, and ColorLoader reads that key at start and paints its materials.
 * rastgeleboya uses the same key only as a gate before painting at random, while tekerboya takes
 * its price from the stored wallet before painting.
 */
#include "garage/Paints.h"

#include "platform/math/Random.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(ColorPicker)
ENGINE_REGISTER_COMPONENT(ColorLoader)
ENGINE_REGISTER_COMPONENT(rastgeleboya)
ENGINE_REGISTER_COMPONENT(tekerboya)

using engine::Color;
using engine::Preferences;

namespace garage {
// Saves hold a position in this list, so reordering it changes the colour of vehicles already
// painted; ColorLoader skips positions past 7.
const std::vector<Color>& BodyColours() {
    static const std::vector<Color> colours = {{0.78f, 0.08f, 0.08f, 1}, {0.10f, 0.30f, 0.85f, 1},
                                               {0.15f, 0.60f, 0.20f, 1}, {0.95f, 0.80f, 0.10f, 1},
                                               {0.08f, 0.08f, 0.09f, 1}, {0.92f, 0.92f, 0.94f, 1},
                                               {0.95f, 0.45f, 0.05f, 1}, {0.45f, 0.15f, 0.65f, 1}};
    return colours;
}
}  // namespace garage

namespace {
// A null material is skipped, so a loader with a single material can leave mat2 unset.
void Paint(const std::shared_ptr<engine::Material>& m, Color c) {
    if (m) m->SetColor(c);
}
}  // namespace

void ColorPicker::SetColor(int id) {
    int vehicle = Preferences::GetInt("TruckID");
    Preferences::SetInt("TruckColor" + std::to_string(vehicle), id);
    if (engine::AudioSource* s = cahs.get()) s->Play();
    if (id < 0 || id >= static_cast<int>(Colors.size())) return;
    for (const auto& m : {renk, mini, son}) Paint(m, Colors[static_cast<size_t>(id)]);
}

void ColorLoader::Start() {
    int k = Preferences::GetInt("TruckColor" + CarID);
    if (k < 0 || k > 7 || k >= static_cast<int>(Colors.size())) return;
    Paint(mat, Colors[static_cast<size_t>(k)]);
    Paint(mat2, Colors[static_cast<size_t>(k)]);
}

void ColorLoader::Reflect(engine::Reflector& r) {
    engine::Field(r, "mat", mat);
    engine::Field(r, "mat2", mat2);
    engine::Field(r, "CarID", CarID);
}

void rastgeleboya::Start() {
    int k = Preferences::GetInt("TruckColor" + CarID);
    if (k < 0 || k > 7 || Colors.size() < 8) return;
    // Two separate draws, so mat and mat2 can get different colours.
    Paint(mat, Colors[static_cast<size_t>(engine::Random::Range(0, 8))]);
    Paint(mat2, Colors[static_cast<size_t>(engine::Random::Range(0, 8))]);
}

void tekerboya::Start() {
    totalMoney = Preferences::GetInt(totalMoneyKey);
    if (engine::Text* t = totalMoneyText.get()) t->text = garage::MoneyLabel(totalMoney);
}

void tekerboya::Paint(Color c) {
    // Read from the store again because the total may have changed since Start. With 300 stored
    // the paint is bought and 0 remains; with 299 nothing happens.
    int stored = Preferences::GetInt(totalMoneyKey);
    if (stored < garage::kWheelPaintPrice) return;
    totalMoney = stored - garage::kWheelPaintPrice;
    Preferences::SetInt(totalMoneyKey, totalMoney);
    if (engine::Text* t = totalMoneyText.get()) t->text = garage::MoneyLabel(totalMoney);
    ::Paint(teker, c);
}

void tekerboya::beyaz() {
    Paint({1, 1, 1, 1});
}
void tekerboya::kirmzi() {
    Paint({1, 0, 0, 1});
}
void tekerboya::sari() {
    // Channels run from 0 to 1, so 235 of 255 becomes about 0.92.
    Paint({1, 235.0f / 255, 4.0f / 255, 1});
}
void tekerboya::siyah() {
    Paint({0, 0, 0, 1});
}
void tekerboya::mavi() {
    Paint({0, 1, 1, 1});
}
