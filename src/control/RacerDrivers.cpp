// Handing a racer's bike between the player's controls and the AI rider: the race side asks for it
// at the finish, at a knockout and in an automatic time trial.
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"

namespace {

// Switches `from` off and the racer's `To` driver on, adding one when the racer has none.
template <class To>
void HandOver(engine::Component& from) {
    from.SetEnabled(false);
    engine::GameObject& racer = *from.gameObject();
    if (To* to = racer.GetComponent<To>()) {
        to->SetEnabled(true);
    } else {
        racer.AddComponent<To>();
    }
}

}  // namespace

void PlayerControl::HandOverToAI() {
    HandOver<OpponentControl>(*this);
}

void OpponentControl::HandOverToPlayer() {
    HandOver<PlayerControl>(*this);
}
