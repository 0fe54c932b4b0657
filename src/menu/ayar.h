// A settings panel: the music volume slider (not stored: every panel starts at full volume), the
// quality buttons and the reset of all stored data.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"

class ayar : public engine::Component {
    ENGINE_COMPONENT(ayar)
  public:
    engine::Ref<engine::Slider> sesdeger;
    engine::Ref<engine::AudioSource> muzik, muzik2;
    float musicvolume = 1;  // 0..1

    void Update() override;
    void Reflect(engine::Reflector& r) override;

    void setvolume(float vol);
    void yuksek();
    void med();
    void low();
    // Deletes every stored entry: money, items, levels and settings alike. (The makers called it
    // `delete`, a keyword here.)
    void delete_();
};
