// The race's events as the folders above race/ hear them: what a listener is told, in which order,
// a listener that joins late or leaves early, and the HUD, sound manager and camera director working
// from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/RaceListening.h"
#include "racescene/race/RaceWorld.h"

namespace {

using racetest::RaceSetup;
using racetest::RaceWorld;
using Kind = RaceEvent::Kind;

// Writes down every event it hears, as "state:1", "countdown:3", "start", "reward:1:Falco".
class EventProbe : public engine::Component, public RaceEventListener {
    ENGINE_COMPONENT(EventProbe)
  public:
    std::vector<std::string> heard;
    RaceListening listening;
    void Awake() override { listening.Join(*scene(), this); }
    void OnDestroy() override { listening.Leave(this); }
    void OnRaceEvent(const RaceEvent& e) override {
        switch (e.kind) {
            case Kind::StateChange:
                heard.push_back("state:" + std::to_string(e.number));
                break;
            case Kind::Countdown:
                heard.push_back("countdown:" + std::to_string(e.number));
                break;
            case Kind::Start:
                heard.push_back("start");
                break;
            case Kind::Reward:
                heard.push_back("reward:" + std::to_string(e.number) + ":" + e.detail);
                break;
            default:
                break;
        }
    }
};
ENGINE_REGISTER_COMPONENT(EventProbe)

int State(RaceManager::RaceState s) {
    return static_cast<int>(s);
}

TEST(RaceEventsHook, AListenerHearsTheStateChangesTheCountdownTheStartAndTheRewardsInOrder) {
    RaceWorld w;
    w.Build(RaceSetup{.configure = [](RaceManager& rm) {
        rm.raceRewards = {RaceRewards{1500, "Falco", ""}};
    }});
    // Made after the scene loaded, before its first frame: it still hears everything from the start.
    auto* probe = w.Create("Probe")->AddComponent<EventProbe>();
    ASSERT_TRUE(probe->listening.joined());
    w.Frames(540);
    w.race->CalculateRaceRewards(1);
    const std::vector<std::string> expected = {
        "state:" + std::to_string(State(RaceManager::RaceState::Racing)),
        "countdown:3",
        "countdown:2",
        "countdown:1",
        "countdown:0",
        "start",
        "countdown:-1",
        "reward:" + std::to_string(RaceEvent::kCurrencyReward) + ":1,500",
        "reward:" + std::to_string(RaceEvent::kVehicleReward) + ":Falco",
    };
    EXPECT_EQ(probe->heard, expected);
    // The HUD shows the same from its own subscription.
    EXPECT_EQ(w.hud()->rewardTexts.rewardCurrency.text, "You won : 1,500 Cr");
    EXPECT_EQ(w.hud()->rewardTexts.rewardVehicle.text, "You Unlocked : Falco");
    EXPECT_TRUE(w.racePanel->activeSelf());
}

TEST(RaceEventsHook, ListenersThatLeaveMidRaceAreNotToldAgainAndTheRaceGoesOn) {
    RaceWorld w;
    RaceSetup setup;
    setup.soundManager = true;
    w.Build(setup);
    auto* probe = w.Create("Probe")->AddComponent<EventProbe>();
    w.Frames(250);  // into the countdown: "3" has been shown
    ASSERT_EQ(w.countdownText(), "3");
    const size_t heardBefore = probe->heard.size();
    // The HUD, the sound manager, the camera director and the probe go while the countdown runs;
    // the race must not call into any of them again (the sanitizers catch a call into a destroyed
    // one).
    w.scene().Destroy(w.hud()->gameObject());
    w.scene().Destroy(SoundManager::instance->gameObject());
    w.scene().Destroy(Vorn::CameraManager::instance->gameObject());
    w.scene().Destroy(probe->gameObject());
    w.Frames(300);
    EXPECT_TRUE(w.race->raceStarted);
    EXPECT_EQ(w.race->events.listenerCount(), 0u) << "heard " << heardBefore << " events before leaving";
    w.race->PauseRace();
    EXPECT_EQ(w.race->_raceState, RaceManager::RaceState::Paused);
}

TEST(RaceEventsHook, ACopyOfAListenerJoinsOnItsOwnAndLeavesOnItsOwn) {
    RaceWorld w;
    w.Build(RaceSetup{});
    auto* probe = w.Create("Probe")->AddComponent<EventProbe>();
    engine::GameObject* copy = w.scene().Instantiate(*probe->gameObject());
    auto* copied = copy->GetComponent<EventProbe>();
    ASSERT_TRUE(copied->listening.joined());
    EXPECT_EQ(w.race->events.listenerCount(), 4u) << "the HUD, the camera director, the probe and its copy";
    w.scene().DestroyImmediate(probe->gameObject());
    EXPECT_EQ(w.race->events.listenerCount(), 3u);
    w.Frame();
    EXPECT_FALSE(copied->heard.empty()) << "the copy still hears the race";
}

}  // namespace
