/*
 * Drives one car along the road network by writing throttle, brake, handbrake and steering into
 * its FreeRideCarController. Each FixedUpdate finds the car on a short planned path (the current
 * lane, the turn, the next lane), takes the lowest of the speeds allowed by road, corner, junction
 * and traffic, and steers for a point ahead on the path. The recovery step runs last so that it
 * can overrule the pedals and steering. The lane pair and the path belong together: when either
 * lane changes, the path has to be planned again. Junctions reserved on the way are remembered
 * until they are given back.
 */
#include "platform/carphysics/CarAIDriver.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(CarAIDriver)

using carphysics::RoadNetwork;
using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

namespace {

// Drops the height, so distances and headings are measured on the ground plane and slopes do not
// count.
Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

constexpr float kHardBraking = 5;  // m/s^2 a driver counts on stopping with when it must

// The nearest point of segment a-b to p: metres along it and the distance to it.
void Project(Vector3 a, Vector3 b, Vector3 p, float& along, float& distance) {
    // The dot product is divided by the length because d is not normalised. For a at the origin, b
    // at x = 10 and p at x = 12, z = 3, it gives 12, clamped to 10, and a distance of about 3.6. A
    // segment too short to have a direction counts as the point a.
    const Vector3 d = Flat(b - a);
    const float length = d.magnitude();
    along = length > 1e-4f ? Clamp(Vector3::Dot(Flat(p - a), d) / length, 0.0f, length) : 0.0f;
    const Vector3 at = length > 1e-4f ? a + d * (along / length) : a;
    distance = Flat(p - at).magnitude();
}

}  // namespace

void CarAIDriver::Reflect(engine::Reflector& r) {
    using engine::Field;
    Field(r, "car", car);
    Field(r, "traffic", traffic);
    Field(r, "lane", lane);
    Field(r, "cruise", cruise);
    Field(r, "timeGap", timeGap);
    Field(r, "standstillGap", standstillGap);
    Field(r, "playerRoom", playerRoom);
    Field(r, "carLength", carLength);
    Field(r, "lookAhead", lookAhead);
    Field(r, "cornerAcceleration", cornerAcceleration);
    Field(r, "deceleration", deceleration);
    Field(r, "resetDistance", resetDistance);
}

void CarAIDriver::Start() {
    if (!car) car = GetComponent<FreeRideCarController>();
    if (!traffic) traffic = scene()->FindObjectOfType<TrafficManager>();
    TrafficManager* t = traffic.get();
    FreeRideCarController* c = car.get();
    if (!t || !c) {
        engine::Log::Warning("CarAIDriver: no car or no traffic to drive in; switched off");
        SetEnabled(false);
        return;
    }
    // Makes this car visible to the other drivers; FollowSpeed skips the driver's own body in the
    // same list.
    t->AddObstacle(GetComponent<engine::Rigidbody>(), false);
    const int lanes = static_cast<int>(t->network.lanes().size());
    // A lane index outside the network means the nearest lane is chosen, without moving the car.
    if (lane < 0 || lane >= lanes) PlaceOnNearestLane(false);
    if (lane >= 0) nextLane = t->network.NextLane(lane, engine::Random::value());
    way_.clear();
}

// While this is false FixedUpdate returns early, and the controller keeps the inputs it was last
// given.
bool CarAIDriver::Ready() {
    const TrafficManager* t = traffic.get();
    return t && car && lane >= 0 && lane < static_cast<int>(t->network.lanes().size()) && nextLane >= 0;
}

// Picks the nearest lane and a random follower, and empties the path so that the next step plans a
// new one. With move set it also puts the car on that lane at rest, as Recover needs. If no lane
// is found the car stays where it is and lane stays negative, which idles the driver.
void CarAIDriver::PlaceOnNearestLane(bool move) {
    TrafficManager* t = traffic.get();
    if (!t) return;
    float along = 0;
    lane = t->network.NearestLane(transform()->position(), &along);
    if (lane < 0) return;
    nextLane = t->network.NextLane(lane, engine::Random::value());
    way_.clear();
    if (!move) return;
    const RoadNetwork::Lane& l = t->network.lanes()[static_cast<size_t>(lane)];
    t->ReleaseAll(this);
    held_.clear();
    transform()->SetPositionAndRotation(l.start + l.direction * along + Vector3(0, 0.4f, 0),
                                        engine::Quaternion::LookRotation(l.direction));
    // Without this the car would carry its old speed and spin into the new place.
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
    ++resets;
}

// Builds the path as lane start, turn start, curve points, turn end and end of the next lane.
// Piece 0 is therefore the approach, the last piece lies on the next lane, and those between are
// the turn. A straight join gives exactly four points, the fewest a planned path can have.
void CarAIDriver::PlanWay() {
    const auto& lanes = traffic->network.lanes();
    const RoadNetwork::Lane& a = lanes[static_cast<size_t>(lane)];
    const RoadNetwork::Lane& b = lanes[static_cast<size_t>(nextLane)];
    way_.assign({a.start});
    // Stands for no turn at all: the corner speed it gives is so high that the road's limit
    // decides.
    turnRadius_ = 1e9f;
    const float angle = Vector3::Angle(a.direction, b.direction) * engine::Mathf::Deg2Rad;
    // With unit directions this is the sine of the angle between the lanes, so the 0.05 below
    // treats less than about 3 degrees as straight.
    const float cross = a.direction.x * b.direction.z - a.direction.z * b.direction.x;
    Vector3 from = a.end, to = b.start, corner = a.end;
    if (std::fabs(cross) > 0.05f) {
        const Vector3 gap = Flat(b.start - a.end);
        if (gap.magnitude() > 0.5f) {
            // Across a junction: the turn bends round where the two lanes' lines cross, so the car
            // keeps its side of the junction instead of cutting the corner.
            const float t = (gap.x * b.direction.z - gap.z * b.direction.x) / cross;
            // If lane a ends at the origin heading along z and lane b starts at x = 6, z = 8
            // heading along x, cross is -1, t is 8 and the corner lies at x = 0, z = 8.
            corner = a.end + a.direction * t;
        } else {
            // A bend: the lanes meet in a point, rounded off over a stretch of each, no longer than
            // keeps the curve's inside on the road.
            const float inside =
                0.4f * std::min(a.roadWidth, b.roadWidth) / std::max(0.05f, std::sin(angle / 2));
            // Taking at most 0.3 of a lane at either end keeps two bends on the same lane from
            // overlapping. With 8 m roads and 50 m lanes, a 90 degree bend gives about 4.5 m and a
            // 30 degree one about 12.4 m.
            const float d = std::min({25.0f, 0.3f * a.length, 0.3f * b.length, inside});
            from = a.end - a.direction * d;
            to = b.start + b.direction * d;
        }
        // A quadratic Bezier curve with the corner as its control point leaves along lane a and
        // arrives along lane b, so the heading does not jump at either end.
        way_.push_back(from);
        for (int i = 1; i < kTurnPoints; ++i) {
            const float u = static_cast<float>(i) / kTurnPoints;
            way_.push_back(from * ((1 - u) * (1 - u)) + corner * (2 * u * (1 - u)) + to * (u * u));
        }
        // Radius of the arc that touches both lanes at this reach from the corner: 8 m of reach
        // and a 90 degree turn give 8 m.
        const float reach = Flat(corner - from).magnitude();
        turnRadius_ = reach / std::max(0.05f, std::tan(angle / 2));
    } else {
        way_.push_back(from);
    }
    way_.push_back(to);
    way_.push_back(b.end);
}

// Finds the closest path piece by trying them all. An empty path leaves offPath at its huge
// starting value.
CarAIDriver::Progress CarAIDriver::Locate(Vector3 at) const {
    Progress best;
    best.offPath = 1e9f;
    for (size_t i = 0; i + 1 < way_.size(); ++i) {
        float along = 0, distance = 0;
        Project(way_[i], way_[i + 1], at, along, distance);
        // A later piece wins a tie: at the joins the car belongs to the way ahead.
        if (distance <= best.offPath + 0.01f) best = Progress{static_cast<int>(i), along, distance};
    }
    return best;
}

// Walks along the path from the car's place on it, however far to the side the car is. With pieces
// of 10 and 20 m, 7 m along the first and 8 m to go, left is 15, so the point is 5 m into the
// second. Past the end it stays at the last point.
Vector3 CarAIDriver::PointAhead(const Progress& p, float distance) const {
    size_t piece = static_cast<size_t>(p.piece);
    float left = p.along + distance;
    for (; piece + 1 < way_.size(); ++piece) {
        const Vector3 d = Flat(way_[piece + 1] - way_[piece]);
        const float length = d.magnitude();
        if (left <= length) return length > 1e-4f ? way_[piece] + d * (left / length) : way_[piece];
        left -= length;
    }
    return way_.back();
}

// There is one piece fewer than points, counted from zero: four points make pieces 0 to 2.
int CarAIDriver::LastPiece() const {
    return static_cast<int>(way_.size()) - 2;
}

// Speed at which the turn needs just cornerAcceleration sideways, but at least 3 m/s unless the
// limit is lower. With 4 m/s^2 and a 9 m radius that is 6 m/s; 16 m before the turn, at a
// deceleration of 2, sqrt(36 + 64) still allows 10.
float CarAIDriver::CornerSpeed(const Progress& p, float limit) const {
    const float turn = std::min(limit, std::max(3.0f, std::sqrt(cornerAcceleration * turnRadius_)));
    if (p.piece > 0) return turn;
    // Brake in time to take the turn at its speed.
    const float left = std::max(0.0f, Flat(way_[1] - way_[0]).magnitude() - p.along);
    return std::min(limit, std::sqrt(turn * turn + 2 * deceleration * left));
}

// Returns the speed that lets the car stop before a junction it has not been granted, or 1e9 for
// no restriction. It also keeps held_ in step with the reservations, so it has to run every step.
float CarAIDriver::JunctionSpeed(const Progress& p, Vector3 at, float speed) {
    TrafficManager& t = *traffic;
    const auto& nodes = t.network.nodes();
    const RoadNetwork::Lane& a = t.network.lanes()[static_cast<size_t>(lane)];
    // Junctions behind it are given back once it is clear of them.
    std::erase_if(held_, [&](int n) {
        const RoadNetwork::Node& node = nodes[static_cast<size_t>(n)];
        // The junction ahead is kept even while it is still far off; others are kept until the car
        // is 5 m beyond their radius.
        if (n == a.to || Flat(at - node.position).magnitude() < node.radius + 5) return false;
        t.Release(n, this);
        return true;
    });
    waiting = false;
    const RoadNetwork::Node& ahead = nodes[static_cast<size_t>(a.to)];
    if (!ahead.junction() || p.piece > 0) return 1e9f;  // past the line it crosses anyway
    const float left = std::max(0.0f, a.length - p.along);
    // Asks once the braking distance plus 12 m is reached: at 10 m/s and a deceleration of 2.5
    // that is 32 m.
    const float askAt = std::min(40.0f, speed * speed / (2 * deceleration) + 12);
    if (left > askAt) return 1e9f;
    if (t.Reserve(a.to, this)) {
        if (std::find(held_.begin(), held_.end(), a.to) == held_.end()) held_.push_back(a.to);
        return 1e9f;
    }
    // Tells Recover that standing here is intended, not being stuck.
    waiting = true;
    // Aims to stop 1.5 m short of the lane's end; closer than that the speed is zero.
    return std::sqrt(2 * deceleration * std::max(0.0f, left - 1.5f));
}

// Returns the lowest speed asked for by any obstacle in front, or 1e9 if there is none. The dodge
// is a sideways shift in metres, positive to the right, so a player on the right pushes the car
// left.
float CarAIDriver::FollowSpeed(Vector3 at, Vector3 forward, float speed, float* dodge) {
    const engine::Rigidbody* own = GetComponent<engine::Rigidbody>();
    const Vector3 right = RoadNetwork::RightOf(forward);
    float best = 1e9f;
    *dodge = 0;
    for (const TrafficManager::Obstacle& o : traffic->obstacles()) {
        const engine::Rigidbody* body = o.body.get();
        if (!body || body == own) continue;
        const Vector3 rel = Flat(body->transform()->position() - at);
        const float ahead = Vector3::Dot(rel, forward);
        const float side = Vector3::Dot(rel, right);
        if (ahead <= 0 || ahead > 70) continue;
        // The player gets a wider berth, and a nudge aside when close.
        if (o.player && ahead < 15 && std::fabs(side) < 3.5f) *dodge = side > 0 ? -1.2f : 1.2f;
        if (std::fabs(side) > (o.player ? 3.0f : 2.2f)) continue;
        // Positions are taken at the bodies, so a car length comes off to leave the free space
        // between them.
        const float gap = ahead - carLength;
        const float keep = standstillGap + (o.player ? playerRoom : 0);
        const float wanted = keep + timeGap * speed;
        // Oncoming traffic counts as standing still.
        const float theirs = std::max(0.0f, Vector3::Dot(body->velocity(), forward));
        // Close in or drop back towards the wanted gap, and never faster than stops in the room
        // left should the car ahead brake hard.
        const float room = gap - keep;
        const float v = room <= 0 ? 0.0f
                                  : std::min(theirs + (gap - wanted) * 0.5f,
                                             std::sqrt(theirs * theirs + 2 * kHardBraking * room));
        best = std::min(best, std::max(0.0f, v));
    }
    return best;
}

void CarAIDriver::Pedals(FreeRideCarController& c, float speed) {
    c.throttleInput = 0;
    c.brakeInput = 0;
    c.handbrakeInput = 0;
    // At the target speed a throttle of 0.15 remains to hold it. Between 0.3 and 1 m/s too fast
    // the car coasts, which keeps it from switching between pedals. At 1 m/s too slow the throttle
    // is 0.55; at 2 too fast the brake is 0.7.
    const float error = targetSpeed - speed;
    if (targetSpeed < 0.2f) {
        // Holding still takes the handbrake: the brake pedal at a standstill is the reverse gear.
        if (speed > 0.8f)
            c.brakeInput = 1;
        else
            c.handbrakeInput = 1;
        return;
    }
    if (error > -0.3f)
        c.throttleInput = Clamp01(0.15f + error * 0.4f);
    else if (error < -1)
        c.brakeInput = speed > 0.8f ? Clamp01(-error * 0.35f) : 0.0f;
}

// Handles two kinds of trouble: a car tipped over or far off its path is put back on a lane after
// 4 seconds, and one that cannot get moving backs up for a while. It changes inputs already
// written, so it must come after steering and Pedals.
void CarAIDriver::Recover(FreeRideCarController& c, const Progress& p, float speed, float dt) {
    // True from a tilt of about 73 degrees, so a car lying on its side counts too.
    const bool upsideDown = transform()->up().y < 0.3f;
    lostTime_ = upsideDown || p.offPath > resetDistance ? lostTime_ + dt : 0.0f;
    if (lostTime_ > 4) {
        lostTime_ = 0;
        PlaceOnNearestLane(true);
        return;
    }
    // Time counts only when the car wants to move and neither a junction nor a car ahead explains
    // the standstill.
    if (targetSpeed > 2 && speed < 0.7f && !waiting && !following)
        stuckTime_ += dt;
    else
        stuckTime_ = 0;
    if (stuckTime_ > 3) {
        stuckTime_ = 0;
        reverseTime_ = 1.5f;
    }
    reversing = reverseTime_ > 0;
    if (!reversing) return;
    reverseTime_ -= dt;
    c.throttleInput = 0;
    c.handbrakeInput = 0;
    // The brake pedal works as reverse here because OnEnable sets brakeReverses.
    c.brakeInput = 1;
    // Backing up with the wheels turned the other way swings the nose towards the point it was
    // steering for.
    c.steerInput = -c.steerInput;
}

void CarAIDriver::FixedUpdate() {
    if (!Ready()) return;
    FreeRideCarController& c = *car;
    const engine::Rigidbody* body = c.rigid.get();
    if (!body) return;
    const float dt = engine::Time::deltaTime();
    const Vector3 at = Flat(transform()->position());
    Vector3 forward = Flat(transform()->forward());
    // A nose pointing straight up or down has no flat heading, so a fixed one stands in to avoid
    // dividing by zero.
    forward = forward.sqrMagnitude() > 1e-4f ? forward.normalized() : Vector3(0, 0, 1);
    // Negative when rolling backwards, hence the clamping to zero where a forward speed is needed.
    const float speed = Vector3::Dot(body->velocity(), forward);

    if (way_.size() < 4) PlanWay();
    Progress p = Locate(at);
    // On the last piece the turn is done, so the next lane becomes the current one. The position
    // must be located again because p refers to the old path.
    if (p.piece == LastPiece()) {
        lane = nextLane;
        nextLane = traffic->network.NextLane(lane, engine::Random::value());
        PlanWay();
        p = Locate(at);
    }
    const float limit = traffic->network.lanes()[static_cast<size_t>(lane)].speedLimit * cruise;
    float dodge = 0;
    const float follow = FollowSpeed(at, forward, std::max(0.0f, speed), &dodge);
    const float corner = CornerSpeed(p, limit);
    const float junction = JunctionSpeed(p, at, std::max(0.0f, speed));
    targetSpeed = std::min({limit, corner, junction, follow});
    // Set only when the car ahead is the strictest of the four limits.
    following = follow < std::min({limit, corner, junction});

    // Steer for a point ahead on the way, as a bicycle would to pass through it.
    // Tight turns are followed close up, or the car would cut across their inside.
    float reach = lookAhead + 0.5f * std::max(0.0f, speed);
    // In or near a turn the reach shrinks to 0.6 of the radius, 4.8 m for a radius of 8, but not
    // below 2.5.
    if (p.piece > 0 || Flat(way_[1] - at).magnitude() < reach)
        reach = std::clamp(0.6f * turnRadius_, 2.5f, reach);
    Vector3 target = PointAhead(p, reach);
    target = target + RoadNetwork::RightOf((target - at).normalized()) * dodge;
    // In the car's own frame x is to the right and z ahead, so the angle below is zero for a
    // target straight in front.
    const Vector3 local = transform()->InverseTransformDirection(target - at);
    const float distance = std::max(1.0f, std::sqrt(local.x * local.x + local.z * local.z));
    const float heading = std::atan2(local.x, local.z);
    const float wheelbase = 2.6f;
    // A target 10 m away and 30 degrees to the right needs atan(0.26), about 14.6 degrees of
    // wheel; with a lock of 30 degrees the steering input is about 0.49.
    const float wheel = std::atan(2 * wheelbase * std::sin(heading) / distance) * engine::Mathf::Rad2Deg;
    const carphysics::CarSettings& s = c.car;
    const float lock = engine::Mathf::Lerp(s.maxSteerAngle, s.highSpeedSteerAngle,
                                           s.steerLockSpeed > 0 ? std::fabs(speed) / s.steerLockSpeed : 0);
    c.steerInput = lock > 0 ? Clamp(wheel / lock, -1.0f, 1.0f) : 0.0f;
    Pedals(c, speed);
    Recover(c, p, speed, dt);
}

void CarAIDriver::OnEnable() {
    // Looks the car up here too, since the reverse setting must not depend on Start having filled
    // it in.
    if (!car) car = GetComponent<FreeRideCarController>();
    if (FreeRideCarController* c = car.get()) c->brakeReverses = true;
}

// Clears the inputs, or the car would go on with the last ones written, and gives back its
// junctions so that other drivers are not kept waiting.
void CarAIDriver::OnDisable() {
    if (FreeRideCarController* c = car.get()) {
        c->brakeReverses = false;
        c->throttleInput = 0;
        c->brakeInput = 0;
        c->steerInput = 0;
        c->handbrakeInput = 0;
    }
    if (TrafficManager* t = traffic.get()) t->ReleaseAll(this);
    held_.clear();
    waiting = following = reversing = false;
}

void CarAIDriver::OnDestroy() {
    if (TrafficManager* t = traffic.get()) {
        t->ReleaseAll(this);
        // Undoes the registration made in Start.
        t->RemoveObstacle(GetComponent<engine::Rigidbody>());
    }
}
