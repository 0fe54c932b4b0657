/*
 * Track descriptions are given as JSON text or as files, and the tests check what the parser
 * refuses, what it accepts with a warning, and whether accepted tracks build usable geometry. Most
 * inputs start from a 300 m square with one setting or one point changed, so a refusal can be tied
 * to that change. Accepted tracks go on through TrackCurve, TrackPlan and TrackMeshes in that
 * order, as each stage takes the result of the one before. File loading is tested apart, with
 * temporary assets and a captured log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "support/TempAssets.h"
#include "track/TrackCurve.h"
#include "track/TrackDescription.h"
#include "track/TrackMeshes.h"
#include "track/TrackNearest.h"
#include "track/TrackPlan.h"

namespace {

using game::TrackDescription;

// A 300 m square lap with the given settings and point list spliced in.
std::string Square(const std::string& settings = "", const std::string& extraPoint = "") {
    // The extra point becomes points[4] and lies between [0,300] and the closing return to [0,0],
    // so [0,150] falls halfway along the last side.
    std::string points = "[0,0],[300,0],[300,300],[0,300]";
    if (!extraPoint.empty()) points += "," + extraPoint;
    return "{" + settings + (settings.empty() ? "" : ",") + "\"points\": [" + points + "]}";
}

std::string Points(int count, float spread, unsigned seed) {
    // A fixed seed gives the same points on each run, but it also resets the shared random state.
    engine::Random::InitState(seed);
    std::string s = "{\"points\": [";
    for (int i = 0; i < count; ++i) {
        if (i) s += ",";
        s += "[" + std::to_string(engine::Random::Range(-spread, spread)) + "," +
             std::to_string(engine::Random::Range(-spread, spread)) + "]";
    }
    return s + "]}";
}

TEST(TrackDescriptionLimits, HostileFilesAreRefusedWithTheFieldAndTheLimit) {
    std::string tenSame = "{\"points\": [";
    // The std::string is needed: two plain C strings cannot be joined with +.
    for (int i = 0; i < 10; ++i) tenSame += std::string(i ? "," : "") + "[5,5,1]";
    tenSame += "]}";
    // The first corner is within range, so the message must name points[1], the first with a
    // coordinate that is too large.
    std::string scaled = R"({"points": [[0,0],[3e8,0],[3e8,3e8],[0,3e8]]})";
    // The cases cover syntax, types, single ranges and whole-loop rules. An extra point [1,0] must
    // be reported against points[0], which shows that the closing side is checked too. The
    // eight-point square has sides of 5800 m, and 4 x 5800 gives the 23200 m in its message. The
    // seed 18446744073709551615 must be quoted in full, not wrapped to a small or negative number.
    struct Case {
        std::string json;
        // A fragment to look for anywhere in the error, so the rest of the wording may change
        // freely.
        const char* mentions;
    } cases[] = {
        {tenSame, "points[0] and points[1] are 0 m apart"},
        {Square("", "[-1,150,1e6]"), "points[4] height is 1e+06; it must be from -200 to 800 m"},
        {Square("", "[-1,150,3e38]"), "points[4] height"},
        {scaled, "points[1] x is 3e+08; it must be from -3000 to 3000 m"},
        {R"({"points": [[0,0],[1e999,0],[300,300],[0,300]]})", "not valid JSON (a number too large"},
        {Points(10000, 1e6f, 3), "points has 10000 entries; a track needs at least 4 and at most 500"},
        {Square(R"("wallHeight": 1e30)"), "wallHeight is 1e+30; it must be from 0.3 to 5 m"},
        {Square(R"("wallHeight": 0)"), "wallHeight is 0"},
        {Square(R"("roadWidth": true)"), "roadWidth must be a number"},
        {Square(R"("runOff": -1)"), "runOff is -1"},
        {Square(R"("grip": "high")"), "grip must be a number"},
        {Square(R"("seed": 1.5)"), "seed must be a whole number"},
        {Square(R"("seed": 99999999999)"), "seed is 99999999999"},
        {Square(R"("seed": 18446744073709551615)"), "seed is 18446744073709551615"},
        {Square(R"("name": ")" + std::string(65, 'n') + "\""),
         "name has 65 characters; it must have 1 to 64"},
        {Square(R"("name": "")"), "name has 0 characters"},
        {Square(R"("scene": "../../etc/passwd")"), "is not a scene name"},
        {Square(R"("scene": 7)"), "scene must be a text"},
        {Square("", "[0,150,0,2]"), "points[4] width is 2; it must be 0 (the road width) or from 4 to 40 m"},
        {Square("", "[0,150,0,1e9]"), "points[4] width is 1e+09"},
        {Square("", "[1,0]"), "points[4] and points[0] are 1 m apart"},
        {R"({"points": [[0,0],[200,0],[400,0],[200,1]]})", "the road folds back on itself"},
        {Square("", "[-1,150,80]"),
         "points[3] to points[4] climb 80 m over 150 m; the road rises at most 25 m"},
        {R"({"points": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "points has 1 entries"},
        {R"({"points": )" + std::string(100000, '['), "not valid JSON (syntax error"},
        {R"({"points": [[0,0],[40,0],[40,40],[0,40]]})", "the lap is"},
        {R"({"points": [[-2900,-2900],[0,-2900],[2900,-2900],[2900,0],[2900,2900],[0,2900],[-2900,2900],
                       [-2900,0]]})",
         "the lap is 23200 m long; it must be from 400 to 20000 m"},
        {R"({"points": [[0,0],[300,0],[300,300],[0,300,0,0,0]]})", "points[3]: each point is"},
        {R"({"points": {"x": 1}})", "'points' must be an array"},
        {"[]", "not a JSON object"},
        {"", "not valid JSON (empty)"},
        {R"({"points": [[0,0],)", "not valid JSON (syntax error"},
    };
    for (const auto& c : cases) {
        TrackDescription d;
        // A marker value: if the parser wrote into its output before finding the fault, this name
        // would be gone.
        d.name = "untouched";
        std::string error;
        EXPECT_FALSE(game::ParseTrackDescription(c.json, d, error)) << c.json.substr(0, 200);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json.substr(0, 200) << "\n -> " << error;
        EXPECT_EQ(d.name, "untouched") << "a refused file leaves the output alone";
    }
}

TEST(TrackDescriptionLimits, TracksAtTheLimitsAreAcceptedAndBuildFiniteGeometry) {
    // The largest, highest and widest a file may ask for, and a small lap near the shortest.
    const std::string cases[] = {
        R"({"roadWidth": 40, "runOff": 50, "wallHeight": 5, "grip": 3, "seed": -2147483648, "points":
            [[-2200,-2200,800],[2200,-2200,-200,40],[2200,2200,800,4],[-2200,2200,-200]]})",
        R"({"roadWidth": 4, "runOff": 0, "wallHeight": 0.3, "grip": 0.2, "points":
            [[0,0],[120,0],[120,90],[0,90]]})",
    };
    // The first track's straight sides add up to 4 x 4400 = 17600 m on the flat, under the 20000 m
    // limit, with heights at both ends of the range and the lowest 32-bit seed. The second has 2 x
    // (120 + 90) = 420 m, just over the 400 m minimum, with the narrowest road and no run-off.
    for (const auto& json : cases) {
        TrackDescription d;
        std::string error;
        ASSERT_TRUE(game::ParseTrackDescription(json, d, error)) << error;
        game::TrackCurve curve(d, 2.0f);
        EXPECT_GE(curve.length(), game::TrackLimits::kMinLength);
        EXPECT_LE(curve.length(), game::TrackLimits::kMaxLength);
        game::TrackPlan plan;
        plan.Build(curve, d.grip);
        game::TrackNearest nearest(curve);
        game::TrackMeshes meshes = game::TrackMeshes::Build(curve, plan, d);
        // Asserted before the loop, which uses the sample number as the index into the offsets.
        ASSERT_EQ(meshes.leftOffset.size(), curve.samples().size());
        for (size_t i = 0; i < curve.samples().size(); ++i) {
            ASSERT_TRUE(std::isfinite(meshes.leftOffset[i]) && std::isfinite(meshes.rightOffset[i])) << i;
            ASSERT_TRUE(std::isfinite(curve.samples()[i].position.y)) << i;
        }
        // A search from a sample's own position must find something within 10 m; a miss is
        // reported as -1.
        EXPECT_GE(nearest.Find(curve.samples()[0].position.x, curve.samples()[0].position.z, 10).sample, 0);
    }
}

TEST(TrackDescriptionLimits, ACrossingLoopIsAcceptedWithAWarningAndTheShippedTrackHasNone) {
    TrackDescription eight;
    std::string error;
    // The legs [0,0] to [300,300] and [300,0] to [0,300] meet at [150,150], the single crossing.
    ASSERT_TRUE(game::ParseTrackDescription(R"({"points": [[0,0],[300,300],[300,0],[0,300]]})", eight, error))
        << error;
    auto warnings = game::TrackWarnings(eight);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("crosses itself"), std::string::npos) << warnings[0];

    // A five-pointed star crosses itself five times: still one line.
    TrackDescription star;
    // The points visit every second corner of a pentagon. Each of the five legs crosses two
    // others, and as each crossing is shared by two legs, 5 x 2 / 2 gives 5.
    ASSERT_TRUE(game::ParseTrackDescription(
        R"({"points": [[200,0],[-162,118],[62,-190],[62,190],[-162,-118]]})", star, error))
        << error;
    warnings = game::TrackWarnings(star);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("crosses itself 5 times"), std::string::npos) << warnings[0];

    TrackDescription square;
    ASSERT_TRUE(game::ParseTrackDescription(Square(), square, error)) << error;
    EXPECT_TRUE(game::TrackWarnings(square).empty());

    // Capturing starts just before the load, so the zero warnings counted below belong to the
    // shipped track and not to the crossing loops above.
    engine::LogCapture log;
    TrackDescription shipped;
    ASSERT_TRUE(game::LoadTrackDescription("CoastCircuit", shipped, error)) << error;
    EXPECT_TRUE(game::TrackWarnings(shipped).empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(TrackDescriptionLimits, TrackFilesNameTheFileInEveryErrorAndWarning) {
    testing_support::TempAssets assets;
    assets.Write("tracks/Eight.json", R"({"points": [[0,0],[300,300],[300,0],[0,300]]})");
    // Spaces after the closing brace are still valid JSON, so the size alone can cause the
    // refusal. The limit's worth of spaces plus the square itself always exceeds the limit.
    assets.Write("tracks/Huge.json", Square() + std::string(game::TrackLimits::kMaxFileBytes, ' '));
    assets.Write("tracks/Steep.json", Square("", "[-1,150,80]"));
    // A folder with a track file's name exists but has no text to read. Its case below expects
    // only the path at the front of the error, not a particular cause.
    std::filesystem::create_directories(assets.root() / "tracks" / "Folder.json");

    engine::LogCapture log;
    TrackDescription d;
    std::string error;
    ASSERT_TRUE(game::LoadTrackDescription("Eight", d, error)) << error;
    // Unlike ParseTrackDescription, whose callers above ask for TrackWarnings themselves, loading
    // by name logs the warning and still succeeds.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_NE(log.entries().back().text.find("tracks/Eight.json: the loop crosses itself"), std::string::npos)
        << log.entries().back().text;

    // Names are given without folder or extension, and the errors must show the full relative
    // path. "Missing" is never written. For "Huge" only the first digits of the size are compared,
    // so small changes to the square's text do not matter.
    const std::pair<const char*, const char*> refused[] = {
        {"Huge", "tracks/Huge.json: the file has 10486"},
        {"Steep", "tracks/Steep.json: points[3] to points[4] climb 80 m"},
        {"Folder", "tracks/Folder.json: "},
        {"Missing", "tracks/Missing.json: cannot be read"},
    };
    for (const auto& [name, mentions] : refused) {
        // Cleared so that a message left by the previous name cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(game::LoadTrackDescription(name, d, error)) << name;
        EXPECT_NE(error.find(mentions), std::string::npos) << name << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(TrackMeshes, ALapShorterThanTheBarrierWindowsStaysInBounds) {
    // Built in code, past the file checks: a 4 m square resamples to a handful of points, fewer
    // than the barrier smoothing reaches on either side.
    TrackDescription d;
    // At 16 m round, this lap is far below the 400 m that the parser demands, so the points are
    // set directly.
    d.points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    game::TrackCurve curve(d, 2.0f);
    // Guards the premise: with more samples the smoothing would fit inside the lap and the test
    // would prove nothing.
    ASSERT_LT(curve.samples().size(), 15u);
    game::TrackPlan plan;
    plan.Build(curve, d.grip);
    game::TrackMeshes meshes = game::TrackMeshes::Build(curve, plan, d);
    ASSERT_EQ(meshes.leftOffset.size(), curve.samples().size());
    for (float off : meshes.leftOffset) EXPECT_TRUE(std::isfinite(off));
}

}  // namespace
