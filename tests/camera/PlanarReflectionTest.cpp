// Planar reflections: the mirror matrix and clip plane, the objects made per viewing camera, the
// texture sizes, the class-wide guards, what the reflection camera is told to draw, and a mirror
// floor drawn for real.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/MirrorReflection.h"
#include "camera/Reflection.h"
#include "platform/render/FlareLayer.h"
#include "platform/render/GraphicsState.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"
#include "platform/render/Skybox.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Camera;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

// Compares each axis by itself, so a failure tells which one is off. These are non-fatal checks
// and the test goes on after a miss.
void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Each case is checked against a point worked out by hand and then by mirroring twice, which must
// undo itself for any plane.
TEST(PlanarReflectionMath, ReflectionMatrixMirrorsPointsThroughThePlane) {
    struct Case {
        // The first three numbers are the plane's unit normal and the fourth is minus its distance
        // from the origin along it, so a floor at y = 1 is {0, 1, 0, -1}.
        Vector4 plane;
        Vector3 point, mirrored;
    };
    // Makes the tilted normal one unit long, since s * s + s * s = 1. The point (1, 0, 0) lies s
    // in front of that plane and moves back by 2 * s along the normal: x becomes 1 - 2 * 0.5 = 0
    // and y becomes -1.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 1, 0, 0}, {1, 2, 3}, {1, -2, 3}},    // the ground
        {{0, 1, 0, -1}, {0, 3, 0}, {0, -1, 0}},   // a floor one metre up
        {{0, 1, 0, -1}, {5, 1, -2}, {5, 1, -2}},  // a point on the plane stays put
        {{1, 0, 0, 2}, {0, 0, 0}, {-4, 0, 0}},    // a wall at x = -2
        {{s, s, 0, 0}, {1, 0, 0}, {0, -1, 0}},    // a tilted plane
    };
    for (const Case& c : cases) {
        // Starting from zeros shows that the function fills in what it needs and does not count on
        // an identity matrix.
        Matrix4x4 m = Matrix4x4::Zero();
        PlanarReflection::CalculateReflectionMatrix(m, c.plane);
        ExpectNear(m.MultiplyPoint(c.point), c.mirrored, 1e-5f, "mirrored point");
        // Mirroring twice gives the point back.
        ExpectNear((m * m).MultiplyPoint(c.point), c.point, 1e-5f, "mirrored twice");
    }
}

// A reflective surface one metre up and a camera looking at it, in a headless scene where a
// camera render only counts (and a hook can watch it).
struct Mirror {
    // Declared first and so destroyed last. The viewer and floor below are plain pointers to
    // objects in this world's scene and must not be used after it.
    testing_support::HeadlessWorld w;
    Camera* viewer = nullptr;
    engine::GameObject* floor = nullptr;
    std::shared_ptr<engine::Material> reflective, plain;

    Mirror() {
        // The quality level is global, so it is set here to give each test the same pixel light
        // count whatever ran before.
        engine::QualitySettings::SetQualityLevel(2);
        engine::GameObject* c = w.Create("Viewer");
        c->transform()->SetPosition({0, 3, -6});
        // All three angles differ from zero, so a reflection camera that drops or mixes up one of
        // them is noticed.
        c->transform()->SetRotation(Quaternion::Euler(20, 10, 5));
        viewer = c->AddComponent<Camera>();
        viewer->fieldOfView = 50;
        viewer->nearClipPlane = 0.2f;
        viewer->farClipPlane = 400;
        viewer->clearFlags = engine::CameraClearFlags::SolidColor;
        viewer->backgroundColor = engine::Color{0.2f, 0.3f, 0.4f, 1};
        floor = w.Create("Floor");
        // Off the origin on purpose: with a floor at y = 0, a mirror matrix that forgot the
        // plane's distance would still pass.
        floor->transform()->SetPosition({0, 1, 0});
        floor->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshGenerator::Plane(10, 10, 1, 1);
        reflective = std::make_shared<engine::Material>(engine::Shader::Find("FX/MirrorReflection"));
        plain = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
        // Two materials on one renderer, of which only the first samples the reflection texture.
        // This lets a test see which of them receives it.
        floor->AddComponent<engine::MeshRenderer>()->sharedMaterials = {reflective, plain};
    }
    // The hook is global and holds references to a test's local variables, so it must be gone
    // before another test renders a camera.
    ~Mirror() { Camera::SetRenderHook(nullptr); }
    template <class T>
    T* Add() {
        return floor->AddComponent<T>();
    }
    // What the engine does before `cam` draws the floor.
    void WillRender(PlanarReflection& r, Camera* cam) {
        // The component takes its viewer from the current camera, not from an argument. Passing
        // null here is how a test plays the case of no viewer. It is cleared afterwards so that no
        // camera carries over to the next call.
        Camera::SetCurrent(cam);
        r.OnWillRenderObject();
        Camera::SetCurrent(nullptr);
    }
    // Fetches the single reflection camera. A wrong count does not stop the test, so an empty map
    // gives null instead of reading its first entry, and callers check for null before using the
    // result.
    Camera* Only(PlanarReflection& r) {
        EXPECT_EQ(r.m_ReflectionCameras.size(), 1u);
        return r.m_ReflectionCameras.empty() ? nullptr : r.m_ReflectionCameras.begin()->second.get();
    }
};

TEST(PlanarReflection, RendersTheMirroredViewOnceIntoTheMaterialsThatAskForIt) {
    Mirror m;
    auto* mirror = m.Add<MirrorReflection>();
    // Starts at a value the render cannot produce, so a hook that never ran fails the check for 0
    // below.
    int pixelLightsSeen = -1;
    bool invertedSeen = false;
    Vector3 positionSeen;
    // The light count, culling and position are put back before OnWillRenderObject returns, so
    // they can only be seen from inside the render.
    Camera::SetRenderHook([&](Camera& cam) {
        pixelLightsSeen = engine::QualitySettings::pixelLightCount();
        invertedSeen = engine::GraphicsState::invertCulling;
        positionSeen = cam.transform()->position();
    });
    int lightsBefore = engine::QualitySettings::pixelLightCount();
    // With no pixel lights to begin with, seeing 0 during the render would prove nothing.
    ASSERT_GT(lightsBefore, 0);
    m.WillRender(*mirror, m.viewer);

    Camera* r = m.Only(*mirror);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->renderRequests(), 1);
    // The name carries both ids, the surface's and the viewer's, because one surface can have
    // several reflection cameras.
    EXPECT_EQ(r->gameObject()->name, "Mirror Refl Camera id" + std::to_string(mirror->GetInstanceID()) +
                                         " for " + std::to_string(m.viewer->GetInstanceID()));
    EXPECT_FALSE(r->enabled()) << "renders only when asked";
    EXPECT_NE(r->GetComponent<engine::Skybox>(), nullptr);
    EXPECT_NE(r->GetComponent<engine::FlareLayer>(), nullptr);

    // The texture: square, 16-bit depth, named after the component, handed only to the material
    // that samples it.
    auto tex = mirror->m_ReflectionTexture;
    // The test's own reference to the texture is used again at the end, to tell whether the second
    // render kept it.
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 256);
    EXPECT_EQ(tex->height(), 256);
    EXPECT_EQ(tex->depth(), 16);
    EXPECT_TRUE(tex->isPowerOfTwo);
    EXPECT_EQ(tex->name, "__MirrorReflection" + std::to_string(mirror->GetInstanceID()));
    EXPECT_EQ(r->targetTexture, tex);
    EXPECT_EQ(m.reflective->GetTexture("_ReflectionTex"), tex);
    EXPECT_FALSE(m.plain->GetTexture("_ReflectionTex"));

    // Drawn without pixel lights and with the winding turned over, from the mirrored position;
    // everything is put back afterwards.
    EXPECT_EQ(pixelLightsSeen, 0);
    EXPECT_TRUE(invertedSeen);
    Vector3 c = m.viewer->transform()->position();
    // The mirror plane lies at the floor's height of 1 plus the offset, and a height y goes to
    // twice the plane's height minus y. The eye at 3 therefore lands at -1 plus twice the offset,
    // with x and z unchanged.
    ExpectNear(positionSeen, {c.x, 2 * (1 + mirror->m_ClipPlaneOffset) - c.y, c.z}, 1e-4f, "mirrored eye");
    EXPECT_EQ(engine::QualitySettings::pixelLightCount(), lightsBefore);
    EXPECT_FALSE(engine::GraphicsState::invertCulling);
    ExpectNear(r->transform()->position(), c, 1e-5f, "put back at the viewer");
    Vector3 e = r->transform()->eulerAngles(), ve = m.viewer->transform()->eulerAngles();
    // After the render the pitch is cleared while yaw and roll follow the viewer, so (20, 10, 5)
    // becomes (0, 10, 5).
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, ve.y, 1e-3f);
    EXPECT_NEAR(e.z, ve.z, 1e-3f);

    // The viewer's settings are copied; the view is the viewer's through the mirror.
    EXPECT_EQ(r->clearFlags, m.viewer->clearFlags);
    EXPECT_EQ(r->backgroundColor, m.viewer->backgroundColor);
    EXPECT_EQ(r->fieldOfView, 50);
    EXPECT_EQ(r->nearClipPlane, 0.2f);
    EXPECT_EQ(r->farClipPlane, 400);
    EXPECT_NEAR(r->aspect(), m.viewer->aspect(), 1e-6f);
    Matrix4x4 mirrorM = Matrix4x4::Zero();
    // The fourth number is minus the plane's height, here the floor's 1 plus the offset, as in the
    // matrix test above.
    PlanarReflection::CalculateReflectionMatrix(mirrorM, {0, 1, 0, -1 - mirror->m_ClipPlaneOffset});
    Vector3 above{1, 2, 3};
    // Mirroring comes first and the viewer's own view second. In the other order the point would
    // be mirrored in camera space, through the wrong plane.
    ExpectNear(r->worldToCameraMatrix().MultiplyPoint3x4(above),
               m.viewer->worldToCameraMatrix().MultiplyPoint3x4(mirrorM.MultiplyPoint(above)), 1e-4f,
               "the world as the viewer sees it in the mirror");
    // The clip plane sits at the surface raised by the offset twice, in the reflection camera's space.
    Vector4 q = mirror->CameraSpacePlane(r, {0, 1, 0}, {0, 1, 0}, 1);
    Vector3 onPlane = r->worldToCameraMatrix().MultiplyPoint3x4({4, 1 + mirror->m_ClipPlaneOffset, -2});
    // Putting a point into the plane's equation gives its signed distance, which is zero for a
    // point on the plane.
    EXPECT_NEAR(q.x * onPlane.x + q.y * onPlane.y + q.z * onPlane.z + q.w, 0, 1e-4f);
    // The plane is worked out from the same inputs as during the render, so the matrices can be
    // compared exactly. The tilted near plane is what cuts away things below the floor.
    EXPECT_EQ(r->projectionMatrix(), m.viewer->CalculateObliqueMatrix(q));

    // A second frame of the same viewer reuses its camera and texture.
    m.WillRender(*mirror, m.viewer);
    EXPECT_EQ(m.Only(*mirror), r);
    EXPECT_EQ(mirror->m_ReflectionTexture, tex);
    // The count goes on from 1 to 2, which a newly made camera could not show.
    EXPECT_EQ(r->renderRequests(), 2);
}

// The expected mask is the given one with bit 4, worth 16, cleared: 17 becomes 1, 16 becomes 0,
// and masks without the bit stay as they are.
TEST(PlanarReflection, LayerFourIsNeverDrawnWhateverTheMaskSays) {
    const uint32_t masks[] = {~0u, 1u << 4, (1u << 4) | 1u, 1u, 0u};
    for (uint32_t mask : masks) {
        Mirror m;
        auto* mirror = m.Add<MirrorReflection>();
        mirror->m_ReflectLayers = mask;
        m.WillRender(*mirror, m.viewer);
        Camera* r = m.Only(*mirror);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->cullingMask, mask & ~16u) << "mask " << mask;
    }
}

TEST(PlanarReflection, EachViewingCameraGetsItsOwnReflectionCamera) {
    Mirror m;
    auto* mirror = m.Add<MirrorReflection>();
    Camera* second = m.w.Create("Minimap")->AddComponent<Camera>();
    m.WillRender(*mirror, m.viewer);
    m.WillRender(*mirror, second);
    // Going back to the first viewer shows that its camera was kept while the second one rendered,
    // not replaced by it.
    m.WillRender(*mirror, m.viewer);
    // The count is checked before the lookups below, because looking up a missing id in the map
    // would add an empty entry.
    ASSERT_EQ(mirror->m_ReflectionCameras.size(), 2u);
    Camera* forViewer = mirror->m_ReflectionCameras[m.viewer->GetInstanceID()].get();
    Camera* forSecond = mirror->m_ReflectionCameras[second->GetInstanceID()].get();
    ASSERT_TRUE(forViewer && forSecond);
    EXPECT_NE(forViewer, forSecond);
    EXPECT_EQ(forViewer->renderRequests(), 2);
    EXPECT_EQ(forSecond->renderRequests(), 1);
}

// Each case takes away one thing from a setup that otherwise renders, so that one thing is the
// reason nothing is made.
TEST(PlanarReflection, NothingHappensWithoutWhatItNeeds) {
    struct Case {
        const char* what;
        void (*spoil)(Mirror&);
    };
    const Case cases[] = {
        {"no current camera", [](Mirror& m) { m.viewer = nullptr; }},
        {"renderer disabled",
         [](Mirror& m) { m.floor->GetComponent<engine::MeshRenderer>()->SetEnabled(false); }},
        {"renderer without material",
         [](Mirror& m) { m.floor->GetComponent<engine::MeshRenderer>()->sharedMaterials.clear(); }},
        {"component disabled",
         [](Mirror& m) { m.floor->GetComponent<MirrorReflection>()->SetEnabled(false); }},
        {"already inside a reflection", [](Mirror&) { MirrorReflection::s_InsideRendering = true; }},
    };
    for (const Case& c : cases) {
        Mirror m;
        // Added before the setup is spoiled, since one of the cases disables this very component.
        auto* mirror = m.Add<MirrorReflection>();
        c.spoil(m);
        m.WillRender(*mirror, m.viewer);
        EXPECT_TRUE(mirror->m_ReflectionCameras.empty()) << c.what;
        EXPECT_FALSE(mirror->m_ReflectionTexture) << c.what;
        // The flag belongs to the class and outlives the Mirror. Left set, it would block every
        // later reflection of this class, in other tests too.
        MirrorReflection::s_InsideRendering = false;
    }
    // No renderer at all.
    Mirror m;
    // The viewer is in place here, so the missing renderer alone stops the reflection.
    engine::GameObject* bare = m.w.Create("Bare");
    auto* mirror = bare->AddComponent<MirrorReflection>();
    m.WillRender(*mirror, m.viewer);
    EXPECT_TRUE(mirror->m_ReflectionCameras.empty());
}

TEST(PlanarReflection, SurfacesOfOneClassNeverNestButTheTwoClassesMay) {
    Mirror m;
    auto* mirror = m.Add<MirrorReflection>();
    engine::GameObject* other = m.w.Create("OtherMirror");
    other->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshGenerator::Plane(2, 2, 1, 1);
    other->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m.reflective);
    auto* sameClass = other->AddComponent<MirrorReflection>();
    // Both components sit on one object with one renderer, so only their guards can make them
    // behave differently.
    auto* kit = other->AddComponent<Vorn::Reflection>();
    // While the first reflection renders, its camera would draw the other surface.
    bool insideSeen = false;
    // Stands in for the reflection camera drawing the other surface. When the kit renders in turn,
    // this hook runs again inside itself. By then both guards are set, so both calls return at
    // once and the nesting ends.
    Camera::SetRenderHook([&](Camera& cam) {
        insideSeen = MirrorReflection::s_InsideRendering;
        Camera::SetCurrent(&cam);
        sameClass->OnWillRenderObject();
        // Set again so that the kit's call does not depend on what the call before it left as the
        // current camera.
        Camera::SetCurrent(&cam);
        kit->OnWillRenderObject();
    });
    m.WillRender(*mirror, m.viewer);
    EXPECT_TRUE(insideSeen);
    EXPECT_TRUE(sameClass->m_ReflectionCameras.empty()) << "the guard stops the same class";
    // One camera, made for the first mirror's reflection camera. Without its guard the kit would
    // go on making another for each camera of its own.
    EXPECT_EQ(kit->m_ReflectionCameras.size(), 1u) << "the kit's surface has its own guard";
    EXPECT_FALSE(MirrorReflection::s_InsideRendering);
    EXPECT_FALSE(Vorn::Reflection::s_InsideRendering);
}

TEST(PlanarReflection, ANewTextureSizeReplacesTheTextureAtOnce) {
    Mirror m;
    auto* mirror = m.Add<MirrorReflection>();
    m.WillRender(*mirror, m.viewer);
    // A weak pointer, because a shared one would itself keep the old texture alive. It expires
    // only if the component, the material and the reflection camera have all let go.
    std::weak_ptr<engine::RenderTexture> old = mirror->m_ReflectionTexture;
    mirror->m_TextureSize = 128;
    m.WillRender(*mirror, m.viewer);
    EXPECT_TRUE(old.expired()) << "the old texture is gone, not kept alive";
    ASSERT_TRUE(mirror->m_ReflectionTexture);
    EXPECT_EQ(mirror->m_ReflectionTexture->width(), 128);
    // The size last used is remembered, and a difference from the wanted size is what calls for a
    // new texture.
    EXPECT_EQ(mirror->m_OldReflectionTextureSize, 128);
    EXPECT_EQ(m.reflective->GetTexture("_ReflectionTex"), mirror->m_ReflectionTexture);
    EXPECT_EQ(m.Only(*mirror)->targetTexture, mirror->m_ReflectionTexture);
}

TEST(PlanarReflection, KitReflectionSizeFollowsItsQuality) {
    Mirror m;
    auto* kit = m.Add<Vorn::Reflection>();
    EXPECT_EQ(kit->m_ClipPlaneOffset, 0.02f);
    EXPECT_EQ(kit->reflectionQuality, Vorn::ReflectionQuality::Low);
    struct Case {
        Vorn::ReflectionQuality quality;
        int size;
    };
    // The same component goes through all the sizes, up, down and back to the first, so each step
    // has to replace the texture of the one before.
    const Case cases[] = {{Vorn::ReflectionQuality::Low, 256},
                          {Vorn::ReflectionQuality::High, 1024},
                          {Vorn::ReflectionQuality::Medium, 512},
                          {Vorn::ReflectionQuality::Low, 256}};
    for (const Case& c : cases) {
        // A size that no quality gives, so the final value of this field must come from the
        // quality.
        kit->m_TextureSize = 64;  // overruled by the quality
        kit->reflectionQuality = c.quality;
        m.WillRender(*kit, m.viewer);
        ASSERT_TRUE(kit->m_ReflectionTexture);
        EXPECT_EQ(kit->m_ReflectionTexture->width(), c.size);
        EXPECT_EQ(kit->m_TextureSize, c.size);
    }
}

TEST(PlanarReflection, DisablingReleasesEverythingAndRenderingAgainRecreatesIt) {
    Mirror m;
    auto* mirror = m.Add<MirrorReflection>();
    m.WillRender(*mirror, m.viewer);
    // A Ref turns false once its object is destroyed, where a plain pointer would be left dangling
    // and could not be tested.
    engine::Ref<Camera> first = m.Only(*mirror);
    mirror->SetEnabled(false);
    EXPECT_FALSE(first) << "the reflection camera's object is destroyed";
    EXPECT_FALSE(mirror->m_ReflectionTexture);
    EXPECT_TRUE(mirror->m_ReflectionCameras.empty());
    m.w.Frame();

    mirror->SetEnabled(true);
    m.WillRender(*mirror, m.viewer);
    Camera* again = m.Only(*mirror);
    ASSERT_NE(again, nullptr);
    // A count of 1 shows a new camera, as the first one had already rendered once.
    EXPECT_EQ(again->renderRequests(), 1);
    ASSERT_TRUE(mirror->m_ReflectionTexture);
    EXPECT_EQ(m.reflective->GetTexture("_ReflectionTex"), mirror->m_ReflectionTexture);
}

TEST(PlanarReflection, ACopyTakesTheSettingsButNotTheOriginalsCamerasOrTexture) {
    Mirror m;
    auto* mirror = m.Add<Vorn::Reflection>();
    mirror->reflectionQuality = Vorn::ReflectionQuality::Medium;
    mirror->m_ReflectLayers = 3;
    // The original renders before it is copied, so it has a camera and a texture that a plain
    // member-by-member copy would hand on.
    m.WillRender(*mirror, m.viewer);
    engine::GameObject* copy = m.w.scene().Instantiate(*m.floor);
    auto* c = copy->GetComponent<Vorn::Reflection>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->reflectionQuality, Vorn::ReflectionQuality::Medium);
    EXPECT_EQ(c->m_ReflectLayers, 3u);
    // Shared cameras would tie the two together: disabling either surface destroys its cameras,
    // and the other would lose them too.
    EXPECT_TRUE(c->m_ReflectionCameras.empty());
    EXPECT_FALSE(c->m_ReflectionTexture);
}

}  // namespace
