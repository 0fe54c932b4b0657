// The level result screen's buttons: on to the next level, back, again, to the garage or the entry
// screen, the helper panel, pause and resume, and the three quality levels.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "platform/leveltemplate/ParkingManager.h"
#include "platform/widgets/Widgets.h"

class Success : public engine::Component {
    ENGINE_COMPONENT(Success)
  public:
    engine::Ref<engine::Text> LoadingTXT;
    engine::Ref<ParkingManager> manager;  // on the object tagged "Manager", found at start
    std::string garageName = "Garage";    // not used

    void Start() override;
    void Continue();
    void Continueson();
    void Retry();
    void Exit();
    void giris();
    void ActiveHelper();
    void durdur();
    void devam();
    void highs();
    void med();
    void low();

    void Reflect(engine::Reflector& r) override { engine::Field(r, "garageName", garageName); }

  private:
    engine::Routine FindManager();
    static void ReloadLevel();
};
