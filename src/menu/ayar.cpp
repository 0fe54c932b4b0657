/*
 * Keeps two music sources at one volume and offers quality levels and a full reset. The volume
 * setter just stores a number, which Update passes to both sources each frame, so a volume set on
 * them elsewhere lasts until the next Update.
 */
#include "menu/ayar.h"

#include "platform/render/QualitySettings.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(ayar)

void ayar::Update() {
    if (auto* m = muzik.get()) m->SetVolume(musicvolume);
    if (auto* m = muzik2.get()) m->SetVolume(musicvolume);
}

void ayar::setvolume(float vol) {
    musicvolume = vol;
}

void ayar::yuksek() {
    engine::QualitySettings::SetQualityLevel(2, true);
}
void ayar::med() {
    engine::QualitySettings::SetQualityLevel(1, true);
}
void ayar::low() {
    engine::QualitySettings::SetQualityLevel(0, true);
}

void ayar::delete_() {
    engine::Preferences::DeleteAll();
    engine::Preferences::Save();
}

void ayar::Reflect(engine::Reflector& r) {
    engine::Field(r, "sesdeger", sesdeger);
    engine::Field(r, "muzik", muzik);
    engine::Field(r, "muzik2", muzik2);
    engine::Field(r, "musicvolume", musicvolume);
}
