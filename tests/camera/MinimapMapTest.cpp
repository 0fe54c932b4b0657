// The minimap's map and its batched markers, headless: what the map covers and leaves out, the
// camera narrowed to the minimap layer once, and every racer's marker in one mesh.
#include <gtest/gtest.h>

#include "camera/MinimapMap.h"
#include "camera/MinimapMarkers.h"
#include "camera/RacerMarkers.h"
#include "camera/RacerPointer.h"
#include "platform/assets/Resources.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Vector3;

// Builds a visible object with a material of its own. The scene owns it, so the returned pointer
// is good only while the world lives.
engine::MeshRenderer* Drawn(testing_support::HeadlessWorld& w, const char* name,
                            std::shared_ptr<engine::Mesh> mesh, Vector3 at) {
    engine::GameObject* go = w.Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->sharedMaterials = {std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"))};
    return r;
}

// Looks straight down from 100 units up. An orthographic size of 120 is half the view's height, so
// the minimap shows 240 world units from top to bottom. The mask takes in every layer but 4.
engine::Camera* Minimap(testing_support::HeadlessWorld& w) {
    engine::GameObject* go = w.Create("MinimapCamera");
    go->transform()->SetPositionAndRotation({0, 100, 0}, engine::Quaternion::Euler(90, 0, 0));
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 120;
    cam->nearClipPlane = 1;
    cam->farClipPlane = 300;
    cam->rect = {0.015f, 0.03f, 0.2f, 0.33f};
    cam->cullingMask = ~(1u << 4);
    return cam;
}

// The camera is on and there is ground to draw, so the presentation switch alone can be what keeps
// the map from being made.
TEST(MinimapMap, ARunNobodyWatchesDrawsNoMap) {
    testing_support::HeadlessWorld w(
        engine::EngineOptions{.headless = true, .headlessDelta = 0.02f, .presentation = false});
    engine::Camera* cam = Minimap(w);
    auto* map = cam->gameObject()->AddComponent<MinimapMap>();
    Drawn(w, "Ground", engine::MeshGenerator::Plane(400, 300, 1, 1), {50, -3, -20});
    w.Frame();
    w.Frame();
    EXPECT_FALSE(map->baked());
    EXPECT_EQ(map->mapTexture(), nullptr);
}

TEST(MinimapMap, CoversTheStaticWorldLeavesOutRacersAndNarrowsTheCameraOnce) {
    testing_support::HeadlessWorld w;
    engine::Camera* cam = Minimap(w);
    auto* map = cam->gameObject()->AddComponent<MinimapMap>();
    // A 400 by 300 plane centred on x 50, z -20 spans x from -150 to 250 and z from -170 to 130.
    // The area checks below rest on these edges.
    Drawn(w, "Ground", engine::MeshGenerator::Plane(400, 300, 1, 1), {50, -3, -20});
    // Far outside the ground on purpose: if the racer counted, the area would stretch to about 900
    // on both axes.
    engine::MeshRenderer* racer = Drawn(w, "Racer", engine::MeshGenerator::Box(), {900, 0, 900});
    racer->gameObject()->AddComponent<engine::Rigidbody>();
    // Its left edge is at -825, so counting the water would move the area's lower x far from -150.
    engine::MeshRenderer* water = Drawn(w, "Water", engine::MeshGenerator::Plane(50, 50, 1, 1), {-800, 0, 0});
    water->gameObject()->layer = 4;  // not seen by the minimap camera, so not on its map either
    cam->SetEnabled(false);          // the grid: the minimap is off until the race is under way
    w.Frame();
    EXPECT_FALSE(map->baked());
    cam->SetEnabled(true);
    w.Frame();

    ASSERT_TRUE(map->baked());
    const engine::Bounds area = map->mapArea();
    EXPECT_NEAR(area.min().x, -150, 1);
    EXPECT_NEAR(area.min().z, -170, 1);
    // The upper edges may pass the ground by less than 2 units but must not cut it short, so no
    // ground is missing from the map.
    EXPECT_GE(area.max().x, 250);
    EXPECT_LT(area.max().x, 252);
    EXPECT_GE(area.max().z, 130);
    EXPECT_LT(area.max().z, 132);
    ASSERT_TRUE(map->mapTexture());
    // World units covered by one texel, measured across the width and then compared with the
    // height.
    const float texel = area.size().x / static_cast<float>(map->mapTexture()->width());
    EXPECT_NEAR(area.size().z / static_cast<float>(map->mapTexture()->height()), texel, 1e-3f)
        << "square texels";
    // The right side is the world size of one minimap pixel: 240 units over the 0.33 of the
    // screen's height that the camera's rect takes. On a screen 1000 pixels high that is 240 /
    // 330, about 0.73.
    EXPECT_LT(texel, 240.0f / (0.33f * static_cast<float>(engine::Screen::height())))
        << "sharper than the minimap";
    EXPECT_TRUE(racer->enabled()) << "hidden only while the map was drawn";
    // The old mask is replaced, not added to. The camera no longer draws the world itself, so the
    // quad has to be on layer 5 to be seen.
    EXPECT_EQ(cam->cullingMask, 1u << 5);

    engine::GameObject* quad = map->mapQuad();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->layer, 5);
    EXPECT_NEAR(quad->transform()->position().x, area.center.x, 1e-3f);
    EXPECT_NEAR(quad->transform()->position().y, -3, 1e-3f) << "at the lowest ground, under the markers";
    auto* shown = quad->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->sharedMaterial()->mainTexture(), map->mapTexture());
    EXPECT_FALSE(shown->castShadows);

    // The camera stays enabled for these frames, so a map made again on a later frame would leave
    // a second quad for the count below to find.
    w.Frames(3);
    EXPECT_EQ(w.scene().FindObjectsOfType<MinimapMap>().size(), 1u);
    int quads = 0;
    for (engine::MeshRenderer* r : w.scene().FindObjectsOfType<engine::MeshRenderer>())
        quads += r->gameObject()->name == "MinimapMap";
    EXPECT_EQ(quads, 1) << "drawn once";
}

TEST(MinimapMap, AVastWorldStaysWithinTheLargestTextureAndAnEmptyOneLeavesTheCameraAsItWas) {
    {
        testing_support::HeadlessWorld w;
        engine::Camera* cam = Minimap(w);
        auto* map = cam->gameObject()->AddComponent<MinimapMap>();
        Drawn(w, "Ground", engine::MeshGenerator::Plane(20000, 5000, 1, 1), {0, 0, 0});
        w.Frame();
        ASSERT_TRUE(map->baked());
        // At 2048 texels for 20000 units a texel covers about 9.8 units, so the 5000 units of
        // depth need only about 512 texels. The map gives up sharpness, not coverage.
        EXPECT_EQ(map->mapTexture()->width(), 2048);
        EXPECT_LE(map->mapTexture()->height(), 2048);
        EXPECT_GE(map->mapArea().size().x, 20000);
    }
    // The first world ended with its block, so this one starts with no ground left over.
    testing_support::HeadlessWorld w;
    engine::Camera* cam = Minimap(w);
    auto* map = cam->gameObject()->AddComponent<MinimapMap>();
    w.Frame();
    EXPECT_FALSE(map->baked());
    // Had the mask been narrowed without a quad to show, the minimap would have stayed empty.
    EXPECT_EQ(cam->cullingMask, ~(1u << 4)) << "nothing to draw a map of: the camera draws live";
}

TEST(MinimapMarkers, EveryShownMarkerGoesIntoOneMeshInItsColourAndBackWhenSwitchedOff) {
    testing_support::HeadlessWorld w;
    engine::Camera* cam = Minimap(w);
    auto* markers = cam->gameObject()->AddComponent<MinimapMarkers>();
    std::vector<engine::GameObject*> pointers;
    const char* templates[] = {Vorn::kPlayerPointerTemplate, Vorn::kOpponentPointerTemplate,
                               Vorn::kOpponentPointerTemplate};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* racer = w.Create("Racer");
        // The player's racer is created first and stands at x 0, the opponents at 10 and 20. Since
        // the mesh is expected to hold the player last, its order cannot just follow creation.
        if (i == 0) racer->tag = "Player";
        racer->transform()->SetPosition({10.0f * static_cast<float>(i), 2, 0});
        engine::GameObject* p =
            engine::Instantiate(*engine::Resources::Load<engine::GameObject>(templates[i]));
        // The target is set before the first frame, because the marker's place comes from its
        // racer.
        p->GetComponent<RacerPointer>()->target = racer->transform();
        pointers.push_back(p);
    }
    w.Frame();

    const engine::Mesh* mesh = markers->mesh();
    ASSERT_NE(mesh, nullptr);
    // Four vertices a marker: 0 to 3 and 4 to 7 are the opponents, 8 to 11 the player. The indexes
    // used below depend on this layout.
    ASSERT_EQ(mesh->vertexCount(), 12);
    EXPECT_EQ(mesh->triangles().size(), 3u * 12u);
    EXPECT_EQ(markers->batch()->layer, 5);
    // The opponents' arrows (red) first, each over its racer at 25 m; the player's (cyan) last, on top.
    EXPECT_GT(mesh->colors32()[0].r, 200);
    EXPECT_LT(mesh->colors32()[0].b, 100);
    // Vertex 4 is a corner of the second opponent's marker, not its centre, so x may be up to 10
    // away from the racer's 20. The height is exact: the racer's 2 plus 25.
    EXPECT_NEAR(mesh->vertices()[4].x, 20, 10);
    EXPECT_NEAR(mesh->vertices()[4].y, 27, 1e-3f);
    EXPECT_GT(mesh->colors32()[8].b, 200);
    EXPECT_NEAR(mesh->vertices()[8].x, 0, 10);
    // The icons' own renderers must be off while the batch draws them, or each marker would be
    // drawn twice.
    for (engine::GameObject* p : pointers)
        for (auto* r : p->GetComponentsInChildren<engine::MeshRenderer>(true)) EXPECT_FALSE(r->enabled());

    pointers[1]->SetActive(false);  // a racer's marker taken away
    w.Frame();
    // Two markers of four vertices remain, so a hidden marker leaves the mesh altogether and no
    // empty corners stay behind.
    EXPECT_EQ(markers->mesh()->vertexCount(), 8);

    // No frame runs before the check, so switching off must itself give the icons back. The hidden
    // marker is left out of the loop.
    markers->SetEnabled(false);
    for (engine::GameObject* p : {pointers[0], pointers[2]})
        for (auto* r : p->GetComponentsInChildren<engine::MeshRenderer>(true))
            EXPECT_TRUE(r->enabled()) << "each icon draws by itself again";
}

}  // namespace
