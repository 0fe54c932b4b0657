// PhysicsWorld, second half: colliders, ray casts and the contact pairs of a step.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// A solid pair counts as touching while its closest points are within this distance (Bullet keeps
// points a little apart to avoid jitter).
constexpr float kTouchDistance = 0.01f;
// Cells a side in each chunk of a height field's bounds for rays (see BuildShape).
constexpr int kTerrainChunkCells = 2;

float Abs(float v) {
    return std::fabs(v);
}

// Builds the Bullet shape of a description. Returns false (and logs) for data that cannot make a
// shape: a mesh with no triangles or indices out of range, a height field whose size is wrong.
bool BuildShape(PhysicsWorld::Impl::ColliderRec& c) {
    const ShapeDesc& s = c.desc.shape;
    Vector3 sc{Abs(s.scale.x), Abs(s.scale.y), Abs(s.scale.z)};
    switch (s.kind) {
        case ShapeDesc::Kind::Box: {
            Vector3 h =
                Vector3::Scale(Vector3{Abs(s.halfExtents.x), Abs(s.halfExtents.y), Abs(s.halfExtents.z)}, sc);
            h = Vector3::Max(h, Vector3{1e-3f, 1e-3f, 1e-3f});
            c.shape = std::make_unique<btBoxShape>(ToBt(h));
            c.volume = 8 * h.x * h.y * h.z;
            return true;
        }
        case ShapeDesc::Kind::Sphere: {
            float r = std::max(1e-3f, Abs(s.radius) * std::max({sc.x, sc.y, sc.z}));
            c.shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
            return true;
        }
        case ShapeDesc::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            float across = axis == 0   ? std::max(sc.y, sc.z)
                           : axis == 1 ? std::max(sc.x, sc.z)
                                       : std::max(sc.x, sc.y);
            float r = std::max(1e-3f, Abs(s.radius) * across);
            float h = std::max(0.0f, Abs(s.height) * sc[axis] - 2 * r);
            if (axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (axis == 1)
                c.shape = std::make_unique<btCapsuleShape>(r, h);
            else
                c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            c.volume = Mathf::PI * r * r * h + 4.0f / 3.0f * Mathf::PI * r * r * r;
            return true;
        }
        case ShapeDesc::Kind::TriangleMesh: {
            const TriangleMeshData* m = s.mesh.get();
            if (m && s.convex && !m->vertices.empty()) {
                auto hull = std::make_unique<btConvexHullShape>();
                Vector3 lo = m->vertices.front(), hi = lo;
                for (const Vector3& v : m->vertices) {
                    hull->addPoint(ToBt(v), false);
                    lo = Vector3::Min(lo, v);
                    hi = Vector3::Max(hi, v);
                }
                hull->setLocalScaling(ToBt(sc));
                // Bullet grows hulls by their margin; keep it small so bodies sit on their points.
                hull->setMargin(0.005f);
                hull->recalcLocalAabb();
                Vector3 ext = Vector3::Scale(hi - lo, sc);
                // The hull's volume is taken as half its box's: close enough to share mass by.
                c.volume = std::max(1e-6f, 0.5f * ext.x * ext.y * ext.z);
                c.shape = std::move(hull);
                return true;
            }
            if (!m || m->indices.size() < 3 || m->indices.size() % 3 != 0) {
                Log::Error("MeshCollider: the mesh has no triangles");
                return false;
            }
            for (int i : m->indices)
                if (i < 0 || static_cast<size_t>(i) >= m->vertices.size()) {
                    Log::Error("MeshCollider: a triangle index is out of range");
                    return false;
                }
            c.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(m->indices.size() / 3), const_cast<int*>(m->indices.data()), 3 * sizeof(int),
                static_cast<int>(m->vertices.size()), const_cast<float*>(&m->vertices.data()->x),
                sizeof(Vector3));
            // Scaled before the shape is made, so that it takes its bounds from the scaled triangles
            // without building a tree of its own: it gets ours.
            c.meshInterface->setScaling(ToBt(sc));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(c.meshInterface.get(), true, false);
            c.rayTree = std::make_unique<MeshRayTree>();
            c.rayTree->Build(*shape);
            c.shape = std::move(shape);
            c.convex = false;
            return true;
        }
        case ShapeDesc::Kind::HeightField: {
            const HeightFieldData* h = s.heightField.get();
            if (!h || h->resolution < 2 ||
                h->heights.size() !=
                    static_cast<size_t>(h->resolution) * static_cast<size_t>(h->resolution)) {
                Log::Error("TerrainCollider: the height field needs resolution x resolution heights");
                return false;
            }
            auto [lo, hi] = std::minmax_element(h->heights.begin(), h->heights.end());
            float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
            auto shape = std::make_unique<btHeightfieldTerrainShape>(h->resolution, h->resolution,
                                                                     h->heights.data(), minH, maxH, 1, false);
            float cell = 1.0f / static_cast<float>(h->resolution - 1);
            shape->setLocalScaling(btVector3(h->size.x * cell, 1, h->size.z * cell));
            // Each chunk of cells knows its lowest and highest point, so a ray over the hills skips
            // the chunks it passes above instead of testing their every cell. Chunks of two by two
            // cells: a racer's level sensor rays run close over the banks beside the road, above
            // most of their cells but not above Bullet's default chunks of sixteen.
            shape->buildAccelerator(kTerrainChunkCells);
            c.heightBounds = std::make_unique<HeightBounds>();
            c.heightBounds->Build(h->heights, h->resolution, h->size.x * cell, h->size.z * cell, minH, maxH);
            // Bullet centres the field on its bounds; our origin is its corner at height 0.
            c.shapeOffset.setOrigin(btVector3(h->size.x * 0.5f, (minH + maxH) * 0.5f, h->size.z * 0.5f));
            c.shape = std::move(shape);
            c.convex = false;
            return true;
        }
    }
    return false;
}

}  // namespace

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc, BodyId bodyId) {
    Impl& w = *impl_;
    Impl::BodyRec* body = bodyId ? w.Body(bodyId) : nullptr;
    auto c = std::make_unique<Impl::ColliderRec>();
    c->id = static_cast<ColliderId>(w.colliders.size());
    c->desc = desc;
    c->body = body ? bodyId : 0;
    bool built = BuildShape(*c);
    // Moving bodies cannot carry concave shapes in Bullet; such a collider stays inert.
    if (built && body && !c->convex && !desc.isTrigger) {
        Log::Error("Rigidbody: mesh and terrain colliders can only be static");
        built = false;
    }
    ColliderId id = c->id;
    Impl::ColliderRec* rec = c.get();
    w.colliders.push_back(std::move(c));
    ++w.liveColliders;
    if (!built) {
        rec->shape.reset();
        return id;
    }
    if (body && !desc.isTrigger) {
        body->solids.push_back(id);
        w.RebuildCompound(*body);
        return id;
    }
    rec->object = std::make_unique<btCollisionObject>();
    rec->object->setCollisionShape(rec->shape.get());
    rec->object->setUserIndex(Impl::kColliderObject);
    rec->object->setUserIndex2(static_cast<int>(id));
    rec->object->setFriction(desc.friction);
    rec->object->setRestitution(desc.bounciness);
    int flags = rec->object->getCollisionFlags();
    if (desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rec->object->setActivationState(DISABLE_DEACTIVATION);
        body->triggers.push_back(id);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        rec->object->setWorldTransform(ToBt(desc.position, desc.rotation) * rec->shapeOffset);
    }
    rec->object->setCollisionFlags(flags);
    w.AddToWorld(rec->object.get(), desc.layer, false);
    if (body) w.SyncTriggers(*body);
    return id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& w = *impl_;
    Impl::ColliderRec* c = w.Collider(id);
    if (!c) return;
    w.ForgetPairsOf(id);
    if (c->object) {
        if (!c->body && !c->desc.isTrigger) w.WakeBodiesNear(c->object.get());
        w.RemoveFromWorld(c->object.get(), false);
    }
    if (Impl::BodyRec* b = w.Body(c->body)) {
        auto drop = [id](std::vector<ColliderId>& v) {
            v.erase(std::remove(v.begin(), v.end(), id), v.end());
        };
        bool solid = std::find(b->solids.begin(), b->solids.end(), id) != b->solids.end();
        drop(b->solids);
        drop(b->triggers);
        if (solid) w.RebuildCompound(*b);
    }
    w.colliders[id].reset();
    --w.liveColliders;
}

bool PhysicsWorld::HasCollider(ColliderId id) const {
    return impl_->Collider(id) != nullptr;
}

void PhysicsWorld::SetColliderPose(ColliderId id, Vector3 position, Quaternion rotation) {
    Impl& w = *impl_;
    Impl::ColliderRec* c = w.Collider(id);
    if (!c) return;
    c->desc.position = position;
    c->desc.rotation = rotation;
    if (Impl::BodyRec* b = w.Body(c->body)) {
        if (c->object)
            w.SyncTriggers(*b);
        else
            w.RebuildCompound(*b);
        return;
    }
    if (c->object) {
        if (!c->desc.isTrigger) w.WakeBodiesNear(c->object.get());
        c->object->setWorldTransform(ToBt(position, rotation) * c->shapeOffset);
        w.world->updateSingleAabb(c->object.get());
        RayGrid::MarkMovedByCode(c->object.get());
        w.rays.MarkObjectsChanged();
        if (!c->desc.isTrigger) w.WakeBodiesNear(c->object.get());
    }
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c || c->desc.layer == layer) return;
    c->desc.layer = layer;
    if (c->object) impl_->RefreshFilter(c->object.get(), layer);
}

void PhysicsWorld::SetColliderMaterial(ColliderId id, float friction, float bounciness) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c) return;
    c->desc.friction = friction;
    c->desc.bounciness = bounciness;
    if (c->object) {
        c->object->setFriction(friction);
        c->object->setRestitution(bounciness);
    } else if (Impl::BodyRec* b = impl_->Body(c->body); b && !b->solids.empty() && b->solids.front() == id) {
        b->rb->setFriction(friction);
        b->rb->setRestitution(bounciness);
    }
}

void* PhysicsWorld::ColliderUser(ColliderId id) const {
    Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->desc.user : nullptr;
}
BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->body : 0;
}
bool PhysicsWorld::IsTrigger(ColliderId id) const {
    Impl::ColliderRec* c = impl_->Collider(id);
    return c && c->desc.isTrigger;
}
int PhysicsWorld::ColliderLayer(ColliderId id) const {
    Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->desc.layer : 0;
}

// ---- ray casts ----

namespace {

// Exact ray against a box in its own frame: the fraction where the ray enters and the face normal.
// False when it misses or starts inside.
bool RayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to,
            float& fraction, btVector3& normal) {
    btTransform inv = t.inverse();
    btVector3 o = inv * from;
    btVector3 d = inv.getBasis() * (to - from);
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t2);
    }
    if (axis < 0 || enter > leave || enter <= 0 || enter > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = t.getBasis() * n;
    return true;
}

bool RaySphere(const btVector3& centre, float radius, const btVector3& from, const btVector3& to,
               float& fraction, btVector3& normal) {
    btVector3 d = to - from, m = from - centre;
    float a = d.dot(d), b = m.dot(d), c = m.dot(m) - radius * radius;
    if (c <= 0 || a <= 0) return false;  // starts inside
    float disc = b * b - a * c;
    if (disc < 0) return false;
    float t = (-b - std::sqrt(disc)) / a;
    if (t <= 0 || t > 1) return false;
    fraction = t;
    normal = (from + d * t - centre).normalized();
    return true;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
    const PhysicsWorld::Impl* w;
    uint32_t mask;
    const PhysicsWorld::ColliderFilter* accept;
    bool all;
    btVector3 from, to;
    float length;
    std::vector<RayHitData> hits;  // every hit (all), nothing otherwise
    std::optional<RayHitData> nearest;

    // Static boxes and balls are hit exactly here: Bullet's convex ray tests are off by millimetres
    // (which a stiff wheel spring turns into jitter) and miss large boxes altogether.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        if (o->getUserIndex() != PhysicsWorld::Impl::kColliderObject) return AnySolidCounts(o);
        const btCollisionShape* shape = o->getCollisionShape();
        float fraction = 0;
        btVector3 normal;
        bool hit = false;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            auto* box = static_cast<const btBoxShape*>(shape);
            hit = RayBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), from, to, fraction, normal);
        } else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            auto* ball = static_cast<const btSphereShape*>(shape);
            hit =
                RaySphere(o->getWorldTransform().getOrigin(), ball->getRadius(), from, to, fraction, normal);
        } else {
            return true;
        }
        if (hit) const_cast<RayCallback*>(this)->Record(o, -1, fraction, normal);
        return false;
    }

    // A body whose every solid the mask or the filter turns away is not tested at all: rays from a
    // racer start inside its own bike, and the test would find it only to throw it away.
    bool AnySolidCounts(const btCollisionObject* o) const {
        const PhysicsWorld::Impl::BodyRec* b = w->Body(static_cast<BodyId>(o->getUserIndex2()));
        if (!b) return true;
        for (ColliderId id : b->solids) {
            const PhysicsWorld::Impl::ColliderRec* c = w->Collider(id);
            if (!c || !((mask >> (c->desc.layer & 31)) & 1u)) continue;
            if (!accept || !*accept || (*accept)(id)) return true;
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return Record(r.m_collisionObject, child, r.m_hitFraction, n);
    }

    btScalar Record(const btCollisionObject* object, int child, float fraction, const btVector3& n) {
        ColliderId id = w->ColliderOf(object, child);
        const PhysicsWorld::Impl::ColliderRec* c = w->Collider(id);
        if (!c || c->desc.isTrigger) return m_closestHitFraction;
        if (!((mask >> (c->desc.layer & 31)) & 1u)) return m_closestHitFraction;
        // A ray that starts inside a solid does not see it (sensors start inside their own bike).
        if (c->convex && fraction <= 1e-6f) return m_closestHitFraction;
        if (!all && fraction >= m_closestHitFraction) return m_closestHitFraction;
        if (accept && *accept && !(*accept)(id)) return m_closestHitFraction;
        RayHitData hit;
        hit.collider = id;
        hit.point = FromBt(from.lerp(to, fraction));
        hit.normal = FromBt(n.normalized());
        hit.distance = fraction * length;
        if (all) {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        nearest = hit;
        m_closestHitFraction = fraction;
        m_collisionObject = object;
        return fraction;
    }
};

// What Bullet's ray test of one concave object hands its triangles' hits to.
struct MeshHitBridge final : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback* result;
    const btCollisionObject* object;
    btTransform pose;
    MeshHitBridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback* r,
                  const btCollisionObject* o, const btTransform& t)
        : btTriangleRaycastCallback(from, to, r->m_flags), result(r), object(o), pose(t) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = triangle;
        btCollisionWorld::LocalRayResult hit(object, &info, pose.getBasis() * normal, fraction);
        return result->addSingleResult(hit, true);
    }
};

// One object's ray test. A mesh with a tree of ours is walked through its grid, in its own frame as
// Bullet's ray test of a mesh does; everything else goes to Bullet.
void RayTestObject(const PhysicsWorld::Impl& w, btCollisionObject* o, const btTransform& from,
                   const btTransform& to, RayCallback& cb) {
    btCollisionShape* shape = o->getCollisionShape();
    const PhysicsWorld::Impl::ColliderRec* c =
        shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
                o->getUserIndex() == PhysicsWorld::Impl::kColliderObject
            ? w.Collider(static_cast<ColliderId>(o->getUserIndex2()))
            : nullptr;
    if (!c || !c->rayTree || c->shape.get() != shape) {
        // Hits at or beyond the nearest so far count for nothing: a height field the ray passes
        // above until there is not tested.
        if (w.ClearAboveField(o, cb.from, cb.to, cb.all ? 1.0f : cb.m_closestHitFraction)) return;
        btCollisionWorld::rayTestSingle(from, to, o, shape, o->getWorldTransform(), cb);
        return;
    }
    const btTransform& pose = o->getWorldTransform();
    const btTransform toLocal = pose.inverse();
    const btVector3 localFrom = toLocal * from.getOrigin(), localTo = toLocal * to.getOrigin();
    MeshHitBridge bridge(localFrom, localTo, &cb, o, pose);
    bridge.m_hitFraction = cb.m_closestHitFraction;
    c->rayTree->Raycast(*static_cast<btBvhTriangleMeshShape*>(shape), bridge, localFrom, localTo);
}

// The ray through the objects whose bounds it crosses, as the broadphase's own ray test would offer
// them (see RayGrid).
void CastRay(PhysicsWorld::Impl& w, RayCallback& cb) {
    const btTransform from(btQuaternion::getIdentity(), cb.from), to(btQuaternion::getIdentity(), cb.to);
    w.rays.Walk(
        *w.world, cb.from, cb.to,
        [&](btCollisionObject* o) {
            if (cb.m_closestHitFraction == 0) return;
            if (cb.needsCollision(o->getBroadphaseHandle())) RayTestObject(w, o, from, to, cb);
        },
        [&] { return cb.m_closestHitFraction; });
}

}  // namespace

std::vector<RayHitData> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 uint32_t layerMask, const ColliderFilter& accept) const {
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !origin.IsFinite() || !(maxDistance > 0)) return {};
    float length = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    RayCallback cb;
    cb.w = impl_.get();
    cb.mask = layerMask;
    cb.accept = &accept;
    cb.all = true;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    cb.length = length;
    CastRay(*impl_, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const RayHitData& a, const RayHitData& b) { return a.distance < b.distance; });
    return cb.hits;
}

std::optional<RayHitData> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                uint32_t layerMask, const ColliderFilter& accept) const {
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !origin.IsFinite() || !(maxDistance > 0)) return std::nullopt;
    float length = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    RayCallback cb;
    cb.w = impl_.get();
    cb.mask = layerMask;
    cb.accept = &accept;
    cb.all = false;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    cb.length = length;
    CastRay(*impl_, cb);
    return cb.nearest;
}

// ---- contact pairs ----

void PhysicsWorld::Impl::ForgetPairsOf(ColliderId id) {
    std::erase_if(touching, [id](const auto& t) { return t.first.first == id || t.first.second == id; });
}

// The pairs of this step in the order of their ids, then those that stopped touching. Made in
// vectors kept from step to step (and their points' vectors too), so a steady race allocates
// nothing here.
void PhysicsWorld::Impl::CollectPairs() {
    size_t used = 0;
    int count = dispatcher->getNumManifolds();
    const size_t expected = std::max(static_cast<size_t>(count), PlannedPairs());
    foundIndex.Begin(expected);
    MakeSlotsFor(found, expected);
    auto pairFor = [&](ColliderId a, ColliderId b, bool& fresh) -> ContactPair& {
        uint32_t& slot = foundIndex.Find(a, b, fresh);
        if (!fresh) return found[slot];
        MakeSlotsFor(found, used + 1);
        slot = static_cast<uint32_t>(used);
        ContactPair& p = found[used++];
        p.a = a;
        p.b = b;
        p.points.clear();
        return p;
    };
    for (int m = 0; m < count; ++m) {
        btPersistentManifold* man = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        bool trigger = IsTriggerObject(o0) || IsTriggerObject(o1);
        for (int p = 0; p < man->getNumContacts(); ++p) {
            const btManifoldPoint& pt = man->getContactPoint(p);
            if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
            ColliderId c0 = ColliderOf(o0, pt.m_index0), c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool swap = c1 < c0;
            bool fresh = false;
            ContactPair& pair = pairFor(swap ? c1 : c0, swap ? c0 : c1, fresh);
            if (fresh) {
                pair.trigger = trigger;
                auto bodyVelocity = [this](ColliderId c) {
                    const BodyRec* b = Body(Collider(c)->body);
                    return b ? b->preStepVelocity : Vector3{};
                };
                pair.relativeVelocity = bodyVelocity(pair.a) - bodyVelocity(pair.b);
            }
            if (!trigger) {
                // Bullet's normal points from body1 to body0; ours from b to a.
                Vector3 n = FromBt(pt.m_normalWorldOnB);
                pair.points.push_back({FromBt(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA()),
                                       swap ? -n : n, pt.getDistance()});
            }
        }
    }
    KeepRoomFor(order, used);
    order.resize(used);
    for (size_t i = 0; i < used; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](size_t x, size_t y) {
        return std::make_pair(found[x].a, found[x].b) < std::make_pair(found[y].a, found[y].b);
    });
    auto wasTouching = [this](std::pair<ColliderId, ColliderId> key) {
        auto it = std::lower_bound(touching.begin(), touching.end(), key,
                                   [](const auto& t, const auto& k) { return t.first < k; });
        return it != touching.end() && it->first == key;
    };
    size_t out = 0;
    MakeSlotsFor(pairs, std::max(used + touching.size(), PlannedPairs()));
    auto next = [&]() -> ContactPair& { return pairs[out++]; };
    for (size_t i : order) {
        const ContactPair& f = found[i];
        ContactPair& p = next();
        p.a = f.a;
        p.b = f.b;
        p.trigger = f.trigger;
        p.relativeVelocity = f.relativeVelocity;
        p.points = f.points;
        p.phase = wasTouching({f.a, f.b}) ? ContactPair::Phase::Stay : ContactPair::Phase::Enter;
    }
    const size_t current = out;
    for (const auto& [key, trigger] : touching) {
        // Both lists are in id order: whether this one goes on is a search among this step's pairs.
        auto it = std::lower_bound(
            pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(current), key,
            [](const ContactPair& p, const auto& k) { return std::make_pair(p.a, p.b) < k; });
        if (it != pairs.begin() + static_cast<std::ptrdiff_t>(current) && it->a == key.first &&
            it->b == key.second)
            continue;
        ContactPair& exit = next();
        exit.a = key.first;
        exit.b = key.second;
        exit.trigger = trigger;
        exit.relativeVelocity = {};
        exit.points.clear();
        exit.phase = ContactPair::Phase::Exit;
    }
    pairCount = out;
    touching.clear();
    KeepRoomFor(touching, std::max(current, PlannedPairs()));
    for (size_t i = 0; i < current; ++i)
        touching.emplace_back(std::make_pair(pairs[i].a, pairs[i].b), pairs[i].trigger);
}

}  // namespace engine
