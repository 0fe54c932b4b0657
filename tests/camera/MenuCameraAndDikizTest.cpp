// The menus' camera stepping aside in garage scenes, and the show/hide buttons' object lookup.
#include <gtest/gtest.h>

#include "camera/MenuCamera.h"
#include "camera/dikiz.h"
#include "platform/core/Core.h"

namespace {

// The name check is case-sensitive and matches part of a name: "BikeGarage2" counts as a garage,
// while "garage" and "garaj" do not.
TEST(MenuCamera, LeavesOnlyInScenesNamedAfterTheGarage) {
    const std::pair<const char*, bool> cases[] = {
        {"MainMenu", true}, {"Garage", false}, {"BikeGarage2", false}, {"garage", true}, {"garaj", true}};
    for (const auto& [name, stays] : cases) {
        // Each case gets its own engine, so a camera switched off in one scene cannot affect the
        // next.
        engine::Engine eng{engine::EngineOptions{.headless = true}};
        eng.NewScene(name);
        engine::GameObject* cam = eng.scene().CreateGameObject("MenuCamera");
        cam->AddComponent<Vorn::MenuCamera>();
        eng.RunFrame();
        EXPECT_EQ(cam->activeSelf(), stays) << name;
    }
}

struct DikizTest : ::testing::Test {
    engine::Engine eng{engine::EngineOptions{.headless = true}};
    dikiz* buttons = nullptr;
    // The lookup goes by tag, so the name is free and only tells the objects apart within a test.
    engine::GameObject* Tagged(const char* name) {
        engine::GameObject* go = eng.scene().CreateGameObject(name);
        go->tag = "dikiz";
        return go;
    }
    void SetUp() override {
        eng.NewScene("Dikiz");
        buttons = eng.scene().CreateGameObject("Buttons")->AddComponent<dikiz>();
    }
};

TEST_F(DikizTest, FindsTheTaggedObjectOnlyAfterFourSeconds) {
    engine::GameObject* mirror = Tagged("Mirror");
    eng.RunSeconds(3.8f);
    buttons->kapat();
    EXPECT_TRUE(mirror->activeSelf()) << "nothing to hide before the lookup";
    // This makes 4.2 seconds in all, just past the 4-second wait that the first kapat() fell short
    // of.
    eng.RunSeconds(0.4f);
    buttons->kapat();
    EXPECT_FALSE(mirror->activeSelf());
    buttons->ac();
    EXPECT_TRUE(mirror->activeSelf());
}

TEST_F(DikizTest, AnAssignedObjectIsKeptAndALostOneIsFoundAgainOnGuncelle) {
    engine::GameObject* own = eng.scene().CreateGameObject("Own");
    Tagged("Other");
    buttons->respawns = own;
    eng.RunSeconds(4.5f);
    buttons->kapat();
    EXPECT_FALSE(own->activeSelf()) << "an assigned object is not replaced by the tagged one";

    // The object is rebuilt: the next lookup takes the new one, once its 4 seconds have passed.
    engine::DestroyImmediate(own);
    engine::GameObject* rebuilt = Tagged("Rebuilt");
    // With its tag taken away, "Rebuilt" is the one tagged object left, so the lookup has a single
    // possible answer.
    eng.scene().Find("Other")->tag = "Untagged";
    buttons->guncelle();
    // The wait counts from guncelle(), not from the scene's start: after 2 seconds kapat() still
    // has no object to hide, after 4.5 it does.
    eng.RunSeconds(2);
    buttons->kapat();
    EXPECT_TRUE(rebuilt->activeSelf());
    eng.RunSeconds(2.5f);
    buttons->kapat();
    EXPECT_FALSE(rebuilt->activeSelf());
}

}  // namespace
