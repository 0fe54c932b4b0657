// Laps and the time-trial start driven by real trigger volumes: bodies moving through the finish
// line's box.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "progress/FinishLine.h"
#include "progress/ProgressTracker.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "progress/TimeTrialConfig.h"
#include "race/RaceManager.h"
#include "support/HeadlessWorld.h"
#include "ui/RaceUI.h"

using engine::Vector3;

namespace {

struct TriggerWorld {
    testing_support::HeadlessWorld world;
    RaceManager* race = nullptr;
    RaceUI* ui = nullptr;
    engine::GameObject* line = nullptr;

    explicit TriggerWorld(RaceManager::RaceType type = RaceManager::RaceType::Circuit) {
        engine::GameObject* manager = world.Create("RaceManager");
        race = manager->AddComponent<RaceManager>();
        race->SetEnabled(false);
        race->_raceType = type;
        race->totalLaps = 5;
        manager->AddComponent<RankManager>();
        ui = world.Create("HUD")->AddComponent<RaceUI>();
        ui->SetEnabled(false);
        engine::GameObject* path = world.Create("Path");
        world.Create("Node 0", path->transform())->transform()->SetPosition({0, 0, 200});
        world.Create("Node 1", path->transform())->transform()->SetPosition({0, 0, 400});
        race->pathContainer = path->transform();
        line = world.Create("Finish line");
        line->AddComponent<FinishLine>();
        line->transform()->SetPosition({0, 1, 20});
    }

    // A bike-like racer: a body on the root and two colliders on child objects, side by side so
    // that both reach the line in the same physics step.
    engine::GameObject* AddRacer(Vector3 at) {
        engine::GameObject* r = world.Create("Racer");
        r->transform()->SetPosition(at);
        auto* body = r->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        for (float x : {-0.4f, 0.4f}) {
            engine::GameObject* part = world.Create("Collider", r->transform());
            part->transform()->SetLocalPosition({x, 0, 0});
            part->AddComponent<engine::BoxCollider>()->size = {0.5f, 1, 2};
        }
        return r;
    }
};

}  // namespace

TEST(FinishLineTrigger, SetsUpATaggedBoxTrigger) {
    TriggerWorld w;
    EXPECT_EQ(w.line->tag, "FinishLine");
    auto* box = w.line->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_TRUE(FinishLine::IsFinishLine(*w.line));
}

TEST(FinishLineTrigger, ABikeRidingThroughTheLineCountsOneLap) {
    TriggerWorld w;
    engine::GameObject* racer = w.AddRacer({0, 1, 0});
    auto* stats = racer->AddComponent<Vorn::Statistics>();
    racer->AddComponent<ProgressTracker>();
    w.world.Frame();
    for (float z : {200.0f, 400.0f}) {  // the look-ahead point reaches both nodes
        stats->target->SetPosition({0, 0, z});
        w.world.Frame();
    }
    ASSERT_TRUE(stats->passedAllNodes);
    racer->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 20});
    w.world.Seconds(2);  // 40 m: through the line at z = 20 and out the other side
    EXPECT_GT(racer->transform()->position().z, 30);
    EXPECT_EQ(stats->lap, 2) << "two colliders entering the line make one lap";

    // Riding back through it without having gone round counts nothing.
    racer->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, -20});
    w.world.Seconds(2);
    EXPECT_LT(racer->transform()->position().z, 10);
    EXPECT_EQ(stats->lap, 2);
}

TEST(FinishLineTrigger, TimeTrialClockStartsWhenTheLineIsCrossed) {
    TriggerWorld w(RaceManager::RaceType::TimeTrial);
    w.race->timeTrialAutoDrive = false;
    engine::GameObject* racer = w.AddRacer({0, 1, 0});
    racer->tag = "Player";
    auto* stats = racer->AddComponent<Vorn::Statistics>();
    racer->AddComponent<ProgressTracker>();
    auto* starter = racer->AddComponent<TimeTrialConfig>();
    w.world.Frame();
    EXPECT_EQ(w.race->_raceState, RaceManager::RaceState::Racing);

    w.world.Seconds(1);  // rolling up to the line: no clock yet
    EXPECT_FALSE(w.race->raceStarted);
    EXPECT_EQ(stats->lapTimeCounter, 0);

    racer->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 20});
    w.world.Seconds(1.5f);
    EXPECT_TRUE(w.race->raceStarted);
    EXPECT_TRUE(starter->runningRoutine);
    EXPECT_EQ(w.ui->racingUI.countdown.text, "GO!");
    EXPECT_GT(stats->lapTimeCounter, 0);

    // The line entered again while the start routine still runs: it does not start again.
    w.ui->racingUI.countdown.text = "-";
    starter->HandleTriggerEnter(*w.line);
    EXPECT_EQ(w.ui->racingUI.countdown.text, "-");

    w.world.Seconds(1);
    EXPECT_EQ(w.ui->racingUI.countdown.text, "");
    EXPECT_EQ(racer->GetComponent<TimeTrialConfig>(), nullptr) << "the starter removes itself";
}
