/*
 * Start deactivates the whole game object when the active scene's name contains "Garage".
 */
#include "camera/MenuCamera.h"

ENGINE_REGISTER_COMPONENT(Vorn::MenuCamera)

namespace Vorn {

void MenuCamera::Start() {
    if (engine::ActiveScene().name().find("Garage") != std::string::npos) gameObject()->SetActive(false);
}

}  // namespace Vorn
