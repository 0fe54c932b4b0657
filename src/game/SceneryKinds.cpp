/*
 * Places the buildings and props that give a harbour or country track its look, and says how many
 * trees each kind of scenery wants. AddSceneryOfKind seeds one random generator from the track and
 * hands it to the builder for that kind, which asks SpotsBesideRoad for free places and puts boxes
 * and cylinders on them. The generator is shared by reference through the whole build, so changing
 * the number of draws in one step moves what is placed after it.
 */
#include "game/SceneryKinds.h"

#include <cmath>

#include "game/SceneryProps.h"
#include "platform/render/MeshGenerator.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Spots beside the road, outside its barriers, clear of every other part of the road by `clear`
// metres: `count` of them at most, at `out` metres (plus up to `spread`) from the centre line.
struct SideSpot {
    Vector3 position;  // on the ground
    Quaternion facingRoad;
};

// Picks random road samples and steps sideways from them, keeping the places that pass every test.
// It gives up after 12 tries per wanted spot (840 for 70), so a cramped track yields fewer spots,
// possibly none. The curve must have samples. Choose out at or above clear, or the stretch of road
// a spot was measured from can itself rule the spot out.
std::vector<SideSpot> SpotsBesideRoad(const TrackCurve& curve, const TrackNearest& nearest,
                                      const TrackTerrain& terrain, Placement& rng, int count, float out,
                                      float spread, float clear) {
    std::vector<SideSpot> spots;
    const auto& samples = curve.samples();
    const auto& d = *terrain.data;
    for (int attempt = 0; attempt < count * 12 && static_cast<int>(spots.size()) < count; ++attempt) {
        // The modulo keeps the index in range if the product rounds up to the sample count.
        const TrackSample& s = samples[static_cast<size_t>(rng.Next() * samples.size()) % samples.size()];
        float side = rng.Next() < 0.5f ? -1.0f : 1.0f;
        Vector3 p = s.position + s.right * (side * (out + rng.Range(0, spread)));
        // A 10 metre margin inside the terrain's border, so the ground lookup below stays on the
        // terrain.
        if (p.x < terrain.corner.x + 10 || p.z < terrain.corner.z + 10 ||
            p.x > terrain.corner.x + d.size().x - 10 || p.z > terrain.corner.z + d.size().z - 10)
            continue;
        // The search reaches a metre past the limit, and a negative sample counts as no road
        // nearby. This catches other parts of the lap that the sideways step may have landed on.
        NearestOnTrack n = nearest.Find(p.x, p.z, clear + 1);
        if (n.sample >= 0 && n.distance < clear) continue;
        bool crowded = false;
        // The same clearance also spaces the spots from one another, centre to centre.
        for (const SideSpot& o : spots) crowded = crowded || (o.position - p).sqrMagnitude() < clear * clear;
        if (crowded) continue;
        p.y = GroundAt(terrain, p.x, p.z);
        // Undoes the side step's direction, so local +z points at the road. Height is dropped
        // below to keep props upright on banked road.
        Vector3 toRoad = s.right * -side;
        spots.push_back({p, Quaternion::LookRotation(Vector3(toRoad.x, 0, toRoad.z))});
    }
    return spots;
}

void AddHarbour(engine::Scene& scene, GameObject* root, const TrackDescription& track,
                const TrackCurve& curve, const TrackNearest& nearest, const TrackTerrain& terrain,
                Placement& rng) {
    auto box = engine::MeshGenerator::Box(Vector3::one());
    std::shared_ptr<engine::Material> walls[] = {
        PlainMaterial(Color(0.72f, 0.62f, 0.50f, 1)), PlainMaterial(Color(0.55f, 0.58f, 0.62f, 1)),
        PlainMaterial(Color(0.62f, 0.36f, 0.28f, 1)), PlainMaterial(Color(0.80f, 0.78f, 0.70f, 1))};
    auto roof = PlainMaterial(Color(0.25f, 0.27f, 0.30f, 1));
    auto windows = PlainMaterial(Color(0.15f, 0.22f, 0.32f, 1));
    // Props are measured from here: a 12 metre road with 6 metres of run-off gives 6 + 6 + 2 = 14,
    // so building centres start 26 metres from the centre line.
    const float edge = track.roadWidth / 2 + track.runOff + 2;

    // Warehouses and offices close behind the walls: the street between them.
    int n = 0;
    for (const SideSpot& s : SpotsBesideRoad(curve, nearest, terrain, rng, 70, edge + 12, 10, 24)) {
        // The height also sets the window rows, which start at 3 and stay below h - 2: a height of
        // 8 gets one row, a height of 23 gets five (3, 7, 11, 15 and 19).
        float w = rng.Range(16, 28), depth = rng.Range(14, 20), h = rng.Range(8, 24);
        GameObject* b = scene.CreateGameObject("Building", root->transform());
        b->transform()->SetPositionAndRotation(s.position, s.facingRoad);
        // The walls start half a metre below the ground point, which hides gaps on uneven ground,
        // and end at h - 0.5. The roof slab spans h - 0.6 to h, so the two overlap.
        Prop(scene, "Walls", b->transform(), box, walls[n % 4], s.position + Vector3(0, h / 2 - 0.5f, 0),
             s.facingRoad, Vector3(w, h, depth));
        Prop(scene, "Roof", b->transform(), box, roof, s.position + Vector3(0, h - 0.3f, 0), s.facingRoad,
             Vector3(w + 0.6f, 0.6f, depth + 0.6f));
        // Rows of windows on the face towards the road.
        for (float level = 3; level < h - 2; level += 4)
            Prop(scene, "Windows", b->transform(), box, windows,
                 s.position + s.facingRoad * Vector3(0, level, depth / 2 + 0.05f), s.facingRoad,
                 Vector3(w * 0.8f, 1.4f, 0.1f));
        ++n;
    }

    // Container stacks further out, in the yard colours.
    std::shared_ptr<engine::Material> paint[] = {
        PlainMaterial(Color(0.75f, 0.15f, 0.12f, 1)), PlainMaterial(Color(0.10f, 0.35f, 0.70f, 1)),
        PlainMaterial(Color(0.15f, 0.55f, 0.25f, 1)), PlainMaterial(Color(0.90f, 0.60f, 0.10f, 1))};
    int c = 0;
    for (const SideSpot& s : SpotsBesideRoad(curve, nearest, terrain, rng, 16, edge + 45, 40, 30)) {
        GameObject* yard = scene.CreateGameObject("Containers", root->transform());
        // Three columns 2.7 metres apart leave 0.2 metres between containers 2.5 wide. The stack
        // heights rotate with c: 1, 2, 3 for the first yard, then 2, 3, 1, then 3, 1, 2, so each
        // yard holds six.
        for (int col = 0; col < 3; ++col)
            for (int level = 0; level < 1 + (col + c) % 3; ++level)
                Prop(scene, "Container", yard->transform(), box, paint[(c + col + level) % 4],
                     s.position + s.facingRoad * Vector3((col - 1) * 2.7f, 1.3f + level * 2.6f, 0),
                     s.facingRoad, Vector3(2.5f, 2.6f, 12));
        ++c;
    }

    // Dockside cranes, tall enough to read from anywhere on the lap.
    auto steel = PlainMaterial(Color(0.85f, 0.55f, 0.10f, 1));
    // The legs end at 30 metres, where the boom's underside rests. The boom is 46 long and centred
    // 10 forward, so it reaches 33 metres towards the road and 13 behind.
    for (const SideSpot& s : SpotsBesideRoad(curve, nearest, terrain, rng, 4, edge + 90, 40, 60)) {
        GameObject* crane = scene.CreateGameObject("Crane", root->transform());
        for (float x : {-5.0f, 5.0f})
            for (float z : {-4.0f, 4.0f})
                Prop(scene, "Leg", crane->transform(), box, steel,
                     s.position + s.facingRoad * Vector3(x, 15, z), s.facingRoad, Vector3(1, 30, 1));
        Prop(scene, "Boom", crane->transform(), box, steel, s.position + s.facingRoad * Vector3(0, 31, 10),
             s.facingRoad, Vector3(2, 2, 46));
    }

    // Bollards along the kerb side of the walls on the start straight.
    auto iron = PlainMaterial(Color(0.12f, 0.12f, 0.13f, 1));
    auto bollard = engine::MeshGenerator::Cylinder(0.3f, 1.0f, 10);
    // Distances below zero lie before the start of the curve, so Evaluate has to accept them. Both
    // ends are included: 17 steps, 34 bollards.
    for (float d = -80; d <= 80; d += 10) {
        TrackSample at = curve.Evaluate(d);
        for (float side : {-1.0f, 1.0f})
            Prop(scene, "Bollard", root->transform(), bollard, iron,
                 at.position + at.right * (side * (track.roadWidth / 2 + track.runOff + 1.2f)) +
                     Vector3(0, 0.5f, 0));
    }
}

void AddCountry(engine::Scene& scene, GameObject* root, const TrackDescription& track,
                const TrackCurve& curve, const TrackNearest& nearest, const TrackTerrain& terrain,
                Placement& rng) {
    auto box = engine::MeshGenerator::Box(Vector3::one());
    auto whitewash = PlainMaterial(Color(0.92f, 0.90f, 0.84f, 1));
    auto barnRed = PlainMaterial(Color(0.62f, 0.16f, 0.12f, 1));
    auto tiles = PlainMaterial(Color(0.45f, 0.22f, 0.16f, 1));
    const float edge = track.roadWidth / 2 + track.runOff + 2;

    // Farmhouses and barns with pitched roofs, set back from the road.
    int n = 0;
    for (const SideSpot& s : SpotsBesideRoad(curve, nearest, terrain, rng, 14, edge + 30, 60, 40)) {
        // Alternates the two kinds, beginning with a farmhouse.
        bool barn = n % 2 == 1;
        float w = barn ? 18 : 12, depth = barn ? 12 : 9, h = barn ? 7 : 5;
        GameObject* f = scene.CreateGameObject(barn ? "Barn" : "Farmhouse", root->transform());
        f->transform()->SetPositionAndRotation(s.position, s.facingRoad);
        Prop(scene, "Walls", f->transform(), box, barn ? barnRed : whitewash,
             s.position + Vector3(0, h / 2 - 0.3f, 0), s.facingRoad, Vector3(w, h, depth));
        // Two roof slopes meeting over the middle.
        for (float side : {-1.0f, 1.0f}) {
            // The side flips both tilt and offset, so the slabs mirror each other. For a barn 12
            // deep, each slab is 7.44 long and covers about 6.1 metres when tilted by 35 degrees;
            // centred 3.12 out, it runs from the middle to just past the wall at 6.
            Quaternion slope = s.facingRoad * Quaternion::Euler(side * 35, 0, 0);
            Prop(scene, "Roof", f->transform(), box, tiles,
                 s.position + s.facingRoad * Vector3(0, h + depth * 0.19f, side * depth * 0.26f), slope,
                 Vector3(w + 0.8f, 0.35f, depth * 0.62f));
        }
        ++n;
    }

    // Round hay bales in the fields.
    auto bale = engine::MeshGenerator::Cylinder(0.8f, 1.2f, 14);
    auto straw = PlainMaterial(Color(0.86f, 0.74f, 0.38f, 1));
    // The quarter turn lays the cylinder on its side, so it is raised by its radius of 0.8 to rest
    // on the ground.
    for (const SideSpot& s : SpotsBesideRoad(curve, nearest, terrain, rng, 40, edge + 15, 70, 12))
        Prop(scene, "Hay Bale", root->transform(), bale, straw, s.position + Vector3(0, 0.8f, 0),
             s.facingRoad * Quaternion::Euler(0, 0, 90));

    // Post-and-rail fences along stretches of the road, just behind the barriers.
    auto wood = PlainMaterial(Color(0.45f, 0.33f, 0.22f, 1));
    const float length = curve.length();
    // Fences are 100 metres long and start at least 120 before the lap's end, so none runs over
    // the start line. Starts are 180 to 320 apart, leaving gaps of 80 to 220. A lap of 180 metres
    // or less gets no fence.
    for (float start = 60; start < length - 120; start += rng.Range(180, 320)) {
        float side = rng.Next() < 0.5f ? -1.0f : 1.0f;
        GameObject* fence = scene.CreateGameObject("Fence", root->transform());
        for (float d = start; d < start + 100; d += 4) {
            TrackSample at = curve.Evaluate(d);
            Vector3 p = at.position + at.right * (side * (edge + 3));
            // A post stands edge + 3 from its own stretch of road, so this drops posts that come
            // too near another part of the lap or the inside of a tight bend, leaving a gap in the
            // fence.
            NearestOnTrack near = nearest.Find(p.x, p.z, edge + 2);
            if (near.sample >= 0 && near.distance < edge + 1) continue;
            p.y = GroundAt(terrain, p.x, p.z);
            Quaternion along = Quaternion::LookRotation(Vector3(at.forward.x, 0, at.forward.z));
            Prop(scene, "Post", fence->transform(), box, wood, p + Vector3(0, 0.6f, 0), along,
                 Vector3(0.15f, 1.2f, 0.15f));
            // Posts are 4 metres apart, so a rail 4 long, centred 2 ahead, reaches from this post
            // to the next.
            Prop(scene, "Rail", fence->transform(), box, wood, p + Vector3(0, 0.95f, 0) + at.forward * 2,
                 along, Vector3(0.08f, 0.12f, 4));
        }
    }
}

}  // namespace

// Names must match exactly; any other, including the empty string, gets 140.
int SceneryTreeCount(const std::string& scenery) {
    if (scenery == "harbour") return 20;
    if (scenery == "country") return 220;
    return 140;
}

void AddSceneryOfKind(const std::string& scenery, engine::Scene& scene, engine::Transform* parent,
                      const TrackDescription& track, const TrackCurve& curve, const TrackNearest& nearest,
                      const TrackTerrain& terrain) {
    // Other kinds leave before the root object is made, so the scene gains no empty group.
    if (scenery != "harbour" && scenery != "country") return;
    GameObject* root = scene.CreateGameObject(scenery == "harbour" ? "Harbour" : "Farmland", parent);
    // The unsigned product wraps on overflow, which is well defined, and the added 7 gives seed 0
    // a non-zero start.
    Placement rng{static_cast<uint32_t>(track.seed) * 2246822519u + 7};
    if (scenery == "harbour")
        AddHarbour(scene, root, track, curve, nearest, terrain, rng);
    else
        AddCountry(scene, root, track, curve, nearest, terrain, rng);
}

}  // namespace game
