/*
 * Checks when coroutines and repeating timers resume, and what pauses or stops them. Runner
 * supplies the coroutines, which leave their traces in marks and ticks; a test starts them through
 * StartCoroutine, steps a headless world by a known frame time and compares those traces. A
 * routine runs up to its first wait inside StartCoroutine, and the scene's routines() holds the
 * ones still running, so RunningCount shows whether stopped or finished ones were collected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessWorld.h"

using namespace engine;
using testing_support::HeadlessWorld;

namespace {
class Runner : public Component {
    ENGINE_COMPONENT(Runner)
  public:
    std::vector<std::string> marks;
    int ticks = 0;

    Routine Timed(float delay) {
        marks.push_back("begin");
        co_await WaitForSeconds{delay};
        marks.push_back("after:" + std::to_string(Time::frameCount()));
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The wait comes before the count, so a start adds nothing and n frames add n ticks.
            co_await NextFrame{};
            ++ticks;
        }
    }
    Routine Child() {
        marks.push_back("child-start");
        co_await WaitForSeconds{0.1f};
        marks.push_back("child-end");
    }
    Routine Parent() {
        marks.push_back("parent-start");
        // Parent resumes once Child has run to its end, so Child's marks lie between the two of
        // Parent.
        co_await Child();
        marks.push_back("parent-end");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        marks.push_back("eof");
    }
};
}  // namespace

TEST(Routines, RunToFirstWaitAtOnceAndResumeOnTheRightFrame) {
    HeadlessWorld w(EngineOptions{.headless = true, .headlessDelta = 0.1f});
    auto* r = w.Create("r")->AddComponent<Runner>();
    w.Frame();  // frame 1, t = 0.1
    r->StartCoroutine(r->Timed(0.25f));
    EXPECT_EQ(r->marks, (std::vector<std::string>{"begin"}));
    w.Frames(2);  // t = 0.3: not yet (0.1 + 0.25 = 0.35)
    EXPECT_EQ(r->marks.size(), 1u);
    w.Frame();  // frame 4, t = 0.4
    EXPECT_EQ(r->marks.back(), "after:4");
}

TEST(Routines, AwaitingAnotherRoutineAndSeveralInstances) {
    HeadlessWorld w(EngineOptions{.headless = true, .headlessDelta = 0.05f});
    auto* r = w.Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Parent());
    r->StartCoroutine(r->Frames(3), "frames");
    r->StartCoroutine(r->Frames(3), "frames");
    w.Frames(4);
    EXPECT_EQ(r->marks, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
    // Names need not be unique: both "frames" routines run, 2 * 3 = 6 ticks.
    EXPECT_EQ(r->ticks, 6);
    EXPECT_EQ(w.scene().routines().RunningCount(), 0);
}

TEST(Routines, StopByHandleByNameAndAll) {
    HeadlessWorld w;
    auto* r = w.Create("r")->AddComponent<Runner>();
    RoutineHandle a = r->StartCoroutine(r->Frames(100), "a");
    r->StartCoroutine(r->Frames(100), "b");
    r->StartCoroutine(r->Frames(100), "b");
    r->StartCoroutine(r->Frames(100), "c");
    w.Frame();
    // One tick from a, two from the pair named b and one from c. Stopping a and the name b, which
    // ends both of its routines, leaves c to make the fifth.
    EXPECT_EQ(r->ticks, 4);
    r->StopCoroutine(a);
    r->StopCoroutine("b");
    w.Frame();
    EXPECT_EQ(r->ticks, 5);
    r->StopAllCoroutines();
    w.Frame();
    EXPECT_EQ(r->ticks, 5);
}

TEST(Routines, FreezeAtTimeScaleZeroButFrameWaitsGoOn) {
    HeadlessWorld w(EngineOptions{.headless = true, .headlessDelta = 0.1f});
    auto* r = w.Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Timed(0.15f));
    r->StartCoroutine(r->Frames(5));
    Time::SetTimeScale(0);
    w.Frames(10);
    EXPECT_EQ(r->marks.size(), 1u) << "scaled wait frozen while paused";
    EXPECT_EQ(r->ticks, 5) << "one-frame waits keep going while paused";
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
    // Ten frames of 0.1 s make 1.0 on the unscaled clock; 0.9 leaves room for rounding.
    EXPECT_GT(Time::unscaledTime(), 0.9f);
    Time::SetTimeScale(1);
    // The frozen 0.15 s wait needs two scaled frames, 0.2 s, to run out.
    w.Frames(2);
    EXPECT_EQ(r->marks.size(), 2u);
}

TEST(Routines, DisabledComponentKeepsRoutinesDeactivationStopsThem) {
    HeadlessWorld w;
    GameObject* go = w.Create("r");
    auto* r = go->AddComponent<Runner>();
    r->StartCoroutine(r->Frames(100));
    r->SetEnabled(false);
    w.Frames(3);
    EXPECT_EQ(r->ticks, 3);
    // Disabling the component left the routine running; deactivating the object ends it for good,
    // so switching it on again must add no ticks.
    go->SetActive(false);
    w.Frames(3);
    EXPECT_EQ(r->ticks, 3);
    go->SetActive(true);
    w.Frames(3);
    EXPECT_EQ(r->ticks, 3) << "a stopped routine does not come back";
    // Starting on an inactive object is refused with a warning.
    go->SetActive(false);
    LogCapture cap;
    EXPECT_FALSE(r->StartCoroutine(r->Frames(1)));
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1);
}

// A component whose routines have all ended stops nothing when it is switched off (a brake light
// going on and off all race), while one that started new routines after its old ones ended still
// has them stopped, and the neighbours' routines run on throughout.
TEST(Routines, DeactivationAfterRoutinesEndedStillStopsTheNewOnesAndNoOneElses) {
    HeadlessWorld w;
    GameObject* lightObject = w.Create("light");
    auto* light = lightObject->AddComponent<Runner>();
    auto* neighbour = w.Create("neighbour")->AddComponent<Runner>();
    neighbour->StartCoroutine(neighbour->Frames(100));
    light->StartCoroutine(light->Frames(1));
    light->StartCoroutine(light->Frames(2));
    w.Frames(4);  // both of the light's routines have ended and been collected
    // 1 + 2 ticks. The neighbour has 4 by now and makes its fifth in the frame after the
    // switching.
    EXPECT_EQ(light->ticks, 3);
    for (int i = 0; i < 3; ++i) {
        lightObject->SetActive(false);
        lightObject->SetActive(true);
    }
    w.Frame();
    EXPECT_EQ(neighbour->ticks, 5);

    light->StartCoroutine(light->Frames(100));
    light->StartCoroutine(light->Frames(1));
    w.Frames(2);  // the short one has ended; the long one runs
    // 3 from before, 2 from the long routine and 1 from the short one. The neighbour stands at 7
    // and reaches 10 after three more frames.
    EXPECT_EQ(light->ticks, 6);
    lightObject->SetActive(false);
    lightObject->SetActive(true);
    w.Frames(3);
    EXPECT_EQ(light->ticks, 6) << "the routine that was still running was stopped";
    EXPECT_EQ(neighbour->ticks, 10);
    EXPECT_EQ(w.scene().routines().RunningCount(), 1);
}

TEST(Routines, EndOfFrameWaitResumesAfterLateUpdateOfTheSameFrame) {
    HeadlessWorld w;
    auto* r = w.Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->EndOfFrame());
    EXPECT_TRUE(r->marks.empty());
    w.Frame();
    EXPECT_EQ(r->marks, (std::vector<std::string>{"eof"}));
}

TEST(Routines, DestroyingTheOwnerStopsItsRoutinesAndTimers) {
    HeadlessWorld w;
    GameObject* go = w.Create("r");
    auto* r = go->AddComponent<Runner>();
    int fired = 0;
    r->StartCoroutine(r->Frames(100));
    // The 0.01 s period is shorter than a frame of 1/60 s, yet one frame brings one call; after
    // Destroy there must be no more.
    r->InvokeRepeating(
        "tick", [&] { ++fired; }, 0, 0.01f);
    w.Frame();
    w.scene().Destroy(go);
    w.Frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(w.scene().routines().RunningCount(), 0);
}

TEST(RepeatingTimer, FirstDelayThenPeriodOnTheScaledClock) {
    HeadlessWorld w(EngineOptions{.headless = true, .headlessDelta = 0.1f});
    auto* r = w.Create("r")->AddComponent<Runner>();
    std::vector<int64_t> frames;
    r->InvokeRepeating(
        "rank", [&] { frames.push_back(Time::frameCount()); }, 0.1f, 0.5f);
    w.Frames(12);  // t = 0.1 .. 1.2
    // Due at 0.1, then 0.5 s apart at 0.6 and 1.1, which are frames 1, 6 and 11.
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 6, 11}));
    // Disabling the component does not stop the timer; pausing does.
    r->SetEnabled(false);
    Time::SetTimeScale(0);
    // The next call is due at 1.6 and the clock stands at 1.2. Twenty paused frames do not move
    // it; five scaled ones take it to 1.7, which brings the fourth call.
    w.Frames(20);
    EXPECT_EQ(frames.size(), 3u);
    Time::SetTimeScale(1);
    w.Frames(5);
    EXPECT_EQ(frames.size(), 4u);
    r->CancelInvoke("rank");
    w.Frames(10);
    EXPECT_EQ(frames.size(), 4u);
}
