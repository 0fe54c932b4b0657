// Static batching: merged scenery must draw the same picture in fewer calls, keep the ground
// cells apart for culling, and leave alone what cannot or need not be merged.
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"
#include "platform/render/StaticBatching.h"
#include "platform/render/Texture2D.h"

namespace render_test {

namespace {

int Differing(const FrameImage& a, const FrameImage& b, int tolerance) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += ColorNear(a.At(x, y), b.At(x, y), tolerance) ? 0 : 1;
    return n;
}

}  // namespace

// Boxes of two plain colours (turned and stretched), a textured one and a
// see-through one, seen from the side with the sun on them: the same picture before and after.
TEST_F(RenderTest, StaticBatchDrawsTheSamePictureInFewerCalls) {
    // Away from the ground cells' corner at the origin, so that every box lies in one cell.
    const Vector3 c(50, 0, 50);
    MakeCamera(c + Vector3(0, 2, -9), Vector3(0, -0.15f, 1).normalized(), Color(0.2f, 0.3f, 0.5f, 1));
    MakeSun(Vector3(-0.5f, -1, 0.6f).normalized());
    RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
    GameObject* root = scene().CreateGameObject("Scenery");
    auto red = MakeMaterial("Standard", Color(0.8f, 0.2f, 0.1f, 1));
    auto green = MakeMaterial("Standard", Color(0.2f, 0.7f, 0.3f, 1));
    auto checker = MakeMaterial("Standard", Color::white());
    auto tex = std::make_shared<Texture2D>(2, 2);
    tex->SetPixels({Color32(255, 255, 255, 255), Color32(20, 20, 20, 255), Color32(20, 20, 20, 255),
                    Color32(255, 255, 255, 255)});
    tex->filterMode = FilterMode::Point;
    checker->SetMainTexture(tex);
    auto glass = MakeMaterial("Transparent/Diffuse", Color(1, 1, 1, 0.4f));
    struct Item {
        Vector3 at;
        std::shared_ptr<Material> mat;
        Vector3 scale;
        float turn;
    };
    const Item items[] = {{{-3, 0, 0}, red, {1, 1, 1}, 0},      {{-1.5f, 0, 1}, green, {1, 1, 1}, 30},
                          {{0, 0, 0}, red, {1, 2, 1}, 45},      {{1.5f, 0, 1}, checker, {1, 1, 1}, 10},
                          {{3, 0, 0}, checker, {1, 1, 1}, -20}, {{0, 0, -2}, glass, {4, 0.5f, 0.5f}, 0}};
    for (const Item& it : items) {
        GameObject* go = MakeMesh("Piece", MeshGenerator::Box(), c + it.at, it.mat);
        go->transform()->SetParent(root->transform());
        go->transform()->SetLocalScale(it.scale);
        go->transform()->SetEulerAngles({0, it.turn, 0});
    }
    const FrameImage before = Draw();
    const int drawsBefore = service_->stats().drawCalls;

    // The plain colours fold into one batch, the textured pair into another; the glass stays.
    EXPECT_EQ(StaticBatching::Combine(*root), 2);
    const FrameImage after = Draw();
    EXPECT_EQ(service_->stats().drawCalls, drawsBefore - 3);
    EXPECT_LT(Differing(before, after, 4), 20) << "the merged boxes must look as they did";
    int enabled = 0;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
        if (r->enabled()) ++enabled;
    EXPECT_EQ(enabled, 3);  // two batches and the glass
}

// Pieces in different ground cells, on different layers or with different shadow flags never share
// a batch; a lone piece and a renderer whose materials do not match its sub-meshes stay.
TEST_F(RenderTest, StaticBatchKeepsCellsLayersAndOddPiecesApart) {
    GameObject* root = scene().CreateGameObject("Scenery");
    auto plain = MakeMaterial("Standard", Color(0.5f, 0.5f, 0.5f, 1));
    auto lone = MakeMaterial("Unlit/Color", Color::white());
    auto add = [&](Vector3 at, std::shared_ptr<Material> m) {
        GameObject* go = MakeMesh("Piece", MeshGenerator::Box(), at, std::move(m));
        go->transform()->SetParent(root->transform());
        return go;
    };
    add({0, 0, 0}, plain);
    add({5, 0, 0}, plain);
    for (float x : {300.0f, 305.0f}) add({x, 0, 0}, plain);  // another cell
    for (float x : {10.0f, 11.0f}) add({x, 0, 0}, plain)->layer = 4;
    for (float x : {12.0f, 13.0f}) add({x, 0, 0}, plain)->GetComponent<MeshRenderer>()->castShadows = false;
    add({20, 0, 0}, lone);                     // nothing to merge with
    GameObject* odd = add({22, 0, 0}, plain);  // two materials for one sub-mesh
    odd->GetComponent<MeshRenderer>()->sharedMaterials.push_back(plain);

    StaticBatchSettings settings;
    settings.cellSize = 100;
    EXPECT_EQ(StaticBatching::Combine(*root, settings), 4);
    std::vector<Vector3> centres;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled()) continue;
        if (r->gameObject()->name.rfind("Static Batch", 0) == 0) {
            centres.push_back(r->worldBounds().center);
        } else {
            EXPECT_TRUE(r->gameObject() == odd || r->sharedMaterial() == lone) << "left alone";
        }
    }
    ASSERT_EQ(centres.size(), 4u);
    // The first two boxes share a batch around their middle.
    EXPECT_TRUE(std::any_of(centres.begin(), centres.end(),
                            [](Vector3 c) { return (c - Vector3(2.5f, 0, 0)).magnitude() < 0.01f; }));
}

// A strip 1 km long is cut into the four 250 m cells it crosses, every triangle kept once; small
// props batch apart from big ones and are left out by a camera farther off than their size class
// allows, while the big ones still draw.
TEST_F(RenderTest, StaticBatchCutsLongPiecesAndDropsSmallPropsFarAway) {
    GameObject* root = scene().CreateGameObject("Scenery");
    auto plain = MakeMaterial("Standard", Color(0.5f, 0.5f, 0.5f, 1));
    auto strip = MeshGenerator::Plane(4, 1000, 1, 40);
    const size_t stripTriangles = strip->GetTriangles(0).size() / 3;
    GameObject* road = MakeMesh("Strip", strip, {10, 0, 0}, plain);
    road->transform()->SetParent(root->transform());
    EXPECT_EQ(StaticBatching::Combine(*root), 4);
    size_t triangles = 0;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled()) continue;
        ASSERT_NE(r->gameObject(), road) << "the strip itself is switched off";
        triangles += r->GetComponent<MeshFilter>()->sharedMesh->GetTriangles(0).size() / 3;
        EXPECT_LE(r->worldBounds().size().z, 250 + 25.01f) << "a part no longer than a cell and a segment";
        EXPECT_EQ(r->cullDistance, 0) << "a big piece is drawn at any distance";
    }
    EXPECT_EQ(triangles, stripTriangles);

    root->SetActive(false);
    GameObject* props = scene().CreateGameObject("Props");
    auto add = [&](Vector3 at, Vector3 scale) {
        GameObject* go = MakeMesh("Prop", MeshGenerator::Box(), at, plain);
        go->transform()->SetParent(props->transform());
        go->transform()->SetLocalScale(scale);
    };
    add({100, 0, 100}, {1, 1, 1});
    add({102, 0, 100}, {1, 1, 1});
    add({130, 0, 100}, {20, 20, 20});
    add({160, 0, 100}, {20, 20, 20});
    StaticBatchSettings settings;
    settings.sizeClasses = {{2, 250}};
    EXPECT_EQ(StaticBatching::Combine(*props, settings), 2) << "the small pair and the big pair";
    QualitySettings::SetQualityLevel(0);
    Camera* cam = MakeCamera({130, 1, -200});
    Draw();
    EXPECT_EQ(service_->stats().drawCalls, 1) << "300 m off, only the big boxes";
    cam->transform()->SetPosition({130, 1, -100});
    Draw();
    EXPECT_EQ(service_->stats().drawCalls, 2) << "200 m off, the small ones too";
    cam->cullDistanceScale = 0.5f;
    Draw();
    EXPECT_EQ(service_->stats().drawCalls, 1) << "a camera that halves the cull distances leaves them out";
}

}  // namespace render_test
