// The main menu's controller: the advert container, sound on or off, the sky, the quality
// buttons, quitting, and two stored switches.
#pragma once

#include <memory>

#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/widgets/Widgets.h"

class kontrol : public engine::Component {
    ENGINE_COMPONENT(kontrol)
  public:
    engine::Ref<engine::GameObject> reklamlar;       // holds the advertising components
    std::shared_ptr<engine::Material> bir, iki, uc;  // three skies
    engine::Ref<engine::GameObject> sesacbuton;      // turns sound on
    engine::Ref<engine::GameObject> seskapatbuton;   // turns sound off

    void Start() override;
    void Reflect(engine::Reflector& r) override;

    void seskapat();
    void sesac();
    void skydegis();
    void skydegis2();
    void skydegis3();
    void yuksek();
    void orta();
    void lows();
    void cikis();
    void noads();
    void unlocklevels();
};
