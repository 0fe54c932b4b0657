// The AI riders' bend settings come from settings/airiders.json, layered: "all", then the rider's
// difficulty. The difficulty presets stay the rider's own.
#include <gtest/gtest.h>

#include "control/OpponentControl.h"
#include "game/AiRiderTuning.h"
#include "game/RacerTemplates.h"
#include "platform/core/Core.h"
#include "support/HeadlessWorld.h"

namespace {

TEST(AiRiderSettings, AFileOfUnknownLayersSettingsOrValuesIsRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* error;  // empty: accepted
    };
    // Messages are compared whole, and the layer names exactly as written: "Meduim" is on the list
    // of layers, so "Medium" is refused. An empty object for a layer is accepted.
    const Case cases[] = {
        {R"({"all": {"cautionAngle": 90}, "Easy": {"cautionSpeed": 0.5}, "Hard": {}})", ""},
        {R"([1, 2])", "ai.json: not a JSON object"},
        {R"({"Medium": {}})", "ai.json: 'Medium' is not a layer (all, Easy, Meduim, Hard)"},
        {R"({"Easy": 3})", "ai.json: Easy is not an object"},
        {R"({"Easy": {"topSpeed": 200}})", "ai.json: Easy.topSpeed is not an AI rider setting"},
        {R"({"Hard": {"cautionAngle": "wide"}})", "ai.json: Hard.cautionAngle is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(game::CheckAiRiderSettings(c.text, "ai.json", error), *c.error == 0);
        EXPECT_EQ(error, c.error);
    }
    // The file that ships with the game goes through the same check, so a mistyped key in it fails
    // here.
    bool ok = false;
    const std::string shipped = engine::Paths::ReadFile(engine::Paths::Asset("settings/airiders.json"), &ok);
    ASSERT_TRUE(ok);
    std::string error;
    EXPECT_TRUE(game::CheckAiRiderSettings(shipped, "airiders.json", error)) << error;
}

TEST(AiRiderSettings, AnEasyRiderIsMoreCautiousInTheBendsThanAHardOneAndKeepsItsPreset) {
    testing_support::HeadlessWorld world;
    // The difficulty is set before tuning, and both before the first frame, in which presets and
    // settings are applied.
    auto rider = [&](OpponentControl::AiDifficulty d) {
        engine::GameObject* go = world.Create("Rider");
        auto* ai = go->AddComponent<OpponentControl>();
        ai->difficulty = d;
        game::TuneAiRider(*ai);
        return ai;
    };
    OpponentControl* easy = rider(OpponentControl::AiDifficulty::Easy);
    OpponentControl* hard = rider(OpponentControl::AiDifficulty::Hard);
    OpponentControl* custom = rider(OpponentControl::AiDifficulty::Custom);
    // Changed after tuning but before the frame, so the value would be lost if a preset or a layer
    // were applied to a Custom rider.
    custom->cautionAngle = 33;
    world.Frame();  // first frames: the presets, then the settings for the difficulty
    // Slower at the same angle off the route's direction.
    auto wanted = [](const OpponentControl& ai, float angle) {
        // Share of full speed wanted at an angle. With cautionSpeed 0.5 and cautionAngle 90, an
        // angle of 45 gives 1 - 0.5 x 0.5 = 0.75, and from 90 upwards it stays at 0.5. A lower
        // cautionSpeed or a smaller cautionAngle both make a rider slower.
        return 1 - (1 - ai.cautionSpeed) * std::min(1.0f, angle / ai.cautionAngle);
    };
    for (float angle : {20.0f, 45.0f, 90.0f}) EXPECT_LT(wanted(*easy, angle), wanted(*hard, angle)) << angle;
    EXPECT_FLOAT_EQ(easy->accelerationSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(hard->accelerationSensitivity, 1);
    EXPECT_FLOAT_EQ(hard->accelerationWander, 0);
    EXPECT_FLOAT_EQ(custom->cautionAngle, 33) << "a Custom rider keeps what it was given";
    EXPECT_FLOAT_EQ(easy->sensorHeight, game::kSensorHeight);
}

}  // namespace
