// The minimap drawn for real, once live (the whole world again from above) and once from its map
// drawn at the start: the static world looks the same, what moves is left to the markers, and the
// camera then costs two draws a frame however many racers there are.
#include <gtest/gtest.h>

#include "camera/MinimapMap.h"
#include "camera/MinimapMarkers.h"
#include "camera/RacerMarkers.h"
#include "camera/RacerPointer.h"
#include "platform/assets/Resources.h"
#include "platform/render/RenderFixture.h"

namespace render_test {

class MinimapPixelTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        cam = MakeCamera({0, 100, 0}, Vector3::down(), Color(0.12f, 0.16f, 0.12f, 1));
        cam->transform()->SetRotation(Quaternion::Euler(90, 30, 0));  // turned with the player
        cam->orthographic = true;
        cam->orthographicSize = 20;
        cam->nearClipPlane = 1;
        cam->farClipPlane = 300;
        cam->cullingMask = ~(1u << 4);
        MakeMesh("Ground", MeshGenerator::Plane(40, 40, 1, 1), Vector3::zero(),
                 MakeMaterial("Unlit/Color", Color(0.2f, 0.6f, 0.2f, 1)));
        MakeMesh("Red", MeshGenerator::Box({4, 2, 4}), {6, 1, 6}, MakeMaterial("Unlit/Color", Color::red()));
        MakeMesh("Blue", MeshGenerator::Box({6, 2, 3}), {-9, 1, -4},
                 MakeMaterial("Unlit/Color", Color::blue()));
        // Something a camera carries moves with it (racers on rigid bodies are the other kind,
        // checked headless below).
        GameObject* chase = scene().CreateGameObject("ChaseCamera");
        chase->AddComponent<Camera>()->SetEnabled(false);
        GameObject* carried = MakeMesh("Carried", MeshGenerator::Box({3, 2, 3}), {0, 1, -10},
                                       MakeMaterial("Unlit/Color", Color::white()));
        carried->transform()->SetParent(chase->transform());
        for (Vector3 at : {Vector3(-6, 0, 9), Vector3(10, 0, -12)}) {
            GameObject* racer = scene().CreateGameObject("Racer");
            racer->transform()->SetPosition(at);
            GameObject* pointer =
                Instantiate(*engine::Resources::Load<GameObject>(Vorn::kPlayerPointerTemplate));
            pointer->GetComponent<RacerPointer>()->target = racer->transform();
        }
    }

    Color32 At(const FrameImage& img, Vector3 world) const {
        Vector3 s = cam->WorldToScreenPoint(world);
        return img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    }

    Camera* cam = nullptr;
};

TEST_F(MinimapPixelTest, TheMapLooksLikeTheLiveViewWithoutWhatMovesAndCostsTwoDraws) {
    const FrameImage live = Draw(2);
    const int liveDraws = service_->stats().drawCalls;
    auto* map = cam->gameObject()->AddComponent<MinimapMap>();
    cam->gameObject()->AddComponent<MinimapMarkers>();
    const FrameImage baked = Draw(2);
    ASSERT_TRUE(map->baked());
    EXPECT_EQ(cam->cullingMask, 1u << 5) << "the camera sees only the minimap layer from now on";
    EXPECT_EQ(service_->stats().drawCalls, 2) << "the map quad and one draw for both markers";
    EXPECT_GE(liveDraws, 6);

    const Color32 cyan = At(live, {-6, 25, 9});
    EXPECT_GT(cyan.b, 200) << "a marker in the live view";
    struct Spot {
        const char* what;
        Vector3 at;
    } same[] = {{"red box", {6, 2, 6}},  {"blue box", {-9, 2, -4}},       {"ground", {0, 0, 6}},
                {"marker", {-6, 25, 9}}, {"other marker", {10, 25, -12}}, {"ground", {-15, 0, 12}}};
    for (const Spot& s : same) EXPECT_TRUE(ColorNear(At(baked, s.at), At(live, s.at), 6)) << s.what;
    EXPECT_TRUE(ColorNear(At(live, {0, 2, -10}), {255, 255, 255, 255})) << "the carried box, live";
    EXPECT_TRUE(ColorNear(At(baked, {0, 2, -10}), At(live, {0, 0, 6}), 6)) << "not on the map";
    EXPECT_TRUE(ColorNear(At(baked, {24, 0, 0}), At(live, {24, 0, 0}), 3))
        << "past the ground: the background";

    // Apart from the carried box and the edges the bilinear map softens, the two pictures agree.
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Color32 a = live.At(x, y), b = baked.At(x, y);
            differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40;
        }
    const int carried = 3 * 3 * (kHeight / 40) * (kHeight / 40);  // its pixels, 6 px a metre
    EXPECT_LT(differ, carried + kWidth * kHeight / 50) << differ << " pixels differ";

    // The markers follow their racers, still in one draw; the map is not drawn again.
    const uint64_t mapDraws = map->mapTexture()->renderCount;
    for (RacerPointer* p : scene().FindObjectsOfType<RacerPointer>()) p->target->Translate({15, 0, 0});
    const FrameImage moved = Draw(1);
    EXPECT_GT(At(moved, {9, 25, 9}).b, 200);
    EXPECT_TRUE(ColorNear(At(moved, {-6, 25, 9}), At(live, {0, 0, 6}), 6)) << "its old place: ground again";
    EXPECT_EQ(map->mapTexture()->renderCount, mapDraws);
    EXPECT_EQ(service_->stats().drawCalls, 2);
}

}  // namespace render_test
