// Trigger and collision events: who hears them, in which order, and what stops them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/HeadlessWorld.h"

using namespace engine;

namespace {

// Writes every event it hears into a shared journal as "<object>:<event>:<other object>".
struct EventLog : Component {
    ENGINE_COMPONENT(EventLog)
  public:
    std::vector<std::string>* journal = nullptr;
    std::function<void(EventLog&, const std::string&)> onEvent;
    void Note(const std::string& what, Collider& other) {
        std::string line = gameObject()->name + ":" + what + ":" + other.gameObject()->name;
        if (journal) journal->push_back(line);
        if (onEvent) onEvent(*this, what);
    }
    void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Note("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Note("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", *c.collider);
        lastCollision = c;
    }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }
    Collision lastCollision;
};

int Count(const std::vector<std::string>& j, const std::string& line) {
    return static_cast<int>(std::count(j.begin(), j.end(), line));
}

class PhysicsEvents : public ::testing::Test {
  protected:
    testing_support::HeadlessWorld world;
    std::vector<std::string> journal;

    // A static trigger box (a finish line) 4 m wide around the origin.
    GameObject* MakeGate(const char* name = "Gate") {
        GameObject* g = world.Create(name);
        auto* box = g->AddComponent<BoxCollider>();
        box->size = {4, 4, 1};
        box->isTrigger = true;
        g->AddComponent<EventLog>()->journal = &journal;
        return g;
    }
    // A body without gravity moving along +z, with its collider on a child (a racer).
    GameObject* MakeRacer(Vector3 start, Vector3 velocity, bool kinematic = false) {
        GameObject* r = world.Create("Racer");
        r->transform()->SetPosition(start);
        auto* rb = r->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetKinematic(kinematic);
        rb->SetVelocity(velocity);
        r->AddComponent<EventLog>()->journal = &journal;
        GameObject* body = world.Create("Body", r->transform());
        body->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        body->AddComponent<EventLog>()->journal = &journal;
        return r;
    }
};

TEST_F(PhysicsEvents, BodyPassingThroughTriggerGetsEnterStayExitOnceOnEverySide) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        journal.clear();
        world.engine().NewScene("Gate test");
        MakeGate();
        GameObject* racer = MakeRacer({0, 0, -3}, {0, 0, 5}, kinematic);
        // Kinematic bodies are moved by the game; step it along the same path.
        for (int i = 0; i < 90; ++i) {
            if (kinematic)
                racer->GetComponent<Rigidbody>()->MovePosition({0, 0, -3 + 0.1f * static_cast<float>(i + 1)});
            world.Frame();
        }
        // The gate hears the collider; the collider's object and the body's object hear the gate.
        EXPECT_EQ(Count(journal, "Gate:TriggerEnter:Body"), 1);
        EXPECT_EQ(Count(journal, "Body:TriggerEnter:Gate"), 1);
        EXPECT_EQ(Count(journal, "Racer:TriggerEnter:Gate"), 1);
        EXPECT_EQ(Count(journal, "Gate:TriggerExit:Body"), 1);
        EXPECT_EQ(Count(journal, "Racer:TriggerExit:Gate"), 1);
        EXPECT_GT(Count(journal, "Gate:TriggerStay:Body"), 2);
        // Enter comes before every stay, exit after them.
        auto first = [&](const std::string& l) {
            return std::find(journal.begin(), journal.end(), l) - journal.begin();
        };
        auto last = [&](const std::string& l) {
            return journal.rend() - std::find(journal.rbegin(), journal.rend(), l) - 1;
        };
        EXPECT_LT(first("Gate:TriggerEnter:Body"), first("Gate:TriggerStay:Body"));
        EXPECT_LT(last("Gate:TriggerStay:Body"), first("Gate:TriggerExit:Body"));
        // No solid collision with a trigger.
        EXPECT_EQ(Count(journal, "Racer:CollisionEnter:Gate"), 0);
    }
}

TEST_F(PhysicsEvents, ACrowdOfBoxesOnTheGroundTouchesItOncePerBox) {
    // Each box rests on its face: four contact points a pair, 80 pairs in one step.
    GameObject* ground = world.Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    ground->AddComponent<EventLog>()->journal = &journal;
    const int boxes = 80;
    for (int i = 0; i < boxes; ++i) {
        GameObject* b = world.Create("Box");
        b->transform()->SetPosition(
            {1.5f * static_cast<float>(i % 10), 0.5f, 1.5f * static_cast<float>(i / 10)});
        b->AddComponent<BoxCollider>()->size = {1, 1, 1};
        b->AddComponent<Rigidbody>();
        b->AddComponent<EventLog>()->journal = &journal;
    }
    for (int i = 0; i < 10; ++i) world.Frame();
    EXPECT_EQ(Count(journal, "Ground:CollisionEnter:Box"), boxes);
    EXPECT_EQ(Count(journal, "Box:CollisionEnter:Ground"), boxes);
    EXPECT_EQ(Count(journal, "Ground:CollisionExit:Box"), 0);
    EXPECT_GT(Count(journal, "Ground:CollisionStay:Box"), 5 * boxes);
}

TEST_F(PhysicsEvents, OneBodyTouchingMorePairsThanItsListsPlannedForLosesNoneOfThem) {
    // The lists of pairs are made ahead for a few pairs a body: one plate lying on 120 posts is a
    // crowd far bigger, and every post's pair still comes with its four contact points.
    const int posts = 120;
    std::vector<EventLog*> postLogs;
    for (int i = 0; i < posts; ++i) {
        GameObject* p = world.Create("Post");
        p->transform()->SetPosition(
            {2.0f * static_cast<float>(i % 12), -0.5f, 2.0f * static_cast<float>(i / 12)});
        p->AddComponent<BoxCollider>()->size = {1, 1, 1};
        postLogs.push_back(p->AddComponent<EventLog>());
        postLogs.back()->journal = &journal;
    }
    GameObject* plate = world.Create("Plate");
    plate->transform()->SetPosition({11, 0.25f, 9});
    plate->AddComponent<BoxCollider>()->size = {26, 0.5f, 22};
    plate->AddComponent<Rigidbody>();
    plate->AddComponent<EventLog>()->journal = &journal;
    for (int i = 0; i < 10; ++i) world.Frame();
    EXPECT_EQ(Count(journal, "Post:CollisionEnter:Plate"), posts);
    EXPECT_EQ(Count(journal, "Plate:CollisionEnter:Post"), posts);
    EXPECT_EQ(Count(journal, "Post:CollisionExit:Plate"), 0);
    EXPECT_GT(Count(journal, "Post:CollisionStay:Plate"), 5 * posts);
    for (EventLog* log : postLogs) {
        ASSERT_EQ(log->lastCollision.contacts.size(), 4u);
        for (const ContactPoint& c : log->lastCollision.contacts) EXPECT_NEAR(c.point.y, 0, 0.05f);
    }
}

TEST_F(PhysicsEvents, StaticTriggerMadeThisFrameCatchesBodyStartingInside) {
    MakeGate();
    MakeRacer({0, 0, 0}, {0, 0, 0});
    world.Frame();
    world.Frame();
    EXPECT_EQ(Count(journal, "Gate:TriggerEnter:Body"), 1);
}

// What a handler does to the racer in the middle of the gate's enter event.
enum class Meddle { Destroy, Deactivate, DisableCollider };

TEST_F(PhysicsEvents, DestroyingOrDeactivatingInAHandlerStopsFurtherEventsAtOnce) {
    for (Meddle m : {Meddle::Destroy, Meddle::Deactivate, Meddle::DisableCollider}) {
        SCOPED_TRACE(static_cast<int>(m));
        journal.clear();
        world.engine().NewScene("Meddle");
        GameObject* gate = MakeGate();
        GameObject* racer = MakeRacer({0, 0, -3}, {0, 0, 5});
        Ref<GameObject> racerRef(racer);
        gate->GetComponent<EventLog>()->onEvent = [&, m](EventLog&, const std::string& what) {
            if (what != "TriggerEnter" || !racerRef) return;
            switch (m) {
                case Meddle::Destroy:
                    Destroy(racerRef.get());
                    break;
                case Meddle::Deactivate:
                    racerRef->SetActive(false);
                    break;
                case Meddle::DisableCollider:
                    racerRef->transform()->GetChild(0)->gameObject()->GetComponent<BoxCollider>()->SetEnabled(
                        false);
                    break;
            }
        };
        world.Frames(90);
        EXPECT_EQ(Count(journal, "Gate:TriggerEnter:Body"), 1);
        // The racer's own side of the same pair is not delivered after the gate removed it, and
        // nothing follows: no stay, no exit.
        EXPECT_EQ(Count(journal, "Body:TriggerEnter:Gate"), 0);
        EXPECT_EQ(Count(journal, "Racer:TriggerEnter:Gate"), 0);
        EXPECT_EQ(Count(journal, "Gate:TriggerStay:Body"), 0);
        EXPECT_EQ(Count(journal, "Gate:TriggerExit:Body"), 0);
    }
}

TEST_F(PhysicsEvents, ReactivatedRacerEntersAgain) {
    MakeGate();
    GameObject* racer = MakeRacer({0, 0, 0}, {0, 0, 0});
    world.Frames(5);
    racer->SetActive(false);
    world.Frames(5);
    racer->SetActive(true);
    world.Frames(5);
    EXPECT_EQ(Count(journal, "Gate:TriggerEnter:Body"), 2);
    EXPECT_EQ(Count(journal, "Gate:TriggerExit:Body"), 0);
}

TEST_F(PhysicsEvents, CollisionCarriesContactsAndRelativeVelocityToBothSides) {
    GameObject* wall = world.Create("Wall");
    wall->transform()->SetPosition({0, 0, 2});
    wall->AddComponent<BoxCollider>()->size = {10, 10, 1};
    auto* wallLog = wall->AddComponent<EventLog>();
    wallLog->journal = &journal;
    GameObject* racer = MakeRacer({0, 0, -2}, {0, 0, 8});
    world.Frames(60);
    EXPECT_EQ(Count(journal, "Racer:CollisionEnter:Wall"), 1);
    EXPECT_EQ(Count(journal, "Body:CollisionEnter:Wall"), 1);
    EXPECT_EQ(Count(journal, "Wall:CollisionEnter:Body"), 1);
    const Collision& hit = racer->GetComponent<EventLog>()->lastCollision;
    EXPECT_NEAR(hit.relativeVelocity.z, 8.0f, 0.5f);
    ASSERT_GT(hit.contactCount(), 0);
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.point.z, 1.5f, 0.1f);     // on the wall's face
        EXPECT_NEAR(p.normal.z, -1.0f, 0.05f);  // pushing the racer back
    }
    EXPECT_NEAR(wallLog->lastCollision.relativeVelocity.z, -8.0f, 0.5f);
    EXPECT_EQ(wallLog->lastCollision.rigidbody, racer->GetComponent<Rigidbody>());
    // The racer stops at the wall rather than passing it.
    EXPECT_LT(racer->transform()->position().z, 1.5f);
}

TEST_F(PhysicsEvents, DisabledComponentsStillHearEvents) {
    GameObject* gate = MakeGate();
    gate->GetComponent<EventLog>()->SetEnabled(false);
    MakeRacer({0, 0, 0}, {0, 0, 0});
    world.Frames(3);
    EXPECT_EQ(Count(journal, "Gate:TriggerEnter:Body"), 1);
}

}  // namespace
