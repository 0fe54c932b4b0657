/*
 * Selects driving preset 1 when the component starts, by index.
 */
#include "menu/kontrols.h"

#include "platform/carphysics/DrivingBehaviour.h"

ENGINE_REGISTER_COMPONENT(kontrols)

void kontrols::Start() {
    carphysics::DrivingBehaviours::Select(kPreset);
}
