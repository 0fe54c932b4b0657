// A whole race on the shipped circuit, then its replay: what plays back is what was ridden, the
// trackside camera takes over, the speeds work on the real bikes, and leaving for the results and
// coming back continues the replay where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "camera/CameraManager.h"
#include "camera/CinematicCamera.h"
#include "game/RaceSimulation.h"
#include "game/RaceTrackScene.h"
#include "platform/core/Paths.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/store/Preferences.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "replay/ReplayManager.h"
#include "track/TrackCurve.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Keeps the player's exact pose every physics step while the replay records, to hold the compact
// recording against.
class ExactTrail : public engine::Component {
    ENGINE_COMPONENT(ExactTrail)
  public:
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    // Samples are taken only while the replay manager records, so entry i here belongs to recorded
    // frame i. A pose kept before or after the recording would shift the two lists against each
    // other and break the frame by frame comparison in the race test.
    void FixedUpdate() override {
        ReplayManager* replay = ReplayManager::instance.get();
        if (!replay || replay->replayState != ReplayManager::ReplayState::Recording) return;
        positions.push_back(transform()->position());
        rotations.push_back(transform()->rotation());
    }
};

struct ReplayRace : ::testing::Test {
    // Preferences, time scale and random numbers are shared by the whole process, so they are put
    // into a known state first. The fixed seed gives each run the same sequence of random numbers.
    void SetUp() override {
        engine::Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
        engine::Random::InitState(42);
    }
    // Runs even when a fatal assertion leaves the test early, so stored values and a changed time
    // scale do not reach the next test.
    void TearDown() override {
        engine::Preferences::DeleteAll();
        engine::Time::SetTimeScale(1);
    }
};

// The angle between two rotations in degrees, accurate for the tiny angles compared here.
float Degrees(Quaternion a, Quaternion b) {
    // The relative rotation holds the sine of half the angle in its vector part and the cosine in
    // w. A quarter turn gives v = 0.707 and w = 0.707, atan2 gives 45 degrees, and doubling gives
    // 90. The fabs makes q and -q, which are the same rotation, measure as zero apart.
    Quaternion d = a.Inverse() * b;
    float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2 * std::atan2(v, std::fabs(d.w)) * engine::Mathf::Rad2Deg;
}

// Entries whose racer reference is empty are skipped. The result is -1 when the object was not
// recorded, so a caller must check it before using it as an index.
int Index(const ReplayManager& replay, const engine::GameObject* racer) {
    for (size_t i = 0; i < replay.racers.size(); ++i)
        if (replay.racers[i].racer && replay.racers[i].racer->gameObject() == racer)
            return static_cast<int>(i);
    return -1;
}

TEST_F(ReplayRace, RaceThenReplayThenResultsThenReplayAgain) {
    // A frame lasts 0.02 s, so a second is 50 frames. The frame counts expected further down all
    // follow from this.
    engine::Engine eng({.headless = true, .headlessDelta = 0.02f});
    game::RaceSimSettings settings;
    settings.racers = 3;
    settings.laps = 1;
    std::string error;
    ASSERT_TRUE(game::RaceSimulation::SetUp(eng, settings, error)) << error;
    RaceManager* race = RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    // Set before the race is run, because the frames compared below are recorded during it.
    race->enableReplay = true;
    engine::GameObject* player = eng.scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // Added before the run so that it sees the first recorded step as well.
    auto* trail = player->AddComponent<ExactTrail>();

    game::RaceSimResult result = game::RaceSimulation::Run(eng, settings);
    ASSERT_GE(result.finished, 1);
    eng.RunSeconds(3.5f);  // "RACE COMPLETED", then the results
    ASSERT_EQ(race->_raceState, RaceManager::RaceState::Complete);

    ReplayManager* replay = ReplayManager::instance.get();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->replayState, ReplayManager::ReplayState::NONE);
    // Must match settings.racers. The size check below divides by the same three.
    ASSERT_EQ(replay->racers.size(), 3u);
    const int p = Index(*replay, player);
    ASSERT_GE(p, 0);
    // A reference into the manager's racer list, used until the end of the playback checks, so
    // that list must not be rebuilt or reallocated meanwhile.
    const ReplayManager::Racer& rec = replay->racers[static_cast<size_t>(p)];
    // Playback needs room: about 100 frames, then 150, then 200 at fast speed, then some 75 more,
    // roughly 525 in all. A recording over 1000 frames keeps the end of it out of these checks.
    ASSERT_GT(replay->TotalFrames, 1000);
    // Fatal, because the loop below indexes the trail with recorded frame numbers.
    ASSERT_EQ(static_cast<int>(trail->positions.size()), replay->TotalFrames);
    // Only the worst deviation is kept and checked once after the loop, which gives one clear
    // failure instead of one for each frame.
    float worstMetres = 0, worstDegrees = 0;
    for (int i = 0; i < replay->TotalFrames; ++i) {
        const VehicleState f = rec.vehicleState[static_cast<size_t>(i)];
        worstMetres =
            std::max(worstMetres, Vector3::Distance(f.Position, trail->positions[static_cast<size_t>(i)]));
        worstDegrees = std::max(worstDegrees, Degrees(f.Rotation, trail->rotations[static_cast<size_t>(i)]));
    }
    // The compact form may lose a little precision, but no frame may be off by a centimetre or a
    // tenth of a degree.
    EXPECT_LT(worstMetres, 0.01f);
    EXPECT_LT(worstDegrees, 0.1f);
    ASSERT_TRUE(rec.motorbikeChassis);
    ASSERT_EQ(static_cast<int>(rec.motorbikeChassisState.size()), replay->TotalFrames);
    // Far below the 84 bytes a frame of whole records.
    double perFrame = static_cast<double>(replay->RecordingBytes()) / (3.0 * replay->TotalFrames);
    EXPECT_LT(perFrame, 30) << perFrame << " bytes a racer a step";

    // Watch it: the trackside camera, the bikes back at the start and leaning as recorded.
    auto* director = Vorn::CameraManager::instance.get();
    ASSERT_NE(director, nullptr);
    replay->ViewReplay();
    EXPECT_EQ(race->_raceState, RaceManager::RaceState::Replay);
    EXPECT_TRUE(director->cinematicCamera->enabled());
    EXPECT_FALSE(director->playerCamera->enabled());
    eng.RunSeconds(2);
    // Two seconds are 100 steps at one recorded frame a step. The tolerance leaves room for a few
    // steps around the start.
    EXPECT_NEAR(replay->CurrentFrame, 100, 3);
    auto* cinematic = director->cinematicCamera->GetComponent<CinematicCamera>();
    ASSERT_NE(cinematic, nullptr);
    EXPECT_GT(cinematic->cameraPositions.size(), 4u);
    ASSERT_TRUE(cinematic->closestPosition);
    EXPECT_EQ(director->cinematicCamera->transform()->position(),
              cinematic->closestPosition->transform()->position());
    auto* bike = player->GetComponent<Motorbike_Controller>();
    std::vector<float> leans;
    // The current frame is read after each engine frame, so the bike is compared with the frame it
    // is showing and not with a count kept by the test.
    for (int i = 0; i < 150; ++i) {
        eng.RunFrame();
        const int f = replay->CurrentFrame;
        // Fatal, since f indexes the recorded states on the next lines.
        ASSERT_LT(f, replay->TotalFrames);
        EXPECT_LT(Degrees(bike->chassis->localRotation(),
                          rec.motorbikeChassisState[static_cast<size_t>(f)].chassisRot),
                  0.1f)
            << "frame " << f;
        EXPECT_NEAR(bike->steerInput, rec.vehicleState[static_cast<size_t>(f)].Steer, 0.001f);
        leans.push_back(bike->chassis->localEulerAngles().z);
    }
    // The comparisons above would also hold if the recording and the bike both stood still, so
    // this makes sure that the lean really changed.
    EXPECT_NE(*std::min_element(leans.begin(), leans.end()), *std::max_element(leans.begin(), leans.end()))
        << "the lean moves during playback";

    // Fast: four frames a step, the bodies carried kinematically along the recording.
    replay->AdjustPlaybackSpeed(4);
    // One second is 50 steps of four frames, so 200. The tolerance of 12 is three such steps.
    int before = replay->CurrentFrame;
    eng.RunSeconds(1);
    EXPECT_NEAR(replay->CurrentFrame - before, 200, 12);
    EXPECT_TRUE(player->GetComponent<engine::Rigidbody>()->isKinematic());
    // Looked up after the run, so the position is held against the frame the playback has just
    // reached.
    const VehicleState shown = rec.vehicleState[static_cast<size_t>(replay->CurrentFrame)];
    EXPECT_LT(Vector3::Distance(player->transform()->position(), shown.Position), 0.01f);

    // Back to the results: the replay goes on behind them at normal speed.
    replay->ExitReplay();
    EXPECT_EQ(race->_raceState, RaceManager::RaceState::Complete);
    EXPECT_EQ(replay->PlaybackSpeed, 1);
    eng.RunSeconds(1);
    EXPECT_FALSE(player->GetComponent<engine::Rigidbody>()->isKinematic());
    // Read after the extra second behind the results, so it is later than the frame at which the
    // replay was left.
    const int leftAt = replay->CurrentFrame;

    // And back to the replay, where it was.
    replay->ViewReplay();
    EXPECT_EQ(race->_raceState, RaceManager::RaceState::Replay);
    // No engine frame has run since leftAt was read, so the match must be exact. A replay that
    // started over would show here.
    EXPECT_EQ(replay->CurrentFrame, leftAt);
    eng.RunSeconds(0.5f);
    // Half a second is 25 steps, again at one frame a step.
    EXPECT_NEAR(replay->CurrentFrame, leftAt + 25, 2);
    // The run had to bring in only one finisher, but by now every racer must count as finished,
    // and playing the race back must not have undone that.
    for (const auto& r : replay->racers) EXPECT_TRUE(r.racer->GetComponent<Vorn::Statistics>()->finishedRace);
}

}  // namespace

namespace {

// Every track: wherever the bike is on the lap, a trackside camera stands within about 60 m.
TEST_F(ReplayRace, EveryTrackIsSeenFromATracksideCameraWithinSixtyMetres) {
    // Counted so that an empty or wrong folder, where the loop body does not run, fails at the end
    // instead of passing.
    int tracks = 0;
    for (const auto& file : std::filesystem::directory_iterator(engine::Paths::Asset("tracks"))) {
        if (file.path().extension() != ".json") continue;
        std::string name = file.path().stem().string();
        SCOPED_TRACE(name);
        game::TrackDescription track;
        std::string error;
        ASSERT_TRUE(game::LoadTrackDescription(name, track, error)) << error;
        // The scene is only built and measured. No frame is run, so no frame time is set.
        engine::Engine eng({.headless = true});
        ASSERT_TRUE(game::BuildRaceTrackScene(track, eng.scene()));
        engine::GameObject* points = eng.scene().FindPath("Track/Cinematic Camera Points");
        ASSERT_NE(points, nullptr);
        std::vector<Vector3> cameras;
        for (engine::Transform* p : points->transform()->children()) cameras.push_back(p->position());
        game::TrackCurve curve(track, 2.0f);
        float worst = 0, worstAt = 0;
        // Walks the lap in 2 m steps and takes the distance to the nearest camera at each. With
        // cameras 30 m and 45 m away a point counts as 30, and the largest of these values over
        // the lap is what must stay under 60.
        for (float d = 0; d < curve.length(); d += 2) {
            Vector3 road = curve.Evaluate(d).position;
            // Starts far above the limit, so a track without a single camera point fails the
            // check.
            float nearest = 1e9f;
            for (const Vector3& c : cameras) nearest = std::min(nearest, Vector3::Distance(c, road));
            // The place is kept together with the distance so that the failure message can say
            // where on the lap the gap is.
            if (nearest > worst) worst = nearest, worstAt = d;
        }
        EXPECT_LT(worst, 60) << "at " << worstAt << " m of " << curve.length() << " m, " << cameras.size()
                             << " cameras";
        ++tracks;
    }
    EXPECT_GT(tracks, 0);
}

}  // namespace
