// The garage's economy in the main menu: the banner at the top and the interstitial in the
// menu's advert container (hidden, with them, when "ads" is 1), and the daily gift on a button of
// its own that pays into the garage's wallet. The interstitial shows when the player comes back to
// the menu from a race's results.
#pragma once

#include "platform/core/Core.h"

namespace game {

// The next main menu shows an interstitial (the results' way out of a race asks for it).
void ShowInterstitialOnNextMenu();
bool InterstitialDueOnNextMenu();

// Shows the interstitial of its own object once the menu has started.
class InterstitialOnArrival : public engine::Component {
    ENGINE_COMPONENT(InterstitialOnArrival)
  public:
    void Start() override;
};

}  // namespace game
