/*
 * Checks the engine's object tree: poses through parents, cloning, lookup, messages and the change
 * of scene. Each test builds a HeadlessWorld of its own and works on the objects created in it.
 * Creation, cloning and lookup are expected to take effect within the call, while a scene load
 * waits for the end of the next frame. A small component holding references and counters shows
 * what a clone shares with its original and how often Awake has run.
 */
#include <gtest/gtest.h>

#include "support/HeadlessWorld.h"

using namespace engine;
using testing_support::HeadlessWorld;

namespace {
// Compares each axis separately, because rotations leave rounding errors that an exact comparison
// would reject.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Carries one member for each way a clone may treat state: references inside the copied tree, a
// reference out of it, a reflected number and a list. `history` and `awakes` are not named in
// Reflect, yet the clone is expected to have them, so cloning cannot rest on Reflect alone.
class Linker : public Component {
    ENGINE_COMPONENT(Linker)
  public:
    Ref<Transform> wheel;
    Ref<GameObject> outside;
    std::vector<Ref<Linker>> peers;
    int counter = 0;
    std::vector<int> history;
    int awakes = 0;
    void Awake() override { ++awakes; }
    void Reflect(Reflector& r) override {
        Field(r, "wheel", wheel);
        Field(r, "outside", outside);
        Field(r, "peers", peers);
        Field(r, "counter", counter);
    }
};
}  // namespace

TEST(Transforms, WorldAndLocalPosesThroughParents) {
    HeadlessWorld w;
    GameObject* p = w.Create("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = w.Create("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees to (2, 0, 0) and moved by
    // 10, which gives 12. Scaling, turning and moving happen in that order.
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->forward(), {1, 0, 0});
    ExpectNear(p->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectNear(p->transform()->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // Re-parenting keeps the world pose by default, or the local pose when asked.
    GameObject* q = w.Create("q");
    c->transform()->SetParent(q->transform());
    ExpectNear(c->transform()->position(), {12, 0, 0});
    // The new parent has scale 1, so the child has to take on the old parent's factor of 2 to keep
    // its size in the world.
    ExpectNear(c->transform()->localScale(), {2, 2, 2});
    c->transform()->SetParent(p->transform(), false);
    // The local numbers stay as they were under q, so this time the object moves in the world.
    ExpectNear(c->transform()->localPosition(), {12, 0, 0});
    EXPECT_EQ(c->transform()->root(), p->transform());
    // LookAt and Rotate.
    GameObject* cam = w.Create("cam");
    cam->transform()->LookAt({5, 0, 5});
    EXPECT_NEAR(cam->transform()->eulerAngles().y, 45, 1e-3);
    cam->transform()->Rotate({0, 45, 0});
    EXPECT_NEAR(cam->transform()->eulerAngles().y, 90, 1e-3);
    // No cycles.
    p->transform()->SetParent(c->transform());
    // c is a child of p, so the request is refused and p remains a root.
    EXPECT_EQ(p->transform()->parent(), nullptr);
}

TEST(Instantiate, DeepCopyRemapsReferencesInsideAndKeepsOutsideOnes) {
    HeadlessWorld w;
    GameObject* world = w.Create("world");
    GameObject* bike = w.Create("Bike");
    GameObject* wheel = w.Create("wheel", bike->transform());
    wheel->transform()->SetLocalPosition({0, 0, 1});
    GameObject* rider = w.Create("rider", bike->transform());
    auto* a = bike->AddComponent<Linker>();
    auto* b = rider->AddComponent<Linker>();
    a->wheel = wheel->transform();
    a->outside = world;
    // One entry points to the component itself and one to a component on a child. Both lie inside
    // the copied tree, so both must lead to their counterparts in the clone.
    a->peers = {a, b};
    a->counter = 7;
    a->history = {1, 2, 3};

    GameObject* copy = w.scene().Instantiate(*bike, Vector3{5, 0, 0}, Quaternion::identity());
    EXPECT_EQ(copy->name, "Bike(Clone)");
    EXPECT_EQ(copy->transform()->GetChild(0)->name(), "wheel");
    auto* ca = copy->GetComponent<Linker>();
    ASSERT_NE(ca, nullptr);
    // The original's count of 1 is copied first and the clone's own Awake raises it to 2. Had
    // Awake run before the copy, the count would have been overwritten.
    EXPECT_EQ(ca->awakes, a->awakes + 1) << "state is copied, then the copy's Awake runs inside the call";
    EXPECT_EQ(ca->wheel.get(), copy->transform()->GetChild(0));
    // The target is not part of the copied tree, so original and clone share it.
    EXPECT_EQ(ca->outside.get(), world);
    ASSERT_EQ(ca->peers.size(), 2u);
    EXPECT_EQ(ca->peers[0].get(), ca);
    EXPECT_EQ(ca->peers[1].get(), copy->transform()->GetChild(1)->gameObject()->GetComponent<Linker>());
    EXPECT_EQ(ca->counter, 7);
    EXPECT_EQ(ca->history, (std::vector<int>{1, 2, 3})) << "run-time state is copied by value";
    // The clone's root is at (5, 0, 0) and the wheel keeps its local offset of 1 along z.
    ExpectNear(copy->transform()->GetChild(0)->position(), {5, 0, 1});
    // The original is untouched.
    EXPECT_EQ(a->wheel.get(), wheel->transform());
    // A copy of a copy gets another "(Clone)".
    EXPECT_EQ(w.scene().Instantiate(*copy)->name, "Bike(Clone)(Clone)");
}

TEST(Instantiate, TemplatesAreNeverAwokenOrUpdated) {
    HeadlessWorld w;
    // Templates live in a scene of their own, so the two frames below pass without waking this
    // component. Its clone goes to the running scene and wakes there, once.
    GameObject* tmpl = w.engine().templates().CreateGameObject("Template");
    auto* l = tmpl->AddComponent<Linker>();
    w.Frames(2);
    EXPECT_EQ(l->awakes, 0);
    GameObject* copy = Instantiate(*tmpl, Vector3{}, Quaternion::identity());
    EXPECT_EQ(copy->scene(), &w.scene());
    EXPECT_EQ(copy->GetComponent<Linker>()->awakes, 1);
}

TEST(Finding, ByTypeTagNameAndPath) {
    HeadlessWorld w;
    GameObject* a = w.Create("Racer");
    a->tag = "Player";
    GameObject* b = w.Create("Body", a->transform());
    b->AddComponent<Linker>();
    EXPECT_EQ(w.scene().FindWithTag("Player"), a);
    EXPECT_EQ(w.scene().FindPath("Racer/Body"), b);
    EXPECT_EQ(w.scene().FindPath("Racer/Nope"), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Linker>(), b->GetComponent<Linker>());
    // The search upwards begins at the object itself, so its own transform is found before the
    // parent's.
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
    EXPECT_EQ(FindObjectsOfType<Linker>().size(), 1u);
    // Found at once after creation.
    w.Create("New")->AddComponent<Linker>();
    EXPECT_EQ(FindObjectsOfType<Linker>().size(), 2u);
}

TEST(Messages, SendMessageReachesHandlers) {
    HeadlessWorld w;
    struct Trailer : Component {
        ENGINE_COMPONENT(Trailer)
      public:
        int attached = 0;
        // The return value says whether the message was handled. The argument must hold exactly an
        // int, since any_cast throws for any other type.
        bool OnMessage(const std::string& m, const std::any& arg) override {
            if (m != "AttachTrailer") return false;
            attached = std::any_cast<int>(arg);
            return true;
        }
    };
    GameObject* go = w.Create("truck");
    auto* t = go->AddComponent<Trailer>();
    go->SendMessage("AttachTrailer", 5);
    EXPECT_EQ(t->attached, 5);
    LogCapture cap;
    // The last argument decides whether a message that nobody handles is logged as an error.
    go->SendMessage("Nobody", {}, false);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    go->SendMessage("Nobody", {}, true);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
}

TEST(SceneLoads, KeptObjectsSurviveAndOthersGo) {
    HeadlessWorld w;
    // The source accepts this one name and puts nothing in the scene, so whatever is there after
    // the load was kept from the old one.
    SceneManager::AddSource([](const std::string& n, Scene&) { return n == "empty-next"; });
    GameObject* keep = w.Create("InputManager");
    DontDestroyOnLoad(keep);
    // References are used because they turn false when their object is destroyed; a plain pointer
    // could not be tested after the load.
    Ref<GameObject> k = keep, gone = w.Create("Gone");
    SceneManager::LoadScene("empty-next");
    EXPECT_TRUE(gone) << "the load takes effect at the end of the frame";
    w.Frame();
    EXPECT_EQ(w.scene().name(), "empty-next");
    EXPECT_FALSE(gone);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->scene(), &w.scene());
}
