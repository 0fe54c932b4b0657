// The race recorder: one frame per racer per physics step between the start and the stop.
#include <gtest/gtest.h>

#include "progress/Statistics.h"
#include "replay/ReplayManager.h"
#include "support/HeadlessWorld.h"

namespace {

TEST(ReplayRecorder, OneFramePerPhysicsStepWhileRecording) {
    testing_support::HeadlessWorld w;
    auto* replay = w.Create("Recorder")->AddComponent<ReplayManager>();
    EXPECT_EQ(replay->replayState, ReplayManager::ReplayState::NONE);
    EXPECT_EQ(replay->racers.size(), static_cast<size_t>(ReplayManager::kSlots));
    std::vector<Vorn::Statistics*> racers;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = w.Create("Racer" + std::to_string(i));
        go->transform()->SetPosition(engine::Vector3(static_cast<float>(i), 0, 0));
        racers.push_back(go->AddComponent<Vorn::Statistics>());
    }
    replay->GetRacersAndStartRecording(racers);
    EXPECT_EQ(replay->racers.size(), 3u);
    EXPECT_EQ(replay->replayState, ReplayManager::ReplayState::Recording);
    w.Seconds(1.0f);  // 50 physics steps of 0.02 s
    racers[1]->transform()->SetPosition(engine::Vector3(5, 0, 7));
    w.Seconds(0.5f);
    replay->StopRecording();
    EXPECT_EQ(replay->replayState, ReplayManager::ReplayState::NONE);
    EXPECT_NEAR(replay->TotalFrames, 75, 1);
    for (const auto& r : replay->racers)
        EXPECT_EQ(static_cast<int>(r.vehicleState.size()), replay->TotalFrames);
    EXPECT_EQ(replay->racers[1].vehicleState.front().Position, engine::Vector3(1, 0, 0));
    EXPECT_EQ(replay->racers[1].vehicleState.back().Position, engine::Vector3(5, 0, 7));
    w.Seconds(0.5f);  // nothing more once stopped
    EXPECT_EQ(static_cast<int>(replay->racers[0].vehicleState.size()), replay->TotalFrames);
}

}  // namespace
