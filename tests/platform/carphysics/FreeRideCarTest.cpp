// Rides of the free-ride car on a flat test ground: each driving-behaviour preset changes what a
// driver measures, the tank runs dry and stops the engine, and the drift scorer hears of slides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestCar.h"
#include "platform/carphysics/DrivingBehaviour.h"
#include "platform/carphysics/FreeRideCarController.h"
#include "platform/physics/BoxCollider.h"
#include "support/HeadlessWorld.h"

using carphysics::DrivingBehaviours;
using engine::GameObject;
using engine::Vector3;

namespace {

// Records what the car reports, as the scene's drift scorer would receive it.
class DriftLog : public engine::Component, public carphysics::CarDriftReceiver {
    ENGINE_COMPONENT(DriftLog)
  public:
    // Starts at -1, a speed no car reports, so a log that never heard from the car cannot be
    // mistaken for a car at rest.
    float speed = -1;
    bool sliding = false;
    // These count calls, not separate slides: the car repeats its report, so one straight run
    // gives many stops.
    int starts = 0, stops = 0;
    void ReportCar(float kmh, bool slide) override {
        speed = kmh;
        sliding = slide;
    }
    // The override has to keep the interface's exact spelling.
    void StartDrfit() override { ++starts; }
    void StopDrift() override { ++stops; }
};
ENGINE_REGISTER_COMPONENT(DriftLog)

struct Pedals {
    // The input for one frame. The scripts fill it by position, so the order of the fields
    // matters: {0.5, 0, 1, 1} is half throttle, no brake, full steering and the handbrake on.
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
};

// Build has to run before Drive and the measuring helpers, which use its car and body pointers
// unchecked. `log` stays null unless Build is asked for it.
class FreeRideCar : public ::testing::Test {
  protected:
    std::unique_ptr<testing_support::HeadlessWorld> world =
        std::make_unique<testing_support::HeadlessWorld>();
    FreeRideCarController* car = nullptr;
    engine::Rigidbody* body = nullptr;
    DriftLog* log = nullptr;

    // A rear-wheel-drive car at rest on a wide flat ground; `grip` scales the tyres' curves.
    void Build(int preset, float grip, bool withLog = false) {
        GameObject* ground = world->Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {2000, 1, 2000};
        if (withLog) log = world->Create("Drift")->AddComponent<DriftLog>();
        // The ground reaches from -1000 to 1000, so starting at z = -400 and facing +z leaves 1400
        // m for the ride.
        car = carphysics_test::BuildTestCar(*world, "Car", {0, 0.35f, -400}, 0, grip);
        body = car->GetComponent<engine::Rigidbody>();
        car->behaviourIndex = preset;
        // Half a second for the car to drop onto its wheels and come to rest, so that the
        // measurements do not begin with a bouncing body. Tests that change the car's aids do so
        // after this, when the preset is in use.
        world->Frames(30);
    }
    float Speed() const { return body->velocity().magnitude(); }
    // Runs one frame per step: the script gets the seconds since this call began, its inputs are
    // set, the world advances, then `after` looks at the result. Time restarts at 0 with each
    // call, while the car carries on from where it was. A failed assertion leaves only this
    // function, not the test that called it.
    void Drive(float seconds, const std::function<Pedals(float)>& script,
               const std::function<void()>& after = {}) {
        const float dt = 1.0f / 60.0f;
        for (float t = 0; t < seconds; t += dt) {
            const Pedals p = script(t);
            car->throttleInput = p.throttle;
            car->brakeInput = p.brake;
            car->steerInput = p.steer;
            car->handbrakeInput = p.handbrake;
            world->Frame();
            // Once a position is NaN or infinite, the figures taken from it mean nothing, so the
            // ride ends here.
            ASSERT_TRUE(std::isfinite(car->transform()->position().x));
            if (after) after();
        }
    }
    // The larger forward slip of the two rear wheels. It starts from 0, so a wheel off the ground
    // adds nothing and negative slip, as under braking, counts as none.
    float RearSpin() const {
        float spin = 0;
        for (size_t i : {carphysics::kRearLeft, carphysics::kRearRight}) {
            engine::WheelHit hit;
            if (car->wheelColliders[i]->GetGroundHit(hit)) spin = std::max(spin, hit.forwardSlip);
        }
        return spin;
    }
    // The absolute value is needed because sideways slip is signed by direction: without it a
    // slide to one side would read as 0.
    float FrontSlide() const {
        float slide = 0;
        for (size_t i : {carphysics::kFrontLeft, carphysics::kFrontRight}) {
            engine::WheelHit hit;
            if (car->wheelColliders[i]->GetGroundHit(hit))
                slide = std::max(slide, std::fabs(hit.sidewaysSlip));
        }
        return slide;
    }
};

// One measured figure per aid: ridden with the "Arcade" preset (every aid on), and again with that
// one aid switched off.
enum class Ride { BrakeOnIce, LaunchOnIce, HandbrakeFlick, FullLockOnIce };

struct AidCase {
    const char* what;
    // A pointer to a member, so that one loop can read and switch a different flag for each case
    // through `car->assists.*c.aid`.
    bool carphysics::CarAssists::*aid;
    Ride ride;
};

TEST_F(FreeRideCar, EachAidOfThePresetsChangesAMeasuredFigure) {
    using A = carphysics::CarAssists;
    const AidCase cases[] = {
        {"ABS: braking distance from 72 km/h on ice", &A::ABS, Ride::BrakeOnIce},
        {"TCS: mean rear wheelspin in a launch on ice", &A::TCS, Ride::LaunchOnIce},
        {"ESP: mean slip angle after a handbrake flick", &A::ESP, Ride::HandbrakeFlick},
        {"steering helper: mean slip angle after a handbrake flick", &A::steeringHelper,
         Ride::HandbrakeFlick},
        {"traction helper: worst front slide at full lock on ice", &A::tractionHelper, Ride::FullLockOnIce},
    };
    // The name is checked along with the index, so reordering the presets fails here instead of
    // measuring another preset.
    const int arcade = 4;
    ASSERT_EQ(DrivingBehaviours::Presets()[arcade].name, "Arcade");
    for (const AidCase& c : cases) {
        // Index 0 is the ride with the aid, index 1 the ride without it. Smaller is better in each
        // of the five cases.
        float figure[2] = {};
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(std::string(c.what) + (k == 0 ? " (with)" : " (without)"));
            // A new world for each ride, so both start from the same state. This leaves car and
            // body pointing into the old world until Build sets them again.
            world = std::make_unique<testing_support::HeadlessWorld>();
            const bool ice = c.ride != Ride::HandbrakeFlick;
            Build(arcade, ice ? 0.3f : 1.0f);
            // If the preset had the aid off already, both rides would be alike and the comparison
            // would show nothing.
            ASSERT_TRUE(car->assists.*c.aid);
            car->assists.*c.aid = k == 0;
            float& out = figure[k];
            switch (c.ride) {
                case Ride::BrakeOnIce: {
                    // Pushed to 20 m/s (the car itself would take long on ice), then full brake.
                    body->SetVelocity(car->transform()->forward() * 20);
                    const Vector3 start = car->transform()->position();
                    Drive(
                        12,
                        [](float) {
                            return Pedals{0, 1, 0, 0};
                        },
                        [&] {
                            // Zero means not stopped yet, so the distance is stored once, on the
                            // first frame below 0.5 m/s, and later frames leave it alone. A car
                            // that never stops leaves 0, which the check after the ride catches.
                            if (out == 0 && Speed() < 0.5f)
                                out = (car->transform()->position() - start).magnitude();
                        });
                    ASSERT_GT(out, 0) << "never stopped";
                    break;
                }
                case Ride::LaunchOnIce:
                    Drive(
                        3,
                        [](float) {
                            return Pedals{1, 0, 0, 0};
                        },
                        [&] { out += RearSpin() / 180; });
                    break;
                case Ride::HandbrakeFlick:
                    Drive(4, [](float) { return Pedals{1, 0, 0, 0}; });
                    // The flick needs speed to throw the car into a slide; a slow car would give
                    // two small angles and no fair comparison.
                    ASSERT_GT(Speed(), 12.0f);
                    Drive(
                        3,
                        [](float t) {
                            return t < 0.8f ? Pedals{0.5f, 0, 1, 1} : Pedals{0.5f, 0, 0, 0};
                        },
                        [&] { out += std::fabs(car->state().slipAngle) / 180; });
                    break;
                case Ride::FullLockOnIce:
                    body->SetVelocity(car->transform()->forward() * 15);
                    Drive(
                        2,
                        [](float) {
                            return Pedals{0.3f, 0, 1, 0};
                        },
                        [&] { out = std::max(out, FrontSlide()); });
                    break;
            }
        }
        // The aid has to cut the figure by more than a tenth: with 50 without it, the ride with it
        // must stay below 45.
        EXPECT_LT(figure[0], figure[1] * 0.9f)
            << c.what << ": " << figure[0] << " with, " << figure[1] << " without";
    }
}

// The presets are not copies of each other: each one's set of aids is its own.
TEST_F(FreeRideCar, EveryPresetHasItsOwnAids) {
    const auto& presets = DrivingBehaviours::Presets();
    // Turns flags and strengths into one list of numbers, so that != compares them all and two
    // presets that differ only in a strength still count as different.
    auto key = [](const carphysics::CarAssists& a) {
        return std::vector<float>{float(a.ABS),
                                  float(a.TCS),
                                  a.TCSStrength,
                                  float(a.ESP),
                                  a.ESPStrength,
                                  a.ESPAngle,
                                  float(a.steeringHelper),
                                  a.steerHelperStrength,
                                  float(a.tractionHelper),
                                  a.tractionHelperStrength};
    };
    // The inner loop starts after i, so each pair is compared once and no preset with itself.
    for (size_t i = 0; i < presets.size(); ++i)
        for (size_t j = i + 1; j < presets.size(); ++j)
            EXPECT_NE(key(presets[i].assists), key(presets[j].assists))
                << presets[i].name << " " << presets[j].name;
    EXPECT_FALSE(presets[0].assists.ABS) << "the first preset drives without aids";
}

TEST_F(FreeRideCar, PresetSelectionKeepsTheLastValidIndex) {
    // The selection is shared by the whole process, so it is remembered here and put back at the
    // end; otherwise later tests would run with preset 2.
    const int before = DrivingBehaviours::Selected();
    EXPECT_TRUE(DrivingBehaviours::Select(2));
    EXPECT_EQ(DrivingBehaviours::Selected(), 2);
    // The values just outside each end of the range. The last check compares addresses, so Assists
    // must hand out the stored preset itself, not a copy.
    for (int bad : {-1, static_cast<int>(DrivingBehaviours::Presets().size())}) {
        EXPECT_FALSE(DrivingBehaviours::Select(bad));
        EXPECT_EQ(DrivingBehaviours::Selected(), 2);
        // A car without a preset of its own drives with the selected one.
        EXPECT_EQ(&DrivingBehaviours::Assists(bad), &DrivingBehaviours::Presets()[2].assists);
    }
    DrivingBehaviours::Select(before);
}

TEST_F(FreeRideCar, AnEmptyTankStopsTheEngineAndFuelRestartsIt) {
    Build(1, 1.0f);
    // Little enough to run dry within the eight seconds, yet enough to get the car past 10 m/s
    // first.
    car->fuelTank = 0.3f;
    car->fuelConsumptionRate = 0.2f;
    float topSpeed = 0;
    Drive(
        8,
        [](float) {
            return Pedals{1, 0, 0, 0};
        },
        [&] { topSpeed = std::max(topSpeed, Speed()); });
    EXPECT_FALSE(car->engineRunning);
    // An exact comparison: the last step of consumption must stop at zero and not go below it.
    EXPECT_EQ(car->fuelTank, 0.0f);
    EXPECT_GT(topSpeed, 10.0f);
    // Coasting with the throttle down: no drive, the car slows.
    const float coasting = Speed();
    Drive(3, [](float) { return Pedals{1, 0, 0, 0}; });
    EXPECT_LT(Speed(), coasting);
    EXPECT_LT(Speed(), topSpeed * 0.95f);

    // A negative amount is refused: nothing is drained and the engine stays off.
    EXPECT_EQ(car->AddFuel(-5), 0.0f);
    EXPECT_FALSE(car->engineRunning);
    // The tank is empty at this point, so 1000 is cut down to the full capacity. The engine runs
    // again as soon as the call returns, with no frame needed.
    EXPECT_FLOAT_EQ(car->AddFuel(1000), car->fuelTankCapacity) << "no more than the tank holds";
    EXPECT_TRUE(car->engineRunning);
    const float refuelled = Speed();
    Drive(2, [](float) { return Pedals{1, 0, 0, 0}; });
    EXPECT_GT(Speed(), refuelled + 3);
    EXPECT_LT(car->fuelTank, car->fuelTankCapacity) << "the tank empties as it drives";
}

TEST_F(FreeRideCar, ReportsSpeedAndTheRearRightSlideToTheDriftScorer) {
    Build(2, 1.0f, true);
    Drive(4, [](float) { return Pedals{1, 0, 0, 0}; });
    // The car reports km/h and the body's velocity is in m/s, hence the factor: 20 m/s is 72 km/h.
    EXPECT_NEAR(log->speed, Speed() * 3.6f, 0.5f);
    EXPECT_EQ(log->starts, 0) << "no slide in a straight run";
    EXPECT_GT(log->stops, 100) << "a stop every physics step while not sliding";
    bool slid = false, flagMatchesSlip = true;
    Drive(
        2,
        [](float t) {
            // Handbrake and full steering for 0.8 s break the rear loose, then a little opposite
            // steering follows.
            return t < 0.8f ? Pedals{0.5f, 0, 1, 1} : Pedals{0.5f, 0, -0.3f, 0};
        },
        [&] {
            slid = slid || log->sliding;
            // Compared after every frame and kept false from the first mismatch, so the flag has
            // to agree with the 0.25 threshold both in the slide and out of it.
            flagMatchesSlip =
                flagMatchesSlip && car->sliding == (std::fabs(car->rearRightSidewaysSlip) > 0.25f);
        });
    EXPECT_TRUE(slid);
    EXPECT_TRUE(flagMatchesSlip);
    EXPECT_GT(log->starts, 10);
}

}  // namespace
