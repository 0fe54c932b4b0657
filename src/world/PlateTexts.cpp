/*
 * Moves the typed texts through the preference store: a SaveUsername writes its input field's text
 * under a key, and an Update reads that key again every frame. Writer and reader share nothing but
 * the key, so they need not know each other.
 */
#include "world/PlateTexts.h"

#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(garajad)
ENGINE_REGISTER_COMPONENT(plakasistem)
ENGINE_REGISTER_COMPONENT(plakacek)

using engine::Preferences;

namespace world {

std::string PlateText(const std::string& text, size_t letters) {
    std::string oneLine;
    oneLine.reserve(text.size());
    // The cast matters where char is signed: bytes of a multi-byte UTF-8 letter would compare as
    // negative and be dropped. Filtering comes before the cut, so dropped characters use up no
    // letters.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) oneLine += c;
    return engine::InputField::Truncate(oneLine, letters);
}

}  // namespace world

namespace {

void SaveTyped(const engine::Ref<engine::InputField>& field, const char* key, size_t letters) {
    const engine::InputField* input = field.get();
    // Without a field the stored text stays as it is; an empty field, however, overwrites it.
    if (!input) return;
    Preferences::SetString(key, world::PlateText(input->text(), letters));
    Preferences::Save();
}

std::string Stored(const char* key, size_t letters) {
    return world::PlateText(Preferences::GetString(key), letters);
}

}  // namespace

void garajad::Reflect(engine::Reflector& r) {
    engine::Field(r, "yazi", yazi);
    engine::Field(r, "tag", tag);
    engine::Field(r, "plaka", plaka);
    engine::Field(r, "asd", asd);
}

void garajad::SaveUsername() {
    SaveTyped(yazi, world::kGarageNameKey, world::kGarageNameLetters);
}

void garajad::Update() {
    const std::string name = Stored(world::kGarageNameKey, world::kGarageNameLetters);
    if (engine::TextMesh* t = plaka.get()) t->text = name;
    if (engine::Text* t = asd.get()) t->text = name;
}

void plakasistem::Reflect(engine::Reflector& r) {
    engine::Field(r, "yazi", yazi);
    engine::Field(r, "tag", tag);
}

void plakasistem::SaveUsername() {
    SaveTyped(yazi, world::kPlateKey, world::kPlateLetters);
}

void plakacek::Reflect(engine::Reflector& r) {
    engine::Field(r, "plaka", plaka);
}

void plakacek::Update() {
    if (engine::TextMesh* t = plaka.get()) t->text = Stored(world::kPlateKey, world::kPlateLetters);
}
