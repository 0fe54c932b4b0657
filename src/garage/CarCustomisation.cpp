/*
 * Fits a built car with alternative parts, made by scaling a few unit meshes. AddCarCustomisation
 * takes the car's materials and outline, has the display components added, and then each builder
 * hangs its parts on the chassis or the wheels and hands them to its component. A part's place in
 * `variants` or `lists` is its variant number, 0 being the stock look. Single fittings give one
 * group per variant; stickers, tyres and rims give lists, as one variant is spread over both sides
 * or several wheels. The body and wheels must exist first, because they are found by name.
 */
#include "garage/CarCustomisation.h"

#include <cmath>
#include <string>

#include "garage/ItemDisplays.h"
#include "garage/ItemParts.h"
#include "garage/Paints.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"

namespace garage {

using engine::GameObject;
using engine::MeshGenerator;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The cylinder mesh stands along y, so a part's middle scale value is its length whichever way it
// is turned: {0.04, 0.18, 0.04} along z is a pipe of radius 0.04 and length 0.18.
const Quaternion kAlongZ = Quaternion::Euler(90, 0, 0);  // a cylinder lying along the car
const Quaternion kAcross = Quaternion::Euler(0, 0, 90);  // a cylinder across it (a wheel's axle)

// The meshes have unit size and are shared by the parts, which get their dimensions from scale
// alone. `look` and `o` must be set before a builder reads them.
struct Kit {
    Palette p;
    std::shared_ptr<engine::Mesh> box = MeshGenerator::Box(Vector3::one());
    std::shared_ptr<engine::Mesh> tube = MeshGenerator::Cylinder(1, 1, 12);
    std::shared_ptr<engine::Mesh> ball = MeshGenerator::Sphere(1, 12, 8);
    CarOutline o;
    CarLookSettings look;
};

// A round tube between two points of the chassis.
void Bar(GameObject& group, const Kit& k, const std::shared_ptr<engine::Material>& mat, Vector3 a, Vector3 b,
         float radius) {
    // The unit tube is centred on the midpoint, stretched to the distance and turned from up onto
    // the line, so a and b must differ to give a direction. From x -0.48 to 0.48 the centre is 0
    // and the length 0.96.
    Vector3 d = b - a;
    Part(group, "Bar", k.tube, mat, (a + b) * 0.5f, Quaternion::FromToRotation(Vector3::up(), d.normalized()),
         {radius, d.magnitude(), radius});
}

void Exhausts(GameObject& chassis, T_Exhaust& d, const Kit& k) {
    const CarOutline& o = k.o;
    const float y = o.tailBottom + 0.03f, z = o.tail - 0.05f;
    GameObject* v0 = Group(chassis, "Exhaust 0 Stock");  // the body's own tips
    GameObject* v1 = Group(chassis, "Exhaust 1 Quad");
    for (float x : {-0.42f, -0.3f, 0.3f, 0.42f}) {
        Part(*v1, "Tip", k.tube, k.p.chrome, {x, y, z}, kAlongZ, {0.04f, 0.18f, 0.04f});
        // The tip ends 0.09 behind its centre; the thin black disc centred at 0.091 sticks out
        // just past that end and so stays visible as the opening.
        Part(*v1, "Bore", k.tube, k.p.black, {x, y, z - 0.091f}, kAlongZ, {0.028f, 0.005f, 0.028f});
    }
    GameObject* v2 = Group(chassis, "Exhaust 2 Centre");
    Part(*v2, "Tip", k.tube, k.p.chrome, {0, y + 0.02f, z}, kAlongZ, {0.1f, 0.2f, 0.07f});
    Part(*v2, "Bore", k.tube, k.p.black, {0, y + 0.02f, z - 0.101f}, kAlongZ, {0.08f, 0.005f, 0.05f});
    GameObject* v3 = Group(chassis, "Exhaust 3 Side Pipes");
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (o.SideAt(o.sill) + 0.05f), py = o.sill + 0.02f;
        Bar(*v3, k, k.p.chrome, {x, py, o.doorFront - 0.1f}, {x, py, o.doorBack + 0.1f}, 0.045f);
        // The gold piece starts 0.02 inside the chrome pipe's end and is slightly thicker, so the
        // outward bend shows no gap.
        Bar(*v3, k, k.p.gold, {x, py, o.doorBack + 0.12f}, {x + side * 0.04f, py, o.doorBack - 0.1f}, 0.05f);
    }
    // The order fixes the variant numbers; the empty stock group holds place 0.
    d.variants = {v0, v1, v2, v3};
}

void Guards(GameObject& chassis, T_Guard& d, const Kit& k) {
    const CarOutline& o = k.o;
    GameObject* v0 = Group(chassis, "Guard 0 Stock");
    GameObject* v1 = Group(chassis, "Guard 1 Bull Bar");
    const float z = o.nose + 0.1f, low = o.noseBottom + 0.02f, high = o.noseTop + 0.06f;
    for (float x : {-0.32f, 0.32f}) {
        Bar(*v1, k, k.p.black, {x, low, z}, {x, high, z}, 0.03f);
        // The struts reach back to 0.06 behind the nose, so the bar looks fixed to the body
        // instead of floating before it.
        Bar(*v1, k, k.p.black, {x, low + 0.05f, z - 0.16f}, {x, low + 0.05f, z}, 0.025f);
    }
    Bar(*v1, k, k.p.black, {-0.48f, high, z}, {0.48f, high, z}, 0.03f);
    Bar(*v1, k, k.p.black, {-0.48f, low + 0.12f, z}, {0.48f, low + 0.12f, z}, 0.025f);
    GameObject* v2 = Group(chassis, "Guard 2 Splitter");
    Part(*v2, "Blade", k.box, k.p.black, {0, o.noseBottom - 0.005f, o.nose - 0.02f}, Quaternion::identity(),
         {o.halfWidth * 1.9f, 0.025f, 0.3f});
    for (float side : {-1.0f, 1.0f})
        Part(*v2, "Skirt", k.box, k.p.black, {side * (o.SideAt(o.sill) + 0.015f), o.sill + 0.02f, 0},
             Quaternion::identity(), {0.04f, 0.06f, o.doorFront - o.doorBack + 0.3f});
    GameObject* v3 = Group(chassis, "Guard 3 Skid Plate");
    // The negative tilt lifts the front edge: half the 0.7 length at 12 degrees puts it about 0.07
    // above the plate's centre.
    Part(*v3, "Plate", k.box, k.p.chrome, {0, o.noseBottom - 0.03f, o.nose - 0.25f},
         Quaternion::Euler(-12, 0, 0), {o.halfWidth * 1.3f, 0.02f, 0.7f});
    for (float side : {-1.0f, 1.0f})
        for (float axle : {k.look.halfWheelbase, -k.look.halfWheelbase})
            Part(*v3, "Mud Flap", k.box, k.p.red, {side * k.look.halfTrack, 0.2f, axle - 0.46f},
                 Quaternion::identity(), {0.24f, 0.22f, 0.01f});
    d.variants = {v0, v1, v2, v3};
}

void Horns(GameObject& chassis, T_Horn& d, const Kit& k) {
    const CarOutline& o = k.o;
    GameObject* v0 = Group(chassis, "Horn 0 Stock");
    // Stock is a real part here, unlike the empty stock groups of the other fittings.
    Part(*v0, "Disc", k.tube, k.p.black, {0.3f, o.noseBottom + 0.2f, o.nose - 0.02f}, kAlongZ,
         {0.05f, 0.03f, 0.05f});
    GameObject* v1 = Group(chassis, "Horn 1 Air Horns");
    // The height is read from the roof outline at the horns' own z, so they sit right where the
    // roof slopes.
    const float roofZ = o.roofFront - 0.25f, roofY = o.RoofAt(roofZ);
    for (float x : {-0.14f, 0.14f}) {
        Part(*v1, "Trumpet", k.tube, k.p.chrome, {x, roofY + 0.05f, roofZ}, kAlongZ, {0.035f, 0.42f, 0.035f});
        // The trumpet ends 0.21 ahead of its centre and the bell spans 0.195 to 0.245, so the two
        // overlap.
        Part(*v1, "Bell", k.tube, k.p.chrome, {x, roofY + 0.05f, roofZ + 0.22f}, kAlongZ,
             {0.07f, 0.05f, 0.07f});
    }
    GameObject* v2 = Group(chassis, "Horn 2 Trumpets");
    for (int i = 0; i < 3; ++i) {
        const float x = 0.5f + 0.07f * static_cast<float>(i),
                    z = k.look.halfWheelbase + 0.05f * static_cast<float>(i);
        Part(*v2, "Trumpet", k.tube, k.p.gold, {x, o.bonnet + 0.05f, z}, kAlongZ, {0.025f, 0.3f, 0.025f});
        Part(*v2, "Bell", k.tube, k.p.gold, {x, o.bonnet + 0.05f, z + 0.16f}, kAlongZ, {0.05f, 0.04f, 0.05f});
    }
    GameObject* v3 = Group(chassis, "Horn 3 Siren");
    const float sirenZ = (o.roofFront + o.roofBack) / 2, sirenY = o.RoofAt(sirenZ);
    Part(*v3, "Base", k.tube, k.p.chrome, {0, sirenY + 0.02f, sirenZ}, Quaternion::identity(),
         {0.12f, 0.04f, 0.12f});
    // The ball is sunk into the base, so only its upper part shows, as a dome.
    Part(*v3, "Dome", k.ball, k.p.red, {0, sirenY + 0.07f, sirenZ}, Quaternion::identity(),
         {0.1f, 0.08f, 0.1f});
    d.variants = {v0, v1, v2, v3};
}

void Roofs(GameObject& chassis, T_Roof& d, const Kit& k) {
    const CarOutline& o = k.o;
    const float front = o.roofFront - 0.12f, back = o.roofBack + 0.12f, mid = (front + back) / 2;
    // The rack is level, so the higher end of the roof sets it: with 1.30 in front and 1.24
    // behind, y is 1.39 and the legs below are 0.09 and 0.15 long.
    const float y = std::max(o.RoofAt(front), o.RoofAt(back)) + 0.09f;
    GameObject* v0 = Group(chassis, "Roof 0 Plain");
    GameObject* v1 = Group(chassis, "Roof 1 Rack");
    for (float x : {-0.48f, 0.48f}) {
        Bar(*v1, k, k.p.black, {x, y, back}, {x, y, front}, 0.018f);
        Bar(*v1, k, k.p.black, {x, o.RoofAt(front), front}, {x, y, front}, 0.015f);
        Bar(*v1, k, k.p.black, {x, o.RoofAt(back), back}, {x, y, back}, 0.015f);
    }
    for (float z : {front, mid, back}) Bar(*v1, k, k.p.black, {-0.48f, y, z}, {0.48f, y, z}, 0.015f);
    Part(*v1, "Box", k.box, k.p.rubber, {0, y + 0.12f, mid}, Quaternion::identity(),
         {0.8f, 0.22f, front - back - 0.1f});
    GameObject* v2 = Group(chassis, "Roof 2 Scoop");
    const float scoopZ = o.roofFront - 0.3f, scoopY = o.RoofAt(scoopZ);
    Part(*v2, "Scoop", k.box, k.p.black, {0, scoopY + 0.06f, scoopZ}, Quaternion::Euler(-4, 0, 0),
         {0.46f, 0.12f, 0.5f});
    Part(*v2, "Mouth", k.box, k.p.rubber, {0, scoopY + 0.07f, scoopZ + 0.251f}, Quaternion::identity(),
         {0.38f, 0.07f, 0.01f});
    GameObject* v3 = Group(chassis, "Roof 3 Light Bar");
    const float barZ = o.roofFront - 0.08f, barY = o.RoofAt(barZ) + 0.06f;
    Part(*v3, "Bar", k.box, k.p.black, {0, barY, barZ}, Quaternion::identity(), {1.1f, 0.06f, 0.1f});
    for (float x : {-0.42f, -0.14f, 0.14f, 0.42f}) {
        Part(*v3, "Lamp", k.tube, k.p.black, {x, barY + 0.07f, barZ + 0.02f}, kAlongZ, {0.07f, 0.07f, 0.07f});
        Part(*v3, "Lens", k.tube, k.p.white, {x, barY + 0.07f, barZ + 0.06f}, kAlongZ, {0.06f, 0.01f, 0.06f});
    }
    d.variants = {v0, v1, v2, v3};
}

// Stickers lie on the doors, leaning in with the side.
void Stickers(GameObject& chassis, T_Sticker& d, const Kit& k) {
    const CarOutline& o = k.o;
    const float doorZ = (o.doorFront + o.doorBack) / 2;
    for (float side : {-1.0f, 1.0f}) {
        const Quaternion lean = Quaternion::Euler(0, 0, side * k.o.SideLean());
        // Gives the x of the car's side at height y, lifted out of the paint and mirrored by
        // `side`. The roundel, 0.004 thick at lift 0.004, ends at 0.006, where the digit at lift
        // 0.008 begins, so neither is buried in the layer below.
        auto on = [&](float y, float lift) { return side * (o.SideAt(y) + lift); };
        const float numberY = (o.sideLow + o.sideHigh) / 2;
        // Both sides add to the same list, so one variant number covers the whole car; lists[0]
        // gets nothing, as stock has no stickers.
        d.lists[1].emplace_back(Part(chassis, "Sticker 1 Roundel", k.tube, k.p.white,
                                     {on(numberY, 0.004f), numberY, doorZ}, lean * kAcross,
                                     {0.2f, 0.004f, 0.2f}));
        d.lists[1].emplace_back(Part(chassis, "Sticker 1 Digit", k.box, k.p.black,
                                     {on(numberY, 0.008f), numberY, doorZ}, lean, {0.004f, 0.2f, 0.05f}));
        for (int i = 0; i < 3; ++i) {
            const float y = o.sideLow + 0.08f + 0.07f * static_cast<float>(i);
            d.lists[2].emplace_back(
                Part(chassis, "Sticker 2 Flame", k.box, i == 1 ? k.p.red : k.p.orange,
                     {on(y, 0.004f), y, o.doorFront - 0.1f - 0.12f * static_cast<float>(i)},
                     lean * Quaternion::Euler(20, 0, 0), {0.004f, 0.05f, 0.7f}));
        }
        const float stripeY = o.sideHigh - 0.04f;
        d.lists[3].emplace_back(Part(chassis, "Sticker 3 Stripe", k.box, k.p.white,
                                     {on(stripeY, 0.004f), stripeY, 0}, lean,
                                     {0.004f, 0.05f, o.doorFront - o.doorBack + 1.2f}));
        d.lists[3].emplace_back(Part(chassis, "Sticker 3 Pinstripe", k.box, k.p.blue,
                                     {on(stripeY - 0.06f, 0.004f), stripeY - 0.06f, 0}, lean,
                                     {0.004f, 0.02f, o.doorFront - o.doorBack + 1.2f}));
    }
}

// A flat ring on a wheel's outer face (its +x side), `x` from its centre.
std::shared_ptr<engine::Mesh> FaceRing(float x, float inner, float outer) {
    // Both profile points share one x, so the sweep gives a flat band; radii 0.262 and 0.3 make it
    // 0.038 wide.
    engine::MeshBuilder b;
    b.AddLathe({{x, outer}, {x, inner}}, 24, engine::Matrix4x4::identity(),
               engine::Color32{255, 255, 255, 255});
    return b.Build("Face Ring");
}

// Tyre and rim styles sit on the drawn wheel (its outer face is +x) and turn with it.
void WheelStyles(GameObject& chassis, T_Teker& tyres, T_Rings& rims, const Kit& k) {
    const float R = k.look.wheelRadius;
    auto whitewall = FaceRing(0.122f, 0.262f, 0.3f);
    auto redLine = FaceRing(0.1215f, 0.29f, 0.302f);
    for (const char* name : {"WheelFLVisual", "WheelFRVisual", "WheelRLVisual", "WheelRRVisual"}) {
        engine::Transform* pivot = chassis.transform()->Find(name);
        engine::Transform* t = pivot ? pivot->Find("Wheel") : nullptr;
        // A wheel that is not found is skipped, and the rest still get their styles.
        if (!t) continue;
        GameObject& wheel = *t->gameObject();
        tyres.lists[1].emplace_back(Part(wheel, "Tyre 1 Whitewall", whitewall, k.p.white, {}));
        GameObject* knobs = Group(wheel, "Tyre 2 Knobbly");
        for (int i = 0; i < 18; ++i) {
            Quaternion around = Quaternion::Euler(static_cast<float>(i) * 20, 0, 0);
            // The same turn places and tilts the knob, so it points away from the axle; 18 steps
            // of 20 degrees close the circle.
            Part(*knobs, "Knob", k.box, k.p.rubber, around * Vector3(0, R, 0), around,
                 {0.22f, 0.035f, 0.06f});
        }
        tyres.lists[2].emplace_back(knobs);
        tyres.lists[3].emplace_back(Part(wheel, "Tyre 3 Red Line", redLine, k.p.red, {}));

        rims.lists[1].emplace_back(Part(wheel, "Rim 1 Chrome Dish", k.tube, k.p.chrome, {0.104f, 0, 0},
                                        kAcross, {0.225f, 0.012f, 0.225f}));
        GameObject* mesh = Group(wheel, "Rim 2 Gold Mesh");
        for (int i = 0; i < 10; ++i) {
            const float a = static_cast<float>(i) * 36;
            // Each spoke is centred 0.14 from the axle and is 0.19 long, so it runs from 0.045 to
            // 0.235 and leaves the hub open.
            Part(*mesh, "Spoke", k.box, k.p.gold, Quaternion::Euler(a, 0, 0) * Vector3(0.108f, 0.14f, 0),
                 Quaternion::Euler(a, 0, 0), {0.012f, 0.19f, 0.018f});
        }
        rims.lists[2].emplace_back(mesh);
        GameObject* star = Group(wheel, "Rim 3 Red Star");
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 72;
            Part(*star, "Arm", k.box, k.p.red, Quaternion::Euler(a, 0, 0) * Vector3(0.11f, 0.11f, 0),
                 Quaternion::Euler(a, 0, 0), {0.014f, 0.2f, 0.07f});
        }
        rims.lists[3].emplace_back(star);
    }
}

std::shared_ptr<engine::Material> FirstMaterial(engine::Transform* chassis, const std::string& path) {
    // Hands out the material the renderer itself uses, so repainting it shows on the car; null
    // when the renderer or its materials are missing.
    engine::MeshRenderer* r = RendererAt(chassis, path);
    return r && !r->sharedMaterials.empty() ? r->sharedMaterials.front() : nullptr;
}

}  // namespace

bool AddCarCustomisation(GameObject& car, const CarVariant& variant, int carID, CarPaint* paintOut) {
    engine::Transform* chassisT = car.transform()->Find("chassis");
    // Checked before anything is added, so a false return leaves the car and `paintOut` untouched.
    if (!chassisT || !chassisT->Find("Body")) return false;
    GameObject& chassis = *chassisT->gameObject();
    // Every car is built with paint of its own, so painting one leaves the others alone.
    CarPaint paint{FirstMaterial(chassisT, "Body"), FirstMaterial(chassisT, "WheelFLVisual/Wheel")};
    if (paintOut) *paintOut = paint;
    Kit k;
    k.look = LookOf(variant);
    k.o = OutlineOf(k.look);
    // The components must exist before the builders run, because these fill them through this set.
    ItemDisplaySet d = AddItemDisplays(car, carID, paint.body);
    Exhausts(chassis, *d.exhaust, k);
    Guards(chassis, *d.guard, k);
    Horns(chassis, *d.horn, k);
    Roofs(chassis, *d.roof, k);
    Stickers(chassis, *d.sticker, k);
    WheelStyles(chassis, *d.tyres, *d.rims, k);
    return true;
}

}  // namespace garage
