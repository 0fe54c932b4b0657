/*
 * Builds a bike's optional parts from simple boxes, cylinders and spheres and hands them to the
 * display components. Exhausts, guards, horns and screens each fill `variants` with four groups,
 * one per choice. Stickers, tyres and rims add to `lists` 1 to 3 and put nothing in list 0, the
 * choice without an added part. The paint copies come first because the displays and one guard use
 * them, and the displays must exist before the builders can fill them.
 */
#include "garage/BikeCustomisation.h"

#include "garage/ItemDisplays.h"
#include "garage/ItemParts.h"
#include "garage/Paints.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace garage {

using engine::Color;
using engine::GameObject;
using engine::MeshGenerator;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A cylinder mesh stands along y; a quarter turn about x lays it along z, and one about z lays it
// along x. Scales apply before the turn, so y stays the length.
const Quaternion kAlongZ = Quaternion::Euler(90, 0, 0);  // a cylinder lying along the bike
const Quaternion kOnSide = Quaternion::Euler(0, 0, 90);  // a cylinder across the bike

void Exhausts(GameObject& chassis, T_Exhaust& d, const Palette& p) {
    auto pipe = MeshGenerator::Cylinder(1, 1, 14);
    GameObject* v0 = Group(chassis, "Exhaust 0 Stock");
    // The mesh has radius 1 and height 1, so the scale reads as radius, length, radius: this pipe
    // is 0.05 in radius and runs 0.6 along z, from -0.75 to -0.15.
    Part(*v0, "Pipe", pipe, p.chrome, {0.2f, 0.42f, -0.45f}, kAlongZ, {0.05f, 0.6f, 0.05f});
    GameObject* v1 = Group(chassis, "Exhaust 1 Twin");
    // With a radius of 0.045, heights 0.12 apart leave a gap of 0.03 between the two pipes.
    for (float y : {0.38f, 0.5f})
        Part(*v1, "Pipe", pipe, p.chrome, {0.21f, y, -0.5f}, kAlongZ, {0.045f, 0.7f, 0.045f});
    GameObject* v2 = Group(chassis, "Exhaust 2 Upswept");
    Part(*v2, "Pipe", pipe, p.black, {0.2f, 0.7f, -0.55f}, Quaternion::Euler(60, 0, 0),
         {0.07f, 0.55f, 0.07f});
    Part(*v2, "Tip", pipe, p.chrome, {0.2f, 0.86f, -0.8f}, Quaternion::Euler(60, 0, 0),
         {0.085f, 0.1f, 0.085f});
    GameObject* v3 = Group(chassis, "Exhaust 3 Megaphone");
    Part(*v3, "Header", pipe, p.chrome, {0.2f, 0.4f, -0.3f}, kAlongZ, {0.04f, 0.3f, 0.04f});
    // The can starts at z -0.42 and the header ends at -0.45, so they overlap by 0.03 and no gap
    // shows.
    Part(*v3, "Can", pipe, p.gold, {0.21f, 0.44f, -0.62f}, kAlongZ, {0.12f, 0.4f, 0.12f});
    // The index in this list matches the number in the group names, so the order must not change.
    d.variants = {v0, v1, v2, v3};
}

void Guards(GameObject& chassis, T_Guard& d, const Palette& p,
            const std::shared_ptr<engine::Material>& body) {
    auto box = MeshGenerator::Box(Vector3::one());
    GameObject* v0 = Group(chassis, "Guard 0 Short");
    Part(*v0, "Blade", box, p.black, {0, 0.72f, 0.72f}, Quaternion::identity(), {0.17f, 0.03f, 0.36f});
    GameObject* v1 = Group(chassis, "Guard 1 Touring");
    // Only this guard uses the bike's own body material, so it changes colour with the body; the
    // others keep fixed palette colours.
    Part(*v1, "Front", box, body, {0, 0.66f, 0.95f}, Quaternion::Euler(-35, 0, 0), {0.19f, 0.03f, 0.3f});
    Part(*v1, "Top", box, body, {0, 0.72f, 0.7f}, Quaternion::identity(), {0.19f, 0.03f, 0.3f});
    Part(*v1, "Back", box, body, {0, 0.64f, 0.45f}, Quaternion::Euler(35, 0, 0), {0.19f, 0.03f, 0.25f});
    GameObject* v2 = Group(chassis, "Guard 2 Motocross");
    Part(*v2, "Blade", box, p.white, {0, 0.98f, 0.82f}, Quaternion::Euler(-10, 0, 0), {0.2f, 0.03f, 0.6f});
    GameObject* v3 = Group(chassis, "Guard 3 Chrome");
    Part(*v3, "Blade", box, p.chrome, {0, 0.73f, 0.7f}, Quaternion::identity(), {0.18f, 0.035f, 0.5f});
    // The blade's top is at 0.7475 and the stripe reaches 0.755, so the stripe stands just proud
    // instead of sharing a surface with it.
    Part(*v3, "Stripe", box, p.red, {0, 0.75f, 0.7f}, Quaternion::identity(), {0.05f, 0.01f, 0.5f});
    d.variants = {v0, v1, v2, v3};
}

void Horns(GameObject& chassis, T_Horn& d, const Palette& p) {
    auto cyl = MeshGenerator::Cylinder(1, 1, 12);
    auto ball = MeshGenerator::Sphere(1, 12, 8);
    GameObject* v0 = Group(chassis, "Horn 0 Button");
    Part(*v0, "Disc", cyl, p.black, {0, 0.9f, 0.68f}, kAlongZ, {0.06f, 0.04f, 0.06f});
    GameObject* v1 = Group(chassis, "Horn 1 Twin");
    // The yaw is derived from the side: x of -0.1 gives -20 degrees and 0.1 gives 20, so the
    // trumpets splay outwards as mirror images.
    for (float x : {-0.1f, 0.1f})
        Part(*v1, "Trumpet", cyl, p.chrome, {x, 0.95f, 0.66f}, Quaternion::Euler(80, x * 200, 0),
             {0.04f, 0.22f, 0.04f});
    GameObject* v2 = Group(chassis, "Horn 2 Air");
    Part(*v2, "Tube", cyl, p.red, {0.18f, 1.02f, 0.45f}, kAlongZ, {0.035f, 0.4f, 0.035f});
    // The tube ends at z 0.65, so a bell centred at 0.66 sits over its front end.
    Part(*v2, "Bell", ball, p.chrome, {0.18f, 1.02f, 0.66f}, Quaternion::identity(), {0.08f, 0.08f, 0.06f});
    GameObject* v3 = Group(chassis, "Horn 3 Bell");
    Part(*v3, "Bell", ball, p.gold, {0.25f, 1.14f, 0.5f}, Quaternion::identity(), {0.07f, 0.07f, 0.07f});
    d.variants = {v0, v1, v2, v3};
}

void Screens(GameObject& chassis, T_Roof& d, const Palette& p) {
    auto box = MeshGenerator::Box(Vector3::one());
    // The group stays empty: choice 0 shows no screen, yet it holds its place so that the other
    // indexes stay right.
    GameObject* v0 = Group(chassis, "Screen 0 None");
    GameObject* v1 = Group(chassis, "Screen 1 Sport");
    // A negative turn about x leans the top edge back towards the rider, here by 35 degrees; the
    // touring screen leans only 20 and stands more upright.
    Part(*v1, "Glass", box, p.glass, {0, 1.12f, 0.58f}, Quaternion::Euler(-35, 0, 0), {0.3f, 0.2f, 0.015f});
    GameObject* v2 = Group(chassis, "Screen 2 Touring");
    Part(*v2, "Glass", box, p.glass, {0, 1.22f, 0.56f}, Quaternion::Euler(-20, 0, 0), {0.42f, 0.45f, 0.015f});
    Part(*v2, "Frame", box, p.black, {0, 1.0f, 0.6f}, Quaternion::Euler(-20, 0, 0), {0.44f, 0.04f, 0.03f});
    GameObject* v3 = Group(chassis, "Screen 3 Bubble");
    Part(*v3, "Bubble", MeshGenerator::Sphere(1, 16, 10), p.glass, {0, 1.06f, 0.55f}, Quaternion::identity(),
         {0.2f, 0.12f, 0.16f});
    d.variants = {v0, v1, v2, v3};
}

void Stickers(GameObject& chassis, T_Sticker& d, const Palette& p) {
    auto box = MeshGenerator::Box(Vector3::one());
    // Both sides go into the same lists, so choosing a sticker shows it left and right together.
    for (float side : {-1.0f, 1.0f}) {
        float x = side * 0.216f;
        GameObject* stripe = Part(chassis, "Sticker 1 Stripe", box, p.white, {x, 0.8f, 0.25f},
                                  Quaternion::identity(), {0.005f, 0.06f, 0.78f});
        d.lists[1].emplace_back(stripe);
        GameObject* plate = Part(chassis, "Sticker 2 Number", box, p.white, {x, 0.78f, 0.3f},
                                 Quaternion::identity(), {0.005f, 0.26f, 0.26f});
        // The factor 1.02 moves the digit from 0.216 to about 0.220, which puts its face beyond
        // the plate's outer face at 0.2185. At the same x the two faces would coincide and
        // flicker.
        GameObject* digit = Part(chassis, "Sticker 2 Digit", box, p.black, {x * 1.02f, 0.78f, 0.3f},
                                 Quaternion::identity(), {0.005f, 0.18f, 0.05f});
        d.lists[2].emplace_back(plate);
        d.lists[2].emplace_back(digit);
        for (int k = 0; k < 3; ++k) {
            // Each flame sits 0.06 higher and 0.12 further back than the last: heights 0.72, 0.78
            // and 0.84, with the red one in the middle.
            GameObject* flame =
                Part(chassis, "Sticker 3 Flame", box, k == 1 ? p.red : p.orange,
                     {x, 0.72f + 0.06f * static_cast<float>(k), 0.45f - 0.12f * static_cast<float>(k)},
                     Quaternion::Euler(30, 0, 0), {0.005f, 0.05f, 0.4f});
            d.lists[3].emplace_back(flame);
        }
    }
}

void WheelStyles(GameObject& chassis, T_Teker& tyres, T_Rings& rims, const Palette& p) {
    auto cyl = MeshGenerator::Cylinder(1, 1, 20);
    auto box = MeshGenerator::Box(Vector3::one());
    for (const char* name : {"FrontWheel", "RearWheel"}) {
        engine::Transform* t = chassis.transform()->Find(name);
        // A bike without one of the wheels still gets the parts for the other. Each list gains one
        // entry per wheel found, so a choice covers both.
        if (!t) continue;
        GameObject& wheel = *t->gameObject();
        tyres.lists[1].emplace_back(
            Part(wheel, "Tyre 1 Whitewall", cyl, p.white, {}, kOnSide, {0.27f, 0.165f, 0.27f}));
        GameObject* knobs = Group(wheel, "Tyre 2 Knobbly");
        for (int k = 0; k < 14; ++k) {
            Quaternion around = Quaternion::Euler(static_cast<float>(k) * 360.0f / 14, 0, 0);
            // One rotation both places the knob on the 0.34 radius and turns it, so its thin side
            // always points outwards. Fourteen knobs are about 25.7 degrees apart; number 7 lands
            // at 180, opposite number 0.
            Part(*knobs, "Knob", box, p.rubber, around * Vector3(0, 0.34f, 0), around, {0.17f, 0.04f, 0.06f});
        }
        tyres.lists[2].emplace_back(knobs);
        tyres.lists[3].emplace_back(
            Part(wheel, "Tyre 3 Wide Slick", cyl, p.rubber, {}, kOnSide, {0.335f, 0.11f, 0.335f}));

        GameObject* spokes = Group(wheel, "Rim 1 Spokes");
        // Each bar passes through the hub and counts as two spokes, so three bars 60 degrees apart
        // make six.
        for (int k = 0; k < 3; ++k)
            Part(*spokes, "Spoke", box, p.chrome, {}, Quaternion::Euler(static_cast<float>(k) * 60, 0, 0),
                 {0.2f, 0.4f, 0.03f});
        rims.lists[1].emplace_back(spokes);
        rims.lists[2].emplace_back(
            Part(wheel, "Rim 2 Gold Disc", cyl, p.gold, {}, kOnSide, {0.21f, 0.1f, 0.21f}));
        GameObject* star = Group(wheel, "Rim 3 Star");
        for (int k = 0; k < 5; ++k)
            Part(*star, "Arm", box, p.red, {}, Quaternion::Euler(static_cast<float>(k) * 72, 0, 0),
                 {0.2f, 0.2f, 0.05f});
        rims.lists[3].emplace_back(star);
    }
}

// Gives the named parts a copy of their material, so painting them leaves other bikes alone.
std::shared_ptr<engine::Material> OwnPaint(engine::Transform* chassis,
                                           std::initializer_list<const char*> paths) {
    // One copy serves all the paths, so a single colour change reaches every part. It stays null
    // when none of the parts has a material.
    std::shared_ptr<engine::Material> copy;
    for (const char* path : paths) {
        engine::MeshRenderer* r = RendererAt(chassis, path);
        if (!r || !r->sharedMaterial()) continue;
        // The first part found supplies the look: without "Body", the material of "Steering/Bars"
        // would be copied and given to the rest.
        if (!copy) copy = std::make_shared<engine::Material>(*r->sharedMaterial());
        // Only the first (painted) material: a part's other materials (trim) stay as they are.
        r->sharedMaterials.front() = copy;
    }
    return copy;
}

}  // namespace

// Returns false when the bike has no "chassis" child, before anything is changed and with
// `paintOut` unwritten. Otherwise `paintOut`, which may be null, receives the paints, and those
// left null had no material to copy.
bool AddCustomisation(GameObject& bike, int carID, BikePaint* paintOut) {
    engine::Transform* chassisT = bike.transform()->Find("chassis");
    if (!chassisT) return false;
    GameObject& chassis = *chassisT->gameObject();
    Palette p;
    BikePaint paint;
    // The body's paint covers the fairing or tank, tail, fenders and flyscreen; the wheels' colour
    // tints rims and hubs (the black tyres stay black). The looks have no second body colour.
    paint.body = OwnPaint(chassisT, {"Body", "Steering/Bars", "Steering/ForkLowers"});
    paint.tail = nullptr;
    paint.tyres = OwnPaint(chassisT, {"FrontWheel/Wheel", "RearWheel/Wheel"});
    std::shared_ptr<engine::Material> body = paint.body ? paint.body : p.red;
    if (paintOut) *paintOut = paint;
    // The builders below dereference the displays in this set, so it has to be made first.
    ItemDisplaySet d = AddItemDisplays(bike, carID, paint.body, paint.tail);
    Exhausts(chassis, *d.exhaust, p);
    Guards(chassis, *d.guard, p, body);
    Horns(chassis, *d.horn, p);
    Screens(chassis, *d.roof, p);
    Stickers(chassis, *d.sticker, p);
    WheelStyles(chassis, *d.tyres, *d.rims, p);
    return true;
}

}  // namespace garage
