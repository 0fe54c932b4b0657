// The AI driver of a car: it keeps to the right-hand lane of the scene's road network, picks a way
// at every junction, waits for a junction another car is crossing, slows for bends, keeps a time
// gap to whatever drives ahead of it (other traffic, the player's car, a car stopped in the lane)
// and steers clear of the player. It drives only through the car controller's inputs, so switching
// it off (disabling the component) leaves the controls released and the car rolls to a stop, and a
// brake then put on holds it there rather than backing it up; it backs out when stuck and is put
// back on its lane when it has been thrown off the road.
#pragma once

#include <vector>

#include "platform/carphysics/FreeRideCarController.h"
#include "platform/carphysics/TrafficManager.h"
#include "platform/core/Core.h"

class CarAIDriver : public engine::Component {
    ENGINE_COMPONENT(CarAIDriver)
  public:
    engine::Ref<FreeRideCarController> car;  // on the same object when empty
    engine::Ref<TrafficManager> traffic;     // the scene's when empty
    int lane = -1;                           // the lane it drives; the nearest one at start when -1
    float cruise = 0.9f;                     // 0..1.2, share of the speed limit it keeps
    float timeGap = 1.5f;                    // s of travel kept behind the car ahead
    float standstillGap = 4;                 // m left to the car ahead when stopped
    float playerRoom = 3;                    // m more it leaves the player's car
    float carLength = 4.5f;                  // m, nose to tail of the cars it follows
    float lookAhead = 4;                     // m of road it steers for, plus 0.5 s of travel
    float cornerAcceleration = 3.5f;         // m/s^2 sideways it takes a turn with
    float deceleration = 3.5f;               // m/s^2 it plans to brake with
    float resetDistance = 25;                // m off its lane after which it is put back

    // ---- read-outs ----
    int nextLane = -1;
    float targetSpeed = 0;   // m/s
    bool waiting = false;    // held at a junction another car is crossing
    bool following = false;  // slowed for something ahead in its lane
    bool reversing = false;  // backing out after getting stuck
    int resets = 0;          // times it was put back on its lane

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void FixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // Where it is on its way (its lane, the turn, the next lane): the piece of `way_` and metres
    // along it.
    struct Progress {
        int piece = 0;
        float along = 0;
        float offPath = 0;  // m from the way
    };
    void PlanWay();
    bool Ready();
    void PlaceOnNearestLane(bool move);
    Progress Locate(engine::Vector3 at) const;
    engine::Vector3 PointAhead(const Progress& p, float distance) const;
    int LastPiece() const;  // the next lane: reaching it makes it the lane
    static constexpr int kTurnPoints = 6;
    float CornerSpeed(const Progress& p, float limit) const;
    float JunctionSpeed(const Progress& p, engine::Vector3 at, float speed);
    float FollowSpeed(engine::Vector3 at, engine::Vector3 forward, float speed, float* dodge);
    void Pedals(FreeRideCarController& c, float speed);
    void Recover(FreeRideCarController& c, const Progress& p, float speed, float dt);

    std::vector<engine::Vector3> way_;  // lane start, lane end, the turn's curve, next lane start and end
    std::vector<int> held_;             // junctions it holds
    float turnRadius_ = 1e9f;           // m, of the turn on its way
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    float lostTime_ = 0;
};
