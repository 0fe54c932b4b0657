// A vehicle template on a plain grey floor under the sun, looked at from chosen points against a
// plain sky: how much of each picture it covers.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/RenderFixture.h"

namespace render_test {

class VehicleLookTest : public RenderTest {
  protected:
    // The template `name` stood at `height` over the floor's top.
    GameObject* PlaceOnFloor(const std::string& name, float height) {
        GameObject* floor = scene().CreateGameObject("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
        floor->AddComponent<MeshFilter>()->sharedMesh = MeshGenerator::Box({200, 1, 200});
        floor->AddComponent<MeshRenderer>()->SetSharedMaterial(
            MakeMaterial("Standard", Color{0.5f, 0.5f, 0.52f, 1}));
        MakeSun(Vector3(-0.4f, -1, 0.6f).normalized());
        RenderSettings::ambientLight = Color{0.45f, 0.47f, 0.5f, 1};
        GameObject* t = Resources::LoadTemplate(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? scene().Instantiate(*t, {0, height, 0}, Quaternion::identity()) : nullptr;
    }

    // Pixels of the picture's upper 70% (above the floor line) that are not sky, seen from `from`
    // looking at `at` through 40 degrees.
    int CoveredFrom(Vector3 from, Vector3 at) {
        Camera* cam = MakeCamera(from, (at - from).normalized(), Color{0.55f, 0.7f, 0.9f, 1});
        cam->fieldOfView = 40;
        const FrameImage img = Draw();
        const Color32 sky{140, 179, 230, 255};
        int n = 0;
        for (int y = 0; y < static_cast<int>(kHeight * 0.7f); ++y)
            for (int x = 0; x < kWidth; ++x) {
                Color32 c = img.At(x, y);
                if (std::abs(c.r - sky.r) >= 6 || std::abs(c.g - sky.g) >= 6 || std::abs(c.b - sky.b) >= 6)
                    ++n;
            }
        cam->gameObject()->SetActive(false);
        return n;
    }
};

}  // namespace render_test
