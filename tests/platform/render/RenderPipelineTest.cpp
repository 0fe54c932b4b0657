// Rendering seen from the components that hook into it: objects told before they are drawn, a
// planar reflection rendered from inside that callback, mirrored culling, meshes rebuilt between
// frames, pose hooks and window resizes.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/render/GraphicsState.h"
#include "platform/render/WillRenderObjectReceiver.h"

namespace render_test {

// A small planar mirror, built the way the game's reflective surfaces work: a disabled camera
// renders the mirrored view through an oblique near plane into a texture the surface samples.
class TestMirror : public Component, public WillRenderObjectReceiver {
    ENGINE_COMPONENT(TestMirror)
  public:
    std::shared_ptr<RenderTexture> texture = std::make_shared<RenderTexture>(256, 256, 16);
    Camera* reflection = nullptr;
    std::vector<Camera*> seenBy;
    // Static, so all mirrors share it: while one renders its reflection, any other mirror the
    // reflection camera sees returns early too, and mirrors never render inside each other.
    static inline bool inside = false;

    // Builds the reflection camera's view and projection from whichever camera is current. With
    // reflection left null it only records who looked, which is how the culling mask test uses it.
    void OnWillRenderObject() override {
        Camera* c = Camera::current();
        // Recorded before the guard, so calls made during the nested reflection render are listed
        // too, after the camera that started it.
        seenBy.push_back(c);
        if (inside || !c || !reflection) return;
        inside = true;
        Vector3 n = transform()->up(), p = transform()->position();
        // The mirror plane is every x with Dot(n, x) + d = 0. A floor facing up at height 2 gives
        // d = -2.
        float d = -Vector3::Dot(n, p);
        Matrix4x4 m;
        float pl[4] = {n.x, n.y, n.z, d};
        // Reflection across the plane: identity minus twice the normal times the plane. For a
        // floor at the origin facing up, row 1 becomes (0, -1, 0, 0), so (0, 1, 3) lands on (0,
        // -1, 3). At height 2 the row is (0, -1, 0, 4), and y = 3 goes to 1.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 4; ++col) m(r, col) = (r == col ? 1.0f : 0.0f) - 2.0f * pl[r] * pl[col];
        // The product applies m first: points are mirrored in world space, then viewed from the
        // current camera's own position.
        reflection->SetWorldToCameraMatrix(c->worldToCameraMatrix() * m);
        Matrix4x4 w = reflection->worldToCameraMatrix();
        // The clip plane has to be in the reflection camera's space. Because w contains the
        // mirroring, cn points to the side where things above the surface end up, which is the
        // half to keep.
        Vector3 cp = w.MultiplyPoint3x4(p), cn = w.MultiplyVector(n).normalized();
        reflection->SetProjectionMatrix(c->CalculateObliqueMatrix(Vector4(cn, -Vector3::Dot(cp, cn))));
        reflection->targetTexture = texture;
        reflection->clearFlags = c->clearFlags;
        reflection->backgroundColor = c->backgroundColor;
        // Mirroring reverses the winding of every triangle, so without this the reflection would
        // show back faces. The flag is global and must be cleared before the outer camera goes on
        // drawing.
        GraphicsState::invertCulling = true;
        reflection->Render();
        GraphicsState::invertCulling = false;
        for (auto& mat : GetComponent<MeshRenderer>()->sharedMaterials)
            if (mat->HasProperty("_ReflectionTex")) mat->SetTexture("_ReflectionTex", texture);
        // Left set, this would stop every mirror from rendering again, in later frames as well.
        inside = false;
    }
};
ENGINE_REGISTER_COMPONENT(TestMirror)

TEST_F(RenderTest, MirrorShowsWhatIsAboveItAndNothingFromBelow) {
    Camera* cam = MakeCamera({0, 2, -4}, Vector3(0, -0.45f, 1).normalized(), Color::blue());
    auto mirrorMat = std::make_shared<Material>(Shader::Find("FX/MirrorReflection"));
    // The mirror's own colour is black, so red or blue found on the floor cannot come from it.
    mirrorMat->SetColor(Color::black());
    mirrorMat->SetFloat("_Reflectivity", 1.0f);
    GameObject* floor = MakeMesh("Floor", MeshGenerator::Plane(40, 40, 1, 1), Vector3::zero(), mirrorMat);
    auto* mirror = floor->AddComponent<TestMirror>();
    GameObject* reflGo = scene().CreateGameObject("Reflection Camera");
    mirror->reflection = reflGo->AddComponent<Camera>();
    // Disabled, the camera draws only through Render() in the callback, which the renderCount of 1
    // below depends on.
    mirror->reflection->SetEnabled(false);
    MakeMesh("Box", MeshGenerator::Box(), {0, 1, 3}, MakeMaterial("Unlit/Color", Color::red()));
    // A slab just under the surface: the clipped reflection must not show it.
    MakeMesh("Below", MeshGenerator::Box({40, 0.2f, 40}), {0, -0.3f, 0},
             MakeMaterial("Unlit/Color", Color::green()));

    FrameImage img = Draw();
    // Screen y counts up from the bottom while image rows count down from the top, hence the flip:
    // s.y = 0 reads row kHeight - 1.
    auto px = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    // Where the floor shows the box's mirror image, and where it shows only the mirrored sky.
    EXPECT_TRUE(ColorNear(px({0, -1, 3}), {255, 0, 0, 255}, 10)) << "the box seen in the mirror";
    // The slab spans y from -0.4 to -0.2, so its mirror image would float at 0.2 to 0.4 above the
    // floor and turn this pixel green if the near plane did not cut it off.
    EXPECT_TRUE(ColorNear(px({5, -0.01f, 1}), {0, 0, 255, 255}, 10)) << "open floor mirrors the background";
    EXPECT_TRUE(ColorNear(px({0, 1, 3}), {255, 0, 0, 255})) << "the box itself";
    EXPECT_EQ(mirror->texture->renderCount, 1u);
    ASSERT_FALSE(mirror->seenBy.empty());
    EXPECT_EQ(mirror->seenBy.front(), cam);
    EXPECT_EQ(Camera::current(), nullptr) << "no camera is current outside drawing";
}

// An object whose callback renders a camera that sees the object again, with no guard of its own.
class EndlessEcho : public Component, public WillRenderObjectReceiver {
    ENGINE_COMPONENT(EndlessEcho)
  public:
    Camera* echo = nullptr;
    int calls = 0;
    void OnWillRenderObject() override {
        ++calls;
        if (echo) echo->Render();
    }
};
ENGINE_REGISTER_COMPONENT(EndlessEcho)

TEST_F(RenderTest, UnguardedNestedRendersStopInsteadOfRecursingForever) {
    LogCapture log;
    MakeCamera({0, 0, -4});
    GameObject* go =
        MakeMesh("Echo", MeshGenerator::Box(), Vector3::zero(), MakeMaterial("Unlit/Color", Color::white()));
    auto* e = go->AddComponent<EndlessEcho>();
    e->echo = MakeCamera({0, 0, -4});
    // Only the callback may start this camera; enabled, it would add calls of its own to the
    // count.
    e->echo->SetEnabled(false);
    e->echo->targetTexture = std::make_shared<RenderTexture>(32, 32, 16);
    FrameImage img = Draw(2);
    EXPECT_GT(Brightness(img.At(kWidth / 2, kHeight / 2)), 700) << "the frame itself is still drawn";
    // Each frame the main camera makes the first call and three nested echo renders make the rest;
    // the fourth echo render is refused. Two frames give 8.
    EXPECT_EQ(e->calls, 8) << "four nested levels a frame";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Camera 'Camera': renders nested too deep, skipped"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once, not every frame";
}

TEST_F(RenderTest, ObjectsOutsideTheCullingMaskAreNotToldTheyWillBeDrawn) {
    Camera* cam = MakeCamera({0, 0, -4});
    GameObject* go = MakeMesh("Hidden", MeshGenerator::Box(), Vector3::zero(),
                              MakeMaterial("Unlit/Color", Color::white()));
    auto* probe = go->AddComponent<TestMirror>();
    go->layer = 3;
    cam->cullingMask = ~(1u << 3);
    Draw();
    EXPECT_TRUE(probe->seenBy.empty());
    EXPECT_FALSE(go->GetComponent<MeshRenderer>()->isVisible);
    cam->cullingMask = ~0u;
    Draw();
    // Exactly one: the masked draw added nothing, and one camera tells the object once per draw.
    EXPECT_EQ(probe->seenBy.size(), 1u);
    EXPECT_TRUE(go->GetComponent<MeshRenderer>()->isVisible);
}

// A one-sided plane seen from above shows; with the winding inverted (as while drawing a mirrored
// view) its front face is the one culled.
TEST_F(RenderTest, InvertedCullingHidesFrontFaces) {
    MakeCamera({0, 5, 0}, Vector3::down());
    MakeMesh("Ground", MeshGenerator::Plane(4, 4, 1, 1), Vector3::zero(),
             MakeMaterial("Unlit/Color", Color::white()));
    EXPECT_GT(Brightness(Draw().At(kWidth / 2, kHeight / 2)), 700);
    GraphicsState::invertCulling = true;
    FrameImage img = Draw();
    // Cleared straight after the draw, because the flag is static and would carry over into later
    // drawing.
    GraphicsState::invertCulling = false;
    EXPECT_EQ(Brightness(img.At(kWidth / 2, kHeight / 2)), 0);
}

// A skid-mark style mesh: marked dynamic, rewritten between frames, drawn as it is now.
TEST_F(RenderTest, RewrittenDynamicMeshDrawsItsNewShape) {
    MakeCamera({0, 5, 0}, Vector3::down());
    auto strip = std::make_shared<Mesh>("Skidmarks");
    strip->MarkDynamic();
    auto mat = std::make_shared<Material>(Shader::Find("Skidmarks"));
    // The renderer receives the mesh while it is still empty, so both shapes reach it only through
    // later edits to the shared mesh.
    MakeMesh("Marks", strip, Vector3::zero(), mat);
    // Replaces the whole strip with a one metre wide quad centred on x: -2 covers -2.5 to -1.5.
    // The triangles run clockwise seen from above, facing the camera.
    auto setStrip = [&](float x) {
        strip->Clear();
        strip->SetVertices({{x - 0.5f, 0, -1}, {x - 0.5f, 0, 1}, {x + 0.5f, 0, 1}, {x + 0.5f, 0, -1}});
        strip->SetColors(std::vector<Color32>(4, Color32(255, 255, 255, 255)));
        strip->SetTriangles({0, 1, 2, 0, 2, 3});
    };
    setStrip(-2);
    FrameImage first = Draw();
    setStrip(2);
    FrameImage second = Draw();
    auto at = [&](const FrameImage& img, float worldX) {
        // Looking straight down with +z up the picture, 5 m away: x maps straight across.
        Camera* cam = Camera::allCameras().front();
        Vector3 s = cam->WorldToScreenPoint({worldX, 0, 0});
        return Brightness(img.At(static_cast<int>(s.x), kHeight / 2));
    };
    EXPECT_GT(at(first, -2), 700);
    EXPECT_EQ(at(first, 2), 0);
    // The old place must be empty again, which fails if the first shape's data is still drawn.
    EXPECT_EQ(at(second, -2), 0);
    EXPECT_GT(at(second, 2), 700);
}

TEST_F(RenderTest, PoseHooksWrapEachFrameWithTheStepFraction) {
    MakeCamera({0, 0, -4});
    std::vector<std::string> calls;
    // Different starting values, so the comparison below cannot pass if the hook never ran.
    float seen = -1, clock = -2;
    int id = RenderService::AddPoseHook({[&](Scene&, float t) {
                                             calls.push_back("before");
                                             seen = t;
                                             clock = Time::fixedInterpolation();
                                         },
                                         [&](Scene&) { calls.push_back("after"); }});
    Draw();
    // The hooks hold references to this test's locals, so they must go before it returns. The next
    // Draw would add two more calls if removal failed.
    RenderService::RemovePoseHook(id);
    Draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));
    EXPECT_FLOAT_EQ(seen, clock);
    // A frame lasts 16.7 ms and a step 20 ms, so one frame after a step the fraction is about
    // 0.83.
    EXPECT_GT(seen, 0.0f) << "a 60 Hz frame lands between two 50 Hz steps";
}

TEST_F(RenderTest, ResizedWindowChangesTheScreenAndTheScreenshot) {
    MakeCamera({0, 0, 0}, Vector3::forward(), Color::green());
    service_->window()->SetSize(200, 100);
    FrameImage img = Draw(2);
    if (service_->window()->width() != 200) GTEST_SKIP() << "this video driver keeps its window size";
    EXPECT_EQ(Screen::width(), 200);
    EXPECT_EQ(Screen::height(), 100);
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 100);
    EXPECT_TRUE(ColorNear(img.At(199, 99), {0, 255, 0, 255}));
}

TEST_F(RenderTest, WindowListsResolutionsAndTakesDisplaySettings) {
    Window* w = service_->window();
    auto modes = w->Resolutions();
    ASSERT_FALSE(modes.empty());
    // Compares neighbours, starting from the second entry. Equal widths are allowed as long as the
    // two modes differ.
    for (size_t i = 1; i < modes.size(); ++i) {
        EXPECT_GE(modes[i - 1].width, modes[i].width) << "largest first";
        EXPECT_NE(modes[i - 1], modes[i]) << "no repeats";
    }
    // A setting the driver refuses is reported and not recorded.
    for (bool on : {true, false}) {
        bool accepted = w->SetVSync(on);
        if (accepted) {
            EXPECT_EQ(w->vsync(), on);
        }
    }
    MakeCamera({0, 0, 0}, Vector3::forward(), Color::green());
    w->SetFullscreen(true);
    // Fullscreen may be refused, so the size checks run only if the window reports it took effect.
    if (w->fullscreen()) {
        FrameImage img = Draw();
        EXPECT_EQ(img.width, w->width());
        EXPECT_EQ(Screen::width(), w->width());
        w->SetFullscreen(false);
        EXPECT_FALSE(w->fullscreen());
    }
}

}  // namespace render_test
