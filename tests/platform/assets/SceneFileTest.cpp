/*
 * Loads JSON scene text into a HeadlessWorld and checks the resulting objects, field values and
 * logged errors. kEverything sets the fields that ScenePart lists, and ExpectEverything reads them
 * back, once after a direct load and once more after a dump and reload. Further tests cover
 * included parts, parts added to a running scene, and scenes chosen by name from files or code
 * builders. The failure tests feed in one fault at a time and count errors, so LogCapture must be
 * cleared between cases that share a test. Loading resolves references first and calls Awake
 * afterwards, which ScenePart records for the tests to check.
 */
#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/assets/SceneLoader.h"
#include "support/HeadlessWorld.h"
#include "support/TempAssets.h"

using namespace engine;
using testing_support::HeadlessWorld;
using testing_support::TempAssets;

// The names given to the macro are the exact spellings a scene file must use. kEverything writes
// "Meduim", and the unknown enum case depends on "Medium" not being in this list.
enum class ProbeMode { Calm, Meduim, Wild };
ENGINE_ENUM_NAMES(ProbeMode, "Calm", "Meduim", "Wild")

namespace {

// Carries no data of its own: the tests only need an asset type that can be asked for by name and
// then found or not found.
struct ProbeAsset final : Asset {};

// A plain struct, not a component, so its Reflect is not virtual. A key left out of the file keeps
// the initialiser here: { "rank": 2 } loads as "nobody" with rank 2.
struct ProbeDetail {
    std::string racerName = "nobody";
    int rank = 0;
    void Reflect(Reflector& r) {
        Field(r, "racerName", racerName);
        Field(r, "rank", rank);
    }
};

class ProbeMarker : public Component {
    ENGINE_COMPONENT(ProbeMarker)
  public:
    int id = 0;
    void Reflect(Reflector& r) override { Field(r, "id", id); }
};

// Same shape as ProbeMarker but a different type, so that a Ref<ProbeMarker> pointed at a
// ProbeOther can be shown to fail on type alone.
class ProbeOther : public Component {
    ENGINE_COMPONENT(ProbeOther)
  public:
    int id = 0;
    void Reflect(Reflector& r) override { Field(r, "id", id); }
};

// One field of every kind a component can list.
class ScenePart : public Component {
    ENGINE_COMPONENT(ScenePart)
  public:
    bool flag = false;
    // Not zero on purpose of the checks: a rejected value must leave 7 behind, which a value reset
    // to zero would not.
    int count = 7;
    float speed = 1.5f;
    double precise = 0;
    std::string label = "default";
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion turn = Quaternion::identity();
    Color tint;
    ProbeMode mode = ProbeMode::Calm;
    Ref<GameObject> target;
    Ref<ProbeMarker> marker;
    Ref<Transform> where;
    // One entry by default, so a load shows whether it replaces the list or appends to it: [3, 1,
    // 2] must give three entries, not four. Cases that leave the list alone expect {9}.
    std::vector<int> numbers = {9};
    std::vector<Ref<GameObject>> points;
    ProbeDetail detail;
    std::vector<ProbeDetail> details;
    std::shared_ptr<ProbeAsset> asset;
    std::shared_ptr<TextAsset> names;

    // This and awakes are bookkeeping for the tests. They are not listed in Reflect, so no scene
    // file can set them and a reloaded component counts from zero again.
    bool targetSetAtAwake = false;
    int awakes = 0;
    void Awake() override {
        ++awakes;
        // Samples the reference at this very moment; looking at target after the load could not
        // tell whether it was filled in before or after Awake.
        targetSetAtAwake = static_cast<bool>(target);
    }
    // The texts given here are the keys used in scene files and also appear in error messages, as
    // in 'ScenePart.count'. Renaming one means changing the JSON and the expected messages as
    // well.
    void Reflect(Reflector& r) override {
        Field(r, "flag", flag);
        Field(r, "count", count);
        Field(r, "speed", speed);
        Field(r, "precise", precise);
        Field(r, "label", label);
        Field(r, "v2", v2);
        Field(r, "v3", v3);
        Field(r, "v4", v4);
        Field(r, "turn", turn);
        Field(r, "tint", tint);
        Field(r, "mode", mode);
        Field(r, "target", target);
        Field(r, "marker", marker);
        Field(r, "where", where);
        Field(r, "numbers", numbers);
        Field(r, "points", points);
        Field(r, "detail", detail);
        Field(r, "details", details);
        Field(r, "asset", asset);
        Field(r, "names", names);
    }
};

}  // namespace

// Ties each class to the "type" text used in scene files. A type with no registration, such as
// "BoxColider", ends in the "no component" error.
ENGINE_REGISTER_COMPONENT(ProbeMarker)
ENGINE_REGISTER_COMPONENT(ProbeOther)
ENGINE_REGISTER_COMPONENT(ScenePart)

namespace {

// The lambda is called at once to initialise this constant, so the loader is registered during
// static initialisation, before the tests ask for an asset. The bool itself carries no
// information.
const bool g_probeAssets = [] {
    AssetDatabase::RegisterLoader<ProbeAsset>([](const std::string& name) -> std::shared_ptr<ProbeAsset> {
        // rfind with start position 0 can match only at the beginning, so this is a prefix test:
        // "known-material" gives an asset and "missing-material" gives null. The loader does not
        // set the asset's name, though ExpectEverything expects it to be filled in.
        return name.rfind("known", 0) == 0 ? std::make_shared<ProbeAsset>() : nullptr;
    });
    return true;
}();

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

class SceneFiles : public ::testing::Test {
  protected:
    // Cleared on both sides of a test, because the cache is reached through static calls and would
    // otherwise hand one test an asset read from another test's files. TearDown runs while the
    // members below still exist.
    void SetUp() override { AssetDatabase::ClearCache(); }
    void TearDown() override { AssetDatabase::ClearCache(); }
    // Members are built in this order and destroyed in reverse, so the files are in place before
    // the world starts and remain until it is gone.
    TempAssets files;
    HeadlessWorld world;
    LogCapture log;
};

// Manager stands first and refers to Track and Gate further down, so its paths can be resolved
// only after the later objects exist. Rotations appear both as three angles and as four quaternion
// numbers, and layers both by name and by number. The non-ASCII texts check that UTF-8 comes
// through unchanged. Any change to a value here needs the matching change in ExpectEverything.
const char* kEverything = R"({
  "objects": [
    { "name": "Manager", "tag": "Manager",
      "components": [ { "type": "ScenePart", "fields": {
        "flag": true, "count": -42, "speed": 2.25, "precise": 0.1, "label": "Çalıştı",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "turn": [0, 90, 0], "tint": "#FF800040", "mode": "Meduim",
        "target": "Track/Gate", "marker": "Track/Gate", "where": "Track",
        "numbers": [3, 1, 2], "points": ["Track", "Track/Gate", null],
        "detail": { "racerName": "Ayşe" },
        "details": [ { "racerName": "A", "rank": 1 }, { "rank": 2 } ],
        "asset": "known-material", "names": "RacerNames"
      } } ] },
    { "name": "Track", "layer": "Track", "position": [1, 2, 3], "rotation": [0, 0, 0, 1], "scale": [2, 2, 2],
      "children": [
        { "name": "Gate", "tag": "FinishLine", "position": [0, 0, 5], "rotation": [0, 90, 0],
          "components": [ { "type": "ProbeMarker", "fields": { "id": 5 } },
                          { "type": "ProbeOther", "enabled": false, "fields": { "id": 6 } } ] },
        { "name": "Hidden", "active": false, "layer": 8,
          "components": [ { "type": "ScenePart", "fields": { "label": "asleep" } } ] },
        { "name": "Last" }
      ] }
  ]
})";

// Everything kEverything declares, read back from the active scene.
void ExpectEverything(HeadlessWorld& world) {
    GameObject* manager = world.At("Manager");
    GameObject* track = world.At("Track");
    GameObject* gate = world.At("Track/Gate");
    // A failed ASSERT returns from this helper only; the test that called it carries on with its
    // own checks.
    ASSERT_TRUE(manager && track && gate);
    auto* p = manager->GetComponent<ScenePart>();
    ASSERT_NE(p, nullptr);

    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -42);
    EXPECT_FLOAT_EQ(p->speed, 2.25f);
    EXPECT_DOUBLE_EQ(p->precise, 0.1);
    EXPECT_EQ(p->label, "Çalıştı");
    EXPECT_EQ(p->v2.y, 2);
    ExpectNear(p->v3, {1, 2, 3});
    EXPECT_EQ(p->v4.w, 4);
    // 90 degrees about y carries the z axis onto the x axis, so this checks both the unit and the
    // direction of the turn, which comparing raw quaternion numbers would leave obscure.
    ExpectNear(p->turn * Vector3{0, 0, 1}, {1, 0, 0});
    EXPECT_NEAR(p->tint.r, 1, 1e-6);
    // "#FF800040" is read as red, green, blue, alpha: FF is 255/255 = 1, 80 is 128/255 and 40 is
    // 64/255.
    EXPECT_NEAR(p->tint.g, 128 / 255.0, 1e-6);
    EXPECT_NEAR(p->tint.a, 64 / 255.0, 1e-6);
    EXPECT_EQ(p->mode, ProbeMode::Meduim);
    EXPECT_EQ(p->target.get(), gate);
    // The file gives the same path for target and marker; the type of the field decides whether
    // the object itself or its component is stored.
    EXPECT_EQ(p->marker.get(), gate->GetComponent<ProbeMarker>());
    EXPECT_EQ(p->where.get(), track->transform());
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(p->points.size(), 3u);
    EXPECT_EQ(p->points[0].get(), track);
    EXPECT_EQ(p->points[1].get(), gate);
    // A null entry keeps its place as an empty reference, so the list still has three entries and
    // later indexes do not shift.
    EXPECT_FALSE(p->points[2]);
    EXPECT_EQ(p->detail.racerName, "Ayşe");
    ASSERT_EQ(p->details.size(), 2u);
    EXPECT_EQ(p->details[0].racerName, "A");
    EXPECT_EQ(p->details[1].racerName, "nobody");  // left out: the default
    EXPECT_EQ(p->details[1].rank, 2);
    ASSERT_NE(p->asset, nullptr);
    EXPECT_EQ(p->asset->name, "known-material");
    ASSERT_NE(p->names, nullptr);
    EXPECT_EQ(p->names->text, "Ali\nAyşe\n");
    // References are set before the scene's Awakes run, even those pointing forwards in the file.
    EXPECT_TRUE(p->targetSetAtAwake);
    // Exactly one: the load must neither skip the object nor wake it twice.
    EXPECT_EQ(p->awakes, 1);

    EXPECT_EQ(manager->tag, "Manager");
    EXPECT_EQ(gate->tag, "FinishLine");
    EXPECT_EQ(track->layer, Layers::NameToLayer("Track"));
    EXPECT_EQ(world.At("Track/Hidden")->layer, 8);
    EXPECT_FALSE(world.At("Track/Hidden")->activeSelf());
    // An inactive object's components are set up but not awoken until it is activated.
    auto* asleep = world.At("Track/Hidden")->GetComponent<ScenePart>();
    EXPECT_EQ(asleep->label, "asleep");
    EXPECT_EQ(asleep->awakes, 0);
    // Track sits at (1, 2, 3) with scale 2, and Gate is 5 along z inside it: 3 + 2 * 5 = 13.
    // Leaving out the parent's scale would give 8.
    ExpectNear(gate->transform()->position(), {1, 2, 13});
    ExpectNear(gate->transform()->forward(), {1, 0, 0});
    // Gate gives no scale of its own, so it counts as 1 and the parent's 2 comes through.
    ExpectNear(gate->transform()->lossyScale(), {2, 2, 2});
    std::vector<std::string> order;
    for (Transform* c : track->transform()->children()) order.push_back(c->gameObject()->name);
    // Children keep the order of the file, with the inactive one in its place.
    EXPECT_EQ(order, (std::vector<std::string>{"Gate", "Hidden", "Last"}));
    EXPECT_FALSE(gate->GetComponent<ProbeOther>()->enabled());
    EXPECT_EQ(gate->GetComponent<ProbeOther>()->id, 6);
}

}  // namespace

TEST_F(SceneFiles, EveryKindOfFieldHierarchyAndReferenceLoads) {
    // Has to exist before the load, since the "names" field refers to this text asset.
    files.Write("resources/RacerNames.txt", "Ali\nAyşe\n");
    world.LoadJson(kEverything);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    ExpectEverything(world);
    // Waking happens inside SetActive: the count is 1 on the next line with no frame run in
    // between.
    world.At("Track/Hidden")->SetActive(true);
    EXPECT_EQ(world.At("Track/Hidden")->GetComponent<ScenePart>()->awakes, 1);
}

TEST_F(SceneFiles, ADumpLoadsBackToTheSameScene) {
    files.Write("resources/RacerNames.txt", "Ali\nAyşe\n");
    // A template of its own, outside the scene, so the dump must write a name where a scene path
    // would lead nowhere.
    files.Write("resources/Opponents/Red.json", R"({ "objects": [ { "name": "Red" } ] })");
    world.LoadJson(kEverything);
    // A reference out to a template is written as the template's name.
    world.At("Track/Last")->AddComponent<ScenePart>()->target = Resources::LoadTemplate("Opponents/Red");
    std::string first = SceneFile::Dump(world.scene());
    // This load replaces the scene that was dumped, so objects are looked up by path again
    // afterwards instead of through kept pointers.
    world.LoadJson(first, "Again", "dump.json");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text) << "\n"
                                             << first;
    ExpectEverything(world);
    // The reference must lead to the one stored template, not to a copy made while loading, so
    // comparing pointers is enough.
    EXPECT_EQ(world.At("Track/Last")->GetComponent<ScenePart>()->target.get(),
              Resources::LoadTemplate("Opponents/Red"));
    // Dumping the reloaded scene must give the same text, which also catches losses that
    // ExpectEverything does not look at.
    EXPECT_EQ(SceneFile::Dump(world.scene()), first);
    // Fields left at their defaults are not written.
    EXPECT_EQ(first.find("\"speed\""), first.rfind("\"speed\""));
}

TEST_F(SceneFiles, IncludedPartsSitWhereIncludedAndTheirPathsResolveThere) {
    // The part refers to its own objects by paths from its top; included under "Hud" and at the top
    // of the scene, each copy finds its own objects.
    files.Write("scenes/parts/Panel.json", R"({ "objects": [
        { "name": "Panel", "components": [ { "type": "ScenePart", "fields": { "target": "Panel/Label", "label": "panel" } } ],
          "children": [ { "name": "Label" } ] } ] })");
    // This part includes another part, so Panel reaches the top of the scene through two steps.
    // The tests write "include" as a single text or a list, and with or without ".json".
    files.Write("scenes/parts/Hud.json",
                R"({ "include": "parts/Panel", "objects": [ { "name": "HudRoot" } ] })");
    world.LoadJson(R"({
      "include": ["parts/Hud.json"],
      "objects": [
        { "name": "Hud", "children": [ { "name": "First" }, { "include": "parts/Panel" }, { "name": "Last" } ] },
        { "name": "User", "components": [ { "type": "ScenePart", "fields": { "target": "Hud/Panel/Label" } } ] }
      ] })");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);

    std::vector<std::string> roots;
    for (GameObject* r : world.scene().roots()) roots.push_back(r->name);
    // Included objects come before the file's own: Panel before HudRoot inside the part, and both
    // before Hud and User.
    EXPECT_EQ(roots, (std::vector<std::string>{"Panel", "HudRoot", "Hud", "User"}));
    std::vector<std::string> hud;
    for (Transform* c : world.At("Hud")->transform()->children()) hud.push_back(c->gameObject()->name);
    // Among children an include takes the place where it is written, here between First and Last.
    EXPECT_EQ(hud, (std::vector<std::string>{"First", "Panel", "Last"}));

    EXPECT_EQ(world.At("Panel")->GetComponent<ScenePart>()->target.get(), world.At("Panel/Label"));
    // Both copies came from the same text "Panel/Label". Had it been looked up from the top of the
    // scene, this one would point at the other Panel's label.
    EXPECT_EQ(world.At("Hud/Panel")->GetComponent<ScenePart>()->target.get(), world.At("Hud/Panel/Label"));
    EXPECT_EQ(world.At("User")->GetComponent<ScenePart>()->target.get(), world.At("Hud/Panel/Label"));
    EXPECT_EQ(world.At("Hud/Panel")->GetComponent<ScenePart>()->label, "panel");
}

TEST_F(SceneFiles, APartAddedByCodeToARunningSceneAwakesAfterItsFieldsAreSet) {
    // "Input" is not in the part: it is found among the objects the scene already has.
    files.Write("scenes/parts/Panel.json", R"({ "objects": [
        { "name": "Panel", "components": [ { "type": "ScenePart", "fields": { "target": "Panel/Label", "where": "Input" } } ],
          "children": [ { "name": "Label" } ] } ] })");
    GameObject* canvas = world.Create("Canvas");
    GameObject* input = world.Create("Input");
    // The third argument is the parent under which the part's top objects are hung, giving
    // "Canvas/Panel".
    ASSERT_TRUE(SceneFile::LoadPart(world.scene(), "parts/Panel", canvas->transform()));
    auto* p = world.At("Canvas/Panel")->GetComponent<ScenePart>();
    // The scene is already running, so the part's objects are awake by the time LoadPart returns;
    // no frame is needed.
    EXPECT_EQ(p->awakes, 1);
    EXPECT_TRUE(p->targetSetAtAwake);
    EXPECT_EQ(p->target.get(), world.At("Canvas/Panel/Label"));
    EXPECT_EQ(p->where.get(), input->transform());
    // A part that cannot be found gives false and one error.
    EXPECT_FALSE(SceneFile::LoadPart(world.scene(), "parts/Missing"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

namespace {
struct BadCase {
    // Shown when a case fails, but also compared as text in the loop to pick out two rows that
    // need other expectations; rename it in both places.
    const char* what;
    const char* object;  // replaces OBJECT in the scene below
    // Each of these must occur somewhere in the error text; the order does not matter.
    std::vector<const char*> mentions;
};

// A scene with one faulty object ("Track/Gate"); everything else must load around the fault.
std::string BadScene(const char* gate) {
    return std::string(R"({ "objects": [
      { "name": "Track", "children": [ )") +
           gate + R"( ] },
      { "name": "Other", "components": [ { "type": "ScenePart", "fields": { "count": 3, "target": "Track" } } ] }
    ] })";
}

// Each row holds one fault and must cause exactly one error. Where a row has a ScenePart, its
// label "kept" shows that the remaining fields still load; the first row has a ProbeMarker with id
// 4 instead, to show that the next component does. A new row must leave count, v3, mode, tag and
// layer at their defaults unless they are the faulty value, because the loop checks them for every
// row that has them.
const BadCase kBadCases[] = {
    {"unknown component",
     R"({ "name": "Gate", "components": [ { "type": "BoxColider" }, { "type": "ProbeMarker", "fields": { "id": 4 } } ] })",
     {"'BoxColider'", "no component"}},
    {"unknown field",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "cuont": 4, "label": "kept" } } ] })",
     {"'ScenePart.cuont'", "no such field"}},
    {"unknown field in a nested struct",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "details": [ {}, { "rnak": 1 } ], "label": "kept" } } ] })",
     {"'ScenePart.details[1].rnak'"}},
    {"string for a whole number",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "count": "three", "label": "kept" } } ] })",
     {"'ScenePart.count'", "whole number", "\"three\""}},
    {"fraction for a whole number",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "count": 2.5, "label": "kept" } } ] })",
     {"'ScenePart.count'", "whole number"}},
    {"whole number out of range",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "count": 3000000000, "label": "kept" } } ] })",
     {"'ScenePart.count'"}},
    {"vector of the wrong length",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "v3": [1, 2], "label": "kept" } } ] })",
     {"'ScenePart.v3'", "[x, y, z]"}},
    {"number for a bool",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "flag": 1, "label": "kept" } } ] })",
     {"'ScenePart.flag'"}},
    {"unknown enum name",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "mode": "Medium", "label": "kept" } } ] })",
     {"'ScenePart.mode'", "Meduim"}},
    {"wrong element in a list",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "numbers": [1, "x", 3], "label": "kept" } } ] })",
     {"'ScenePart.numbers[1]'"}},
    {"bad colour text",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "tint": "#GG0000", "label": "kept" } } ] })",
     {"'ScenePart.tint'"}},
    {"dangling path",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "target": "Track/Gaet", "label": "kept" } } ] })",
     {"'ScenePart.target'", "'Track/Gaet'"}},
    {"object without the referenced component",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "marker": "Other", "label": "kept" } } ] })",
     {"'ScenePart.marker'", "ProbeMarker"}},
    {"named component of another type",
     R"({ "name": "Gate", "components": [ { "type": "ProbeOther" }, { "type": "ScenePart", "fields": { "marker": { "path": "Track/Gate", "component": "ProbeOther" }, "label": "kept" } } ] })",
     {"'ScenePart.marker'", "ProbeOther"}},
    {"unknown template",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "target": { "template": "Nope/Bike" }, "label": "kept" } } ] })",
     {"'ScenePart.target'", "'Nope/Bike'"}},
    {"unknown asset",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "asset": "missing-material", "label": "kept" } } ] })",
     {"'ScenePart.asset'", "'missing-material'"}},
    {"unknown tag",
     R"({ "name": "Gate", "tag": "Finsh", "components": [ { "type": "ScenePart", "fields": { "label": "kept" } } ] })",
     {"'tag'", "\"Finsh\""}},
    {"unknown layer",
     R"({ "name": "Gate", "layer": "Trak", "components": [ { "type": "ScenePart", "fields": { "label": "kept" } } ] })",
     {"'layer'", "\"Trak\""}},
    {"unknown object key",
     R"({ "name": "Gate", "postion": [1, 2, 3], "components": [ { "type": "ScenePart", "fields": { "label": "kept" } } ] })",
     {"'postion'"}},
    {"missing part",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "label": "kept" } } ], "children": [ { "include": "parts/Nope" } ] })",
     {"'parts/Nope'"}},
    {"part with a syntax error",
     R"({ "name": "Gate", "components": [ { "type": "ScenePart", "fields": { "label": "kept" } } ], "children": [ { "include": "parts/Broken" } ] })",
     {"'scenes/parts/Broken.json'", "line 2", "syntax error"}},
};
}  // namespace

TEST_F(SceneFiles, EachMistakeIsOneErrorNamingFileObjectAndFieldAndTheRestLoads) {
    // The doubled comma is on the second row of the text, which is the position the expected
    // message names.
    files.Write("scenes/parts/Broken.json", "{ \"objects\": [\n  { \"name\": \"X\" ,, } ] }");
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        // One log serves the whole table, so without this the second case would already count two
        // errors.
        log.Clear();
        world.LoadJson(BadScene(c.object), "Bad", "scenes/Bad.json");
        // A failure here ends the whole test, so the rows after it are not tried; reading the last
        // entry below relies on there being one.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string& text = log.entries().back().text;
        // A syntax error belongs to the part's own file, so the message is expected to name that
        // file and not the scene or the including object.
        bool inPart = std::string(c.what) == "part with a syntax error";
        if (!inPart) {
            EXPECT_NE(text.find("'scenes/Bad.json'"), std::string::npos) << text;
            EXPECT_NE(text.find("'Track/Gate'"), std::string::npos) << text;
        }
        for (const char* m : c.mentions) EXPECT_NE(text.find(m), std::string::npos) << m << " in " << text;

        // The faulty object is there with what could be read; the rest of the scene is whole.
        GameObject* gate = world.At("Track/Gate");
        ASSERT_NE(gate, nullptr);
        // Null for the unknown component row, whose Gate has no ScenePart.
        if (auto* p = gate->GetComponent<ScenePart>()) {
            EXPECT_EQ(p->label, "kept");
            // "three", 2.5 and 3000000000 (above the int limit of 2147483647) are all refused
            // whole: nothing is rounded, cut or wrapped.
            EXPECT_EQ(p->count, 7);
            EXPECT_EQ(p->v3, Vector3{});
            EXPECT_EQ(p->mode, ProbeMode::Calm);
            // For [1, "x", 3] the list takes its new length and the bad entry is left at zero, so
            // the 3 keeps index 2.
            if (std::string(c.what) == "wrong element in a list")
                EXPECT_EQ(p->numbers, (std::vector<int>{1, 0, 3}));  // the other entries load
            else
                EXPECT_EQ(p->numbers, (std::vector<int>{9}));
            // A path, component or template that cannot be resolved leaves the reference empty.
            EXPECT_FALSE(p->target);
            EXPECT_FALSE(p->marker);
            EXPECT_EQ(p->asset, nullptr);
        }
        // An unknown tag or layer name falls back to what an object has when the file gives none.
        EXPECT_EQ(gate->tag, "Untagged");
        EXPECT_EQ(gate->layer, 0);
        if (auto* m = gate->GetComponent<ProbeMarker>()) {
            EXPECT_EQ(m->id, 4);
        }
        GameObject* other = world.At("Other");
        ASSERT_NE(other, nullptr);
        // 3 and not the default 7, so the object after the faulty one was really read.
        EXPECT_EQ(other->GetComponent<ScenePart>()->count, 3);
        EXPECT_EQ(other->GetComponent<ScenePart>()->target.get(), world.At("Track"));
    }
}

// A file that is no scene fails the load (the run stops with an error), and the one error says where.
TEST_F(SceneFiles, ASceneWithASyntaxErrorFailsToLoadAndSaysWhere) {
    // The comma after the first object is missing, which shows only at the brace opening the
    // second: fourth row, after four spaces, hence column 5.
    files.Write("scenes/Broken.json",
                "{\n  \"objects\": [\n    { \"name\": \"A\" }\n    { \"name\": \"B\" }\n  ]\n}\n");
    EXPECT_FALSE(world.LoadScene("Broken"));
    // The failed load still switches to a scene with the requested name, left empty.
    EXPECT_EQ(world.scene().name(), "Broken");
    EXPECT_EQ(world.scene().objectCount(), 0u);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string& text = log.entries().back().text;
    EXPECT_NE(text.find("'scenes/Broken.json'"), std::string::npos) << text;
    EXPECT_NE(text.find("line 4, column 5"), std::string::npos) << text;
    world.Frames(2);  // and the game goes on
}

// Objects nested `levels` deep, each one the only child of the one before, named "L1", "L2", ...;
// the innermost includes `part` when one is given.
std::string Chain(int levels, const std::string& part = "") {
    // The text grows from both ends: open collects the starts and close the matching ends.
    // Chain(2) gives L1 holding L2, whose children list is empty.
    std::string open, close;
    for (int i = 1; i <= levels; ++i) {
        open += R"({ "name": "L)" + std::to_string(i) + R"(", "children": [ )";
        close += " ] }";
    }
    // Added after the last start and before the first end, so the part lands in the children of
    // the innermost object.
    if (!part.empty()) open += R"({ "include": ")" + part + R"(" })";
    return R"({ "objects": [ )" + open + close + " ] }";
}

TEST_F(SceneFiles, HostileNestingIsOneErrorAndNeitherCrashesNorHangs) {
    // The expected texts below spell out 64, so a change of this constant must be made there too.
    const int deepest = engine::scenefile::Load::kMaxObjectDepth;
    files.Write("scenes/parts/Deep.json", Chain(40));
    struct Case {
        const char* what;
        std::string json;
        const char* mentions;
        // A file nested too deeply as JSON is dropped whole and leaves 0. One that only has too
        // many object levels keeps the allowed ones and leaves 64. An object takes two JSON
        // levels, itself and its children list, so 74 objects make 2 + 2 * 74 = 150, under 256,
        // and reach the object limit. Through the part, depth counts on across the include: 40 +
        // 40 = 80, of which 64 stay.
        size_t objects;  // loaded around the fault
    } cases[] = {
        {"20,000 nested children", Chain(20000), "nested deeper than 256 levels; nothing of this file", 0},
        {"a deep list in a field",
         R"({ "objects": [ { "name": "A", "components": [ { "type": "ScenePart", "fields": { "numbers": )" +
             std::string(300, '[') + std::string(300, ']') + " } } ] } ] }",
         "nested deeper than 256 levels", 0},
        {"too deep in one file", Chain(deepest + 10), "objects nest at most 64 deep; these were skipped",
         size_t(deepest)},
        {"too deep through a part", Chain(40, "parts/Deep"), "objects nest at most 64 deep", size_t(deepest)},
    };
    for (const auto& c : cases) {
        log.Clear();
        world.LoadJson(c.json);
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.what;
        EXPECT_NE(log.entries().back().text.find(c.mentions), std::string::npos)
            << c.what << ": " << log.entries().back().text;
        EXPECT_EQ(world.scene().objectCount(), c.objects) << c.what;
    }
    world.Frames(2);  // and the game goes on
}

TEST_F(SceneFiles, APartThatIncludesItselfIsReportedOnce) {
    // The inner include of itself is the one that is refused; the part's own object is still made,
    // once.
    files.Write("scenes/parts/Loop.json",
                R"({ "include": "parts/Loop", "objects": [ { "name": "Once" } ] })");
    world.LoadJson(R"({ "include": "parts/Loop" })");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(world.scene().objectCount(), 1u);
    EXPECT_NE(world.At("Once"), nullptr);
}

TEST_F(SceneFiles, ScenesLoadByNameAtTheEndOfTheFrameAndCodeBuildersWin) {
    // Written on another machine: a byte-order mark, CRLF line ends and comments.
    files.Write(
        "scenes/FileTrack.json",
        "\xEF\xBB\xBF{ // the track\r\n \"objects\": [ /* one */ { \"name\": \"FromFile\" } ]\r\n}\r\n");
    // A file and a builder share this name, and the different object names tell which of them was
    // used.
    files.Write("scenes/Shadowed.json", R"({ "objects": [ { "name": "FromFile" } ] })");
    SceneFile::RegisterScene("Shadowed", [](Scene& s) { s.CreateGameObject("FromCode"); });
    SceneFile::RegisterScene("CodeTrack", [](Scene& s) {
        GameObject* g = s.CreateGameObject("Grid");
        g->AddComponent<ScenePart>();
        // Objects a builder makes wake with the rest of the scene, after the builder is done.
        EXPECT_EQ(g->GetComponent<ScenePart>()->awakes, 0);
        SceneFile::LoadPart(s, "parts/Extra", g->transform());
    });
    // Written after the builder that needs it was registered, which works because the builder runs
    // only when its scene is loaded.
    files.Write("scenes/parts/Extra.json", R"({ "objects": [ { "name": "Extra" } ] })");

    ASSERT_TRUE(world.LoadScene("FileTrack"));
    EXPECT_NE(world.At("FromFile"), nullptr);
    ASSERT_TRUE(world.LoadScene("Shadowed"));
    EXPECT_NE(world.At("FromCode"), nullptr);
    EXPECT_EQ(world.At("FromFile"), nullptr);

    // A requested load happens after the frame's other work: the old scene is still there until then.
    world.engine().RequestLoadScene("CodeTrack");
    // The request alone changes nothing; the switch comes within the next Frame.
    EXPECT_EQ(world.scene().name(), "Shadowed");
    world.Frame();
    EXPECT_EQ(world.scene().name(), "CodeTrack");
    EXPECT_EQ(world.At("Grid")->GetComponent<ScenePart>()->awakes, 1);
    EXPECT_NE(world.At("Grid/Extra"), nullptr);

    EXPECT_FALSE(world.LoadScene("NoSuchScene"));
    // The steps lead back to a file that exists, so it is the form of the name that is refused,
    // not a missing file.
    EXPECT_FALSE(world.LoadScene("../scenes/FileTrack"));
    // Only asks, so it adds nothing to the error count below.
    EXPECT_FALSE(SceneFile::Exists("/etc/passwd"));
    // Builders are registered through static calls and are not tied to this world, so they would
    // stay for later tests.
    SceneFile::UnregisterScene("Shadowed");
    SceneFile::UnregisterScene("CodeTrack");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);  // the two failed loads, nothing else
}
