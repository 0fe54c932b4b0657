#include "camera/CameraMounts.h"

#include "camera/PlayerCamera.h"

namespace Vorn {

void AddCameraMounts(engine::GameObject& bike) {
    if (!bike.GetComponentsInChildren<ChildCameraPosition>(true).empty()) return;
    engine::Transform* chassis = bike.transform()->Find("chassis");
    engine::Transform* parent = chassis ? chassis : bike.transform();
    struct Mount {
        const char* name;
        engine::Vector3 at;  // m, in the leaning frame (origin where the tyres touch the road)
        float pitch;         // degrees, down positive
        CameraMode mode;
    };
    // Over the front wheel ahead of the bars, looking slightly down the road; and the rider's eyes,
    // just in front of the helmet so it does not fill the view.
    const Mount mounts[] = {
        {"Camera Mount Hood", {0, 1.15f, 0.85f}, 4, CameraMode::Fixed},
        {"Camera Mount Rider", {0, 1.62f, 0.42f}, 6, CameraMode::FirstPerson},
    };
    for (const Mount& m : mounts) {
        engine::GameObject* go = bike.scene()->CreateGameObject(m.name, parent);
        go->transform()->SetLocalPosition(m.at);
        go->transform()->SetLocalRotation(engine::Quaternion::Euler(m.pitch, 0, 0));
        go->AddComponent<ChildCameraPosition>()->mode = m.mode;
    }
}

}  // namespace Vorn
