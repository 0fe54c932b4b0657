// The render components' own rules, without drawing: camera matrices and conversions, material
// instances, quality levels, particles and trails.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TrailRenderer.h"
#include "support/HeadlessWorld.h"

namespace {

using namespace engine;

// Checks the two matrix overrides of a camera: each one holds while the state it would normally be
// computed from changes, and resetting it goes back to the computed matrix.
TEST(CameraMatrices, ViewFlipsZAndOverridesStayUntilReset) {
    testing_support::HeadlessWorld world;
    GameObject* go = world.Create("Camera");
    go->transform()->SetPosition({1, 2, 3});
    auto* cam = go->AddComponent<Camera>();
    // A point 5 m in front of the camera lies at camera-space z = -5.
    Vector3 ahead = cam->worldToCameraMatrix().MultiplyPoint3x4({1, 2, 8});
    EXPECT_NEAR(ahead.z, -5, 1e-5f);
    EXPECT_NEAR(ahead.x, 0, 1e-5f);
    // +x of the world is +x of the camera (the picture's right).
    EXPECT_NEAR(cam->worldToCameraMatrix().MultiplyPoint3x4({2, 2, 8}).x, 1, 1e-5f);

    Matrix4x4 custom = Matrix4x4::Translate({0, 0, -10});
    cam->SetWorldToCameraMatrix(custom);
    go->transform()->SetPosition({50, 50, 50});
    EXPECT_EQ(cam->worldToCameraMatrix(), custom) << "moving the object does not undo an override";
    cam->ResetWorldToCameraMatrix();
    // The object was moved to (50, 50, 50) while the override was in force, so the reset has to
    // pick up the current transform: a point 1 m ahead lands at z = -1.
    EXPECT_NEAR(cam->worldToCameraMatrix().MultiplyPoint3x4({50, 50, 51}).z, -1, 1e-5f);

    Matrix4x4 proj = Matrix4x4::Perspective(30, 2, 1, 50);
    cam->SetProjectionMatrix(proj);
    // The field of view changes under the override without touching the matrix. After the reset
    // the projection is computed from the camera's own settings again, 90 degrees instead of the
    // 30 in `proj`.
    cam->fieldOfView = 90;
    EXPECT_EQ(cam->projectionMatrix(), proj);
    cam->ResetProjectionMatrix();
    EXPECT_NE(cam->projectionMatrix(), proj);
}

// The oblique projection puts its near plane on the given camera-space plane: points on the plane
// land on clip depth -1, points behind it (towards the camera) outside the clip volume.
TEST(CameraMatrices, ObliqueNearPlaneLiesOnTheClipPlane) {
    testing_support::HeadlessWorld world;
    auto* cam = world.Create("Camera")->AddComponent<Camera>();
    cam->SetAspect(1.5f);
    // The plane y = -1 in camera space, keeping what is above... tilted: normal (0, 0.6, -0.8).
    Vector3 n = Vector3(0, 0.6f, -0.8f).normalized();
    Vector3 onPlane(0.3f, -0.2f, -4);
    // With d = -dot(n, onPlane), a point q is on the plane when dot(n, q) + d = 0. Here the dot
    // product is -0.12 + 3.2 = 3.08, so d = -3.08 and the camera at the origin is on the negative
    // side, the one to be clipped.
    float d = -Vector3::Dot(n, onPlane);
    Matrix4x4 p = cam->CalculateObliqueMatrix(Vector4(n, d));
    // Both offsets are perpendicular to n, so all three points lie on the plane. Testing three
    // that are not in one line pins down the whole plane and not just one point of it.
    for (Vector3 q :
         {onPlane, onPlane + Vector3(1, 0, 0), onPlane + Vector3::Cross(n, Vector3(1, 0, 0)) * 2.0f}) {
        Vector4 clip = p * Vector4(q, 1);
        EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3f);
    }
    // Half a metre against the normal is towards the camera and must fall below the near depth of
    // -1; the same step along the normal must stay above it.
    Vector4 behind = p * Vector4(onPlane - n * 0.5f, 1);
    EXPECT_LT(behind.z / behind.w, -1.0f);
    Vector4 kept = p * Vector4(onPlane + n * 0.5f, 1);
    EXPECT_GT(kept.z / kept.w, -1.0f);
    // x and y are the plain projection's.
    Matrix4x4 plain = cam->projectionMatrix();
    // Only the depth may differ from the plain projection. If the x or y rows changed, the oblique
    // picture would no longer line up with one drawn normally.
    EXPECT_EQ(p.GetRow(0), plain.GetRow(0));
    EXPECT_EQ(p.GetRow(1), plain.GetRow(1));
}

TEST(CameraMatrices, ScreenPointsAndRaysRoundTrip) {
    testing_support::HeadlessWorld world;
    GameObject* go = world.Create("Camera");
    go->transform()->SetPosition({0, 5, -10});
    go->transform()->SetEulerAngles({20, 30, 0});
    auto* cam = go->AddComponent<Camera>();
    // The viewport covers 0.25 to 0.75 of the screen's width and its full height, so its middle is
    // still the middle of the screen, and 0.75 is the furthest right a visible point can be.
    cam->rect = {0.25f, 0.0f, 0.5f, 1.0f};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        Transform* t = go->transform();
        Vector3 world3 = t->position() + t->forward() * 10 + t->right() * 1 + t->up() * 0.5f;
        Vector3 s = cam->WorldToScreenPoint(world3);
        // Right of and above the middle of the camera's half-width viewport, 10 m away.
        EXPECT_GT(s.x, 0.5f * Screen::width()) << ortho;
        EXPECT_LE(s.x, 0.75f * Screen::width()) << ortho;
        EXPECT_GT(s.y, 0.5f * Screen::height()) << ortho;
        // Screen z is the distance along the camera's forward axis, so the offsets to the right
        // and up add nothing to the 10 m.
        EXPECT_NEAR(s.z, 10, 1e-3f) << ortho;
        // The screen point goes back in as it came out, so any disagreement between the two
        // conversions, over the viewport for instance, moves the ray off the point.
        CameraRay ray = cam->ScreenPointToRay(s);
        Vector3 toPoint = world3 - ray.origin;
        // The ray passes through the point.
        EXPECT_NEAR(Vector3::Cross(ray.direction, toPoint).magnitude(), 0, 1e-2f) << ortho;
        // The cross product is also zero for a point behind the origin, so the sign of the dot
        // product is needed to show that the ray runs towards it.
        EXPECT_GT(Vector3::Dot(ray.direction, toPoint), 0) << ortho;
    }
}

TEST(CameraRegistry, MainIsTheEnabledTaggedCameraAndDisabledOnesLeaveTheList) {
    testing_support::HeadlessWorld world;
    auto* other = world.Create("Other")->AddComponent<Camera>();
    GameObject* mainGo = world.Create("Main");
    mainGo->tag = "MainCamera";
    auto* main = mainGo->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), main);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    mainGo->SetActive(false);
    // The other camera is still enabled but does not carry the tag, and it must not be taken as a
    // substitute. Callers therefore have to expect a null main camera.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    other->SetEnabled(false);
    EXPECT_TRUE(Camera::allCameras().empty());
    mainGo->SetActive(true);
    // Activating the object again puts its camera back in the list without the component being
    // added anew.
    EXPECT_EQ(Camera::main(), main);
}

TEST(RendererMaterials, OwnCopiesLeaveSharedMaterialsAlone) {
    testing_support::HeadlessWorld world;
    auto shared = std::make_shared<Material>(Shader::Find("Standard"));
    shared->name = "Body";
    shared->SetColor(Color::red());
    auto* a = world.Create("A")->AddComponent<MeshRenderer>();
    auto* b = world.Create("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // A ghost fading out uses its own copy.
    auto own = a->material();
    // The write goes to the copy `a` made for itself on the `material()` call, so neither the
    // shared alpha of 1 nor the material `b` points to may change.
    own->SetColor({1, 0, 0, 0.3f});
    EXPECT_EQ(own->name, "Body (Instance)");
    EXPECT_FLOAT_EQ(shared->color().a, 1.0f);
    EXPECT_EQ(b->sharedMaterial(), shared);
    // Repeated calls return the same copy. A fresh one each time would drop the colour set above.
    EXPECT_EQ(a->material(), own) << "one copy, made once";
    // Editing the shared material reaches every renderer still using it.
    shared->SetColor(Color::blue());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::blue());
    // Switching the copy to the transparent shader keeps its colour.
    own->SetShader(Shader::Find("Transparent/Diffuse"));
    EXPECT_TRUE(own->isTransparent());
    EXPECT_FLOAT_EQ(own->color().a, 0.3f);
    EXPECT_TRUE(own->HasProperty("_Color"));
    EXPECT_FALSE(own->HasProperty("_ReflectionTex"));
}

TEST(Shaders, EveryBuiltInNameResolvesAndUnknownNamesAreLogged) {
    for (const std::string& name : Shader::BuiltinNames()) EXPECT_NE(Shader::Find(name), nullptr) << name;
    for (const char* needed :
         {"Standard", "Transparent/Diffuse", "Skidmarks", "Particles/Alpha Blended", "Skybox/Gradient",
          "Nature/Terrain/Splat", "FX/MirrorReflection", "GUI/Text Shader"})
        EXPECT_NE(Shader::Find(needed), nullptr) << needed;
    // The capture has to exist before the failing lookup, whose message it is there to catch. A
    // missing shader gives null and a log entry, not an exception.
    LogCapture log;
    EXPECT_EQ(Shader::Find("Nope/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Shader 'Nope/Missing' not found"));
}

TEST(QualityLevels, NamesClampingAndPixelLights) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    // Requests outside 0 to 2 are clamped to the nearest level: 7 becomes 2 and -3 becomes 0.
    // Shadows are off at the lowest level only.
    struct Case {
        int request, expect;
        bool shadows;
    } cases[] = {{0, 0, false}, {1, 1, true}, {2, 2, true}, {7, 2, true}, {-3, 0, false}};
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.request, false);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.expect);
        EXPECT_EQ(QualitySettings::current().shadows, c.shadows);
    }
    // A reflection turns pixel lights off around its render; a level change restores the level's count.
    QualitySettings::SetQualityLevel(2);
    int level = QualitySettings::pixelLightCount();
    QualitySettings::SetPixelLightCount(0);
    EXPECT_EQ(QualitySettings::pixelLightCount(), 0);
    // Level 2 is already current here, so setting a level must reapply its values even when the
    // number stays the same. Skipping equal levels would leave the pixel lights at 0.
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::pixelLightCount(), level);
    // The level is static and outlives this test, so it is left at a fixed value for the tests
    // that follow in the same process.
    QualitySettings::SetQualityLevel(1);
}

TEST(Particles, EmittedParticlesFallFadeGrowAndStopAtTheCap) {
    testing_support::HeadlessWorld world;
    GameObject* go = world.Create("Flame");
    auto* ps = go->AddComponent<ParticleSystem>();
    // With automatic emission off, `Emit` is the only source of particles and the counts are
    // exact. Zero speed and zero shape radius start them at rest at the object's position, so any
    // movement comes from gravity.
    ps->emission.enabled = false;
    ps->startSpeed = 0;
    ps->startLifetime = 2;
    ps->gravityModifier = 1;
    ps->maxParticles = 3;
    ps->shapeRadius = 0;
    ps->sizeOverLifetime = {1, 3};
    ps->colorOverLifetimeStart = Color::white();
    ps->colorOverLifetimeEnd = Color{1, 1, 1, 0};
    ps->Emit(5);
    ASSERT_EQ(ps->particleCount(), 3);
    ps->Simulate(1.0f);
    const Particle& p = ps->particles()[0];
    // Velocity is updated before position, so one step of 1 s gives v = -9.81 and then y = -9.81.
    // The exact formula would give -4.905, and splitting the second into smaller steps would
    // change the result.
    EXPECT_NEAR(p.position.y, -9.81f, 1e-3f) << "one second of gravity, one step";
    // At 1 s of a 2 s lifetime the particle is halfway: size 1 to 3 gives 2, and alpha 1 to 0
    // gives 0.5.
    EXPECT_NEAR(ps->SizeOf(p), 2.0f, 1e-4f);
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-4f);
    EXPECT_FALSE(ps->isEmitting());
    // The total age becomes 2.01 s, just past the lifetime of 2, so every particle is removed.
    ps->Simulate(1.01f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, LocalParticlesFollowTheirObjectAndWorldOnesStay) {
    testing_support::HeadlessWorld world;
    for (auto space : {ParticleSystemSimulationSpace::World, ParticleSystemSimulationSpace::Local}) {
        GameObject* go = world.Create("Exhaust");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->simulationSpace = space;
        ps->startSpeed = 0;
        ps->shapeRadius = 0;
        ps->Emit(1);
        // The object moves after the emission and no simulation step follows, so the difference
        // comes purely from how the stored position is read: a local one is carried along to x =
        // 5, a world one stays at 0.
        go->transform()->SetPosition({5, 0, 0});
        float x = ps->WorldPosition(ps->particles()[0]).x;
        EXPECT_FLOAT_EQ(x, space == ParticleSystemSimulationSpace::World ? 0.0f : 5.0f);
    }
}

TEST(Trails, PointsAreRecordedByDistanceAndDropOffAfterTheirTime) {
    testing_support::HeadlessWorld world;
    GameObject* go = world.Create("Skid");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->minVertexDistance = 0.5f;
    trail->startColor = Color::white();
    trail->endColor = Color{1, 1, 1, 0};
    trail->startWidth = 0.4f;
    trail->endWidth = 0.0f;
    // A step of zero length still records the first point, at the origin. The minimum distance is
    // then measured from it: 0.2 m is under 0.5 and adds nothing, while 1 m adds the second point.
    trail->Advance(0.0f);
    go->transform()->SetPosition({0, 0, 0.2f});
    trail->Advance(0.1f);
    EXPECT_EQ(trail->positionCount(), 1) << "moved less than the minimum distance";
    go->transform()->SetPosition({0, 0, 1});
    trail->Advance(0.5f);
    EXPECT_EQ(trail->positionCount(), 2);
    EXPECT_NEAR(trail->AgeFraction(trail->points()[0]), 0.5f, 1e-5f);
    // Width and colour run linearly from start to end, so halfway along the width is 0.2 between
    // 0.4 and 0, and the alpha is 0.5.
    EXPECT_NEAR(trail->WidthAt(0.5f), 0.2f, 1e-5f);
    EXPECT_NEAR(trail->ColorAt(0.5f).a, 0.5f, 1e-5f);
    // With emitting off no new points are added, so the trail can run down to nothing.
    trail->emitting = false;
    trail->Advance(1.2f);
    EXPECT_EQ(trail->positionCount(), 1) << "the first point is older than a second";
    trail->Advance(2.0f);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(Trails, AutodestructRemovesTheObjectOnceItsTrailIsGone) {
    testing_support::HeadlessWorld world;
    GameObject* go = world.Create("Skid");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    trail->autodestruct = true;
    world.Frame();  // records a point
    trail->emitting = false;
    // Twenty frames have to outlast the 0.1 s trail and the removal after it. By then `go` and
    // `trail` may point to destroyed objects, so the check looks the object up by name.
    world.Frames(20);
    EXPECT_EQ(world.scene().Find("Skid"), nullptr);
}

}  // namespace
