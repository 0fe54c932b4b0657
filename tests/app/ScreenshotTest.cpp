#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "app/GameRunner.h"
#include "support/TempDir.h"

namespace {

struct Region {
    double r = 0, g = 0, b = 0;
    double Difference(const Region& o) const {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
    }
};

// Mean colour of a box given in fractions of the picture.
Region Mean(const unsigned char* px, int w, int h, double x0, double y0, double x1, double y1) {
    Region m;
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
        for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
            const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
            m.r += p[0], m.g += p[1], m.b += p[2];
            ++n;
        }
    m.r /= n, m.g /= n, m.b /= n;
    return m;
}

// What a player sees once a race has loaded: the chase view of the race with its HUD.
TEST(Screenshot, ARaceShowsSkyRoadAndHud) {
    if (!app::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing_support::TempDir temp("leanline-screenshot");
    ASSERT_FALSE(temp.path().empty());
    const std::filesystem::path& dir = temp.path();
    std::string png = (dir / "race.png").string();

    app::RunOptions o;
    o.scene = "CoastCircuit";
    o.frames = 90;
    o.seed = 3;
    o.screenshot = png;
    o.dataDir = (dir / "data").string();
    ASSERT_EQ(app::RunGame(o), 0);

    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);

    Region all = Mean(px, w, h, 0, 0, 1, 1);
    double spread = 0;
    for (int i = 0; i < w * h; i += 7) spread += std::abs(px[i * 3 + 1] - all.g);
    EXPECT_GT(spread / (w * h / 7.0), 10) << "a blank or single-colour picture";

    Region sky = Mean(px, w, h, 0.80, 0.10, 0.95, 0.20);   // above the horizon, right of the clocks
    Region road = Mean(px, w, h, 0.30, 0.58, 0.38, 0.66);  // in front of the bike, left of the dial
    Region hud = Mean(px, w, h, 0.03, 0.03, 0.20, 0.17);   // the position and lap panel
    EXPECT_GT(sky.b, sky.r + 20) << "the sky is blue";
    EXPECT_LT(std::abs(road.r - road.g), 25) << "the road is grey";
    EXPECT_GT(sky.Difference(road), 60);
    EXPECT_GT(hud.Difference(sky), 60);
    // The position panel: white text on a darker panel, whatever the view shows behind it.
    int white = 0;
    for (int y = static_cast<int>(0.03 * h); y < static_cast<int>(0.17 * h); ++y)
        for (int x = static_cast<int>(0.03 * w); x < static_cast<int>(0.20 * w); ++x) {
            const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
            white += p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    EXPECT_GT(white, 300) << "the position and lap readout";
    EXPECT_LT(hud.r + hud.g + hud.b, sky.r + sky.g + sky.b - 90) << "the panel behind the readout";
    stbi_image_free(px);
}

}  // namespace
