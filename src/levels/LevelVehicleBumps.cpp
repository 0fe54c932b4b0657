/*
 * Filters new contacts and reports those that count as bumps to the current level manager.
 */
#include "levels/LevelVehicleBumps.h"

#include "platform/leveltemplate/ParkingManager.h"
#include "platform/physics/Collision.h"

ENGINE_REGISTER_COMPONENT(LevelVehicleBumps)

bool LevelVehicleBumps::IsGround(const engine::GameObject& go) {
    // LevelYard tags its asphalt "Road" and its grass "Terrain"; its walls are tagged "Wall" and
    // so do count.
    return go.CompareTag("Road") || go.CompareTag("Terrain") || go.CompareTag("Ground");
}

void LevelVehicleBumps::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* other = collision.gameObject();
    // Cargo is there to be pushed.
    if (!other || IsGround(*other) || other->CompareTag("kaya")) return;
    // With the default limit, a touch at 0.5 m/s is ignored and one at exactly 0.8 counts.
    if (collision.relativeVelocity.magnitude() < minimumSpeed) return;
    if (ParkingManager* m = ParkingManager::instance.get()) m->RegisterCollision();
}
