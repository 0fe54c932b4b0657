/*
 * Builds a bike rider in code: a bone hierarchy, a skinned body, a helmet, a block silhouette, an
 * animator with five clips and two posed reference hands. The rest pose in Skeleton() feeds nearly
 * all of it: BuildRider turns it into transforms, then reads joint positions back from them to lay
 * out the limbs, the bind poses and the blocks. That reading has to happen while the bones still
 * stand in the rest pose, so the animator comes after the meshes. Limb adds vertices and bone
 * weights side by side, and the weights name bones by their place in the skeleton list. The clips
 * are made once and shared by the riders, while the meshes are built anew for each rider in its
 * own colours.
 */
#include "vehicle/RiderModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "vehicle/VehicleParts.h"

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::HumanBodyBones;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

using B = HumanBodyBones;

// Drops the caller's alpha, so a suit or helmet colour that comes in half transparent still gives
// an opaque part.
Color32 C(Color c) {
    return Color32::From(Color{c.r, c.g, c.b, 1});
}

// One joint of the rest pose. The offset is a plain translation: no joint is rotated at rest, so
// the axes of each bone match those of the rider's root.
struct BoneDef {
    B bone;
    B parent;  // the bone itself for the hips
    Vector3 offset;
};

// The rest pose: standing, arms hanging, in metres from the parent joint.
const std::vector<BoneDef>& Skeleton() {
    // Built on the first call and kept. A parent has to come before its children, because
    // BuildRider looks the parent's transform up while it creates the child.
    static const std::vector<BoneDef> defs = [] {
        // The root lies near the hips, not on the ground: down one leg the foot comes out at 0.1 -
        // 0.06 - 0.43 - 0.42 = -0.81 m.
        std::vector<BoneDef> d = {
            {B::Hips, B::Hips, {0, 0.1f, 0}},   {B::Spine, B::Hips, {0, 0.11f, 0}},
            {B::Chest, B::Spine, {0, 0.2f, 0}}, {B::Neck, B::Chest, {0, 0.23f, 0}},
            {B::Head, B::Neck, {0, 0.09f, 0}},
        };
        // Left is negative x. Multiplying x by `side` mirrors the joint; offsets without it are
        // the same on both sides.
        for (float side : {-1.0f, 1.0f}) {
            bool left = side < 0;
            auto pick = [left](B l, B r) { return left ? l : r; };
            d.push_back({pick(B::LeftShoulder, B::RightShoulder), B::Chest, {side * 0.06f, 0.17f, 0}});
            d.push_back({pick(B::LeftUpperArm, B::RightUpperArm),
                         pick(B::LeftShoulder, B::RightShoulder),
                         {side * 0.12f, 0, 0}});
            d.push_back({pick(B::LeftLowerArm, B::RightLowerArm),
                         pick(B::LeftUpperArm, B::RightUpperArm),
                         {0, -0.29f, 0}});
            d.push_back(
                {pick(B::LeftHand, B::RightHand), pick(B::LeftLowerArm, B::RightLowerArm), {0, -0.26f, 0}});
            // The thumb goes in before the index finger, and CurlFingers relies on that order when
            // it takes the hand's children by number.
            d.push_back({pick(B::LeftThumbProximal, B::RightThumbProximal),
                         pick(B::LeftHand, B::RightHand),
                         {side * 0.025f, -0.03f, 0.03f}});
            d.push_back({pick(B::LeftThumbDistal, B::RightThumbDistal),
                         pick(B::LeftThumbProximal, B::RightThumbProximal),
                         {0, -0.035f, 0.01f}});
            d.push_back({pick(B::LeftIndexProximal, B::RightIndexProximal),
                         pick(B::LeftHand, B::RightHand),
                         {0, -0.085f, 0}});
            d.push_back({pick(B::LeftIndexDistal, B::RightIndexDistal),
                         pick(B::LeftIndexProximal, B::RightIndexProximal),
                         {0, -0.045f, 0}});
            d.push_back({pick(B::LeftUpperLeg, B::RightUpperLeg), B::Hips, {side * 0.1f, -0.06f, 0}});
            d.push_back({pick(B::LeftLowerLeg, B::RightLowerLeg),
                         pick(B::LeftUpperLeg, B::RightUpperLeg),
                         {0, -0.43f, 0}});
            d.push_back(
                {pick(B::LeftFoot, B::RightFoot), pick(B::LeftLowerLeg, B::RightLowerLeg), {0, -0.42f, 0}});
            d.push_back(
                {pick(B::LeftToes, B::RightToes), pick(B::LeftFoot, B::RightFoot), {0, -0.06f, 0.12f}});
        }
        return d;
    }();
    return defs;
}

// A tapered limb round the bone from `a` to `b` (rest positions), its rings weighted to `bone`, the
// first ring shared half and half with `parent` so joints bend smoothly.
void Limb(engine::MeshBuilder& mb, std::vector<engine::BoneWeight>& weights, Vector3 a, Vector3 b, float ra,
          float rb, float depth, int bone, int parent, Color32 c, bool coarse) {
    // The coarse build: a four-sided prism of three rings.
    const int segments = coarse ? 4 : 6, rings = coarse ? 3 : 5;
    // Where the rings lie along the limb, from 0 at `a` to 1 at `b`. These tables and the bulges
    // below hold one entry for each ring, so a change to `rings` needs new entries in both.
    const float fine[] = {0, 0.2f, 0.55f, 0.85f, 1.0f}, few[] = {0, 0.5f, 1.0f};
    const float fineBulge[] = {0.92f, 1.05f, 1.0f, 0.95f, 0.85f}, fewBulge[] = {0.95f, 1.05f, 0.9f};
    const float* ts = coarse ? few : fine;
    const float* bulge = coarse ? fewBulge : fineBulge;
    // `a` and `b` must differ, or there is no direction to build the rings round.
    Vector3 axis = (b - a).normalized();
    // The cross product shrinks to nothing when the axis runs along the helper vector, so a limb
    // lying along x, such as a shoulder, takes forward instead. For an upright limb `side` points
    // front to back, which is what makes `depth` flatten a torso from front to back; for a foot,
    // which points forward, it is mostly vertical and `depth` flattens the foot from top to
    // bottom.
    Vector3 side = std::fabs(axis.x) < 0.9f ? Vector3::Cross(axis, Vector3::right()).normalized()
                                            : Vector3::Cross(axis, Vector3::forward()).normalized();
    Vector3 other = Vector3::Cross(axis, side).normalized();
    engine::Mesh ring;
    std::vector<Vector3> v, n;
    std::vector<int> tri;
    std::vector<engine::BoneWeight> w;
    for (int r = 0; r < rings; ++r) {
        Vector3 center = Vector3::Lerp(a, b, ts[r]);
        // Taper times bulge. A thigh going from 0.09 to 0.065 has 0.09 * 0.92 = 0.083 at its first
        // fine ring and 0.085 * 1.05 = 0.089 at the second, so it swells just below the joint.
        float radius = (ra + (rb - ra) * ts[r]) * bulge[r];
        for (int s = 0; s < segments; ++s) {
            float ang = 2 * engine::Mathf::PI * static_cast<float>(s) / segments;
            // Flattened front to back by `depth` (a torso is wider than it is deep).
            Vector3 dir = other * std::cos(ang) + side * (std::sin(ang) * depth);
            v.push_back(center + dir * radius);
            n.push_back(dir.normalized());
            // Four bone indices, then their four weights. The parent's weight is 0 here, so the
            // vertex follows `bone` alone.
            engine::BoneWeight bw{bone, parent, 0, 0, 1, 0, 0, 0};
            // The hips pass themselves as parent and keep the full weight on one bone.
            if (r == 0 && parent != bone) bw = {bone, parent, 0, 0, 0.5f, 0.5f, 0, 0};
            w.push_back(bw);
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The modulo joins the last side to the first: with six segments, s = 5 uses vertices
            // 5 and 0 of the ring, so the seam needs no doubled vertices.
            int i0 = r * segments + s, i1 = r * segments + (s + 1) % segments;
            int j0 = i0 + segments, j1 = i1 + segments;
            tri.insert(tri.end(), {i0, j0, i1, i1, j0, j1});
        }
    // Ends closed by a fan.
    int capA = static_cast<int>(v.size());
    // The cap's tip stands out by 0.3 of the radius, which rounds the end and lets neighbouring
    // limbs overlap at the joint.
    v.push_back(a - axis * (ra * 0.3f));
    n.push_back(-axis);
    // The same split as the first ring, so the tip moves with the ring it closes when the joint
    // bends.
    w.push_back(parent != bone ? engine::BoneWeight{bone, parent, 0, 0, 0.5f, 0.5f, 0, 0}
                               : engine::BoneWeight{bone, 0, 0, 0, 1, 0, 0, 0});
    int capB = static_cast<int>(v.size());
    v.push_back(b + axis * (rb * 0.3f));
    n.push_back(axis);
    w.push_back({bone, 0, 0, 0, 1, 0, 0, 0});
    for (int s = 0; s < segments; ++s) {
        int s1 = (s + 1) % segments;
        // The two fans run round their rings in opposite directions, so that both face outwards
        // and agree with the winding of the sides.
        tri.insert(tri.end(), {capA, s, s1});
        tri.insert(tri.end(), {capB, (rings - 1) * segments + s1, (rings - 1) * segments + s});
    }
    ring.SetVertices(std::move(v));
    ring.SetNormals(std::move(n));
    ring.SetTriangles(std::move(tri));
    // No transform is needed, as `a` and `b` are already in the space of the finished mesh.
    mb.Add(ring, Matrix4x4::identity(), c);
    // One weight for each vertex, in the order in which the builder received them. A mesh added to
    // this builder without its weights would shift the weights of whatever follows.
    weights.insert(weights.end(), w.begin(), w.end());
}

std::shared_ptr<engine::Material> Lit(Color c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->SetColor(c);
    return m;
}

// The riding pose, with a slow breath. The first and last keys are equal, so the loop closes
// without a jump.
std::shared_ptr<engine::AnimationClip> MakeSit() {
    auto c = std::make_shared<engine::AnimationClip>("Sit", 2.4f, true);
    for (float t : {0.0f, 1.2f, 2.4f}) {
        // Comparing floats for equality works here because `t` comes from the same literal. The
        // chest tips 2 degrees further and the head takes them back: 22 + 12 - 18 - 16 = 0 at rest
        // and 22 + 14 - 18 - 18 = 0 at the top of the breath, so the gaze stays level.
        float breathe = t == 1.2f ? 2.0f : 0.0f;
        c->Key(B::Spine, t, {22, 0, 0});
        c->Key(B::Chest, t, {12 + breathe, 0, 0});
        c->Key(B::Neck, t, {-18, 0, 0});
        c->Key(B::Head, t, {-16 - breathe, 0, 0});
    }
    for (float side : {-1.0f, 1.0f}) {
        bool left = side < 0;
        // Thigh, shin and foot pitch add up to -80 + 105 - 25 = 0, which keeps the sole as level
        // as in the rest pose. Changing one of the three means adjusting another.
        c->Key(left ? B::LeftUpperLeg : B::RightUpperLeg, 0, {-80, 0, side * 8});
        c->Key(left ? B::LeftLowerLeg : B::RightLowerLeg, 0, {105, 0, 0});
        c->Key(left ? B::LeftFoot : B::RightFoot, 0, {-25, 0, 0});
        c->Key(left ? B::LeftUpperArm : B::RightUpperArm, 0, {-55, 0, side * 12});
        c->Key(left ? B::LeftLowerArm : B::RightLowerArm, 0, {-35, 0, 0});
        c->Key(left ? B::LeftShoulder : B::RightShoulder, 0, {0, 0, side * 5});
    }
    return c;
}

std::shared_ptr<engine::AnimationClip> MakeTuck() {
    auto c = std::make_shared<engine::AnimationClip>("Tuck", 1, true);
    // Spine and chest fold 62 degrees forward against 34 when sitting; neck and head bring back
    // 64, so the rider still looks ahead. The legs have no keys in this clip.
    c->Key(B::Spine, 0, {42, 0, 0});
    c->Key(B::Chest, 0, {20, 0, 0});
    c->Key(B::Neck, 0, {-34, 0, 0});
    c->Key(B::Head, 0, {-30, 0, 0});
    // Hips slightly down and back, to make room for the folded torso.
    c->KeyHips(0, {0, -0.02f, -0.06f});
    for (float side : {-1.0f, 1.0f}) {
        c->Key(side < 0 ? B::LeftUpperArm : B::RightUpperArm, 0, {-80, 0, side * 25});
        c->Key(side < 0 ? B::LeftLowerArm : B::RightLowerArm, 0, {-55, 0, 0});
    }
    return c;
}

// Sampled by the bike's lean rather than played: 0 s hangs off to the left, 1 s sits upright,
// 2 s hangs off to the right.
std::shared_ptr<engine::AnimationClip> MakeLean() {
    auto c = std::make_shared<engine::AnimationClip>("Lean", 2, false);
    // `side` is 0 at 1 s, which makes every key there zero. The middle of the clip is therefore a
    // neutral pose that adds nothing as an additive layer.
    for (auto [t, side] : {std::pair{0.0f, -1.0f}, std::pair{1.0f, 0.0f}, std::pair{2.0f, 1.0f}}) {
        c->Key(B::Hips, t, {0, side * -8, side * -6});
        // The minus sign rolls the torso towards the lean: at 0 s hips, spine and chest roll 6 +
        // 14 + 8 = 28 degrees to the left.
        c->Key(B::Spine, t, {0, 0, side * -14});
        c->Key(B::Chest, t, {0, side * 6, side * -8});
        // Opposite in sign to the torso, so the head stays more upright: 28 - 12 = 16 degrees.
        c->Key(B::Head, t, {0, 0, side * 12});
        c->KeyHips(t, {side * 0.1f, -std::fabs(side) * 0.02f, 0});
        // The inside knee comes out towards the road.
        c->Key(B::LeftUpperLeg, t, {0, 0, side < 0 ? -30.0f : 0.0f});
        // Each thigh moves only for its own side, so the outer knee stays where the other layers
        // put it.
        c->Key(B::RightUpperLeg, t, {0, 0, side > 0 ? 30.0f : 0.0f});
    }
    return c;
}

std::shared_ptr<engine::AnimationClip> MakeLookBack() {
    auto c = std::make_shared<engine::AnimationClip>("LookBack", 1, true);
    // The turn is shared down the chain, 20 + 30 + 35 + 45 = 130 degrees to the left in all, since
    // no single joint could take it and look natural.
    c->Key(B::Spine, 0, {10, -20, 0});
    c->Key(B::Chest, 0, {0, -30, 0});
    c->Key(B::Neck, 0, {0, -35, 0});
    c->Key(B::Head, 0, {-5, -45, 0});
    c->Key(B::LeftUpperArm, 0, {-45, 0, -10});
    return c;
}

std::shared_ptr<engine::AnimationClip> MakeCelebrate() {
    auto c = std::make_shared<engine::AnimationClip>("Celebrate", 1.6f, true);
    for (float t : {0.0f, 0.8f, 1.6f}) {
        // Zero at both ends and one in the middle, giving one pump for each pass of the clip.
        float pump = t == 0.8f ? 1.0f : 0.0f;
        c->Key(B::Spine, t, {-5, 0, 0});
        c->Key(B::Chest, t, {-8, 0, 0});
        c->Key(B::Head, t, {-15 - pump * 8, 0, 0});
        // Both fists up over the helmet, pumping.
        c->Key(B::LeftUpperArm, t, {0, 0, -(150 + pump * 15)});
        // Adds to the upper arm's angle, where 180 would point straight up: 150 + 20 = 170 at the
        // ends and 165 + 45 = 210 at the pump, so the forearms swing in over the head. The right
        // arm mirrors this with the opposite sign.
        c->Key(B::LeftLowerArm, t, {0, 0, -(20 + pump * 25)});
        c->Key(B::RightUpperArm, t, {0, 0, 150 + pump * 15});
        c->Key(B::RightLowerArm, t, {0, 0, 20 + pump * 25});
    }
    return c;
}

// Fingers curled round a bar: what the reference hands hold.
void CurlFingers(GameObject& hand, float side) {
    // Takes the thumb as child 0 and the index finger as child 1. A hand with fewer children is
    // left open.
    auto* t = hand.transform();
    if (t->childCount() < 2) return;
    Transform* thumb = t->GetChild(0);
    Transform* index = t->GetChild(1);
    // Only the thumb closes across the palm and needs mirroring by `side`; the finger bends about
    // x, which is the same for both hands.
    thumb->SetLocalRotation(Quaternion::Euler(-30, 0, side * 40));
    if (thumb->childCount()) thumb->GetChild(0)->SetLocalRotation(Quaternion::Euler(-35, 0, 0));
    index->SetLocalRotation(Quaternion::Euler(-75, 0, 0));
    if (index->childCount()) index->GetChild(0)->SetLocalRotation(Quaternion::Euler(-80, 0, 0));
}

}  // namespace

// Made on the first call and handed out by reference, so a change to one of these clips reaches
// the riders that share it. The clips are passed by position and must keep this order.
const RiderClips& RiderClipSet() {
    static const RiderClips clips{MakeSit(), MakeTuck(), MakeLean(), MakeLookBack(), MakeCelebrate()};
    return clips;
}

RiderModelParts BuildRider(GameObject& parent, Color suit, Color helmet) {
    RiderModelParts parts;
    engine::Scene& scene = *parent.scene();
    GameObject* root = scene.CreateGameObject("Rider", parent.transform());
    parts.rider = root;

    // Bones, in skeleton order; each is the mesh's bone of the same index.
    const auto& defs = Skeleton();
    // Both tables are indexed by the bone's enum value. A bone that Skeleton() leaves out has a
    // null transform here and 0 in `index`, which is the slot of the hips, so a new limb needs its
    // bones in the skeleton first.
    std::array<engine::Transform*, engine::kHumanBoneCount> bones{};
    std::vector<engine::Ref<engine::Transform>> boneList;
    std::array<int, engine::kHumanBoneCount> index{};
    for (const BoneDef& d : defs) {
        // The hips name themselves as parent, so they are caught here and hung on the root.
        engine::Transform* p = d.bone == B::Hips ? root->transform() : bones[static_cast<int>(d.parent)];
        GameObject* go = scene.CreateGameObject(engine::HumanBoneName(d.bone), p);
        go->transform()->SetLocalPosition(d.offset);
        bones[static_cast<int>(d.bone)] = go->transform();
        // Taken before the push, so it is the slot the bone is about to fill: hips 0, spine 1, and
        // so on.
        index[static_cast<int>(d.bone)] = static_cast<int>(boneList.size());
        boneList.push_back(go->transform());
    }
    // Joint position in the root's space, so the meshes come out the same wherever the parent
    // stands and however it is turned.
    auto at = [&](B b) {
        return root->transform()->InverseTransformPoint(bones[static_cast<int>(b)]->position());
    };
    // The bone's slot in `boneList`, which is what the weights must hold, not its enum value.
    auto id = [&](B b) { return index[static_cast<int>(b)]; };

    // The body: suit with stripes of the helmet colour, black gloves and boots, a back protector;
    // the coarse one leaves the fingers out.
    const Color32 s = C(suit), stripe = C(helmet), glove = C(Color{0.06f, 0.06f, 0.07f, 1}),
                  boot = C(Color{0.1f, 0.1f, 0.11f, 1});
    // Makes 22 limbs of 32 vertices for the full body, 704 in all, and 18 limbs of 14 for the
    // coarse one, 252 in all.
    auto bodyMesh = [&](bool coarse) {
        engine::MeshBuilder mb;
        std::vector<engine::BoneWeight> w;
        // A limb runs from the joint of its own bone to the next joint, and `parentBone` is the
        // bone it bends against at its start.
        auto limb = [&](B from, B to, float ra, float rb, float depth, B bone, B parentBone, Color32 c) {
            Limb(mb, w, at(from), at(to), ra, rb, depth, id(bone), id(parentBone), c, coarse);
        };
        // The root of the chain: bone and parent are the same, so its first ring is not shared.
        limb(B::Hips, B::Spine, 0.15f, 0.14f, 0.7f, B::Hips, B::Hips, s);
        limb(B::Spine, B::Chest, 0.14f, 0.16f, 0.66f, B::Spine, B::Hips, s);
        limb(B::Chest, B::Neck, 0.17f, 0.11f, 0.62f, B::Chest, B::Spine, stripe);
        limb(B::Neck, B::Head, 0.05f, 0.05f, 1, B::Neck, B::Chest, s);
        for (bool left : {true, false}) {
            auto pick = [left](B l, B r) { return left ? l : r; };
            limb(pick(B::LeftShoulder, B::RightShoulder), pick(B::LeftUpperArm, B::RightUpperArm), 0.06f,
                 0.065f, 1, pick(B::LeftShoulder, B::RightShoulder), B::Chest, s);
            limb(pick(B::LeftUpperArm, B::RightUpperArm), pick(B::LeftLowerArm, B::RightLowerArm), 0.06f,
                 0.05f, 1, pick(B::LeftUpperArm, B::RightUpperArm), pick(B::LeftShoulder, B::RightShoulder),
                 stripe);
            limb(pick(B::LeftLowerArm, B::RightLowerArm), pick(B::LeftHand, B::RightHand), 0.05f, 0.04f, 1,
                 pick(B::LeftLowerArm, B::RightLowerArm), pick(B::LeftUpperArm, B::RightUpperArm), s);
            limb(pick(B::LeftHand, B::RightHand), pick(B::LeftIndexProximal, B::RightIndexProximal), 0.042f,
                 0.038f, 0.55f, pick(B::LeftHand, B::RightHand), pick(B::LeftLowerArm, B::RightLowerArm),
                 glove);
            if (!coarse) {
                limb(pick(B::LeftIndexProximal, B::RightIndexProximal),
                     pick(B::LeftIndexDistal, B::RightIndexDistal), 0.036f, 0.032f, 0.5f,
                     pick(B::LeftIndexProximal, B::RightIndexProximal), pick(B::LeftHand, B::RightHand),
                     glove);
                limb(pick(B::LeftThumbProximal, B::RightThumbProximal),
                     pick(B::LeftThumbDistal, B::RightThumbDistal), 0.014f, 0.012f, 1,
                     pick(B::LeftThumbProximal, B::RightThumbProximal), pick(B::LeftHand, B::RightHand),
                     glove);
            }
            limb(pick(B::LeftUpperLeg, B::RightUpperLeg), pick(B::LeftLowerLeg, B::RightLowerLeg), 0.09f,
                 0.065f, 1, pick(B::LeftUpperLeg, B::RightUpperLeg), B::Hips, s);
            limb(pick(B::LeftLowerLeg, B::RightLowerLeg), pick(B::LeftFoot, B::RightFoot), 0.065f, 0.05f, 1,
                 pick(B::LeftLowerLeg, B::RightLowerLeg), pick(B::LeftUpperLeg, B::RightUpperLeg), boot);
            limb(pick(B::LeftFoot, B::RightFoot), pick(B::LeftToes, B::RightToes), 0.05f, 0.04f, 0.6f,
                 pick(B::LeftFoot, B::RightFoot), pick(B::LeftLowerLeg, B::RightLowerLeg), boot);
        }
        auto mesh = mb.Build(coarse ? "Rider Body LOD1" : "Rider Body");
        mesh->SetBoneWeights(std::move(w));
        return mesh;
    };
    std::vector<Matrix4x4> bind;
    bind.reserve(boneList.size());
    Matrix4x4 rootM = root->transform()->localToWorldMatrix();
    // Takes a vertex from the root's space into the bone's own space at rest. A vertex at height
    // 0.25 lies 0.15 above the hips joint at 0.1. Computed after the bones had been posed, these
    // would bake that pose into the skin.
    for (const auto& b : boneList) bind.push_back(b->worldToLocalMatrix() * rootM);

    // The colours go to the mesh builder with each limb, so one white material serves both bodies.
    auto bodyMaterial = Lit(Color::white());
    auto skin = [&](GameObject& on, bool coarse) {
        auto mesh = bodyMesh(coarse);
        mesh->SetBindposes(bind);
        auto* body = on.AddComponent<engine::SkinnedMeshRenderer>();
        body->sharedMesh = mesh;
        // Both bodies hang on the same bones and bind poses, so the animator moves them together
        // and they can be swapped in any pose.
        body->bones = boneList;
        body->rootBone = bones[static_cast<int>(B::Hips)];
        body->localBounds = engine::Bounds({0, 0.3f, 0.1f}, {1.4f, 1.8f, 1.6f});
        body->SetSharedMaterial(bodyMaterial);
        return body;
    };
    auto& levels = parts.levels;
    levels[vehicle_parts::kFullDetail].push_back(skin(*root, false));
    // The root already carries the full body's renderer, so the coarse one gets an object of its
    // own below it.
    levels[vehicle_parts::kCoarseDetail].push_back(
        skin(*scene.CreateGameObject("Body LOD1", root->transform()), true));

    // The helmet on the head bone: a shell in the helmet colour, a dark visor, a chin bar.
    auto helmetMaterial = Lit(Color::white());
    for (bool coarse : {false, true}) {
        engine::MeshBuilder hb;
        auto sphere =
            coarse ? engine::MeshGenerator::Sphere(0.5f, 6, 4) : engine::MeshGenerator::Sphere(0.5f, 12, 7);
        // The helmet is placed in the head bone's space, its centre 0.06 m above the joint, and
        // follows the head as a rigid part without weights.
        hb.Add(*sphere, Matrix4x4::TRS({0, 0.06f, 0}, Quaternion::identity(), {0.27f, 0.28f, 0.3f}),
               C(helmet));
        hb.Add(*sphere,
               Matrix4x4::TRS({0, 0.065f, 0.075f}, Quaternion::Euler(-8, 0, 0), {0.22f, 0.1f, 0.16f}),
               C(Color{0.05f, 0.06f, 0.08f, 1}));
        hb.Add(*sphere, Matrix4x4::TRS({0, 0.0f, 0.1f}, Quaternion::identity(), {0.16f, 0.09f, 0.1f}),
               C(suit));
        // A thin strip in the suit's colour along the crown, too small to be worth keeping on the
        // coarse helmet.
        if (!coarse)
            hb.Add(*engine::MeshGenerator::Box(),
                   Matrix4x4::TRS({0, 0.2f, -0.02f}, Quaternion::identity(), {0.03f, 0.012f, 0.22f}),
                   C(suit));
        GameObject* hat =
            scene.CreateGameObject(coarse ? "Helmet LOD1" : "Helmet", bones[static_cast<int>(B::Head)]);
        hat->AddComponent<engine::MeshFilter>()->sharedMesh =
            hb.Build(coarse ? "Rider Helmet LOD1" : "Rider Helmet");
        auto* r = hat->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(helmetMaterial);
        levels[coarse ? vehicle_parts::kCoarseDetail : vehicle_parts::kFullDetail].push_back(r);
    }

    // The silhouette: a block along each big bone, riding on it.
    auto block = [&](B bone, B from, B to, float width, float depth, Color32 c) {
        Vector3 a = at(from), b = at(to);
        // The head's block is the helmet: round the head bone, a little above it.
        if (from == to) b = a + Vector3(0, 0.2f, 0);
        Vector3 d = b - a;
        // The block's centre seen from its bone. Subtracting positions is enough because the bones
        // are unrotated at rest. For the head the centre comes out 0.1 m above the joint.
        Vector3 local = (a + b) * 0.5f - at(bone);
        engine::MeshBuilder mb;
        // Built upright along y and longer than the bone by half its width, a quarter at each end,
        // so that blocks overlap at the joints: a thigh is 0.43 + 0.075 = 0.505 m. The rotation
        // passed to DrawnAt then turns y along the bone.
        vehicle_parts::Box(mb, {}, {width, d.magnitude() + width * 0.5f, depth}, c);
        GameObject* on = bones[static_cast<int>(bone)]->gameObject();
        vehicle_parts::DrawnAt(levels, vehicle_parts::kSilhouette, *on, "Block LOD2", local,
                               mb.Build("Rider Silhouette"), {vehicle_parts::Trim()},
                               Quaternion::FromToRotation(Vector3::up(), d.normalized()));
    };
    block(B::Hips, B::Hips, B::Spine, 0.3f, 0.22f, s);
    // Spans spine to neck but rides on the chest, so one block stands for the whole upper torso.
    block(B::Chest, B::Spine, B::Neck, 0.32f, 0.2f, stripe);
    block(B::Head, B::Head, B::Head, 0.26f, 0.3f, C(helmet));
    for (bool left : {true, false}) {
        auto pick = [left](B l, B r) { return left ? l : r; };
        block(pick(B::LeftUpperArm, B::RightUpperArm), pick(B::LeftUpperArm, B::RightUpperArm),
              pick(B::LeftLowerArm, B::RightLowerArm), 0.11f, 0.11f, stripe);
        block(pick(B::LeftLowerArm, B::RightLowerArm), pick(B::LeftLowerArm, B::RightLowerArm),
              pick(B::LeftHand, B::RightHand), 0.09f, 0.09f, s);
        block(pick(B::LeftUpperLeg, B::RightUpperLeg), pick(B::LeftUpperLeg, B::RightUpperLeg),
              pick(B::LeftLowerLeg, B::RightLowerLeg), 0.15f, 0.15f, s);
        block(pick(B::LeftLowerLeg, B::RightLowerLeg), pick(B::LeftLowerLeg, B::RightLowerLeg),
              pick(B::LeftFoot, B::RightFoot), 0.11f, 0.12f, boot);
    }

    // The animator with its bones and clips.
    auto* animator = root->AddComponent<engine::Animator>();
    // The animator finds bones by enum value, so it is given each one before the layers are added.
    for (const BoneDef& d : defs) animator->SetBone(d.bone, bones[static_cast<int>(d.bone)]);
    // Elbows bend out and down, knees forward and out.
    animator->elbowBendHint = Vector3(0, -1, -0.6f).normalized();
    animator->kneeBendHint = Vector3(0, 0.3f, 1).normalized();
    const RiderClips& clips = RiderClipSet();
    // Only the sitting pose and the neutral lean start with weight; tuck, look back and celebrate
    // wait at 0.
    animator->AddLayer(clips.sit, 1);
    animator->AddLayer(clips.tuck, 0);
    int lean = animator->AddLayer(clips.lean, 1);
    // With no speed the layer's clock stands still, and the pose depends only on the `time` that
    // is set from the lean.
    animator->layers[static_cast<size_t>(lean)].speed = 0;
    animator->layers[static_cast<size_t>(lean)].additive = true;
    // Starts upright. Left at 0 the layer would have the rider hanging off to the left from the
    // first frame.
    animator->layers[static_cast<size_t>(lean)].time = 1;
    animator->AddLayer(clips.lookBack, 0);
    animator->AddLayer(clips.celebrate, 0);
    parts.animator = animator;

    // Reference hands: the same bones as the rider's hands, fingers round a bar; never drawn.
    for (bool left : {true, false}) {
        B handBone = left ? B::LeftHand : B::RightHand;
        GameObject* ref = scene.CreateGameObject(left ? "LeftHandRef" : "RightHandRef", root->transform());
        // Pairs of a source bone and its copy still to be visited. The reference object stands for
        // the hand itself, so only what hangs below the hand is copied.
        std::vector<std::pair<engine::Transform*, engine::Transform*>> todo{
            {bones[static_cast<int>(handBone)], ref->transform()}};
        while (!todo.empty()) {
            // Copied out by value, because the pop below destroys the entry.
            auto [from, to] = todo.back();
            todo.pop_back();
            for (engine::Transform* c : from->children()) {
                // Drawn parts are passed over, so the copy holds bones alone.
                if (c->gameObject()->GetComponent<engine::MeshFilter>()) continue;
                GameObject* copy = scene.CreateGameObject(c->gameObject()->name, to);
                // Only positions are carried over; the rotations are set by CurlFingers. Children
                // are created in their source order, which keeps the thumb first.
                copy->transform()->SetLocalPosition(c->localPosition());
                todo.push_back({c, copy->transform()});
            }
        }
        CurlFingers(*ref, left ? -1.0f : 1.0f);
        (left ? parts.leftHandRef : parts.rightHandRef) = ref;
    }
    return parts;
}
