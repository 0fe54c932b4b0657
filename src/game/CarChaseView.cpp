/*
 * Copies its three distances onto each PlayerCamera found in the scene when it starts; changing
 * them afterwards leaves those cameras as they were.
 */
#include "game/CarChaseView.h"

#include "camera/PlayerCamera.h"

ENGINE_REGISTER_COMPONENT(CarChaseView)

void CarChaseView::Start() {
    for (PlayerCamera* cam : scene()->FindObjectsOfType<PlayerCamera>(true)) {
        cam->distance = distance;
        cam->height = height;
        cam->lookAtHeight = lookAtHeight;
    }
}

void CarChaseView::Reflect(engine::Reflector& r) {
    engine::Field(r, "distance", distance);
    engine::Field(r, "height", height);
    engine::Field(r, "lookAtHeight", lookAtHeight);
}
