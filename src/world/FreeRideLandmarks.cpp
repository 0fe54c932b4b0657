/*
 * Builds the scenery from plain boxes, one function and one root object for each kind of place,
 * all sharing a single set of materials. Positions come from the map, and sizes and offsets given
 * here are fitted to its areas. Paving and most structures are solid and carry a tag, while
 * painted lines, canopies, signs over head height and the water have no collider. Several places
 * add their offsets along world axes, which matches the map as long as those areas keep a heading
 * of 0.
 */
#include "world/FreeRideLandmarks.h"

#include <cmath>

#include "world/WorldBlocks.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace world {

namespace {

// Paved ground lies as high as the roads (4 cm proud of the grass), so it is one surface with them.
constexpr float kPaveY = -0.46f;

// Made once for each build and handed to every function below, so blocks of one colour share a
// material instead of each creating its own.
struct Paint {
    std::shared_ptr<engine::Material> asphalt = Lit(Color{0.22f, 0.22f, 0.24f, 1});
    std::shared_ptr<engine::Material> concrete = Lit(Color{0.55f, 0.55f, 0.53f, 1});
    std::shared_ptr<engine::Material> white = Lit(Color{0.92f, 0.92f, 0.9f, 1});
    std::shared_ptr<engine::Material> yellow = Lit(Color{0.95f, 0.78f, 0.1f, 1});
    std::shared_ptr<engine::Material> red = Lit(Color{0.8f, 0.15f, 0.12f, 1});
    std::shared_ptr<engine::Material> steel = Lit(Color{0.45f, 0.48f, 0.52f, 1});
    std::shared_ptr<engine::Material> brick = Lit(Color{0.62f, 0.38f, 0.28f, 1});
    std::shared_ptr<engine::Material> glass = Lit(Color{0.3f, 0.42f, 0.5f, 1});
    std::shared_ptr<engine::Material> gravel = Lit(Color{0.58f, 0.52f, 0.42f, 1});
    std::shared_ptr<engine::Material> rock = Lit(Color{0.48f, 0.46f, 0.44f, 1});
    std::shared_ptr<engine::Material> water = Lit(Color{0.12f, 0.32f, 0.52f, 1});
};

// A flat paved area over the ground, tagged as road.
GameObject* Pave(engine::Scene& scene, const std::string& name, Transform* parent, const MapArea& a,
                 const std::shared_ptr<engine::Material>& m) {
    // The block is 1 m thick and centred at y = -0.46, so its top is at 0.04. The area's own
    // height is ignored, since that is meant for trigger volumes.
    return Block(scene, name, parent, a.centre + Vector3(0, kPaveY, 0), {a.size.x, 1, a.size.z}, m, true,
                 "Road", a.heading);
}

// A painted line: no collider, a hair above the paving.
void Line(engine::Scene& scene, Transform* parent, Vector3 at, Vector3 size,
          const std::shared_ptr<engine::Material>& m) {
    // 2 cm thick and centred at 0.05, so it rests on paving whose top is at 0.04. The y of the
    // given size is not used.
    Block(scene, "Line", parent, at + Vector3(0, 0.05f, 0), {size.x, 0.02f, size.z}, m, false);
}

// Lays one box between each pair of neighbouring points. No piece joins the last point to the
// first, as none of the country lines is closed.
void CountryRoads(engine::Scene& scene, const Paint& p) {
    GameObject* roads = scene.CreateGameObject("CountryRoads");
    // Counts across all the lines, so every piece gets its own name.
    int n = 0;
    for (const FreeRideMap::RoadLine& line : FreeRideMap::RoadLines()) {
        if (!line.country) continue;
        // Adding 1 to i, rather than taking 1 from the unsigned size, keeps an empty line from
        // wrapping round to a huge count.
        for (size_t i = 0; i + 1 < line.points.size(); ++i) {
            const Vector3 a = line.points[i], b = line.points[i + 1];
            const Vector3 d = b - a;
            const float length = d.magnitude();
            // x comes first because headings are measured from north (+z) towards east (+x). From
            // (400, 0, 0) to (370, 0, 160) the difference is (-30, 160), which gives about -10.6
            // degrees and a length of about 162.8 m.
            const float heading = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
            // Each piece runs half a width past its ends so the bends have no gaps.
            Block(scene, "CountryRoad" + std::to_string(n++), roads->transform(),
                  (a + b) * 0.5f + Vector3(0, kPaveY, 0), {line.width, 1, length + line.width}, p.asphalt,
                  true, "Road", heading);
        }
    }
}

// Only the scenery of each gate is made here; the sensor lends its position and heading but no
// trigger is created.
void TollGates(engine::Scene& scene, const FreeRideMap& map, const Paint& p) {
    GameObject* gates = scene.CreateGameObject("TollGates");
    int n = 0;
    for (const MapTollGate& gate : map.tollGates) {
        GameObject* g = scene.CreateGameObject("TollGate" + std::to_string(n++), gates->transform());
        g->transform()->SetPosition(gate.sensor.centre);
        g->transform()->SetRotation(engine::Quaternion::Euler(0, gate.sensor.heading, 0));
        // In the gate's own frame the road runs along z and x crosses it.
        const float half = FreeRideMap::kHighwayWidth / 2;
        // With half the road at 8 m, the booths are centred 10.5 m out, which agrees with the
        // booth points in the map (810.5 and 789.5 around a road at 800). The pillars' inner faces
        // are at 8.7 m, clear of the lanes.
        for (float side : {-1.0f, 1.0f}) {
            Block(scene, "Booth", g->transform(), {side * (half + 2.5f), 1.5f, 0}, {2.4f, 3, 3.5f}, p.white,
                  true, "Wall");
            Block(scene, "Pillar", g->transform(), {side * (half + 1), 3, 0}, {0.6f, 6, 0.6f}, p.steel, true,
                  "Wall");
        }
        // The underside is at 6 m, level with the pillar tops, and the 22 m width reaches past the
        // pillars on both sides.
        Block(scene, "Canopy", g->transform(), {0, 6.3f, 0}, {2 * half + 6, 0.6f, 5}, p.red, false);
        Line(scene, g->transform(), {0, 0, 0}, {2 * half, 0, 0.6f}, p.yellow);
    }
}

void FuelStation(engine::Scene& scene, const FreeRideMap& map, const Paint& p) {
    GameObject* station = scene.CreateGameObject("FuelStation");
    Pave(scene, "Forecourt", station->transform(), map.fuelForecourt, p.concrete);
    const Vector3 c = map.fuelForecourt.centre;
    // The posts stand 3.2 m either side of the pump, inside the 7 m painted island, and their tops
    // at 5.5 m meet the underside of the canopy.
    for (const Vector3& island : map.fuelPumpIslands) {
        Line(scene, station->transform(), island, {1.6f, 0, 7}, p.white);
        Block(scene, "Pump", station->transform(), island + Vector3(0, 0.9f, 0), {0.8f, 1.8f, 1.2f}, p.red,
              true, "Wall");
        for (float end : {-3.2f, 3.2f})
            Block(scene, "CanopyPost", station->transform(), island + Vector3(0, 2.75f, end),
                  {0.4f, 5.5f, 0.4f}, p.white, true, "Wall");
    }
    Block(scene, "Canopy", station->transform(), map.fuelPumps.centre + Vector3(0, 5.8f, 0), {16, 0.6f, 30},
          p.white, false);
    // On the west side of the forecourt, away from the highway, which meets the forecourt's east
    // edge at x = 792.
    Block(scene, "Shop", station->transform(), {c.x - 15, 2.5f, c.z}, {9, 5, 20}, p.glass, true, "Wall");
    Block(scene, "SignPole", station->transform(), {c.x + 18, 4, c.z + 20}, {0.4f, 8, 0.4f}, p.steel, true,
          "Wall");
    Block(scene, "Sign", station->transform(), {c.x + 18, 8.5f, c.z + 20}, {0.3f, 2.4f, 3}, p.yellow, false);
}

void Harbour(engine::Scene& scene, const FreeRideMap& map, const Paint& p) {
    GameObject* harbour = scene.CreateGameObject("Harbour");
    Transform* t = harbour->transform();
    Pave(scene, "Quay", t, map.harbourQuay, p.concrete);
    const float h = FreeRideMap::kHalfSize, water = FreeRideMap::kWaterLine;
    // The quay's west edge, x = 190. The water fills the ground from there to the world's east
    // wall at 1000, and from the south wall at z = -1000 up to the quay edge at -940.
    const float west = map.harbourQuay.centre.x - map.harbourQuay.size.x / 2;
    // The water lies over the grass; a kerb along the quay and its west side keeps cars out of it.
    Block(scene, "Water", t, {(west + h) / 2, 0.03f, (water - h) / 2}, {h - west, 0.02f, water + h}, p.water,
          false);
    // Runs on to the east wall, well past the quay's end at x = 710, so the water cannot be
    // reached from the grass beyond the quay either.
    Block(scene, "QuayEdge", t, {(west + h) / 2, 0.5f, water}, {h - west, 1, 1}, p.yellow, true, "Wall");
    Block(scene, "BasinSide", t, {west, 0.5f, (water - h) / 2}, {1, 1, water + h}, p.yellow, true, "Wall");
    // Car park: two rows of bays.
    const MapArea& park = map.harbourParking;
    // 21 lines mark out 20 bays, hence the <=. Across the 100 m park they are 5 m apart, from x =
    // 400 to x = 500.
    for (int i = 0; i <= 20; ++i) {
        const float x = park.centre.x - park.size.x / 2 + static_cast<float>(i) * park.size.x / 20;
        // Each row is centred a quarter of the depth from the middle. The lines are 17 m long, 8 m
        // short of half the depth, which leaves an 8 m aisle between the rows.
        for (float row : {-1.0f, 1.0f})
            Line(scene, t, {x, 0, park.centre.z + row * park.size.z / 4}, {0.15f, 0, park.size.z / 2 - 8},
                 p.white);
    }
    // Containers in stacks, and the crane over them.
    const MapArea& yard = map.containerYard;
    const Color tints[4] = {
        {0.75f, 0.2f, 0.15f, 1}, {0.15f, 0.4f, 0.7f, 1}, {0.2f, 0.55f, 0.3f, 1}, {0.85f, 0.55f, 0.1f, 1}};
    int n = 0;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            // Columns are 16 m apart and containers 12 m long, leaving 4 m gaps; the rows, also 16
            // m apart, leave lanes of 13.5 m.
            const float x = yard.centre.x - 40 + static_cast<float>(col) * 16;
            const float z = yard.centre.z - 24 + static_cast<float>(row) * 16;
            // One to three containers high, drawn as a single box of 2.6 m per level. Its centre
            // rises 1.3 m per level to keep the base on the ground: row 1, column 2 gives a stack
            // of 3, 7.8 m high and centred at 3.9.
            const int stack = 1 + (row * 3 + col) % 3;
            Block(scene, "Containers" + std::to_string(n++), t, {x, 1.3f * static_cast<float>(stack), z},
                  {12, 2.6f * static_cast<float>(stack), 2.5f}, Lit(tints[(row + col) % 4]), true, "Wall");
        }
    // The legs stand 6 m inland of the water line at x = 565 and 675, outside the stacks, which
    // span 574 to 666.
    for (float side : {-1.0f, 1.0f})
        Block(scene, "CraneLeg", t, {yard.centre.x + side * 55, 12, water + 6}, {1.5f, 24, 1.5f}, p.yellow,
              true, "Wall");
    Block(scene, "CraneBeam", t, {yard.centre.x, 24.5f, water + 6}, {112, 1.5f, 2}, p.yellow, false);
    // The lorry park: a painted box where the trailer waits.
    const MapArea& lorry = map.trailerParking;
    const Vector3 at = map.trailerStart.position;
    for (float side : {-1.0f, 1.0f}) Line(scene, t, at + Vector3(side * 2, 0, 0), {0.2f, 0, 14}, p.yellow);
    // Closes the painted box at its south end, behind the trailer. The north end stays open
    // because the car backs in from there.
    Line(scene, t, at + Vector3(0, 0, -7), {4.2f, 0, 0.2f}, p.yellow);
    Block(scene, "LorryParkSign", t, {lorry.centre.x - lorry.size.x / 2 + 2, 2, lorry.centre.z}, {0.3f, 4, 4},
          p.white, true, "Wall");
}

void Quarry(engine::Scene& scene, const FreeRideMap& map, const Paint& p) {
    GameObject* quarry = scene.CreateGameObject("Quarry");
    const MapArea& a = map.cargoPickup;
    // Laid directly rather than with Pave, which would tag it as road; its top is at the same
    // height as the paving.
    Block(scene, "Gravel", quarry->transform(), a.centre + Vector3(0, kPaveY, 0), {a.size.x, 1, a.size.z},
          p.gravel, true, "Terrain");
    // The rock face behind the loading place.
    Block(scene, "Face", quarry->transform(), a.centre + Vector3(a.size.x / 2 + 4, 6, 0),
          {8, 12, a.size.z + 10}, p.rock, true, "Wall");
    // The hopper and the heap stand towards the rock face, leaving the western part of the gravel
    // free for vehicles.
    Block(scene, "Hopper", quarry->transform(), a.centre + Vector3(18, 3, 18), {6, 6, 6}, p.steel, true,
          "Wall");
    Block(scene, "Heap", quarry->transform(), a.centre + Vector3(18, 1.5f, -18), {10, 3, 8}, p.rock, true,
          "Wall");
}

void BuildingSite(engine::Scene& scene, const FreeRideMap& map, const Paint& p) {
    GameObject* site = scene.CreateGameObject("BuildingSite");
    const MapArea& a = map.cargoDrop;
    Pave(scene, "Slab", site->transform(), a, p.concrete);
    // The bay: low walls on three sides, open to the north.
    const float hx = a.size.x / 2, hz = a.size.z / 2;
    // The walls are centred on the slab's edges, so resizing the cargo area moves them with it.
    Block(scene, "BayWest", site->transform(), a.centre + Vector3(-hx, 0.6f, 0), {0.6f, 1.2f, a.size.z},
          p.brick, true, "Wall");
    Block(scene, "BayEast", site->transform(), a.centre + Vector3(hx, 0.6f, 0), {0.6f, 1.2f, a.size.z},
          p.brick, true, "Wall");
    Block(scene, "BaySouth", site->transform(), a.centre + Vector3(0, 0.6f, -hz), {a.size.x, 1.2f, 0.6f},
          p.brick, true, "Wall");
    // Stands beyond the south wall, so it does not block the open side.
    Block(scene, "Frame", site->transform(), a.centre + Vector3(0, 7, -hz - 10), {20, 14, 8}, p.steel, true,
          "Wall");
}

void Depot(engine::Scene& scene, const FreeRideMap& map, const Paint& p) {
    GameObject* depot = scene.CreateGameObject("Depot");
    const MapArea& a = map.trailerDestination;
    Pave(scene, "Yard", depot->transform(), a, p.concrete);
    // Half the yard's depth plus half the warehouse's own 20 m puts its front wall exactly on the
    // yard's north edge, z = 548.
    Block(scene, "Warehouse", depot->transform(), a.centre + Vector3(0, 5, a.size.z / 2 + 10),
          {a.size.x, 10, 20}, p.steel, true, "Wall");
    // Four lines make three bays, each 10 m wide, ending 10 m short of the warehouse.
    for (int i = 0; i < 4; ++i)
        Line(scene, depot->transform(), a.centre + Vector3(-15 + static_cast<float>(i) * 10, 0, 10),
             {0.2f, 0, 16}, p.white);
}

void Garage(engine::Scene& scene, const FreeRideMap& map, const Paint& p) {
    GameObject* garage = scene.CreateGameObject("Garage");
    const MapArea& a = map.garageForecourt;
    Pave(scene, "Forecourt", garage->transform(), a, p.concrete);
    // The middle of the workshop, whose front wall lies on the forecourt's north edge: 17 + 11 +
    // 10 gives z = 38, and the front is at 28.
    const Vector3 back = a.centre + Vector3(0, 0, a.size.z / 2 + 10);
    Block(scene, "Workshop", garage->transform(), back + Vector3(0, 4, 0), {a.size.x, 8, 20}, p.brick, true,
          "Wall");
    // 0.1 m thick and centred 0.05 m in front of the wall, so its back touches the wall and the
    // door shows.
    Block(scene, "Door", garage->transform(), {back.x, 2.5f, back.z - 10.05f}, {10, 5, 0.1f}, p.steel, false);
    // Set 0.1 m behind the sign's position, half the board's thickness, so that its front face
    // lies exactly at that position, z = 27.8, and its back meets the workshop wall at 28.
    Block(scene, "SignBoard", garage->transform(), map.garageSign.position + Vector3(0, 0, 0.1f),
          {14, 2, 0.2f}, p.white, false);
}

}  // namespace

// Each call creates a new set of objects without looking for earlier ones, so a scene should call
// it once.
void BuildFreeRideLandmarks(engine::Scene& scene, const FreeRideMap& map) {
    const Paint p;
    CountryRoads(scene, p);
    TollGates(scene, map, p);
    FuelStation(scene, map, p);
    Harbour(scene, map, p);
    Quarry(scene, map, p);
    BuildingSite(scene, map, p);
    Depot(scene, map, p);
    Garage(scene, map, p);
}

}  // namespace world
