/*
 * Drives a headless scene frame by frame and checks the order and number of lifecycle hooks, how
 * destroyed targets look through Ref handles, and what searches return while a scene closes.
 * Recorder turns its hooks into "id:Hook" strings, which Rec appends to the vector that g_log
 * points at. LogFixture sets that pointer before a Lifecycle test body and clears it afterwards;
 * the Refs and SceneTeardown tests do without the fixture, so a Recorder there writes nothing. The
 * usual pattern is to build objects, clear the log of set-up entries, run frames and compare the
 * strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessWorld.h"

using namespace engine;
using testing_support::HeadlessWorld;

namespace {
// Null outside a LogFixture test, and Rec checks for that. The pointer is borrowed: the vector
// belongs to the fixture, which outlives the HeadlessWorld that is local to a test body, so hooks
// that run while the world closes still have a live vector to write to.
std::vector<std::string>* g_log = nullptr;

class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
  public:
    // Read at the moment a hook runs, so a name assigned after AddComponent shows up in later
    // entries but not in an Awake or OnEnable that ran inside that call.
    std::string id = "r";
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void OnDisable() override { Rec("OnDisable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    void Rec(const char* what) {
        if (g_log) g_log->push_back(id + ":" + what);
    }
};

struct LogFixture : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    int Count(const std::string& s) const { return static_cast<int>(std::count(log.begin(), log.end(), s)); }
};
}  // namespace

using Lifecycle = LogFixture;

TEST_F(Lifecycle, HooksRunInFrameOrder) {
    // 0.02 s frames: exactly one physics step per frame.
    HeadlessWorld w(EngineOptions{.headless = true, .headlessDelta = 0.02f});
    GameObject* go = w.Create("a");
    go->AddComponent<Recorder>();
    // Adding a component to an active object runs these two hooks inside AddComponent, with no
    // frame needed; Start waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    log.clear();
    w.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
    log.clear();
    w.scene().Destroy(go);
    EXPECT_TRUE(log.empty()) << "destroy hooks wait for the end of the frame";
    w.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
}

TEST_F(Lifecycle, ComponentAddedDuringAFrameStartsNextFrame) {
    HeadlessWorld w;
    struct Spawner : Component {
        ENGINE_COMPONENT(Spawner)
      public:
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            auto* r = gameObject()->AddComponent<Recorder>();
            r->id = "late";
        }
    };
    w.Create("s")->AddComponent<Spawner>();
    w.Frame();
    // Awake and OnEnable run inside AddComponent (before the caller could rename it).
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    log.clear();
    w.Frame();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "late:Start");
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesButAwakesAndStartsWhenEnabled) {
    HeadlessWorld w;
    GameObject* go = w.Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Switched off before its first frame, the component has had Awake but not Start; Start stays
    // owed and comes in the first frame after it is enabled, together with an Update.
    r->SetEnabled(false);
    log.clear();
    w.Frames(3);
    EXPECT_EQ(Count("r:Update"), 0);
    EXPECT_EQ(Count("r:Start"), 0);
    r->SetEnabled(true);
    w.Frame();
    EXPECT_EQ(Count("r:OnEnable"), 1);
    EXPECT_EQ(Count("r:Start"), 1);
    EXPECT_EQ(Count("r:Update"), 1);
}

TEST_F(Lifecycle, InactiveParentHidesChildrenFromHooksAndFinds) {
    HeadlessWorld w;
    GameObject* parent = w.Create("panel");
    GameObject* child = w.Create("button", parent->transform());
    child->AddComponent<Recorder>()->id = "c";
    w.Frame();
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(w.scene().Find("button"), nullptr);
    EXPECT_EQ(w.scene().Find("button", true), child);
    EXPECT_TRUE(parent->GetComponentsInChildren<Recorder>().empty());
    EXPECT_EQ(parent->GetComponentsInChildren<Recorder>(true).size(), 1u);
    EXPECT_EQ(w.scene().FindObjectOfType<Recorder>(), nullptr);
    w.Frame();
    EXPECT_EQ(Count("c:Update"), 0);
    parent->SetActive(true);
    // No frame runs between SetActive and this check: OnEnable is called inside SetActive. The log
    // was cleared after the first OnEnable, hence 1 and not 2.
    EXPECT_EQ(Count("c:OnEnable"), 1);
}

TEST_F(Lifecycle, SwitchingObjectsOnFromAnOnEnableReachesEveryLevel) {
    // A hook that switches other objects on and off while a hierarchy is being switched on: each
    // walk keeps its own list of objects, so the outer one still reaches all of its own.
    HeadlessWorld w;
    struct Switcher : Component {
        ENGINE_COMPONENT(Switcher)
      public:
        Ref<GameObject> on, off;
        void OnEnable() override {
            if (GameObject* g = on.get()) g->SetActive(true);
            if (GameObject* g = off.get()) g->SetActive(false);
        }
    };
    GameObject* root = w.Create("root");
    GameObject* first = w.Create("first", root->transform());
    GameObject* second = w.Create("second", root->transform());
    GameObject* other = w.Create("other");
    GameObject* inner = w.Create("inner", other->transform());
    GameObject* gone = w.Create("gone");
    for (GameObject* g : {first, second, inner, gone}) g->AddComponent<Recorder>()->id = g->name;
    other->SetActive(false);
    root->SetActive(false);
    // Added while root is off, so its OnEnable waits for the first activation and the two handles
    // can be set before it runs. On an active object OnEnable would run inside AddComponent with
    // both handles still empty, and the hook would then switch nothing.
    auto* sw = first->AddComponent<Switcher>();
    sw->on = other;
    sw->off = gone;
    log.clear();
    // The log is not cleared between rounds, so the counts add up: 1 in round 0, 2 in round 1. In
    // a round root's walk reaches first, whose Switcher turns other on and gone off, and then goes
    // on to second.
    for (int round = 0; round < 2; ++round) {
        root->SetActive(true);
        EXPECT_EQ(Count("first:OnEnable"), round + 1);
        EXPECT_EQ(Count("inner:OnEnable"), round + 1) << "switched on from first's OnEnable";
        EXPECT_EQ(Count("gone:OnDisable"), round + 1) << "switched off from first's OnEnable";
        EXPECT_EQ(Count("second:OnEnable"), round + 1) << "the outer walk goes on after the inner ones";
        root->SetActive(false);
        other->SetActive(false);
        gone->SetActive(true);
    }
}

TEST_F(Lifecycle, PresentationHooksRunOnlyWhenSomeoneWatches) {
    // A class names the hooks that serve only a screen or a speaker; a run without presentation
    // never calls them, and still calls the others.
    struct ScreenOnly : Recorder {
        ENGINE_COMPONENT(ScreenOnly)
      public:
        // A set of bits: the hooks named here are skipped when the engine runs with presentation
        // off. Start and FixedUpdate are not named, so they run either way.
        unsigned PresentationHooks() const override { return kUpdateHook | kLateUpdateHook; }
    };
    for (bool presentation : {true, false}) {
        log.clear();
        HeadlessWorld w(
            EngineOptions{.headless = true, .headlessDelta = 0.02f, .presentation = presentation});
        w.Create("camera")->AddComponent<ScreenOnly>()->id = "cam";
        w.Create("plain")->AddComponent<Recorder>()->id = "plain";
        w.Frames(3);
        EXPECT_EQ(Count("cam:FixedUpdate"), 3) << presentation;
        EXPECT_EQ(Count("cam:Start"), 1) << presentation;
        EXPECT_EQ(Count("cam:Update"), presentation ? 3 : 0) << presentation;
        EXPECT_EQ(Count("cam:LateUpdate"), presentation ? 3 : 0) << presentation;
        EXPECT_EQ(Count("plain:Update"), 3) << presentation;
        EXPECT_EQ(Count("plain:LateUpdate"), 3) << presentation;
    }
}

TEST_F(Lifecycle, ObjectCreatedInactiveAwakesOnFirstActivation) {
    HeadlessWorld w;
    GameObject* go = w.Create("later");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST_F(Lifecycle, SceneLoadAwakesEverythingBeforeAnyStart) {
    HeadlessWorld w;
    // A source answers false for a name it does not build. When no source builds the name,
    // LoadSceneNow fails with one logged error, as the end of this test checks.
    SceneManager::AddSource([](const std::string& name, Scene& s) {
        if (name != "lifecycle-two") return false;
        for (int i = 0; i < 2; ++i) {
            auto* r = s.CreateGameObject("o" + std::to_string(i))->AddComponent<Recorder>();
            // Set after AddComponent, yet the Awake entries below carry it: during a load the
            // hooks wait until the source has built the scene, unlike an AddComponent in a running
            // scene.
            r->id = std::to_string(i);
        }
        return true;
    });
    ASSERT_TRUE(w.engine().LoadSceneNow("lifecycle-two"));
    w.Frame();
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(
        std::vector<std::string>(log.begin(), log.begin() + 6),
        (std::vector<std::string>{"0:Awake", "0:OnEnable", "1:Awake", "1:OnEnable", "0:Start", "1:Start"}));
    LogCapture cap;
    EXPECT_FALSE(w.engine().LoadSceneNow("no-such-scene"));
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
}

// A settings controller that hides a panel in its Start: whatever in the panel has not started yet
// waits until the panel shows again, then starts once, before its first update.
TEST_F(Lifecycle, AnObjectSwitchedOffInTheStartPhaseStartsItsComponentsOnlyWhenShownAgain) {
    HeadlessWorld w;
    struct Hider : Component {
        ENGINE_COMPONENT(Hider)
      public:
        Ref<GameObject> panel;
        // Runs while the panel's own components are still waiting for Start. The settings object
        // is created first, and its Start comes ahead of the panel's although Hider is the last
        // component added.
        void Start() override { panel->SetActive(false); }
    };
    SceneManager::AddSource([](const std::string& name, Scene& s) {
        if (name != "lifecycle-hide") return false;
        GameObject* hider = s.CreateGameObject("settings");
        GameObject* panel = s.CreateGameObject("panel");
        panel->AddComponent<Recorder>()->id = "panel";
        s.CreateGameObject("banner", panel->transform())->AddComponent<Recorder>()->id = "banner";
        hider->AddComponent<Hider>()->panel = panel;
        return true;
    });
    ASSERT_TRUE(w.engine().LoadSceneNow("lifecycle-hide"));
    log.clear();
    w.Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"panel:OnDisable", "banner:OnDisable"}))
        << "no Start, no update";
    log.clear();
    // Find needs true here because the panel is inactive. SetActive writes panel:OnEnable and
    // banner:OnEnable at once as entries 0 and 1, so the first Start is entry 2.
    w.scene().Find("panel", true)->SetActive(true);
    w.Frames(2);
    EXPECT_EQ(Count("panel:Start"), 1);
    EXPECT_EQ(Count("banner:Start"), 1);
    EXPECT_EQ(Count("banner:Update"), 2);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[2], "panel:Start") << "started in the frame after it showed, before its update";
}

TEST(Refs, ReadEmptyOnceTheTargetIsDestroyed) {
    HeadlessWorld w;
    GameObject* go = w.Create("target");
    auto* t = go->AddComponent<Recorder>();
    Ref<GameObject> rg = go;
    Ref<Recorder> rc = t;
    Ref<Transform> rt = go->transform();
    w.scene().Destroy(go);
    // Gone at once for everybody holding a handle, even before the memory goes.
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rt);
    EXPECT_EQ(w.scene().Find("target"), nullptr);
    w.Frame();
    EXPECT_EQ(rg.get(), nullptr);
    // A new object reusing the slot is not mistaken for the old one.
    GameObject* other = w.Create("other");
    EXPECT_EQ(rg.get(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(other));
}

TEST(Refs, DelayedAndComponentDestroy) {
    HeadlessWorld w;
    GameObject* go = w.Create("timed");
    Ref<GameObject> r = go;
    w.scene().Destroy(go, 0.5f);
    w.Seconds(0.4f);
    EXPECT_TRUE(r);
    w.Seconds(0.2f);
    EXPECT_FALSE(r);
    GameObject* keep = w.Create("keep");
    auto* c = keep->AddComponent<Recorder>();
    Ref<Recorder> rc = c;
    // Destroying a component leaves its object alone. GetComponent stops returning it at once,
    // while the list of components is checked after the frame that removes it.
    w.scene().Destroy(c);
    EXPECT_FALSE(rc);
    EXPECT_EQ(keep->GetComponent<Recorder>(), nullptr);
    w.Frame();
    EXPECT_EQ(keep->components().size(), 1u);  // the Transform stays
}

namespace {
// Counts, from its OnDestroy, the searchers the scene still lists and whether a search finds any.
class Searcher : public Component {
    ENGINE_COMPONENT(Searcher)
  public:
    // Points at a vector outside the world's block, since the hooks run while the world closes and
    // the results are read afterwards. Left null, nothing is recorded.
    std::vector<std::pair<size_t, bool>>* seen = nullptr;
    void OnDestroy() override {
        if (seen)
            seen->push_back(
                {scene()->CountOfType<Searcher>(), scene()->FindObjectOfType<Searcher>() != nullptr});
    }
};
}  // namespace

TEST(SceneTeardown, SearchesFromDestroyHooksSeeOnlyWhatIsStillThere) {
    std::vector<std::pair<size_t, bool>> seen;
    {
        HeadlessWorld w;
        for (const char* name : {"a", "b", "c"}) w.Create(name)->AddComponent<Searcher>()->seen = &seen;
        // A child keeps its searcher until its root goes.
        w.Create("child", w.scene().Find("b")->transform())->AddComponent<Searcher>()->seen = &seen;
        w.Frame();
        // The scene has the searchers' list cached before it closes.
        ASSERT_EQ(w.scene().CountOfType<Searcher>(), 4u);
    }
    // Every hook ran once; each saw the searchers not yet gone (its own included) and found none
    // alive, as the whole scene is marked destroyed before the first hook.
    ASSERT_EQ(seen.size(), 4u);
    std::vector<size_t> counts;
    for (auto [count, found] : seen) {
        counts.push_back(count);
        EXPECT_FALSE(found);
    }
    // c sees all 4 and is removed. b and child are removed together after both their hooks, so
    // both see 3: themselves and a. Then a sees 1, itself.
    EXPECT_EQ(counts, (std::vector<size_t>{4, 3, 3, 1})) << "c goes first, then b with its child, then a";
}
