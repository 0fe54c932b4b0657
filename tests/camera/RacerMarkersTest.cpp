// Markers in the world: the name tag's texts and when it shows, the minimap pointer's height and
// heading, and the waypoint arrow turning towards the next route node while racing.
#include <gtest/gtest.h>

#include "camera/MinimapFollowTarget.h"
#include "camera/RacerMarkers.h"
#include "camera/RacerName.h"
#include "camera/RacerPointer.h"
#include "camera/WaypointArrow.h"
#include "platform/assets/Resources.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using RS = RaceManager::RaceState;

// A world with a race manager and a player ranked 4th, standing at the origin and facing +z, so an
// opponent's z is its distance ahead. The race state is left alone; a test that needs racing sets
// it before its first frame.
struct Field {
    testing_support::HeadlessWorld w;
    RaceManager* race = nullptr;
    engine::GameObject* player = nullptr;
    Vorn::Statistics* playerStats = nullptr;

    Field() {
        race = w.Create("Race")->AddComponent<RaceManager>();
        player = w.Create("Player");
        player->tag = "Player";
        playerStats = player->AddComponent<Vorn::Statistics>();
        playerStats->rank = 4;
    }
    // An opponent at `ahead` metres in front of the player with a tag made from the template.
    RacerName* Opponent(float ahead, int rank, const std::string& name = "Rossa") {
        engine::GameObject* racer = w.Create(name);
        racer->transform()->SetPosition({0, 0, ahead});
        auto* stats = racer->AddComponent<Vorn::Statistics>();
        stats->rank = rank;
        stats->racerDetails.racerName = name;
        engine::GameObject* tag =
            engine::Instantiate(*engine::Resources::Load<engine::GameObject>(Vorn::kRacerNameTemplate));
        auto* label = tag->GetComponent<RacerName>();
        // The target comes before Initialize, which gets no arguments and has to work from it: the
        // tag ends up attached to this racer, 0.5 m ahead of it and 1.5 m up.
        label->target = racer->transform();
        label->Initialize();
        return label;
    }
    // Looks at the tag's children, not at the tag object itself: shown means that each of them is
    // active. A tag without children counts as hidden, since the loop alone would pass it.
    static bool Shown(RacerName* tag) {
        for (engine::Transform* c : tag->transform()->children())
            if (!c->gameObject()->activeSelf()) return false;
        return !tag->transform()->children().empty();
    }
};

TEST(RacerNameTag, ShowsOnlyTheRacerOnePlaceAheadAndNear) {
    struct Case {
        float ahead;  // m in front of the player (the tag sits 0.5 m further)
        int rank;     // the player is 4th
        RacerName::DisplayMode mode;
        bool shown;
        const char* what;
    };
    using M = RacerName::DisplayMode;
    // Each row changes one or two things from the first, so a failure points at its rule. The
    // distance limit lies between 25 and 35 m. The last two rows show that AlwaysDisplay lifts the
    // rank rule but not the rule about being ahead.
    const Case cases[] = {
        {25, 3, M::OnlyRankAhead, true, "one place ahead, 25 m"},
        {35, 3, M::OnlyRankAhead, false, "too far"},
        {-10, 3, M::OnlyRankAhead, false, "behind the player"},
        {25, 2, M::OnlyRankAhead, false, "two places ahead"},
        {25, 2, M::AlwaysDisplay, true, "two places ahead, always shown"},
        {-10, 5, M::AlwaysDisplay, false, "behind, even always shown"},
    };
    for (const Case& c : cases) {
        // A fresh world for each row, so no tag or opponent from an earlier case is left in the
        // scene.
        Field f;
        f.race->_raceState = RS::Racing;
        RacerName* tag = f.Opponent(c.ahead, c.rank);
        tag->displayMode = c.mode;
        f.w.Frame();
        EXPECT_EQ(Field::Shown(tag), c.shown) << c.what;
    }
}

TEST(RacerNameTag, TextsGivePositionNameAndWholeMetres) {
    Field f;
    f.race->_raceState = RS::Racing;
    RacerName* tag = f.Opponent(12.4f, 3, "Vega");  // tag 0.5 m further ahead, 1.5 m up
    f.w.Frame();
    const float d = tag->GetDistanceFromPlayer();
    // The distance includes the tag's height: the root of 12.9² + 1.5² is about 12.99 m. That
    // makes the text check below telling, as rounding would give 13M and dropping the fraction
    // gives 12M.
    EXPECT_NEAR(d, std::sqrt(12.9f * 12.9f + 1.5f * 1.5f), 1e-3f);
    EXPECT_EQ(tag->racerPosition->text, "3");
    EXPECT_EQ(tag->racerName->text, "Vega");
    EXPECT_EQ(tag->racerDistance->text, "12M") << "fraction dropped, not rounded";
    EXPECT_EQ(tag->transform()->parent(), tag->target.get()) << "rides with its racer";
}

TEST(RacerNameTag, HiddenOutsideRacing) {
    Field f;
    // 20 m ahead and one place up meets the distance and rank rules, so the race state alone
    // decides what shows.
    RacerName* tag = f.Opponent(20, 3);
    // One tag goes through all the states in turn. Racing comes back after Paused to prove that a
    // hidden tag can reappear, and so that Complete also has a visible tag to hide.
    const std::pair<RS, bool> states[] = {{RS::StartingGrid, false}, {RS::Racing, true},
                                          {RS::Paused, false},       {RS::Racing, true},
                                          {RS::Complete, false},     {RS::Replay, false}};
    for (auto [state, shown] : states) {
        f.race->_raceState = state;
        f.w.Frame();
        EXPECT_EQ(Field::Shown(tag), shown) << engine::EnumName(state);
    }
}

TEST(RacerPointerMarker, KeepsItsStartingHeightAndOnlyTheHeading) {
    testing_support::HeadlessWorld w;
    engine::GameObject* racer = w.Create("Racer");
    racer->transform()->SetPosition({4, 7, -2});
    engine::GameObject* p =
        engine::Instantiate(*engine::Resources::Load<engine::GameObject>(Vorn::kOpponentPointerTemplate));
    p->GetComponent<RacerPointer>()->target = racer->transform();
    w.Frame();
    // The pointer first stands 25 m above the racer's 7. When the racer drops to 2 it must still
    // be at 32; holding the gap instead would put it at 27.
    EXPECT_NEAR(p->transform()->position().y, 32, 1e-4f);
    // Downhill, pitched and leaning: the icon moves over it at the same height and stays level.
    racer->transform()->SetPositionAndRotation({10, 2, 5}, Quaternion::Euler(15, 130, 30));
    w.Frame();
    const Vector3 at = p->transform()->position();
    EXPECT_NEAR(at.x, 10, 1e-4f);
    EXPECT_NEAR(at.y, 32, 1e-4f);
    EXPECT_NEAR(at.z, 5, 1e-4f);
    EXPECT_NEAR(p->transform()->up().y, 1, 1e-4f) << "level";
    // The heading kept is the racer's own yaw component; for this rotation compare the flat forward.
    Vector3 f = racer->transform()->forward();
    f.y = 0;
    const Vector3 pf = p->transform()->forward();
    // With the height taken out, both directions lie flat. A dot product over 0.9 means they agree
    // to within about 26 degrees, a loose check of heading only.
    EXPECT_GT(Vector3::Dot(f.normalized(), pf), 0.9f);
}

TEST(WaypointArrowMarker, HiddenBeforeTheStartAndAfterTheFinishTurnsTowardsTheNextNode) {
    Field f;
    // The component is never handed this object, so it has to exist under this name before the
    // component first runs.
    engine::GameObject* arrow = f.w.Create("WaypointArrow");
    auto* node0 = f.w.Create("Node 0")->transform();
    auto* node1 = f.w.Create("Node 1")->transform();
    node0->SetPosition({50, 0, 0});   // due +x: heading 90
    node1->SetPosition({0, 0, -50});  // due -z: heading 180
    f.playerStats->path = {node0, node1};
    // One flag for each node of the path, none passed yet; the two lists have to keep the same
    // length.
    f.playerStats->passednodes.assign(2, false);
    auto* comp = f.player->AddComponent<WaypointArrow>();
    f.w.Frame();
    EXPECT_FALSE(arrow->activeSelf()) << "before the start";

    // This marker follows the started and completed flags; the race state that drives the name
    // tags is never set here.
    f.race->raceStarted = true;
    f.w.Seconds(5);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_NEAR(arrow->transform()->eulerAngles().y, 90, 0.5f);
    // Moves the goal from node 0 to node 1, so the wanted heading jumps from 90 to 180. After one
    // frame the arrow must have left 90 but still be short of 100, which rules out both a stuck
    // arrow and a snap.
    f.playerStats->currentNodeNumber = 1;
    f.w.Frame();
    const float oneFrame = arrow->transform()->eulerAngles().y;
    EXPECT_GT(oneFrame, 90.5f) << "turns gradually";
    EXPECT_LT(oneFrame, 100.0f);
    f.w.Seconds(5);
    EXPECT_NEAR(arrow->transform()->eulerAngles().y, 180, 0.5f);
    EXPECT_NEAR(arrow->transform()->eulerAngles().x, 0, 1e-3f);

    f.race->raceCompleted = true;
    f.w.Frame();
    EXPECT_FALSE(arrow->activeSelf()) << "after the finish";
    comp->show = false;
}

TEST(MinimapFollower, StaysAtItsHeightOverThePlayerAndTurnsWithIt) {
    struct Case {
        bool position, rotation;
        Vector3 wantAt;
        float wantHeading;
    };
    // Following the position puts the map camera over the player at its own height of 100, not at
    // the 80 it was placed at or at the player's 3. Without it the camera stays where it was put,
    // and without rotation the heading stays 0.
    const Case cases[] = {
        {true, true, {12, 100, -7}, 135}, {true, false, {12, 100, -7}, 0}, {false, true, {0, 80, 0}, 135}};
    for (const Case& c : cases) {
        testing_support::HeadlessWorld w;
        engine::GameObject* player = w.Create("Player");
        player->tag = "Player";
        engine::GameObject* cam = w.Create("Minimap");
        cam->transform()->SetPositionAndRotation({0, 80, 0}, Quaternion::Euler(90, 0, 0));
        auto* follow = cam->AddComponent<MinimapFollowTarget>();
        follow->followPosition = c.position;
        follow->followRotation = c.rotation;
        // The player is pitched and rolled as well as turned, to show that only the 135 degree
        // heading reaches the map.
        player->transform()->SetPositionAndRotation({12, 3, -7}, Quaternion::Euler(10, 135, 20));
        w.Frame();
        const Vector3 at = cam->transform()->position();
        EXPECT_NEAR((at - c.wantAt).magnitude(), 0, 1e-3f);
        const Vector3 e = cam->transform()->eulerAngles();
        // Compared as a wrapped difference, because a heading of 0 may be read back as just under
        // 360.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(e.y, c.wantHeading), 0, 0.05f);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(e.x, 90), 0, 0.05f) << "still looking straight down";
    }
}

}  // namespace
