#include "car/CarModel.h"

#include <algorithm>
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

namespace {

constexpr int kPaint = 0, kTrim = 1;  // the sub-meshes: painted, and trim in vertex colours

Color32 C(float r, float g, float b) {
    return Color32::From(Color{r, g, b, 1});
}
Color32 C(Color c) {
    return C(c.r, c.g, c.b);
}

const Color32 kWhite = C(1, 1, 1);  // under a painted material: the paint itself
const Color32 kRubber = C(0.06f, 0.06f, 0.065f);
const Color32 kBlack = C(0.08f, 0.08f, 0.09f);
const Color32 kPlastic = C(0.16f, 0.16f, 0.17f);
const Color32 kChrome = C(0.86f, 0.86f, 0.88f);
const Color32 kSteel = C(0.55f, 0.55f, 0.58f);
const Color32 kDisc = C(0.5f, 0.5f, 0.52f);
const Color32 kGlass = C(0.1f, 0.14f, 0.19f);
const Color32 kLamp = C(1.0f, 0.97f, 0.86f);
const Color32 kTailLamp = C(0.5f, 0.04f, 0.04f);
const Color32 kAmber = C(1.0f, 0.55f, 0.08f);
const Color32 kPlate = C(0.93f, 0.93f, 0.9f);

// A height or width along the car: straight between the (z, value) points, flat beyond the ends.
float Along(const std::vector<Vector2>& table, float z) {
    if (z <= table.front().x) return table.front().y;
    for (size_t i = 1; i < table.size(); ++i)
        if (z <= table[i].x) {
            float t = (z - table[i - 1].x) / (table[i].x - table[i - 1].x);
            return table[i - 1].y + (table[i].y - table[i - 1].y) * t;
        }
    return table.back().y;
}

// A cross-section: half widths at the foot and the top, heights of the bottom and top, and the
// corner radii there. Its ring has four rounded corners of four points each, from the bottom
// right round by the top: 0-3 bottom right, 4-7 top right, 8-11 top left, 12-15 bottom left.
struct Section {
    float wb, wt, yb, yt, rb, rt;
};
constexpr int kRingPoints = 16;

std::vector<Vector3> SectionRing(Section s, float z) {
    const float h = std::max(s.yt - s.yb, 0.002f);
    float rb = std::min(s.rb, s.wb * 0.9f), rt = std::min(s.rt, s.wt * 0.9f);
    if (rb + rt > h * 0.98f) {
        const float k = h * 0.98f / (rb + rt);
        rb *= k;
        rt *= k;
    }
    std::vector<Vector3> ring;
    ring.reserve(kRingPoints);
    auto corner = [&](float cx, float cy, float r, float fromDeg) {
        for (int i = 0; i < 4; ++i) {
            const float a = (fromDeg + 30.0f * static_cast<float>(i)) * engine::Mathf::PI / 180;
            ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z});
        }
    };
    corner(s.wb - rb, s.yb + rb, rb, -90);
    corner(s.wt - rt, s.yb + h - rt, rt, 0);
    corner(-(s.wt - rt), s.yb + h - rt, rt, 90);
    corner(-(s.wb - rb), s.yb + rb, rb, 180);
    return ring;
}

// Points `from`..`to` of each ring (indices wrap), pushed out from the section's middle by `lift`
// so that a panel lies on the skin without fighting it.
std::vector<std::vector<Vector3>> Panel(const std::vector<std::vector<Vector3>>& rings, int from, int to,
                                        float lift) {
    std::vector<std::vector<Vector3>> rows;
    for (const auto& ring : rings) {
        float top = ring[6].y, bottom = ring[0].y;
        Vector3 mid(0, (top + bottom) / 2, ring[0].z);
        std::vector<Vector3> row;
        for (int i = from;; i = (i + 1) % kRingPoints) {
            Vector3 p = ring[static_cast<size_t>(i)];
            Vector3 out = p - mid;
            out.z = 0;
            row.push_back(p + (out.sqrMagnitude() > 1e-8f ? out.normalized() * lift : Vector3::up() * lift));
            if (i == to) break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The body's lines, per car: heights and widths along z (front is +z).
struct BodyPlan {
    float front, rear;          // z of the nose and the tail
    std::vector<Vector2> top;   // bonnet, waist and deck
    std::vector<Vector2> sill;  // underside
    std::vector<Vector2> half;  // half width
    float arch;                 // wheel arch radius
    float cabinFront, cabinBack;
    std::vector<Vector2> roof;
    float roofFront, roofBack;  // the roof panel between the windscreen and the rear window
    float cabinFoot;            // cabin half width at the waist, 0..1 of the body's
    float cabinTaper;           // cabin half width at the roof, 0..1 of its foot
    float bPillar;              // z of the pillar between the side windows
    float sideGlassBack;        // the side glass ends here; paint behind it
    float doorFront, doorBack;  // the door's seams
};

BodyPlan PlanFor(CarStyle style) {
    if (style == CarStyle::Coupe)
        // Long bonnet, a low fastback cabin set back, a short deck with a wing.
        return {
            2.15f,
            -2.12f,
            {{-2.12f, 0.78f},
             {-2.0f, 0.9f},
             {-1.6f, 0.93f},
             {0.7f, 0.9f},
             {1.3f, 0.85f},
             {1.85f, 0.76f},
             {2.15f, 0.62f}},
            {{-2.12f, 0.38f}, {-1.95f, 0.27f}, {1.95f, 0.25f}, {2.15f, 0.3f}},
            {{-2.12f, 0.82f}, {-1.7f, 0.92f}, {1.5f, 0.93f}, {2.15f, 0.8f}},
            0.44f,
            0.72f,
            -1.72f,
            {{-1.72f, 0.93f}, {-1.2f, 1.16f}, {-0.65f, 1.3f}, {-0.05f, 1.31f}, {0.45f, 1.08f}, {0.72f, 0.9f}},
            0.2f,
            -0.95f,
            0.86f,
            0.74f,
            -0.35f,
            -1.25f,
            0.66f,
            -0.7f};
    // A rally hatch: a short bonnet, a tall upright cabin, the tail cut square.
    return {2.08f,
            -2.02f,
            {{-2.02f, 0.92f}, {-1.9f, 0.99f}, {0.9f, 0.97f}, {1.6f, 0.9f}, {2.08f, 0.8f}},
            {{-2.02f, 0.36f}, {-1.9f, 0.3f}, {1.9f, 0.3f}, {2.08f, 0.36f}},
            {{-2.02f, 0.86f}, {-1.8f, 0.91f}, {1.6f, 0.91f}, {2.08f, 0.82f}},
            0.45f,
            0.92f,
            -1.9f,
            {{-1.9f, 0.99f}, {-1.78f, 1.42f}, {-1.5f, 1.5f}, {0.25f, 1.52f}, {0.92f, 0.97f}},
            0.3f,
            -1.62f,
            0.9f,
            0.82f,
            -0.45f,
            -1.5f,
            0.85f,
            -0.95f};
}

// Where the rings of a skin stand along the car: every `step` metres, closer round the arches.
std::vector<float> Stations(float from, float to, float step, const std::vector<float>& extra) {
    std::vector<float> z = extra;
    for (float s = from; s < to; s += step) z.push_back(s);
    z.push_back(to);
    std::sort(z.begin(), z.end());
    std::vector<float> out;
    for (float s : z)
        if (s >= from - 1e-4f && s <= to + 1e-4f && (out.empty() || s - out.back() > 0.02f)) out.push_back(s);
    return out;
}

struct Skins {
    std::vector<std::vector<Vector3>> body, cabin;
};

// The body below the waist: through the arches its underside follows the wheels.
Skins BodySkins(MeshBuilder& b, const BodyPlan& p, const CarLookSettings& s) {
    // A coarse build takes half the sections.
    const bool coarse = b.segmentScale() < 1;
    const float step = coarse ? 2.0f : 1.0f;
    std::vector<float> archZ;
    for (float axle : {s.halfWheelbase, -s.halfWheelbase})
        for (int i = -3; i <= 3; i += coarse ? 2 : 1)
            archZ.push_back(axle + p.arch * std::sin(static_cast<float>(i) * engine::Mathf::PI / 6));
    for (float z : {p.front - 0.05f, p.rear + 0.05f, p.cabinFront, p.cabinBack}) archZ.push_back(z);
    Skins skins;
    for (float z : Stations(p.rear, p.front, 0.3f * step, archZ)) {
        float yb = Along(p.sill, z);
        for (float axle : {s.halfWheelbase, -s.halfWheelbase}) {
            float dz = z - axle;
            if (std::fabs(dz) < p.arch)
                yb = std::max(yb, s.wheelRadius + std::sqrt(p.arch * p.arch - dz * dz));
        }
        float w = Along(p.half, z);
        // The ends are drawn in a little, so the nose and tail read rounded.
        bool end = z <= p.rear + 1e-3f || z >= p.front - 1e-3f;
        float yt = Along(p.top, z);
        Section sec{end ? w * 0.94f : w,
                    (end ? w * 0.94f : w) * 0.96f,
                    end ? yb + 0.03f : yb,
                    end ? yt - 0.03f : yt,
                    0.08f,
                    0.1f};
        skins.body.push_back(SectionRing(sec, z));
    }
    b.AddLoft(skins.body, kWhite, kPaint);

    for (float z : Stations(p.cabinBack, p.cabinFront, 0.15f * step, {p.roofFront, p.roofBack, p.bPillar})) {
        float foot = Along(p.half, z) * p.cabinFoot;
        float yb = Along(p.top, z) - 0.04f;
        Section sec{foot, foot * p.cabinTaper, yb, std::max(Along(p.roof, z), yb + 0.004f), 0.01f, 0.15f};
        skins.cabin.push_back(SectionRing(sec, z));
    }
    // The cabin is glass; paint goes over it where the roof, pillars and quarters are.
    b.AddLoft(skins.cabin, kGlass, kTrim);
    return skins;
}

std::vector<std::vector<Vector3>> Between(const std::vector<std::vector<Vector3>>& rings, float from,
                                          float to) {
    std::vector<std::vector<Vector3>> out;
    for (const auto& r : rings)
        if (r[0].z >= from - 1e-3f && r[0].z <= to + 1e-3f) out.push_back(r);
    return out;
}

void CabinPaint(MeshBuilder& b, const BodyPlan& p, const Skins& skins, const CarLookSettings& s) {
    const Vector3 inside(0, 0.7f, 0);
    const auto& cabin = skins.cabin;
    // The roof, and the frame round the glass down both edges of the cabin.
    if (auto roof = Between(cabin, p.roofBack, p.roofFront); roof.size() >= 2)
        b.AddStrip(Panel(roof, 4, 11, 0.006f), inside, kWhite, kPaint);
    b.AddStrip(Panel(cabin, 4, 6, 0.006f), inside, kWhite, kPaint);
    b.AddStrip(Panel(cabin, 9, 11, 0.006f), inside, kWhite, kPaint);
    // The middle pillar and the quarters behind the side glass.
    std::vector<std::vector<Vector3>> pillar;
    for (float dz : {-0.06f, 0.06f}) {
        float z = p.bPillar + dz;
        float foot = Along(p.half, z) * p.cabinFoot;
        float yb = Along(p.top, z) - 0.04f;
        pillar.push_back(SectionRing({foot, foot * p.cabinTaper, yb, Along(p.roof, z), 0.01f, 0.15f}, z));
    }
    for (const auto& rows : {pillar, Between(cabin, p.cabinBack, p.sideGlassBack)}) {
        if (rows.size() < 2) continue;
        b.AddStrip(Panel(rows, 1, 4, 0.007f), inside, kWhite, kPaint);
        b.AddStrip(Panel(rows, 11, 14, 0.007f), inside, kWhite, kPaint);
    }
    // Door seams on the body's sides.
    for (float z : {p.doorFront, p.doorBack}) {
        std::vector<std::vector<Vector3>> seam;
        for (float dz : {0.0f, 0.012f}) {
            float w = Along(p.half, z + dz);
            seam.push_back(SectionRing(
                {w, w * 0.96f, Along(p.sill, z + dz), Along(p.top, z + dz), 0.08f, 0.1f}, z + dz));
        }
        b.AddStrip(Panel(seam, 1, 5, 0.003f), inside, kBlack, kTrim);
        b.AddStrip(Panel(seam, 10, 14, 0.003f), inside, kBlack, kTrim);
    }
    (void)s;
}

// Two stripes in the accent colour over bonnet, roof and deck (the coupé's).
void Stripes(MeshBuilder& b, const BodyPlan& p, const Skins& skins, Color32 accent) {
    auto along = [&](const std::vector<std::vector<Vector3>>& rings, float lift) {
        for (float x : {0.07f, -0.21f}) {
            std::vector<std::vector<Vector3>> rows;
            for (const auto& r : rings) {
                float y = r[7].y + lift;
                rows.push_back({{x, y, r[0].z}, {x + 0.14f, y, r[0].z}});
            }
            if (rows.size() >= 2) b.AddStrip(rows, {0, 0, 0}, accent, kTrim);
        }
    };
    along(Between(skins.body, p.cabinFront + 0.02f, p.front - 0.1f), 0.004f);
    along(Between(skins.body, p.rear + 0.1f, p.cabinBack - 0.02f), 0.004f);
    along(Between(skins.cabin, p.roofBack, p.roofFront), 0.012f);
}

void FrontAndRear(MeshBuilder& b, const BodyPlan& p, const CarLookSettings& s) {
    const Color32 accent = C(s.accent);
    const float F = p.front, R = p.rear;
    const float noseTop = Along(p.top, F), noseBottom = Along(p.sill, F);
    const float tailTop = Along(p.top, R), tailBottom = Along(p.sill, R);
    const float wf = Along(p.half, F), wr = Along(p.half, R);
    const bool coupe = s.style == CarStyle::Coupe;
    // Bumpers: a dark lip under the nose and the tail.
    Box(b, {0, noseBottom + 0.04f, F - 0.06f}, {wf * 2.02f, 0.09f, 0.16f}, coupe ? accent : kPlastic, {},
        kTrim);
    Box(b, {0, tailBottom + 0.03f, R + 0.06f}, {wr * 2.0f, 0.1f, 0.16f}, kPlastic, {}, kTrim);
    // Grille, plate and the lamps at the front.
    if (coupe) {
        Box(b, {0, noseBottom + 0.14f, F + 0.005f}, {0.9f, 0.12f, 0.02f}, kBlack, {}, kTrim);
        Pair(0.58f, [&](float x) {
            Box(b, {x, noseTop - 0.06f, F - 0.07f}, {0.36f, 0.06f, 0.16f}, kBlack,
                Quaternion::Euler(-20, x > 0 ? 8.0f : -8.0f, 0), kTrim);
            Box(b, {x, noseTop - 0.055f, F - 0.06f}, {0.32f, 0.045f, 0.15f}, kLamp,
                Quaternion::Euler(-20, x > 0 ? 8.0f : -8.0f, 0), kTrim);
            Box(b, {x * 1.25f, noseBottom + 0.14f, F - 0.04f}, {0.09f, 0.04f, 0.06f}, kAmber, {}, kTrim);
        });
    } else {
        Box(b, {0, noseTop - 0.17f, F + 0.005f}, {0.75f, 0.22f, 0.02f}, kBlack, {}, kTrim);
        for (float y : {-0.11f, -0.17f, -0.23f})
            Box(b, {0, noseTop + y, F + 0.018f}, {0.73f, 0.015f, 0.01f}, kChrome, {}, kTrim);
        Pair(0.55f, [&](float x) {
            Drum(b, {x, noseTop - 0.16f, F - 0.01f}, 0.1f, 0.04f, kBlack, kAlongZ, kTrim);
            Drum(b, {x, noseTop - 0.16f, F + 0.012f}, 0.085f, 0.01f, kLamp, kAlongZ, kTrim);
            Drum(b, {x * 0.7f, noseBottom + 0.12f, F + 0.03f}, 0.05f, 0.04f, kLamp, kAlongZ, kTrim);
            Box(b, {x * 1.3f, noseTop - 0.16f, F - 0.05f}, {0.08f, 0.05f, 0.05f}, kAmber, {}, kTrim);
        });
    }
    Box(b, {0, noseBottom + (coupe ? 0.045f : 0.13f), F + (coupe ? 0.03f : 0.025f)}, {0.46f, 0.1f, 0.01f},
        kPlate, {}, kTrim);
    // At the back: tail lamps (the brake lights glow over them), plate, exhausts.
    Pair(wr * 0.72f, [&](float x) {
        Box(b, {x, tailTop - 0.1f, R + 0.005f}, {coupe ? 0.4f : 0.16f, coupe ? 0.07f : 0.22f, 0.03f},
            kTailLamp, {}, kTrim);
    });
    Box(b, {0, tailBottom + 0.2f, R - 0.008f}, {0.46f, 0.1f, 0.01f}, kPlate, {}, kTrim);
    Box(b, {0, tailBottom + 0.2f, R - 0.012f}, {0.36f, 0.04f, 0.005f}, kBlack, {}, kTrim);
    if (coupe) {
        Pair(0.32f, [&](float x) {
            Drum(b, {x, tailBottom + 0.02f, R - 0.02f}, 0.045f, 0.16f, kSteel, kAlongZ, kTrim);
            Drum(b, {x, tailBottom + 0.02f, R - 0.102f}, 0.032f, 0.01f, kBlack, kAlongZ, kTrim);
        });
        Box(b, {0, tailBottom - 0.02f, R + 0.12f}, {1.1f, 0.04f, 0.25f}, kBlack, {}, kTrim);
    } else {
        Drum(b, {0.5f, tailBottom + 0.01f, R - 0.02f}, 0.05f, 0.16f, kSteel, kAlongZ, kTrim);
        Drum(b, {0.5f, tailBottom + 0.01f, R - 0.102f}, 0.036f, 0.01f, kBlack, kAlongZ, kTrim);
        // A tow eye and mud flaps, as on a stage car.
        Box(b, {-0.4f, tailBottom + 0.05f, R - 0.02f}, {0.06f, 0.06f, 0.06f}, C(0.85f, 0.15f, 0.1f), {},
            kTrim);
    }
}

void SidesAndRoof(MeshBuilder& b, const BodyPlan& p, const CarLookSettings& s) {
    const Color32 accent = C(s.accent);
    const bool coupe = s.style == CarStyle::Coupe;
    const float wMid = Along(p.half, 0);
    // Sills, door handles, mirrors on the doors by the windscreen, wipers.
    Pair(wMid - 0.02f, [&](float x) {
        Box(b, {x, Along(p.sill, 0) + 0.05f, 0}, {0.07f, 0.08f, 2.6f - 2 * p.arch + 0.5f},
            coupe ? kBlack : kPlastic, {}, kTrim);
        float side = x > 0 ? 1.0f : -1.0f;
        Box(b, {x + side * 0.025f, Along(p.top, -0.2f) - 0.09f, p.doorBack + 0.15f}, {0.02f, 0.025f, 0.12f},
            kChrome, {}, kTrim);
        const float mz = p.cabinFront - 0.18f, my = Along(p.top, mz) + 0.09f;
        const float mx = Along(p.half, mz) * p.cabinFoot + 0.1f;
        b.AddTube({side * (mx - 0.12f), my - 0.05f, mz}, {side * mx, my, mz}, 0.015f, 6, kBlack, kTrim);
        Blob(b, {side * (mx + 0.04f), my + 0.01f, mz}, {0.16f, 0.1f, 0.12f}, kWhite, {}, kPaint);
        Box(b, {side * (mx + 0.04f), my + 0.01f, mz - 0.055f}, {0.13f, 0.075f, 0.01f}, kGlass, {}, kTrim);
    });
    const float wz = p.cabinFront - 0.03f, wy = Along(p.top, wz) + 0.03f;
    Pair(0.25f, [&](float x) {
        Box(b, {x, wy, wz}, {0.5f, 0.015f, 0.02f}, kBlack, Quaternion::Euler(0, 0, x > 0 ? -6.0f : 6.0f),
            kTrim);
    });
    // Each wheel arch has a dark tub behind the wheel, so nothing shows through the body.
    for (float axle : {s.halfWheelbase, -s.halfWheelbase}) {
        Box(b, {0, s.wheelRadius + 0.2f, axle}, {2 * s.halfTrack - 0.3f, 0.44f, 2 * p.arch}, kBlack, {},
            kTrim);
        if (coupe) continue;
        // The rally car's flared plastic arches.
        Pair(Along(p.half, axle) + 0.015f, [&](float x) {
            for (int i = -3; i < 3; ++i) {
                float a0 = static_cast<float>(i) * engine::Mathf::PI / 6.5f,
                      a1 = static_cast<float>(i + 1) * engine::Mathf::PI / 6.5f;
                float r = p.arch + 0.03f;
                Vector3 q0(x, s.wheelRadius + r * std::cos(a0), axle + r * std::sin(a0));
                Vector3 q1(x, s.wheelRadius + r * std::cos(a1), axle + r * std::sin(a1));
                Vector3 d = q1 - q0;
                Box(b, (q0 + q1) * 0.5f, {0.05f, d.magnitude() + 0.02f, 0.08f}, kPlastic,
                    Quaternion::FromToRotation(Vector3::up(), d.normalized()) * Quaternion::identity(),
                    kTrim);
            }
        });
    }
    if (coupe) {
        // A wing on two posts over the deck.
        const float z = p.rear + 0.2f, y = Along(p.top, z);
        Pair(0.5f, [&](float x) { Box(b, {x, y + 0.1f, z}, {0.04f, 0.2f, 0.12f}, kBlack, {}, kTrim); });
        Box(b, {0, y + 0.21f, z - 0.02f}, {1.6f, 0.04f, 0.3f}, accent, Quaternion::Euler(-6, 0, 0), kTrim);
        Pair(0.8f, [&](float x) {
            Box(b, {x, y + 0.17f, z - 0.02f}, {0.02f, 0.14f, 0.34f}, kBlack, {}, kTrim);
        });
    } else {
        // Roof rails, a lamp pod with four spot lamps, a spoiler over the hatch and a bonnet scoop.
        const float roofY = Along(p.roof, -0.5f);
        Pair(0.52f, [&](float x) {
            b.AddTube({x, roofY + 0.05f, p.roofBack + 0.1f}, {x, roofY + 0.05f, p.roofFront - 0.1f}, 0.018f,
                      6, kBlack, kTrim);
            for (float z : {p.roofBack + 0.15f, p.roofFront - 0.15f})
                Box(b, {x, roofY + 0.025f, z}, {0.03f, 0.05f, 0.05f}, kBlack, {}, kTrim);
        });
        const float podZ = p.roofFront - 0.02f, podY = Along(p.roof, podZ) + 0.05f;
        Box(b, {0, podY, podZ}, {1.0f, 0.06f, 0.1f}, kBlack, {}, kTrim);
        for (float x : {-0.36f, -0.12f, 0.12f, 0.36f}) {
            Drum(b, {x, podY + 0.07f, podZ + 0.03f}, 0.075f, 0.07f, kBlack, kAlongZ, kTrim);
            Drum(b, {x, podY + 0.07f, podZ + 0.07f}, 0.065f, 0.01f, kLamp, kAlongZ, kTrim);
        }
        Box(b, {0, Along(p.roof, p.roofBack) + 0.03f, p.roofBack - 0.08f}, {1.25f, 0.04f, 0.28f}, kBlack,
            Quaternion::Euler(8, 0, 0), kTrim);
        Box(b, {0, Along(p.top, 1.3f) + 0.04f, 1.3f}, {0.5f, 0.08f, 0.4f}, kBlack,
            Quaternion::Euler(-4, 0, 0), kTrim);
        // A band in the accent colour along both sides.
        Pair(wMid + 0.004f, [&](float x) {
            Box(b, {x, Along(p.top, 0) - 0.17f, 0}, {0.01f, 0.07f, 1.6f}, accent, {}, kTrim);
        });
    }
}

std::shared_ptr<engine::Mesh> BodyMesh(const CarLookSettings& s, bool coarse) {
    const BodyPlan p = PlanFor(s.style);
    MeshBuilder b(2);
    if (coarse) vehicle_parts::SetCoarse(b);
    Skins skins = BodySkins(b, p, s);
    CabinPaint(b, p, skins, s);
    if (s.style == CarStyle::Coupe) Stripes(b, p, skins, C(s.accent));
    FrontAndRear(b, p, s);
    SidesAndRoof(b, p, s);
    return b.Build(s.style == CarStyle::Coupe ? "Coupe Body" : "Rally Body");
}

// A wheel about the x axis, its face at +x, in one draw: the rim is white under the wheel's paint,
// the tyre, disc and nuts carry their own dark colours, which the paint barely tints.
std::shared_ptr<engine::Mesh> WheelMesh(const CarLookSettings& s, bool coarse) {
    MeshBuilder b;
    if (coarse) vehicle_parts::SetCoarse(b);
    const float R = s.wheelRadius, width = 0.24f, sidewall = 0.1f, hw = width / 2;
    const float rim = R - sidewall, face = width / 2 - 0.02f;
    // From far off the tyre's section needs only its shoulders.
    const std::vector<Vector2> coarseSection = {{-hw * 0.8f, rim},           {-hw, rim + sidewall * 0.5f},
                                                {-hw * 0.7f, R - 0.012f},    {hw * 0.7f, R - 0.012f},
                                                {hw, rim + sidewall * 0.5f}, {hw * 0.8f, rim}};
    b.AddLathe(coarse ? coarseSection : vehicle_parts::TyreSection(R, width, sidewall), 20,
               engine::Matrix4x4::identity(), kRubber, 0);
    // The rim's barrel seen from outside, and its lip.
    b.AddLathe({{face, rim}, {-face, rim}}, 20, engine::Matrix4x4::identity(), kWhite);
    b.AddLathe({{face + 0.005f, rim + 0.012f}, {face + 0.005f, rim - 0.02f}}, 20,
               engine::Matrix4x4::identity(), kWhite);
    // Spokes from the hub to the lip: five split spokes on the coupé, six broad ones on the rally car.
    const bool coupe = s.style == CarStyle::Coupe;
    const int spokes = coupe ? 5 : 6;
    for (int i = 0; i < spokes; ++i) {
        float a = 2 * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(spokes);
        for (float split : coupe ? std::vector<float>{-0.1f, 0.1f} : std::vector<float>{0.0f}) {
            Vector3 hub(face - 0.03f, 0.055f * std::cos(a), 0.055f * std::sin(a));
            Vector3 out(face - 0.005f, (rim - 0.015f) * std::cos(a + split),
                        (rim - 0.015f) * std::sin(a + split));
            Vector3 d = out - hub;
            Box(b, (hub + out) * 0.5f, {0.022f, d.magnitude(), coupe ? 0.026f : 0.07f}, kWhite,
                Quaternion::FromToRotation(Vector3::up(), d.normalized()));
        }
    }
    Drum(b, {face - 0.03f, 0, 0}, 0.065f, 0.04f, kWhite, kAlongX);
    Drum(b, {face - 0.005f, 0, 0}, 0.032f, 0.012f, kBlack, kAlongX);
    for (int i = 0; i < 5; ++i) {
        float a = 2 * engine::Mathf::PI * static_cast<float>(i) / 5 + 0.3f;
        Box(b, {face - 0.004f, 0.045f * std::cos(a), 0.045f * std::sin(a)}, {0.014f, 0.014f, 0.014f}, kChrome,
            {});
    }
    vehicle_parts::Ring(b, -0.01f, 0.08f, rim - 0.05f, 0.022f, kDisc, 18);
    return b.Build(coarse ? "Car Wheel LOD1" : "Car Wheel");
}

// The silhouette seen from far off: the body and the cabin as two blocks (sub-mesh 0 painted, 1
// trim), and a wheel as a low cylinder.
std::shared_ptr<engine::Mesh> SilhouetteBodyMesh(const CarLookSettings& s) {
    const BodyPlan p = PlanFor(s.style);
    MeshBuilder b(2);
    const float mid = (p.front + p.rear) / 2, bottom = Along(p.sill, mid), top = Along(p.top, mid);
    Box(b, {0, (bottom + top) / 2, mid}, {Along(p.half, mid) * 2, top - bottom, p.front - p.rear}, kWhite, {},
        kPaint);
    const float cabin = (p.cabinFront + p.cabinBack) / 2, roof = Along(p.roof, cabin);
    Box(b, {0, (top + roof) / 2, cabin},
        {Along(p.half, cabin) * 2 * p.cabinFoot * (1 + p.cabinTaper) / 2, roof - top,
         p.cabinFront - p.cabinBack},
        kGlass, {}, kTrim);
    return b.Build("Car Silhouette");
}

std::shared_ptr<engine::Mesh> SilhouetteWheelMesh(const CarLookSettings& s) {
    MeshBuilder b;
    const float R = s.wheelRadius, hw = 0.12f;
    b.AddLathe({{-hw, 0}, {-hw, R}, {hw, R}, {hw, 0}}, 8, engine::Matrix4x4::identity(), kRubber);
    return b.Build("Car Silhouette Wheel");
}

}  // namespace

float CarOutline::SideAt(float y) const {
    float t = std::clamp((y - sideLow) / std::max(sideHigh - sideLow, 1e-3f), 0.0f, 1.0f);
    return halfWidth + (halfWidthTop - halfWidth) * t;
}

float CarOutline::SideLean() const {
    return std::atan2(halfWidth - halfWidthTop, std::max(sideHigh - sideLow, 1e-3f)) * 180 /
           engine::Mathf::PI;
}

float CarOutline::RoofAt(float z) const {
    const float mid = (roofFront + roofBack) / 2;
    if (z >= mid)
        return roof + (roofFrontHeight - roof) * std::clamp((z - mid) / (roofFront - mid), 0.0f, 1.0f);
    return roof + (roofBackHeight - roof) * std::clamp((mid - z) / (mid - roofBack), 0.0f, 1.0f);
}

CarOutline OutlineOf(const CarLookSettings& look) {
    const BodyPlan p = PlanFor(look.style);
    CarOutline o;
    o.nose = p.front;
    o.tail = p.rear;
    o.noseTop = Along(p.top, p.front);
    o.noseBottom = Along(p.sill, p.front);
    o.tailTop = Along(p.top, p.rear);
    o.tailBottom = Along(p.sill, p.rear);
    o.bonnet = Along(p.top, look.halfWheelbase);
    o.roofFront = p.roofFront;
    o.roofBack = p.roofBack;
    o.roof = Along(p.roof, (p.roofFront + p.roofBack) / 2);
    o.roofFrontHeight = Along(p.roof, p.roofFront);
    o.roofBackHeight = Along(p.roof, p.roofBack);
    // The door's section is the body's (see BodySkins): its side runs straight between the
    // bottom and top corners' roundings.
    o.halfWidth = Along(p.half, 0);
    o.halfWidthTop = o.halfWidth * 0.96f;
    o.waist = Along(p.top, 0);
    o.sill = Along(p.sill, 0);
    o.sideLow = o.sill + 0.08f;
    o.sideHigh = o.waist - 0.1f;
    o.doorFront = p.doorFront;
    o.doorBack = p.doorBack;
    return o;
}

CarModelParts BuildCarModel(GameObject& chassis, const CarLookSettings& look) {
    CarModelParts parts;
    const BodyPlan plan = PlanFor(look.style);
    parts.paint = Lit(look.paint);
    parts.rims = Lit(look.rims);
    const auto& trim = vehicle_parts::Trim();
    auto& lv = parts.levels;
    using vehicle_parts::DrawnAt;
    using vehicle_parts::kCoarseDetail;
    using vehicle_parts::kFullDetail;
    using vehicle_parts::kSilhouette;
    DrawnAt(lv, kFullDetail, chassis, "Body", {}, BodyMesh(look, false), {parts.paint, trim});
    DrawnAt(lv, kCoarseDetail, chassis, "Body LOD1", {}, BodyMesh(look, true), {parts.paint, trim});
    DrawnAt(lv, kSilhouette, chassis, "Body LOD2", {}, SilhouetteBodyMesh(look), {parts.paint, trim});

    auto wheel = WheelMesh(look, false), coarseWheel = WheelMesh(look, true);
    auto lowWheel = SilhouetteWheelMesh(look);
    auto calliper = [&] {
        MeshBuilder b;
        Box(b, {}, {0.07f, 0.12f, 0.1f},
            look.style == CarStyle::Coupe ? C(0.85f, 0.1f, 0.08f) : C(0.75f, 0.75f, 0.2f));
        return b.Build("Car Calliper");
    }();
    const char* names[4] = {"WheelFLVisual", "WheelFRVisual", "WheelRLVisual", "WheelRRVisual"};
    for (int i = 0; i < 4; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const Vector3 at(side * look.halfTrack, look.wheelRadius,
                         i < 2 ? look.halfWheelbase : -look.halfWheelbase);
        GameObject* pivot = vehicle_parts::Child(chassis, names[i], at);
        // The rim's face looks out on both sides.
        const Quaternion out = Quaternion::Euler(0, side > 0 ? 0.0f : 180.0f, 0);
        DrawnAt(lv, kFullDetail, *pivot, "Wheel", {}, wheel, {parts.rims}, out);
        DrawnAt(lv, kCoarseDetail, *pivot, "Wheel LOD1", {}, coarseWheel, {parts.rims}, out);
        DrawnAt(lv, kSilhouette, *pivot, "Wheel LOD2", {}, lowWheel, {parts.rims}, out);
        parts.wheels[static_cast<size_t>(i)] = pivot;
        GameObject* hub = vehicle_parts::Child(chassis, std::string(names[i]) + "Hub", at);
        // The calliper grips the disc behind the axle, on the inner side of the spokes.
        GameObject* c = vehicle_parts::Drawn(*hub, "Calliper", {-side * 0.01f, 0.12f, -0.12f}, calliper,
                                             {trim}, Quaternion::Euler(45, 0, 0));
        for (int level : {kFullDetail, kCoarseDetail})
            lv[level].push_back(c->GetComponent<engine::MeshRenderer>());
        parts.hubs[static_cast<size_t>(i)] = hub;
    }

    // The brake lights show only while braking: bright lenses over the tail lamps.
    const float tailY = Along(plan.top, plan.rear) - 0.1f, wr = Along(plan.half, plan.rear);
    parts.brakeLights = vehicle_parts::Child(chassis, "BrakeLights", {0, tailY, plan.rear - 0.012f});
    auto lens = vehicle_parts::Glow(Color{1, 0.08f, 0.05f, 1});
    const bool coupe = look.style == CarStyle::Coupe;
    MeshBuilder lenses;
    Pair(wr * 0.72f, [&](float x) {
        Box(lenses, {x, 0, 0}, {coupe ? 0.36f : 0.14f, coupe ? 0.05f : 0.09f, 0.01f}, kWhite);
    });
    Box(lenses,
        {0, Along(plan.roof, plan.cabinBack + 0.15f) - tailY - 0.02f, plan.cabinBack + 0.15f - plan.rear},
        {0.3f, 0.03f, 0.01f}, kWhite);
    GameObject* brake =
        vehicle_parts::Drawn(*parts.brakeLights, "BrakeLight", {}, lenses.Build("Car Brake Lights"), {lens});
    for (int level : {kFullDetail, kCoarseDetail})
        lv[level].push_back(brake->GetComponent<engine::MeshRenderer>());
    return parts;
}
