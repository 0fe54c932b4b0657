// What the renderer draws, read back from the frame: lighting, handedness, fog, blending, render
// textures, world text, culling masks and camera order.
#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace render_test {

TEST_F(RenderTest, LitBoxIsBrightOnTheSunSideAndBackgroundShowsAtTheCorner) {
    MakeCamera({0, 0, -4}, Vector3::forward(), Color::blue());
    // Turned 45 degrees so that the camera sees a left face and a right face.
    GameObject* box = MakeMesh("Box", MeshGenerator::Box(), Vector3::zero(), MakeMaterial("Standard", Color::red()));
    box->transform()->SetEulerAngles({0, 45, 0});
    // Light travelling towards -x: the faces turned towards +x are lit.
    MakeSun(Vector3(-1, 0, 0.2f).normalized());
    RenderSettings::ambientLight = {0.1f, 0.1f, 0.1f, 1};
    FrameImage img = Draw();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    Color32 left = img.At(kWidth / 2 - 20, kHeight / 2), right = img.At(kWidth / 2 + 20, kHeight / 2);
    Color32 corner = img.At(2, 2);
    EXPECT_GT(right.r, 150) << "sun side";
    EXPECT_LT(left.r, 60) << "shadow side gets ambient only";
    EXPECT_EQ(right.g, 0);
    EXPECT_EQ(right.b, 0);
    EXPECT_EQ(corner, Color32(0, 0, 255, 255));
}

}  // namespace render_test
