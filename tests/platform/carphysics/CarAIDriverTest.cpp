// The traffic's road network and AI drivers on a flat test ground: lanes keep to the right and
// never turn straight back, drivers follow a loop of road, stop behind a car that stops, leave the
// player room, take a junction one at a time, and let go of the controls when switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "TestCar.h"
#include "platform/carphysics/CarAIDriver.h"
#include "platform/carphysics/RoadNetwork.h"
#include "platform/carphysics/TrafficManager.h"
#include "platform/physics/BoxCollider.h"
#include "support/HeadlessWorld.h"

using carphysics::RoadLineDesc;
using carphysics::RoadNetwork;
using engine::Vector3;

namespace {

// A crossing of two 8 m roads at the origin, each 300 m from the middle to its dead end.
std::vector<RoadLineDesc> Crossing() {
    // Both roads list the origin as a middle point, so the network can join them there. The two
    // figures after the points are the road's width and its speed limit.
    return {{{{0, 0, -300}, {0, 0, 0}, {0, 0, 300}}, 8, 12}, {{{-300, 0, 0}, {0, 0, 0}, {300, 0, 0}}, 8, 12}};
}

// Matches the nodes at a lane's two ends, within 1 m, and not the lane's own start and end, which
// are shifted sideways and cut short at junctions. Direction matters: swapping the arguments finds
// the lane for the opposite way. Gives -1 when no lane fits.
int LaneBetween(const RoadNetwork& net, Vector3 from, Vector3 to) {
    for (size_t i = 0; i < net.lanes().size(); ++i) {
        const auto& l = net.lanes()[i];
        if ((net.nodes()[static_cast<size_t>(l.from)].position - from).magnitude() < 1 &&
            (net.nodes()[static_cast<size_t>(l.to)].position - to).magnitude() < 1)
            return static_cast<int>(i);
    }
    return -1;
}

TEST(RoadNetwork, LanesKeepRightStopShortOfJunctionsAndNeverTurnStraightBack) {
    RoadNetwork net;
    net.Build(Crossing());
    // The shared middle counts once, plus four dead ends. Four arms with one lane each way make
    // the eight lanes.
    ASSERT_EQ(net.nodes().size(), 5u);
    ASSERT_EQ(net.lanes().size(), 8u);
    int junctions = 0;
    for (const auto& n : net.nodes())
        if (n.junction()) {
            ++junctions;
            EXPECT_FLOAT_EQ(n.radius, 6);
        }
    EXPECT_EQ(junctions, 1);
    for (const auto& l : net.lanes()) {
        // One node serves for both ends, because the dot product with the right-hand direction
        // keeps only the sideways offset and drops the distance along the lane. With a width of 8
        // that offset is 8 / 4 = 2.
        const Vector3 from = net.nodes()[static_cast<size_t>(l.from)].position;
        // A quarter of the road's width to the right of its centre line, both ends.
        EXPECT_NEAR(Vector3::Dot(l.start - from, RoadNetwork::RightOf(l.direction)), 2, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(l.end - from, RoadNetwork::RightOf(l.direction)), 2, 1e-4f);
    }
    const int north = LaneBetween(net, {0, 0, -300}, {0, 0, 0});
    ASSERT_GE(north, 0);
    EXPECT_NEAR(net.lanes()[static_cast<size_t>(north)].end.z, -6, 1e-4f) << "stops at the junction's edge";
    EXPECT_NEAR(net.lanes()[static_cast<size_t>(north)].start.x, 2, 1e-4f)
        << "northbound keeps to the east side";
    const int back = LaneBetween(net, {0, 0, 0}, {0, 0, -300});
    // Four lanes leave the middle and one of them leads back, so three remain to pick from. The
    // list includes exactly 1.0, where scaling the pick by the number of choices must not run past
    // the last one.
    for (float pick : {0.0f, 0.2f, 0.5f, 0.7f, 0.99f, 1.0f}) {
        const int next = net.NextLane(north, pick);
        EXPECT_NE(next, back);
        EXPECT_EQ(net.lanes()[static_cast<size_t>(next)].from, net.lanes()[static_cast<size_t>(north)].to);
    }
    // At a dead end the only way on is back.
    const int out = LaneBetween(net, {0, 0, 0}, {0, 0, 300});
    EXPECT_EQ(net.NextLane(out, 0.5f), LaneBetween(net, {0, 0, 300}, {0, 0, 0}));
    // An invalid lane has no successor, so -1 comes back as -1.
    EXPECT_EQ(net.NextLane(-1, 0.5f), -1);
    float along = 0;
    // The point lies 0.3 m from the northbound lane at x = 2 and 4.3 m from the southbound one at
    // x = -2. The distance along is -100 - (-300) = 200.
    EXPECT_EQ(net.NearestLane({2.3f, 0, -100}, &along), north);
    EXPECT_NEAR(along, 200, 0.5f);
}

TEST(RoadNetwork, TheLanesOfABendMeetWhereTheirLinesCross) {
    RoadNetwork net;
    net.Build({{{{0, 0, 0}, {0, 0, 100}, {100, 0, 100}}, 8, 12}});
    const int up = LaneBetween(net, {0, 0, 0}, {0, 0, 100});
    const int across = LaneBetween(net, {0, 0, 100}, {100, 0, 100});
    ASSERT_GE(up, 0);
    ASSERT_GE(across, 0);
    // Northbound runs along x = 2 and eastbound, whose right is south, along z = 98. The lines
    // cross at (2, 98), so the first lane ends 2 m before the node and is 98 m long, not 100. A
    // shared point leaves no gap or jump for a driver passing from one lane to the next.
    const Vector3 meet = net.lanes()[static_cast<size_t>(up)].end;
    EXPECT_NEAR((meet - Vector3(2, 0, 98)).magnitude(), 0, 1e-3f);
    EXPECT_NEAR((net.lanes()[static_cast<size_t>(across)].start - meet).magnitude(), 0, 1e-3f);
    EXPECT_NEAR(net.lanes()[static_cast<size_t>(up)].length, 98, 1e-3f);
}

// Call Ground before Car: it creates the traffic manager and the network from which Car reads its
// lane. The raw pointers lead to objects in the world and must not be used after it is gone.
class Traffic : public ::testing::Test {
  protected:
    std::unique_ptr<testing_support::HeadlessWorld> world =
        std::make_unique<testing_support::HeadlessWorld>();
    TrafficManager* traffic = nullptr;

    void Ground(const std::vector<RoadLineDesc>& lines) {
        engine::GameObject* ground = world->Create("Ground");
        // The box is 1 m high and centred half a metre down, which puts its top face at y = 0,
        // level with the roads.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {2000, 1, 2000};
        traffic = world->Create("Traffic")->AddComponent<TrafficManager>();
        traffic->SetNetwork(lines);
    }
    // An AI car on `lane`, `along` metres from its start.
    CarAIDriver* Car(int lane, float along) {
        const auto& l = traffic->network.lanes()[static_cast<size_t>(lane)];
        // Heading 0 faces +z and grows towards +x, hence x before z in atan2. A lane running east,
        // (1, 0, 0), gives 90 degrees.
        const float heading = std::atan2(l.direction.x, l.direction.z) * engine::Mathf::Rad2Deg;
        FreeRideCarController* car =
            carphysics_test::BuildTestCar(*world, "AI" + std::to_string(world->scene().objectCount()),
                                          l.start + l.direction * along + Vector3(0, 0.35f, 0), heading);
        auto* d = car->gameObject()->AddComponent<CarAIDriver>();
        d->lane = lane;
        return d;
    }
    static Vector3 At(const engine::Component* c) { return c->transform()->position(); }
    static float Speed(const CarAIDriver* d) {
        return d->GetComponent<engine::Rigidbody>()->velocity().magnitude();
    }
};

TEST_F(Traffic, ADriverGoesRoundALoopOfRoadOnItsLane) {
    // A 200 m square, driven clockwise and anticlockwise.
    Ground({{{{-100, 0, -100}, {-100, 0, 100}, {100, 0, 100}, {100, 0, -100}}, 8, 14, true}});
    CarAIDriver* d = Car(0, 20);
    float worst = 0, fastest = 0, travelled = 0;
    Vector3 last = At(d);
    // Ninety seconds at 60 frames each. One lap of the square's centre line is 4 x 200 = 800 m, so
    // the distance check below needs a mean of about 9 m/s, corners included.
    for (int frame = 0; frame < 60 * 90; ++frame) {
        world->Frame();
        float off = 0;
        traffic->network.NearestLane(At(d), nullptr, &off);
        worst = std::max(worst, off);
        fastest = std::max(fastest, Speed(d));
        // Summed frame by frame, because on a closed loop the straight distance from the start
        // says nothing about how far the car has gone.
        travelled += (At(d) - last).magnitude();
        last = At(d);
    }
    EXPECT_LT(worst, 2.0f) << "it kept to its lane, corners included";
    EXPECT_GT(fastest, 0.8f * 14 * d->cruise) << "it got up to speed on the straights";
    EXPECT_LE(fastest, 14.5f) << "and kept to the limit";
    EXPECT_GT(travelled, 800.0f) << "more than a lap";
    EXPECT_EQ(d->resets, 0);
}

TEST_F(Traffic, ADriverStopsBehindACarThatStopsAndItsDriverLetsGoWhenSwitchedOff) {
    Ground({{{{0, 0, -500}, {0, 0, 500}}, 8, 14}});
    const int lane = LaneBetween(traffic->network, {0, 0, -500}, {0, 0, 500});
    // The leader starts 40 m ahead of the follower on the same lane.
    CarAIDriver* leader = Car(lane, 60);
    CarAIDriver* follower = Car(lane, 20);
    world->Seconds(12);
    EXPECT_GT(Speed(follower), 8.0f);
    // Distances here run between the cars' root positions, not from bumper to bumper, so the
    // limits add 4.5 m to the driver's own gaps. The time gap is taken at 8 m/s, the speed just
    // checked, and only 70% of it is demanded.
    const float before = (At(leader) - At(follower)).magnitude();
    EXPECT_GT(before, 4.5f + follower->standstillGap + follower->timeGap * 8 * 0.7f) << "it keeps a time gap";

    // The inputs are read with no frame in between, so switching off has to release them within
    // the call. Released controls would merely let the car roll, so the test then brakes it by
    // hand.
    leader->SetEnabled(false);
    FreeRideCarController* car = leader->GetComponent<FreeRideCarController>();
    EXPECT_EQ(car->throttleInput, 0.0f);
    EXPECT_EQ(car->steerInput, 0.0f);
    car->brakeInput = 1;
    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        world->Frame();
        EXPECT_EQ(car->throttleInput, 0.0f) << "a switched-off driver drives no more";
        // The smallest gap over the whole stop is kept, since a bump followed by a rebound would
        // not show in the final positions.
        closest = std::min(closest, (At(leader) - At(follower)).magnitude());
    }
    EXPECT_LT(Speed(leader), 0.3f);
    EXPECT_LT(Speed(follower), 0.3f) << "the follower stopped too";
    EXPECT_GT(closest, 4.5f + 2.0f) << "without running into it";
    EXPECT_LT((At(leader) - At(follower)).magnitude(), 4.5f + follower->standstillGap + 4)
        << "close behind it";

    leader->SetEnabled(true);
    // The test takes back the full brake it applied itself.
    car->brakeInput = 0;
    world->Seconds(6);
    EXPECT_GT(Speed(leader), 5.0f) << "switched back on, it drives again";
}

TEST_F(Traffic, ADriverLeavesThePlayersCarMoreRoomAndDoesNotHitIt) {
    Ground({{{{0, 0, -500}, {0, 0, 500}}, 8, 14}});
    const int lane = LaneBetween(traffic->network, {0, 0, -500}, {0, 0, 500});
    // Parked half a metre to the side of the lane's line at x = 2, so the car is in the way
    // without being centred on it. It has no AI driver and is made known to the traffic through
    // AddObstacle.
    FreeRideCarController* player = carphysics_test::BuildTestCar(*world, "Player", {2.5f, 0.35f, 0});
    player->handbrakeInput = 1;
    traffic->AddObstacle(player->GetComponent<engine::Rigidbody>(), true);
    CarAIDriver* d = Car(lane, 150);  // 350 m before the player
    float closest = 1e9f;
    // Forty seconds at the limit of 14 m/s would cover 560 m, enough for the 350 m approach and
    // the braking.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        world->Frame();
        closest = std::min(closest, (At(d) - At(player)).magnitude());
    }
    EXPECT_LT(Speed(d), 0.3f);
    EXPECT_GT(closest, 4.5f + d->standstillGap + d->playerRoom - 1.5f);
    EXPECT_LT(closest, 25.0f) << "it came up behind the player";
    EXPECT_TRUE(d->following);
}

TEST_F(Traffic, AJunctionTakesOneCarAtATime) {
    Ground(Crossing());
    const RoadNetwork& net = traffic->network;
    // Both start 60 m from the middle on equal roads, so they would reach the junction together if
    // neither gave way.
    CarAIDriver* fromSouth = Car(LaneBetween(net, {0, 0, -300}, {0, 0, 0}), 240);
    CarAIDriver* fromWest = Car(LaneBetween(net, {-300, 0, 0}, {0, 0, 0}), 240);
    bool bothInside = false, southIn = false, westIn = false, southPassed = false, westPassed = false;
    bool someoneWaited = false;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world->Frame();
        // Height is left out, because the cars' roots ride above the ground and would add to the
        // distance from the origin.
        const float s = Vector3(At(fromSouth).x, 0, At(fromSouth).z).magnitude();
        const float w = Vector3(At(fromWest).x, 0, At(fromWest).z).magnitude();
        bothInside = bothInside || (s < 6 && w < 6);
        someoneWaited = someoneWaited || fromSouth->waiting || fromWest->waiting;
        // These flags stay set once raised. A car counts as through only if it was inside the 6 m
        // radius first and is later beyond 30 m; otherwise its start at 60 m would already pass.
        // Plain distance is used because it holds for whichever exit the driver picks.
        southIn = southIn || s < 6;
        westIn = westIn || w < 6;
        southPassed = southPassed || (southIn && s > 30);
        westPassed = westPassed || (westIn && w > 30);
    }
    EXPECT_FALSE(bothInside);
    EXPECT_TRUE(someoneWaited) << "they came to it together";
    EXPECT_TRUE(southPassed);
    EXPECT_TRUE(westPassed);
}

}  // namespace
