// The race recorder and player: one frame per racer per physics step between the start and the stop,
// and playback at every speed, backwards, paused and looping, on the recorded vehicles.
#include <gtest/gtest.h>

#include <functional>

#include "car/Car_Controller.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "replay/ReplayManager.h"
#include "support/HeadlessWorld.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/Skidmark.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Stands in for the HUD: remembers the fades the replay asked for.
class FadeProbe : public engine::Component, public RaceHud {
    ENGINE_COMPONENT(FadeProbe)
  public:
    // Speeds in the order they were asked for, so both the number of fades and their values can be
    // checked.
    std::vector<float> fades;
    void StartScreenFadeOut(float speed) override { fades.push_back(speed); }
    void RefreshInRaceStandings() override {}
    void SetFinishedText(const std::string&) override {}
    void DisableRacePanelChildren() override {}
    void SetFailRace(const std::string&, const std::string&) override {}
    void ShowRaceInfo(const std::string&, float, engine::Color) override {}
    void PauseResume() override {}
};

// Makes a rendered frame exactly as long as a physics step, so one Frame() is one recorded or
// replayed step and frame counts can be compared exactly.
engine::EngineOptions OneStepAFrame() {
    return engine::EngineOptions{.headless = true, .headlessDelta = 0.02f};
}

// A bike without wheels: a body that floats, a controller whose inputs the test sets, and a chassis.
engine::GameObject* FloatingBike(testing_support::HeadlessWorld& w, const std::string& name, Vector3 at) {
    engine::GameObject* go = w.Create(name);
    go->transform()->SetPosition(at);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    engine::GameObject* chassis = w.Create("Chassis", go->transform());
    auto* bike = go->AddComponent<Motorbike_Controller>();
    // Has to be set before the first frame starts the bike. The recorder's chassis entry is later
    // compared with this same child.
    bike->chassis = chassis->transform();
    bike->downforce = 0;  // nothing to press it onto
    go->AddComponent<Vorn::Statistics>();
    return go;
}

TEST(ReplayRecorder, OneFramePerRacerPerPhysicsStepUntilStopped) {
    // The time scale is global, so a pause left by another test would stop the physics steps and
    // leave nothing recorded.
    engine::Time::SetTimeScale(1);
    testing_support::HeadlessWorld w(OneStepAFrame());
    auto* replay = w.Create("Race")->AddComponent<ReplayManager>();
    EXPECT_EQ(replay->replayState, ReplayManager::ReplayState::NONE);
    // Before a race the list holds a fixed number of slots. Starting a recording cuts it down to
    // the racers handed in.
    EXPECT_EQ(replay->racers.size(), static_cast<size_t>(ReplayManager::kSlots));
    std::vector<Vorn::Statistics*> racers;
    racers.reserve(3);
    for (int i = 0; i < 3; ++i)
        racers.push_back(FloatingBike(w, "Racer" + std::to_string(i), Vector3(4.0f * i, 1, 0))
                             ->GetComponent<Vorn::Statistics>());
    w.Frame();  // the bikes start
    // Only the middle racer moves, which shows that each list holds its own racer's motion.
    racers[1]->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0, 0, 10));
    replay->GetRacersAndStartRecording(racers);
    EXPECT_EQ(replay->racers.size(), 3u) << "trimmed to the racers";
    EXPECT_EQ(replay->replayState, ReplayManager::ReplayState::Recording);
    EXPECT_EQ(replay->racers[2].motorbikeChassis.get(), racers[2]->transform()->GetChild(0));
    w.Frames(1000);
    replay->StopRecording();
    EXPECT_EQ(replay->replayState, ReplayManager::ReplayState::NONE);
    EXPECT_EQ(replay->TotalFrames, 1000);
    for (const auto& r : replay->racers) {
        EXPECT_EQ(r.vehicleState.size(), 1000u);
        EXPECT_EQ(r.motorbikeChassisState.size(), 1000u);
    }
    // Each frame holds the body's motion at that step: the next position is this one carried on by
    // this velocity for one step (drag slows the bike a little on the way).
    const VehicleStateList& moving = replay->racers[1].vehicleState;
    // A stride of 37 samples 27 pairs spread over the whole run. The bound i + 1 keeps the second
    // frame of a pair inside the list.
    for (size_t i = 0; i + 1 < moving.size(); i += 37) {
        // At 10 m/s a step covers 0.2 m, so 0.003 m is room for the drag but not for a frame that
        // is off by one.
        EXPECT_NEAR(moving[i + 1].Position.z - moving[i].Position.z, moving[i].Velocity.z * 0.02f, 0.003f)
            << i;
        EXPECT_GT(moving[i].Velocity.z, 7.5f) << i;
    }
    EXPECT_EQ(replay->racers[0].vehicleState[999].Velocity, Vector3()) << "the others stood still";
    w.Frames(50);  // nothing more once stopped
    EXPECT_EQ(replay->racers[0].vehicleState.size(), 1000u);
}

// A recording made by hand: racer i at x = i, travelling 0.5 m along z each frame.
struct PlaybackWorld {
    testing_support::HeadlessWorld w{OneStepAFrame()};
    ReplayManager* replay = nullptr;
    FadeProbe* fade = nullptr;
    Skidmark* marks = nullptr;
    std::vector<engine::GameObject*> bikes;

    explicit PlaybackWorld(int frames = 100, int count = 3) {
        engine::Time::SetTimeScale(1);
        replay = w.Create("Race")->AddComponent<ReplayManager>();
        fade = w.Create("Hud")->AddComponent<FadeProbe>();
        marks = w.Create("Skidmarks")->AddComponent<Skidmark>();
        // The manager starts with its fixed slots; this leaves exactly the racers that get frames
        // below.
        replay->racers.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = w.Create("Racer" + std::to_string(i));
            bikes.push_back(go);
            ReplayManager::Racer& r = replay->racers[static_cast<size_t>(i)];
            // Only the transform is filled in. These racers have no body, controller or chassis,
            // so playback also has to cope with those being empty.
            r.racer = go->transform();
            for (int f = 0; f < frames; ++f)
                r.vehicleState.push_back(VehicleState(At(i, f), Quaternion::identity(), {}, {}, 0, 0, 0, 0));
        }
        // Closes the handmade recording as a real one would be. It leaves the state at NONE, so
        // Playing has to be set afterwards.
        replay->StopRecording();
        replay->replayState = ReplayManager::ReplayState::Playing;
    }
    // Used both to build the recording and to check the playback: racer 2 at frame 16 is at x = 2,
    // z = 8.
    static Vector3 At(int racer, int frame) { return Vector3(static_cast<float>(racer), 0, 0.5f * frame); }
    void Step(int n = 1) {
        // Calls the manager directly instead of running the engine, so no physics moves the bikes
        // and each call is one playback step, whatever the time scale.
        for (int i = 0; i < n; ++i) replay->FixedUpdate();
    }
};

TEST(ReplayPlayer, SpeedControlsFromAStartFrame) {
    using Op = std::function<void(ReplayManager&)>;
    // The operations go through the public controls, because pausing, repeating a speed and
    // leaving also change the time scale or the speed already set.
    Op speed2 = [](ReplayManager& r) { r.AdjustPlaybackSpeed(2); };
    Op speed4 = [](ReplayManager& r) { r.AdjustPlaybackSpeed(4); };
    Op back2 = [](ReplayManager& r) { r.AdjustPlaybackSpeed(-2); };
    Op back3 = [](ReplayManager& r) { r.AdjustPlaybackSpeed(-3); };
    Op back5 = [](ReplayManager& r) { r.AdjustPlaybackSpeed(-5); };
    Op pause = [](ReplayManager& r) { r.PauseReplay(); };
    Op exit = [](ReplayManager& r) { r.ExitReplay(); };
    struct Case {
        const char* what;
        int start;
        std::vector<Op> ops;
        int steps;
        int frame;  // CurrentFrame afterwards
        int speed;  // PlaybackSpeed afterwards
        float timeScale;
    };
    // A step adds the speed to the frame: three steps of 2 take frame 10 to 16. Backwards from 50,
    // 23 steps of -2 reach 4; the next reaches 2 and sets the speed to 1, so the one after shows
    // 3. A step of -5 from 3 stops at 0 instead of going negative. With 100 frames, reaching index
    // 99 restarts at 0, so 98 is the last one shown; 95 plus 4 also restarts, but keeps speed 4.
    const Case cases[] = {
        {"normal speed", 10, {}, 3, 13, 1, 1},
        {"double speed", 10, {speed2}, 3, 16, 2, 1},
        {"the same speed twice is normal again", 10, {speed2, speed2}, 3, 13, 1, 1},
        {"quadruple speed", 10, {speed4}, 2, 18, 4, 1},
        {"pause holds the frame and stops time", 10, {pause}, 0, 10, 0, 0},
        {"pause twice resumes", 10, {pause, pause}, 1, 11, 1, 1},
        {"a speed after a pause restores time", 10, {pause, speed2}, 1, 12, 2, 1},
        {"backwards", 50, {back2}, 1, 48, -2, 1},
        {"backwards down to frame 4", 50, {back2}, 23, 4, -2, 1},
        {"at frame 2 it turns forwards", 50, {back2}, 24, 2, 1, 1},
        {"then plays on forwards", 50, {back2}, 25, 3, 1, 1},
        {"largest safe step back from 3", 3, {back3}, 1, 0, 1, 1},
        {"a longer step stops at frame 0", 3, {back5}, 1, 0, 1, 1},
        {"leaving the replay restores normal speed", 10, {pause, exit}, 1, 11, 1, 1},
        {"last playable frame", 96, {}, 2, 98, 1, 1},
        {"reaching the last frame starts again", 96, {}, 3, 0, 1, 1},
        {"fast past the end starts again", 95, {speed4}, 1, 0, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case also puts the time scale back to 1, so a case that ends
        // paused does not freeze the next one.
        PlaybackWorld p;
        p.replay->CurrentFrame = c.start;
        for (const Op& op : c.ops) op(*p.replay);
        // A paused replay gets no physics steps: time stands still.
        if (engine::Time::timeScale() > 0) p.Step(c.steps);
        EXPECT_EQ(p.replay->CurrentFrame, c.frame);
        EXPECT_EQ(p.replay->PlaybackSpeed, c.speed);
        EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
        // The percentage is worked out during a step, so with no steps it still has its initial 0,
        // even though the frame is 10.
        EXPECT_FLOAT_EQ(p.replay->ReplayPercent, c.steps > 0 ? c.frame / 100.0f : 0.0f);
        if (c.steps > 0) {
            // Racer 2 is checked because the first racer is not moved in the step that restarts
            // the replay, while the others are put on frame 0.
            EXPECT_EQ(p.bikes[2]->transform()->position(), PlaybackWorld::At(2, c.frame));
        }
    }
    // The scale outlives this world, so it is put back for the tests that follow.
    engine::Time::SetTimeScale(1);
}

TEST(ReplayPlayer, TheEndRestartsWithAFadeClearedMarksAndFrameZeroForTheRest) {
    PlaybackWorld p(100);
    int last = -1;
    // Each call passes the index of the previous mark so the pieces join into one strip. The first
    // passes -1, as it has nothing to join.
    for (int i = 0; i < 8; ++i) last = p.marks->AddSkidMark(Vector3(0, 0, i * 0.5f), Vector3::up(), 1, last);
    auto drawn = [&] {
        int n = 0;
        // Cleared marks leave zero vertices behind, so counting the non-zero ones tells whether
        // anything is still visible.
        for (const Vector3& v : p.marks->vertices) n += v.sqrMagnitude() > 0;
        return n;
    };
    // Without marks at the start, finding none after the restart would prove nothing.
    ASSERT_GT(drawn(), 0);
    // The next step would reach 99, the last index, and so restarts the replay.
    p.replay->CurrentFrame = 98;
    // A place that is not in the recording, so it shows whether the first racer was moved in that
    // step.
    p.bikes[0]->transform()->SetPosition(Vector3(7, 7, 7));
    p.Step();
    EXPECT_EQ(p.replay->CurrentFrame, 0);
    // One fade for the whole restart, not one for each of the three racers.
    EXPECT_EQ(p.fade->fades, std::vector<float>{0.3f});
    EXPECT_EQ(drawn(), 0);
    // The first racer met the end; the others were put on frame 0 in the same step.
    EXPECT_EQ(p.bikes[0]->transform()->position(), Vector3(7, 7, 7));
    EXPECT_EQ(p.bikes[1]->transform()->position(), PlaybackWorld::At(1, 0));
    p.Step(5);
    EXPECT_EQ(p.replay->CurrentFrame, 5);
    EXPECT_EQ(p.fade->fades.size(), 1u) << "the replay loops until it is left";
}

TEST(ReplayPlayer, NothingRecordedPlaysNothing) {
    PlaybackWorld p(0);
    p.Step(3);
    EXPECT_EQ(p.replay->CurrentFrame, 0);
    EXPECT_TRUE(p.fade->fades.empty());
    // With no frames the percentage must stay 0; a plain division of 0 by 0 would give NaN and
    // fail here.
    EXPECT_EQ(p.replay->ReplayPercent, 0);
    p.replay->replayState = ReplayManager::ReplayState::NONE;
    p.replay->ViewReplay();
    EXPECT_EQ(p.replay->replayState, ReplayManager::ReplayState::NONE) << "no replay to view";
}

// Records two floating bikes through the real recorder, then plays them back.
struct RecordedBikes {
    testing_support::HeadlessWorld w{OneStepAFrame()};
    ReplayManager* replay = nullptr;
    std::vector<engine::GameObject*> bikes;

    RecordedBikes() {
        engine::Time::SetTimeScale(1);
        replay = w.Create("Race")->AddComponent<ReplayManager>();
        std::vector<Vorn::Statistics*> stats;
        for (int i = 0; i < 2; ++i) {
            bikes.push_back(FloatingBike(w, "Bike" + std::to_string(i), Vector3(3.0f * i, 1, 0)));
            stats.push_back(bikes.back()->GetComponent<Vorn::Statistics>());
        }
        // The controllers start in this frame, before the recorder looks at the racers.
        w.Frame();
        replay->GetRacersAndStartRecording(stats);
        for (int step = 0; step < 120; ++step) {
            for (size_t i = 0; i < bikes.size(); ++i) {
                auto* bike = bikes[i]->GetComponent<Motorbike_Controller>();
                // Every value follows from the step number, so a replayed frame can be checked by
                // formula: frame 60 has motor 0.5, a lean of 18 degrees and 11 m/s. The two bikes
                // steer to opposite sides, which exposes a mix-up between racers.
                bike->motorInput = step / 120.0f;
                bike->brakeInput = step % 40 < 5 ? 1.0f : 0.0f;
                bike->steerInput = i == 0 ? -0.5f : 0.75f;
                bike->chassis->SetLocalRotation(Quaternion::Euler(0, 0, step * 0.3f));
                bikes[i]->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0, 0, 5.0f + step * 0.1f));
                bikes[i]->GetComponent<engine::Rigidbody>()->SetAngularVelocity(Vector3(0, 0.2f * i, 0));
            }
            // The values are set before the frame is run, so step number and recorded index are
            // the same.
            w.Frame();
        }
        replay->StopRecording();
        replay->replayState = ReplayManager::ReplayState::Playing;
    }
};

TEST(ReplayPlayer, PlaybackRestoresVelocitiesInputsAndChassisLean) {
    RecordedBikes rec;
    ASSERT_EQ(rec.replay->TotalFrames, 120);
    for (int speed : {1, 2}) {
        SCOPED_TRACE(speed);
        // One step from 59 lands on frame 60 at normal speed and on 61 at double speed.
        rec.replay->CurrentFrame = 59;
        rec.replay->PlaybackSpeed = speed;
        // Stir everything the frame should put back.
        for (engine::GameObject* b : rec.bikes) {
            b->GetComponent<Motorbike_Controller>()->motorInput = 0;
            b->GetComponent<Motorbike_Controller>()->chassis->SetLocalRotation(Quaternion::identity());
            b->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(9, 9, 9));
        }
        rec.replay->FixedUpdate();
        int f = rec.replay->CurrentFrame;
        ASSERT_EQ(f, 59 + speed);
        for (size_t i = 0; i < rec.bikes.size(); ++i) {
            // The recorded frame is the reference for the velocities, while the inputs and the
            // lean are checked against the formulas used for recording. That way an error in the
            // recorder would show up as well.
            const VehicleState want = rec.replay->racers[i].vehicleState[static_cast<size_t>(f)];
            auto* bike = rec.bikes[i]->GetComponent<Motorbike_Controller>();
            auto* body = rec.bikes[i]->GetComponent<engine::Rigidbody>();
            EXPECT_NEAR(bike->motorInput, f / 120.0f, 0.001f);
            EXPECT_NEAR(bike->brakeInput, f % 40 < 5 ? 1.0f : 0.0f, 0.001f);
            EXPECT_NEAR(bike->steerInput, i == 0 ? -0.5f : 0.75f, 0.001f);
            if (speed == 1) {  // a kinematic body carries no velocity of its own
                EXPECT_LT(Vector3::Distance(body->velocity(), want.Velocity), 0.01f);
                // The tolerance is wider than above because this compares with the velocity set
                // before the physics step, not with the recorded one.
                EXPECT_NEAR(body->velocity().z, 5.0f + f * 0.1f, 0.15f);
                EXPECT_NEAR(body->angularVelocity().y, 0.2f * i, 0.01f);
            }
            // Comparing the angle between the rotations avoids the wrap of Euler angles at 360
            // degrees.
            EXPECT_LT(Quaternion::Angle(bike->chassis->localRotation(), Quaternion::Euler(0, 0, f * 0.3f)),
                      0.1f);
            EXPECT_EQ(body->isKinematic(), speed != 1) << "kinematic exactly when the speed is not normal";
            EXPECT_TRUE(rec.replay->PlaysBackChassis(*rec.bikes[i]));
        }
        if (speed != 1) {
            // Off normal speed the pose is set at once.
            EXPECT_LT(Vector3::Distance(rec.bikes[1]->transform()->position(),
                                        rec.replay->racers[1].vehicleState[static_cast<size_t>(f)].Position),
                      0.01f);
        }
    }
    // At normal speed the physics step carries the body to the frame and on by its velocity.
    rec.replay->PlaybackSpeed = 1;
    rec.replay->CurrentFrame = 30;
    // Runs a whole engine frame instead of FixedUpdate alone, so that physics moves the body too.
    // From 30 the replay goes to 31, where 8.1 m/s carries the bike another 0.162 m past the
    // recorded position.
    rec.w.Frame();
    int f = rec.replay->CurrentFrame;
    const VehicleState at = rec.replay->racers[0].vehicleState[static_cast<size_t>(f)];
    EXPECT_NEAR(rec.bikes[0]->transform()->position().z, at.Position.z + at.Velocity.z * 0.02f, 0.02f);
    // The chassis counts as played back only while a replay runs. Once that ends, the question
    // must be answered with no, or the bike's own lean would stay off.
    rec.replay->replayState = ReplayManager::ReplayState::NONE;
    EXPECT_FALSE(rec.replay->PlaysBackChassis(*rec.bikes[0])) << "the bike leans by itself again";
}

TEST(ReplayPlayer, ACarRacerGetsItsHandbrakeBack) {
    testing_support::HeadlessWorld w{OneStepAFrame()};
    engine::Time::SetTimeScale(1);
    auto* replay = w.Create("Race")->AddComponent<ReplayManager>();
    engine::GameObject* go = w.Create("Car");
    go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* car = go->AddComponent<Car_Controller>();
    auto* stats = go->AddComponent<Vorn::Statistics>();
    w.Frame();
    replay->GetRacersAndStartRecording({stats});
    // A racer has either a car or a motorbike controller, and the other entry stays empty. The
    // handbrake is recorded for the car.
    EXPECT_EQ(replay->racers[0].carController.get(), car);
    EXPECT_FALSE(replay->racers[0].motorbikeController);
    for (int i = 0; i < 20; ++i) {
        car->throttleInput = 0.25f;
        car->brakeInput = 0.5f;
        // The handbrake is pulled halfway through. Playback from 14 lands on frame 15, where it is
        // on, so a value from an early frame would fail.
        car->handbrakeInput = i >= 10 ? 1.0f : 0.0f;
        car->steerInput = -0.75f;
        w.Frame();
    }
    replay->StopRecording();
    ASSERT_EQ(replay->TotalFrames, 20);
    // All four inputs are zeroed first, so the values found after the step can only come from the
    // recording.
    car->throttleInput = car->brakeInput = car->handbrakeInput = car->steerInput = 0;
    replay->replayState = ReplayManager::ReplayState::Playing;
    replay->CurrentFrame = 14;
    replay->FixedUpdate();
    EXPECT_NEAR(car->throttleInput, 0.25f, 0.001f);
    EXPECT_NEAR(car->brakeInput, 0.5f, 0.001f);
    EXPECT_NEAR(car->handbrakeInput, 1.0f, 0.001f);
    EXPECT_NEAR(car->steerInput, -0.75f, 0.001f);
}

TEST(ReplayPlayer, ViewingAndLeavingKeepsThePlaceAndResetsOnlyFromTheStart) {
    PlaybackWorld p(100);
    auto* race = p.w.Create("RaceManager")->AddComponent<RaceManager>();
    // Viewing has to reach this through the racer's transform, since the handmade recording holds
    // no statistics.
    auto* player = p.bikes[0]->AddComponent<Vorn::Statistics>();
    p.replay->replayState = ReplayManager::ReplayState::NONE;
    int last = -1;
    for (int i = 0; i < 4; ++i) last = p.marks->AddSkidMark(Vector3(0, 0, i * 0.5f), Vector3::up(), 1, last);
    auto drawn = [&] {
        int n = 0;
        for (const Vector3& v : p.marks->vertices) n += v.sqrMagnitude() > 0;
        return n;
    };

    p.replay->ViewReplay();
    EXPECT_EQ(race->_raceState, RaceManager::RaceState::Replay);
    EXPECT_EQ(p.replay->replayState, ReplayManager::ReplayState::Playing);
    EXPECT_TRUE(player->finishedRace) << "every recorded racer's input is off";
    EXPECT_EQ(drawn(), 0) << "a replay from the start clears the skid marks";
    // Forty steps, then ten more after leaving, bring the replay to frame 50. Leaving sets normal
    // speed but does not stop or rewind it.
    p.Step(40);
    p.replay->ExitReplay();
    EXPECT_EQ(race->_raceState, RaceManager::RaceState::Complete);
    EXPECT_EQ(p.replay->replayState, ReplayManager::ReplayState::Playing) << "it plays on behind the results";
    p.Step(10);
    // New marks are needed because the first viewing cleared the old ones. The -1 begins a new
    // strip and the second mark joins it, so there is something to lose if viewing again resets.
    last = p.marks->AddSkidMark(Vector3(0, 0, 9), Vector3::up(), 1, -1);
    last = p.marks->AddSkidMark(Vector3(0, 0, 10), Vector3::up(), 1, last);
    p.replay->ViewReplay();
    EXPECT_EQ(p.replay->CurrentFrame, 50) << "opened again, it continues where it was";
    EXPECT_GT(drawn(), 0) << "no reset in the middle";
    // A fade belongs to the restart at the last frame, and frame 50 of 100 never gets there.
    EXPECT_TRUE(p.fade->fades.empty());
}

}  // namespace
