#include "vehicle/BikeModel.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "vehicle/VehicleParts.h"

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Matrix4x4;
using engine::MeshBuilder;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using vehicle_parts::Blob;
using vehicle_parts::Box;
using vehicle_parts::Drum;
using vehicle_parts::kAlongX;
using vehicle_parts::kAlongZ;
using vehicle_parts::Lit;
using vehicle_parts::Pair;
using vehicle_parts::Ring;

namespace {

Color32 C(float r, float g, float b) {
    return Color32::From(Color{r, g, b, 1});
}
Color32 C(Color c) {
    return C(c.r, c.g, c.b);
}

const Color32 kRubber = C(0.06f, 0.06f, 0.065f);
const Color32 kBlack = C(0.09f, 0.09f, 0.1f);
const Color32 kDarkGrey = C(0.22f, 0.22f, 0.24f);
const Color32 kAlloy = C(0.66f, 0.67f, 0.7f);
const Color32 kSteel = C(0.8f, 0.8f, 0.82f);
const Color32 kDisc = C(0.55f, 0.55f, 0.58f);
const Color32 kChrome = C(0.88f, 0.88f, 0.9f);
const Color32 kGlass = C(0.18f, 0.22f, 0.26f);
const Color32 kLamp = C(1.0f, 0.97f, 0.85f);
const Color32 kTailLamp = C(0.45f, 0.03f, 0.03f);
const Color32 kSeat = C(0.1f, 0.09f, 0.09f);
const Color32 kWhite = C(0.92f, 0.92f, 0.9f);

struct WheelShape {
    float radius;    // outer, m
    float width;     // tread, m
    float sidewall;  // tyre height from the rim, m
    Color32 rim;
    int spokes;  // 0 for wire spokes
    bool knobbly;
    float disc;  // brake disc radius, 0 for none
    bool twinDiscs;
    bool sprocket;  // rear: the chain's sprocket on the left
};

// One wheel about the x axis: tyre with a rounded profile, rim, hub, spokes, discs.
std::shared_ptr<engine::Mesh> WheelMesh(const WheelShape& w, const std::string& name, bool coarse) {
    MeshBuilder b;
    if (coarse) vehicle_parts::SetCoarse(b);
    const float R = w.radius, r = R - w.sidewall, hw = w.width / 2;
    // From far off the tyre's section needs only its shoulders.
    const std::vector<Vector2> coarseSection = {
        {-hw * 0.8f, r},         {-hw, r + w.sidewall * 0.5f}, {-hw * 0.7f, R - 0.012f},
        {hw * 0.7f, R - 0.012f}, {hw, r + w.sidewall * 0.5f},  {hw * 0.8f, r}};
    b.AddLathe(coarse ? coarseSection : vehicle_parts::TyreSection(R, w.width, w.sidewall), 18,
               Matrix4x4::identity(), kRubber);
    if (w.knobbly && !coarse) {
        // Blocks round the tread, staggered left and right.
        for (int i = 0; i < 20; ++i) {
            float a = 2 * engine::Mathf::PI * static_cast<float>(i) / 20;
            float x = (i % 2 ? 1.0f : -1.0f) * hw * 0.45f;
            Vector3 p(x, (R - 0.004f) * std::cos(a), (R - 0.004f) * std::sin(a));
            Box(b, p, {hw * 0.8f, 0.022f, 0.03f}, kRubber,
                Quaternion::Euler(-a * 180 / engine::Mathf::PI + 90, 0, 0));
        }
    }
    // The rim: a band inside the tyre, open towards the hub.
    float rw = hw * 0.8f;
    b.AddLathe({{rw, r}, {rw, r - 0.02f}, {-rw, r - 0.02f}, {-rw, r}}, 18, Matrix4x4::identity(), w.rim);
    Drum(b, {}, 0.045f, w.width * 0.9f, kAlloy, kAlongX);
    if (w.spokes > 0) {
        // Cast spokes, each split in two towards the rim.
        for (int i = 0; i < w.spokes; ++i) {
            float a = 2 * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(w.spokes);
            for (float split : {-0.09f, 0.09f}) {
                Vector3 hub(0, 0.045f * std::cos(a), 0.045f * std::sin(a));
                Vector3 out(0, (r - 0.02f) * std::cos(a + split), (r - 0.02f) * std::sin(a + split));
                Vector3 d = out - hub;
                Box(b, (hub + out) * 0.5f, {0.018f, d.magnitude(), 0.014f}, w.rim,
                    Quaternion::FromToRotation(Vector3::up(), d.normalized()));
            }
        }
    } else {
        // Wire spokes laced from both hub flanges, crossing on the way to the rim.
        for (int i = 0; i < 18; ++i) {
            float a = 2 * engine::Mathf::PI * static_cast<float>(i) / 18;
            float side = i % 2 ? 1.0f : -1.0f;
            Vector3 hub(side * hw * 0.5f, 0.045f * std::cos(a), 0.045f * std::sin(a));
            float b2 = a + side * 0.35f;
            Vector3 out(side * hw * 0.2f, (r - 0.02f) * std::cos(b2), (r - 0.02f) * std::sin(b2));
            Vector3 d = out - hub;
            Box(b, (hub + out) * 0.5f, {0.005f, d.magnitude(), 0.005f}, kSteel,
                Quaternion::FromToRotation(Vector3::up(), d.normalized()));
        }
    }
    if (w.disc > 0) {
        Ring(b, hw + 0.015f, w.disc * 0.72f, w.disc, 0.006f, kDisc, 16);
        if (w.twinDiscs) Ring(b, -hw - 0.015f, w.disc * 0.72f, w.disc, 0.006f, kDisc, 16);
    }
    if (w.sprocket) Ring(b, -hw - 0.02f, 0.05f, 0.11f, 0.008f, kDarkGrey, 12);
    return b.Build(name);
}

// Per-style numbers: where things are on the bike, in the chassis' frame.
struct Layout {
    float headY, headZ;  // steering head (top of the fork)
    float seatY, seatZ;  // top of the seat, where the hips rest
    Vector3 grip;        // right grip (the left one mirrors it)
    Vector3 peg;         // right peg
    Vector3 pivot;       // swingarm pivot
    float forkRake;      // degrees the fork leans back
    float forkSpread;    // half the distance between the fork legs
    WheelShape front, rear;
};

Layout LayoutFor(const BikeLookSettings& s) {
    const float R = s.wheelRadius;
    Layout l{};
    switch (s.style) {
        case BikeStyle::Sport:
            l = {0.98f, 0.5f, 0.86f, -0.18f, {0.3f, 0.98f, 0.43f}, {0.17f, 0.38f, -0.2f}, {0, 0.44f, -0.12f},
                 24,    0.1f, {},    {}};
            l.front = {R, 0.12f, 0.075f, C(s.accent), 5, false, 0.155f, true, false};
            l.rear = {R, 0.19f, 0.08f, C(s.accent), 5, false, 0.11f, false, true};
            break;
        case BikeStyle::Street:
            l = {1.0f, 0.5f, 0.84f, -0.2f, {0.37f, 1.06f, 0.4f}, {0.18f, 0.34f, -0.1f}, {0, 0.43f, -0.1f},
                 25,   0.1f, {},    {}};
            l.front = {R, 0.12f, 0.07f, kDarkGrey, 6, false, 0.15f, true, false};
            l.rear = {R, 0.18f, 0.075f, kDarkGrey, 6, false, 0.11f, false, true};
            break;
        case BikeStyle::OffRoad:
            l = {
                1.05f, 0.52f,  0.96f, -0.14f, {0.4f, 1.13f, 0.36f}, {0.17f, 0.4f, -0.02f}, {0, 0.48f, -0.06f},
                27,    0.095f, {},    {}};
            l.front = {R, 0.09f, 0.095f, kAlloy, 0, true, 0.13f, false, false};
            l.rear = {R, 0.12f, 0.1f, kAlloy, 0, true, 0.1f, false, true};
            break;
    }
    return l;
}

// The fixed body: sub-mesh 0 is painted, 1 is trim in vertex colours.
std::shared_ptr<engine::Mesh> BodyMesh(const BikeLookSettings& s, const Layout& l, bool coarse) {
    MeshBuilder b(2);
    if (coarse) vehicle_parts::SetCoarse(b);
    const int paint = 0, trim = 1;
    const Color32 white = C(1, 1, 1), accent = C(s.accent);
    const float Z = s.halfWheelbase;
    // Engine: crankcase, cylinders and the sump, dark with alloy covers.
    Box(b, {0, 0.38f, 0.08f}, {0.3f, 0.24f, 0.42f}, kDarkGrey, {}, trim);
    Drum(b, {0.16f, 0.36f, 0.1f}, 0.09f, 0.03f, kAlloy, kAlongX, trim);
    Drum(b, {-0.16f, 0.36f, 0.02f}, 0.08f, 0.03f, kAlloy, kAlongX, trim);
    Box(b, {0, 0.53f, 0.22f}, {0.26f, 0.2f, 0.18f}, kBlack, Quaternion::Euler(-25, 0, 0), trim);
    // Footpegs and their hangers.
    Pair(l.peg.x, [&](float x) {
        Drum(b, {x, l.peg.y, l.peg.z}, 0.012f, 0.07f, kAlloy, kAlongX, trim);
        Box(b, {x * 0.8f, l.peg.y + 0.03f, l.peg.z - 0.02f}, {0.015f, 0.1f, 0.05f}, kBlack, {}, trim);
    });
    // Seat rests on a subframe from the pivot backwards.
    Pair(0.09f, [&](float x) {
        b.AddTube({x, l.pivot.y + 0.1f, l.pivot.z}, {x, l.seatY - 0.06f, l.seatZ - 0.45f}, 0.014f, 8, kBlack,
                  trim);
    });

    switch (s.style) {
        case BikeStyle::Sport: {
            // Twin aluminium spars from the steering head round the engine to the swingarm pivot.
            Pair(0.13f, [&](float x) {
                Vector3 a(x * 0.6f, l.headY - 0.06f, l.headZ - 0.04f), m(x, 0.72f, 0.12f),
                    p(x, l.pivot.y + 0.06f, l.pivot.z);
                Vector3 d1 = m - a, d2 = p - m;
                Box(b, (a + m) * 0.5f, {0.03f, d1.magnitude(), 0.1f}, kAlloy,
                    Quaternion::FromToRotation(Vector3::up(), d1.normalized()), trim);
                Box(b, (m + p) * 0.5f, {0.03f, d2.magnitude(), 0.1f}, kAlloy,
                    Quaternion::FromToRotation(Vector3::up(), d2.normalized()), trim);
            });
            // Fairing: a nose round the head, sides down over the engine, a belly pan.
            Blob(b, {0, 0.9f, l.headZ + 0.08f}, {0.4f, 0.36f, 0.46f}, white, Quaternion::Euler(-12, 0, 0),
                 paint);
            Pair(0.17f, [&](float x) {
                Box(b, {x, 0.64f, 0.32f}, {0.04f, 0.34f, 0.46f}, white,
                    Quaternion::Euler(-18, 0, x > 0 ? -6.0f : 6.0f), paint);
                Box(b, {x * 1.05f, 0.6f, 0.32f}, {0.03f, 0.05f, 0.36f}, accent, Quaternion::Euler(-18, 0, 0),
                    trim);
            });
            Box(b, {0, 0.3f, 0.15f}, {0.3f, 0.08f, 0.5f}, white, Quaternion::Euler(-5, 0, 0), paint);
            // Windscreen, twin headlights, mirrors on the fairing.
            Box(b, {0, 1.06f, l.headZ + 0.02f}, {0.3f, 0.16f, 0.012f}, kGlass, Quaternion::Euler(-48, 0, 0),
                trim);
            Pair(0.08f, [&](float x) {
                Blob(b, {x, 0.9f, l.headZ + 0.3f}, {0.09f, 0.05f, 0.04f}, kLamp, Quaternion::Euler(-10, 0, 0),
                     trim);
                b.AddTube({x * 1.9f, 0.98f, l.headZ + 0.1f}, {x * 3.1f, 1.04f, l.headZ + 0.08f}, 0.008f, 6,
                          kBlack, trim);
                Box(b, {x * 3.4f, 1.05f, l.headZ + 0.08f}, {0.1f, 0.05f, 0.02f}, kBlack, {}, trim);
            });
            // Tank, seat, a high sharp tail with the tail lamp.
            Blob(b, {0, 0.96f, 0.14f}, {0.34f, 0.22f, 0.5f}, white, Quaternion::Euler(8, 0, 0), paint);
            Box(b, {0, l.seatY - 0.03f, l.seatZ}, {0.26f, 0.06f, 0.34f}, kSeat, Quaternion::Euler(4, 0, 0),
                trim);
            Pair(0.1f, [&](float x) {
                Box(b, {x, 0.86f, -0.5f}, {0.04f, 0.16f, 0.46f}, white, Quaternion::Euler(-14, 0, 0), paint);
            });
            Blob(b, {0, 0.93f, -0.58f}, {0.22f, 0.12f, 0.34f}, white, Quaternion::Euler(-12, 0, 0), paint);
            Box(b, {0, 0.95f, -0.77f}, {0.12f, 0.04f, 0.02f}, kTailLamp, {}, trim);
            // A short can high on the right.
            b.AddTube({0.1f, 0.32f, 0.05f}, {0.14f, 0.5f, -0.35f}, 0.03f, 8, kSteel, trim);
            Drum(b, {0.15f, 0.56f, -0.47f}, 0.055f, 0.3f, kBlack, Quaternion::Euler(-72, 0, 0), trim);
            break;
        }
        case BikeStyle::Street: {
            // A steel trellis: tubes from the head to the pivot, painted in the accent colour.
            for (float x : {0.12f, -0.12f}) {
                Vector3 head(x * 0.4f, l.headY - 0.04f, l.headZ - 0.03f);
                Vector3 top(x, 0.82f, 0.05f), low(x, 0.52f, 0.3f), pivot(x, l.pivot.y + 0.05f, l.pivot.z);
                for (auto [a, c] : {std::pair{head, top}, std::pair{head, low}, std::pair{low, top},
                                    std::pair{top, pivot}, std::pair{low, pivot}})
                    b.AddTube(a, c, 0.016f, 8, accent, trim);
            }
            // A big tank, short seat and tail, an open engine with exposed headers.
            Blob(b, {0, 0.97f, 0.12f}, {0.4f, 0.28f, 0.56f}, white, Quaternion::Euler(6, 0, 0), paint);
            Pair(0.19f, [&](float x) {
                Box(b, {x, 0.86f, 0.26f}, {0.03f, 0.14f, 0.22f}, white, Quaternion::Euler(-20, 0, 0), paint);
            });
            Box(b, {0, l.seatY - 0.03f, l.seatZ - 0.04f}, {0.28f, 0.07f, 0.48f}, kSeat,
                Quaternion::Euler(2, 0, 0), trim);
            Blob(b, {0, 0.86f, -0.58f}, {0.2f, 0.1f, 0.3f}, white, Quaternion::Euler(-10, 0, 0), paint);
            Box(b, {0, 0.86f, -0.74f}, {0.1f, 0.05f, 0.03f}, kTailLamp, {}, trim);
            // Licence plate holder hanging off the tail.
            Box(b, {0, 0.66f, -0.8f}, {0.2f, 0.14f, 0.01f}, kWhite, Quaternion::Euler(-20, 0, 0), trim);
            for (float x : {-0.06f, 0.0f, 0.06f})
                b.AddTube({x, 0.5f, 0.3f}, {x * 1.6f, 0.2f, 0.12f}, 0.02f, 8, kChrome, trim);
            b.AddTube({0.05f, 0.17f, 0.05f}, {0.16f, 0.3f, -0.32f}, 0.028f, 8, kChrome, trim);
            Drum(b, {0.17f, 0.36f, -0.48f}, 0.06f, 0.34f, kSteel, Quaternion::Euler(-65, 0, 0), trim);
            // Radiator in front of the engine.
            Box(b, {0, 0.56f, 0.36f}, {0.34f, 0.26f, 0.04f}, kBlack, Quaternion::Euler(-15, 0, 0), trim);
            break;
        }
        case BikeStyle::OffRoad: {
            // A thin cradle frame, radiator shrouds, a narrow tank, a long flat seat and a high fender.
            for (float x : {0.07f, -0.07f}) {
                Vector3 head(x * 0.3f, l.headY - 0.06f, l.headZ - 0.04f);
                Vector3 down(x, 0.2f, 0.22f), under(x, 0.18f, -0.08f), pivot(x, l.pivot.y, l.pivot.z);
                b.AddTube(head, down, 0.018f, 8, kDarkGrey, trim);
                b.AddTube(down, under, 0.018f, 8, kDarkGrey, trim);
                b.AddTube(under, pivot, 0.018f, 8, kDarkGrey, trim);
                b.AddTube(head, {x * 1.4f, 0.82f, -0.05f}, 0.018f, 8, kDarkGrey, trim);
            }
            Blob(b, {0, 0.98f, 0.16f}, {0.26f, 0.2f, 0.42f}, white, Quaternion::Euler(12, 0, 0), paint);
            Pair(0.15f, [&](float x) {
                Box(b, {x, 0.86f, 0.28f}, {0.04f, 0.28f, 0.3f}, white,
                    Quaternion::Euler(-30, 0, x > 0 ? -8.0f : 8.0f), paint);
                Box(b, {x * 1.1f, 0.82f, 0.3f}, {0.02f, 0.1f, 0.16f}, kBlack, Quaternion::Euler(-30, 0, 0),
                    trim);
                Box(b, {x * 0.9f, 0.78f, -0.38f}, {0.03f, 0.16f, 0.4f}, white, Quaternion::Euler(-8, 0, 0),
                    paint);
            });
            Box(b, {0, l.seatY - 0.04f, -0.12f}, {0.2f, 0.08f, 0.86f}, kSeat, Quaternion::Euler(4, 0, 0),
                trim);
            Box(b, {0, 0.94f, -0.72f}, {0.2f, 0.02f, 0.42f}, white, Quaternion::Euler(-16, 0, 0), paint);
            Box(b, {0, 0.99f, -0.92f}, {0.08f, 0.035f, 0.02f}, kTailLamp, Quaternion::Euler(-16, 0, 0), trim);
            // High pipe along the right under the seat.
            b.AddTube({0.05f, 0.55f, 0.34f}, {0.12f, 0.28f, 0.2f}, 0.025f, 8, kSteel, trim);
            b.AddTube({0.12f, 0.28f, 0.2f}, {0.14f, 0.62f, -0.32f}, 0.025f, 8, kSteel, trim);
            Drum(b, {0.15f, 0.72f, -0.52f}, 0.05f, 0.36f, kAlloy, Quaternion::Euler(-65, 0, 0), trim);
            break;
        }
    }
    (void)Z;
    return b.Build("Bike Body");
}

// What turns with the bars: the upper fork, the clamps, the bars and grips, and per style the
// headlight, mirrors and the off-road front fender and number plate. Built about the steering axis
// (a vertical line through the front axle), so the parts turn together with the wheel.
std::shared_ptr<engine::Mesh> SteeringMesh(const BikeLookSettings& s, const Layout& l, float axleY,
                                           bool coarse) {
    MeshBuilder b(2);
    if (coarse) vehicle_parts::SetCoarse(b);
    const int paint = 0, trim = 1;
    const float back = l.headZ - s.halfWheelbase;  // the head sits behind the axle
    const float rake = l.forkRake * engine::Mathf::PI / 180;
    Vector3 top(0, l.headY + 0.04f, back);
    // The fork's upper tubes, from the top clamp down along the rake to above the axle.
    Pair(l.forkSpread, [&](float x) {
        Vector3 a(x, top.y, top.z), c(x, axleY + 0.24f, top.z + (top.y - axleY - 0.24f) * std::tan(rake));
        b.AddTube(a, c, 0.024f, 10, s.style == BikeStyle::OffRoad ? C(0.85f, 0.6f, 0.1f) : kChrome, trim);
    });
    Box(b, {0, top.y, top.z}, {l.forkSpread * 2 + 0.06f, 0.035f, 0.06f}, kAlloy, {}, trim);
    Box(b, {0, top.y - 0.16f, top.z + 0.06f}, {l.forkSpread * 2 + 0.06f, 0.04f, 0.07f}, kAlloy, {}, trim);
    // The bars from the clamp out to the grips (given in the chassis' frame).
    Vector3 grip = l.grip - Vector3(0, 0, s.halfWheelbase);
    const bool clipOns = s.style == BikeStyle::Sport;
    Pair(grip.x, [&](float x) {
        Vector3 g(x, grip.y, grip.z);
        Vector3 mid = clipOns ? Vector3(x * 0.45f, grip.y + 0.01f, grip.z + 0.03f)
                              : Vector3(x * 0.35f, grip.y - 0.03f, grip.z + 0.05f);
        b.AddTube({x > 0 ? l.forkSpread : -l.forkSpread, top.y - (clipOns ? 0.05f : -0.02f), top.z}, mid,
                  0.012f, 8, kBlack, trim);
        b.AddTube(mid, g, 0.012f, 8, kBlack, trim);
        // Grip rubber, a lever and its clamp.
        Vector3 out = (g - mid).normalized();
        b.AddTube(g - out * 0.05f, g + out * 0.07f, 0.017f, 8, kRubber, trim);
        b.AddTube(g - out * 0.05f + Vector3(0, 0, 0.05f), g + out * 0.08f + Vector3(0, -0.01f, 0.07f), 0.006f,
                  6, kAlloy, trim);
    });
    switch (s.style) {
        case BikeStyle::Sport:
            break;  // lamps and mirrors sit on the fairing
        case BikeStyle::Street: {
            // Round headlight between the fork legs, a small flyscreen, mirrors on stalks.
            Quaternion face = Quaternion::Euler(90 - l.forkRake * 0.5f, 0, 0);
            Drum(b, {0, top.y - 0.2f, top.z + 0.16f}, 0.095f, 0.12f, kBlack, face, trim);
            Drum(b, {0, top.y - 0.2f, top.z + 0.22f}, 0.085f, 0.01f, kLamp, face, trim);
            Box(b, {0, top.y - 0.04f, top.z + 0.18f}, {0.22f, 0.12f, 0.01f}, C(1, 1, 1),
                Quaternion::Euler(-35, 0, 0), paint);
            Pair(grip.x * 0.7f, [&](float x) {
                b.AddTube({x, grip.y, grip.z}, {x * 1.15f, grip.y + 0.22f, grip.z - 0.03f}, 0.007f, 6,
                          kChrome, trim);
                Blob(b, {x * 1.17f, grip.y + 0.25f, grip.z - 0.03f}, {0.11f, 0.07f, 0.025f}, kBlack, {},
                     trim);
            });
            break;
        }
        case BikeStyle::OffRoad: {
            // Number plate with a small lamp, a high front fender under the lower clamp, small mirrors.
            Box(b, {0, top.y - 0.12f, top.z + 0.12f}, {0.24f, 0.26f, 0.02f}, kWhite,
                Quaternion::Euler(-20, 0, 0), trim);
            Blob(b, {0, top.y - 0.16f, top.z + 0.15f}, {0.08f, 0.06f, 0.03f}, kLamp,
                 Quaternion::Euler(-20, 0, 0), trim);
            Box(b, {0, top.y - 0.24f, top.z + 0.2f}, {0.14f, 0.02f, 0.56f}, C(1, 1, 1),
                Quaternion::Euler(8, 0, 0), paint);
            Pair(grip.x * 0.75f, [&](float x) {
                b.AddTube({x, grip.y, grip.z}, {x * 1.1f, grip.y + 0.16f, grip.z - 0.02f}, 0.006f, 6, kBlack,
                          trim);
                Box(b, {x * 1.12f, grip.y + 0.18f, grip.z - 0.02f}, {0.08f, 0.05f, 0.015f}, kBlack, {}, trim);
            });
            break;
        }
    }
    return b.Build("Bike Steering");
}

// The fork's lower legs, callipers and (road bikes) the low fender: built about the front axle.
std::shared_ptr<engine::Mesh> ForkLowersMesh(const BikeLookSettings& s, const Layout& l, bool coarse) {
    MeshBuilder b(2);
    if (coarse) vehicle_parts::SetCoarse(b);
    const float rake = l.forkRake * engine::Mathf::PI / 180;
    const float R = s.wheelRadius;
    Pair(l.forkSpread, [&](float x) {
        Vector3 a(x, 0, 0), c(x, 0.34f, -0.34f * std::tan(rake));
        b.AddTube(a, c, 0.032f, 10, s.style == BikeStyle::OffRoad ? kBlack : kDarkGrey, 1);
        Drum(b, {x, 0, 0}, 0.035f, 0.05f, kAlloy, kAlongX, 1);
        bool calliper = x > 0 || l.front.twinDiscs;
        if (calliper && l.front.disc > 0)
            Box(b, {x * 0.95f, l.front.disc * 0.62f, -l.front.disc * 0.55f}, {0.035f, 0.1f, 0.05f},
                s.style == BikeStyle::Sport ? C(0.8f, 0.1f, 0.1f) : kAlloy, Quaternion::Euler(-40, 0, 0), 1);
    });
    if (s.style != BikeStyle::OffRoad) {
        // The fender follows the tyre's curve.
        for (int i = 0; i < 5; ++i) {
            float a = (-30.0f + 18.0f * static_cast<float>(i)) * engine::Mathf::PI / 180;
            Vector3 p(0, (R + 0.04f) * std::cos(a), (R + 0.04f) * std::sin(a));
            Box(b, p, {0.13f, 0.008f, 0.11f}, C(1, 1, 1),
                Quaternion::Euler(a * 180 / engine::Mathf::PI, 0, 0), 0);
        }
    }
    return b.Build("Bike Fork Lowers");
}

// The swingarm from its pivot backwards (along -z) to the rear axle, with the chain on the left.
std::shared_ptr<engine::Mesh> SwingarmMesh(const BikeLookSettings& s, float length, bool coarse) {
    MeshBuilder b(1);
    if (coarse) vehicle_parts::SetCoarse(b);
    Color32 arm = s.style == BikeStyle::Sport ? kAlloy : s.style == BikeStyle::Street ? kBlack : kAlloy;
    Pair(0.11f, [&](float x) {
        Box(b, {x, 0, -length / 2}, {0.035f, s.style == BikeStyle::Sport ? 0.09f : 0.06f, length}, arm);
    });
    Box(b, {0, 0, -0.08f}, {0.24f, 0.06f, 0.06f}, arm);
    // Chain runs from the gearbox sprocket to the wheel's, top and bottom.
    b.AddTube({-0.13f, 0.05f, 0.12f}, {-0.13f, 0.1f, -length}, 0.008f, 4, kDarkGrey);
    b.AddTube({-0.13f, -0.04f, 0.12f}, {-0.13f, -0.1f, -length}, 0.008f, 4, kDarkGrey);
    // The shock from the arm up towards the frame.
    b.AddTube({0, 0.03f, -0.18f}, {0, 0.3f, 0.0f}, 0.03f, 8,
              s.style == BikeStyle::OffRoad ? C(0.85f, 0.6f, 0.1f) : C(0.7f, 0.15f, 0.1f));
    return b.Build("Bike Swingarm");
}

// The silhouette seen from far off: a painted block for tank, seat and tail and a dark one for the
// engine (sub-mesh 0 painted, 1 trim), in the chassis' frame.
std::shared_ptr<engine::Mesh> SilhouetteBodyMesh(const BikeLookSettings& s, const Layout& l) {
    MeshBuilder b(2);
    const Color32 white = C(1, 1, 1);
    const float front = l.headZ + 0.2f, back = s.style == BikeStyle::OffRoad ? -0.9f : -0.75f;
    Box(b, {0, l.seatY + 0.02f, (front + back) / 2}, {0.3f, 0.22f, front - back}, white, {}, 0);
    Box(b, {0, 0.45f, 0.08f}, {0.28f, 0.34f, 0.5f}, kDarkGrey, {}, 1);
    return b.Build("Bike Silhouette");
}

// A wheel as a low cylinder about x, with the fork or swingarm as one dark bar towards the frame.
std::shared_ptr<engine::Mesh> SilhouetteWheelMesh(float radius, float width) {
    MeshBuilder b;
    b.AddLathe({{-width / 2, 0}, {-width / 2, radius}, {width / 2, radius}, {width / 2, 0}}, 8,
               Matrix4x4::identity(), kRubber);
    return b.Build("Bike Silhouette Wheel");
}

}  // namespace

BikeModelParts BuildBikeModel(GameObject& chassis, const BikeLookSettings& look) {
    BikeModelParts parts;
    const Layout l = LayoutFor(look);
    const float R = look.wheelRadius, Z = look.halfWheelbase;
    auto paint = Lit(look.paint);
    const auto& trim = vehicle_parts::Trim();

    // Each moving part carries its full and coarse looks; the silhouette's blocks ride on the
    // chassis, the steering and the wheels.
    auto& lv = parts.levels;
    using vehicle_parts::DrawnAt;
    using vehicle_parts::kCoarseDetail;
    using vehicle_parts::kFullDetail;
    using vehicle_parts::kSilhouette;
    DrawnAt(lv, kFullDetail, chassis, "Body", {}, BodyMesh(look, l, false), {paint, trim});
    DrawnAt(lv, kCoarseDetail, chassis, "Body LOD1", {}, BodyMesh(look, l, true), {paint, trim});
    DrawnAt(lv, kSilhouette, chassis, "Body LOD2", {}, SilhouetteBodyMesh(look, l), {paint, trim});

    parts.steering = vehicle_parts::Child(chassis, "Steering", {0, 0, Z});
    DrawnAt(lv, kFullDetail, *parts.steering, "Bars", {}, SteeringMesh(look, l, R, false), {paint, trim});
    DrawnAt(lv, kCoarseDetail, *parts.steering, "Bars LOD1", {}, SteeringMesh(look, l, R, true),
            {paint, trim});
    parts.forkLowers = DrawnAt(lv, kFullDetail, *parts.steering, "ForkLowers", {0, R, 0},
                               ForkLowersMesh(look, l, false), {paint, trim});
    DrawnAt(lv, kCoarseDetail, *parts.forkLowers, "ForkLowers LOD1", {}, ForkLowersMesh(look, l, true),
            {paint, trim});
    {
        // The fork as one dark bar from the axle up to the steering head.
        MeshBuilder fork;
        const float rake = l.forkRake * engine::Mathf::PI / 180, h = l.headY - R;
        Box(fork, {0, h / 2, -h / 2 * std::tan(rake)}, {l.forkSpread * 2 + 0.05f, h, 0.06f}, kDarkGrey,
            Quaternion::Euler(-l.forkRake, 0, 0));
        DrawnAt(lv, kSilhouette, *parts.forkLowers, "Fork LOD2", {}, fork.Build("Bike Silhouette Fork"),
                {trim});
    }
    parts.rightGrip = vehicle_parts::Child(*parts.steering, "RightGrip", l.grip - Vector3(0, 0, Z));
    parts.leftGrip =
        vehicle_parts::Child(*parts.steering, "LeftGrip", Vector3(-l.grip.x, l.grip.y, l.grip.z - Z));
    // The grips hold the hands palm down, fingers forward round the bar.
    for (GameObject* g : {parts.rightGrip, parts.leftGrip})
        g->transform()->SetLocalRotation(Quaternion::Euler(10, 0, 0));

    parts.frontWheel = vehicle_parts::Child(chassis, "FrontWheel", {0, R, Z});
    parts.rearWheel = vehicle_parts::Child(chassis, "RearWheel", {0, R, -Z});
    for (bool front : {true, false}) {
        GameObject& wheel = *(front ? parts.frontWheel : parts.rearWheel);
        const WheelShape& shape = front ? l.front : l.rear;
        const std::string name = front ? "Bike Front Wheel" : "Bike Rear Wheel";
        DrawnAt(lv, kFullDetail, wheel, "Wheel", {}, WheelMesh(shape, name, false), {trim});
        DrawnAt(lv, kCoarseDetail, wheel, "Wheel LOD1", {}, WheelMesh(shape, name + " LOD1", true), {trim});
        DrawnAt(lv, kSilhouette, wheel, "Wheel LOD2", {}, SilhouetteWheelMesh(R, shape.width), {trim});
    }

    Vector3 axle(0, R, -Z);
    parts.swingarmLength = (axle - l.pivot).magnitude();
    parts.swingarm = DrawnAt(lv, kFullDetail, chassis, "Swingarm", l.pivot,
                             SwingarmMesh(look, parts.swingarmLength, false), {trim});
    parts.swingarm->transform()->SetLocalRotation(
        Quaternion::FromToRotation(Vector3::back(), axle - l.pivot));
    DrawnAt(lv, kCoarseDetail, *parts.swingarm, "Swingarm LOD1", {},
            SwingarmMesh(look, parts.swingarmLength, true), {trim});

    parts.rightPeg = vehicle_parts::Child(chassis, "RightPeg", l.peg);
    parts.leftPeg = vehicle_parts::Child(chassis, "LeftPeg", {-l.peg.x, l.peg.y, l.peg.z});
    parts.seatPosition = {0, l.seatY, l.seatZ};

    // The brake light shows only while braking: a bright lens over the tail lamp.
    float tailY = look.style == BikeStyle::Sport ? 0.95f : look.style == BikeStyle::Street ? 0.86f : 0.99f;
    float tailZ = look.style == BikeStyle::Sport    ? -0.785f
                  : look.style == BikeStyle::Street ? -0.76f
                                                    : -0.935f;
    parts.brakeLights = vehicle_parts::Child(chassis, "BrakeLights", {0, tailY, tailZ});
    auto lens = vehicle_parts::Glow(Color{1, 0.08f, 0.05f, 1});
    GameObject* brake = vehicle_parts::Drawn(*parts.brakeLights, "BrakeLight", {},
                                             engine::MeshGenerator::Box({0.13f, 0.05f, 0.02f}), {lens});
    // Seen from far off, a lit brake light is a dot nobody reads.
    for (int level : {kFullDetail, kCoarseDetail})
        lv[level].push_back(brake->GetComponent<engine::MeshRenderer>());

    float exhaustY = look.style == BikeStyle::Sport ? 0.6f : look.style == BikeStyle::Street ? 0.42f : 0.79f;
    float exhaustZ = look.style == BikeStyle::Sport    ? -0.62f
                     : look.style == BikeStyle::Street ? -0.64f
                                                       : -0.68f;
    parts.nitro = vehicle_parts::Child(chassis, "Nitro", {0.15f, exhaustY, exhaustZ});
    return parts;
}
