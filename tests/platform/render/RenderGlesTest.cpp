// The same shaders must build for OpenGL ES 3.0, which is what phones offer.
#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace render_test {

class RenderGlesTest : public RenderTest {
  protected:
    bool preferGles() const override { return true; }
};

TEST_F(RenderGlesTest, EveryProgramBuildsAndALitBoxDrawsOnEs) {
    if (!service_->window()->isGles())
        GTEST_SKIP() << "no ES context here: " << service_->window()->glVersion();
    MakeCamera({0, 0, -4}, Vector3::forward(), Color::blue());
    MakeMesh("Box", MeshGenerator::Box(), Vector3::zero(), MakeMaterial("Standard", Color::red()));
    MakeSun(Vector3::forward());
    FrameImage img = Draw();
    EXPECT_GT(img.At(kWidth / 2, kHeight / 2).r, 150);
    EXPECT_TRUE(ColorNear(img.At(2, 2), {0, 0, 255, 255}));
}

}  // namespace render_test
