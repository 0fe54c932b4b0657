/*
 * Checks templates: object trees kept in an engine's separate store, never awoken there, and
 * copied into the running scene by Instantiate. A template comes from a file under resources or
 * from a registered builder, is made on first request and is then handed out again as the same
 * object. TemplateBike holds references into its own tree, which show whether a copy points at its
 * own parts or back at the template. The last test separates names that are quietly not found from
 * files that log an error.
 */
#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "support/HeadlessWorld.h"
#include "support/TempAssets.h"

using namespace engine;
using testing_support::HeadlessWorld;
using testing_support::TempAssets;

namespace {

class TemplateWheel : public Component {
    ENGINE_COMPONENT(TemplateWheel)
  public:
    float radius = 0.3f;
    // Counts on each object separately and is not listed in Reflect, so a template and its copy
    // can be told apart by it.
    int awakes = 0;
    void Awake() override { ++awakes; }
    void Reflect(Reflector& r) override { Field(r, "radius", radius); }
};

// Covers the kinds of inside reference a copy must remap: a component, a child object, the object
// itself and a list.
class TemplateBike : public Component {
    ENGINE_COMPONENT(TemplateBike)
  public:
    Ref<TemplateWheel> front;
    Ref<GameObject> rider;
    Ref<GameObject> self;
    std::vector<Ref<Transform>> mounts;
    int awakes = 0;
    void Awake() override { ++awakes; }
    void Reflect(Reflector& r) override {
        Field(r, "front", front);
        Field(r, "rider", rider);
        Field(r, "self", self);
        Field(r, "mounts", mounts);
    }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(TemplateWheel)
ENGINE_REGISTER_COMPONENT(TemplateBike)

namespace {
// Paths come in two forms: front and rider start with the root's name, while mounts starts below
// it. Both must resolve to the same tree.
const char* kBike = R"({ "objects": [
  { "name": "Bike", "tag": "Player",
    "components": [ { "type": "TemplateBike", "fields": {
        "front": "Bike/Wheels/Front", "rider": "Bike/Rider", "self": "Bike",
        "mounts": ["Wheels/Front", "Rider"] } } ],
    "children": [
      { "name": "Wheels", "children": [ { "name": "Front", "position": [0, 0, 1],
          "components": [ { "type": "TemplateWheel", "fields": { "radius": 0.35 } } ] } ] },
      { "name": "Rider", "position": [0, 1, 0] }
    ] } ] })";

// Each test gets a new engine and with it an empty template store, so the same template names can
// be reused.
class Templates : public ::testing::Test {
  protected:
    TempAssets files;
    HeadlessWorld world;
    LogCapture log;
};
}  // namespace

TEST_F(Templates, AFileTemplateStaysDormantAndCopiesWithItsInsideReferencesRemapped) {
    files.Write("resources/PlayerVehicles/Bike.json", kBike);
    GameObject* bike = Resources::Load<GameObject>("PlayerVehicles/Bike");
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    EXPECT_EQ(bike->name, "Bike");
    // The object lives in the template store, which is why the search of the running scene below
    // does not find it.
    EXPECT_EQ(bike->scene(), &world.engine().templates());
    EXPECT_EQ(Resources::Load<GameObject>("PlayerVehicles/Bike"), bike);  // loaded once
    auto* tb = bike->GetComponent<TemplateBike>();
    ASSERT_NE(tb, nullptr);
    // Asking for a component type gives the one on the template's root, from the same stored
    // object.
    EXPECT_EQ(Resources::Load<TemplateBike>("PlayerVehicles/Bike"), tb);
    EXPECT_EQ(tb->awakes, 0);  // templates are never awoken
    EXPECT_EQ(tb->front->radius, 0.35f);
    world.Frames(2);
    EXPECT_EQ(tb->awakes, 0);
    EXPECT_EQ(world.scene().FindObjectOfType<TemplateBike>(true), nullptr);

    GameObject* copy = world.scene().Instantiate(*bike, Vector3{10, 0, 0}, Quaternion::identity());
    EXPECT_EQ(copy->name, "Bike(Clone)");
    EXPECT_EQ(copy->tag, "Player");
    auto* cb = copy->GetComponent<TemplateBike>();
    // The copy is awake as soon as Instantiate returns, while the template's own count stays at 0.
    EXPECT_EQ(cb->awakes, 1);
    // Compared by walking the copy's own tree, because a reference still aimed at the template
    // would have the same radius and go unnoticed.
    EXPECT_EQ(cb->front.get(),
              copy->transform()->Find("Wheels")->Find("Front")->gameObject()->GetComponent<TemplateWheel>());
    EXPECT_EQ(cb->front->awakes, 1);
    EXPECT_EQ(cb->rider.get(), copy->transform()->Find("Rider")->gameObject());
    EXPECT_EQ(cb->self.get(), copy);
    ASSERT_EQ(cb->mounts.size(), 2u);
    EXPECT_EQ(cb->mounts[1].get(), copy->transform()->Find("Rider"));
    // The wheel's local x is 0, so the 10 comes entirely from the position given for the root.
    EXPECT_NEAR(cb->front->transform()->position().x, 10, 1e-5);
    // The template itself is untouched by the copy.
    EXPECT_EQ(tb->rider.get(), bike->transform()->Find("Rider")->gameObject());
}

TEST_F(Templates, SceneFilesReferToTemplatesByName) {
    files.Write("resources/Opponents/Red.json", kBike);
    world.LoadJson(
        R"({ "objects": [ { "name": "Manager", "components": [ { "type": "TemplateBike", "fields": {
        "rider": { "template": "Opponents/Red" }, "front": { "template": "Opponents/Red" } } } ] } ] })");
    auto* m = world.At("Manager")->GetComponent<TemplateBike>();
    ASSERT_TRUE(m->rider);
    // Naming a template stores a reference to the template itself; no copy enters the scene.
    EXPECT_EQ(m->rider.get(), Resources::LoadTemplate("Opponents/Red"));
    // A component-typed field takes the template root's component of that type: the root has none.
    EXPECT_FALSE(m->front);
    // kBike has its TemplateWheel on Wheels/Front, not on the root, so front stays empty and
    // causes the one error, while rider loads.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.entries()[0].text.find("'TemplateBike.front'"), std::string::npos) << log.entries()[0].text;
}

TEST_F(Templates, CodeBuiltTemplatesAreReachableByTheSameKindOfName) {
    int builds = 0;
    // The lambda holds builds by reference, so the builder must be unregistered before this test
    // ends.
    Resources::RegisterTemplate("PlayerVehicles/Procedural", [&](GameObject& root) {
        ++builds;
        // Made in the root's own scene, the template store; the running scene would be the wrong
        // place for a dormant part.
        GameObject* wheel = root.scene()->CreateGameObject("Front", root.transform());
        wheel->AddComponent<TemplateWheel>()->radius = 0.5f;
        root.AddComponent<TemplateBike>()->front = wheel->GetComponent<TemplateWheel>();
    });
    // A file of the same name loses to the builder.
    files.Write("resources/PlayerVehicles/Procedural.json", kBike);
    GameObject* t = Resources::LoadTemplate("PlayerVehicles/Procedural");
    ASSERT_NE(t, nullptr);
    // The builder gives the root no name; it gets the last piece of the template's name.
    EXPECT_EQ(t->name, "Procedural");
    EXPECT_EQ(t->GetComponent<TemplateWheel>(), nullptr);
    EXPECT_EQ(t->GetComponent<TemplateBike>()->awakes, 0);
    Resources::LoadTemplate("PlayerVehicles/Procedural");
    // The second request was answered from the store without running the builder.
    EXPECT_EQ(builds, 1);
    GameObject* copy = world.scene().Instantiate(*t);
    EXPECT_EQ(copy->name, "Procedural(Clone)");
    EXPECT_EQ(copy->GetComponent<TemplateBike>()->front->radius, 0.5f);
    // The copied bike refers to the copied wheel, which hangs under the copy.
    EXPECT_EQ(copy->GetComponent<TemplateBike>()->front->gameObject()->transform()->parent(),
              copy->transform());

    // A new engine has its own template store, so the template is built again for it.
    HeadlessWorld second;
    GameObject* again = Resources::LoadTemplate("PlayerVehicles/Procedural");
    ASSERT_NE(again, nullptr);
    // While the second world exists, Resources works with its engine, so the new template lands in
    // that store.
    EXPECT_EQ(again->scene(), &second.engine().templates());
    EXPECT_EQ(builds, 2);
    Resources::UnregisterTemplate("PlayerVehicles/Procedural");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Templates, MissingBrokenAndUnsafeNames) {
    files.Write("resources/Broken.json", "{ \"objects\": [ { \"name\": } ] }");
    files.Write("resources/Two.json", R"({ "objects": [ { "name": "A" }, { "name": "B" } ] })");
    // Lies beside resources, where "../secret" would lead, so a null result shows the name was
    // refused and not that the file was absent.
    files.Write("secret.json", kBike);

    // A missing template is the caller's to report ("Please add a player vehicle!"), so no log here.
    EXPECT_EQ(Resources::LoadTemplate("PlayerVehicles/None"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Step-ups, absolute paths, backslashes, stray slashes and "./" are turned down without an
    // error, just like a missing template.
    for (const char* unsafe : {"../secret", "/etc/passwd", "a\\b", "", "PlayerVehicles/", "a//b", "./x"})
        EXPECT_EQ(Resources::LoadTemplate(unsafe), nullptr) << unsafe;
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    EXPECT_EQ(Resources::LoadTemplate("Broken"), nullptr);
    // Unlike a missing file, one that exists but cannot be parsed is logged.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    log.Clear();
    GameObject* two = Resources::LoadTemplate("Two");
    ASSERT_NE(two, nullptr);
    // With two roots neither can stand for the template alone: one error is logged, yet the caller
    // gets an object, named after the file and not after A or B.
    EXPECT_EQ(two->name, "Two");
    // One object in all, so no second root stays beside it and Broken left nothing behind.
    EXPECT_EQ(world.engine().templates().objectCount(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
