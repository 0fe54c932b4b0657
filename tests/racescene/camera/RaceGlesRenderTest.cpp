// The race drawn on OpenGL ES 3.0, as a phone draws it, against the same race on desktop GL 3.3: every
// program must build as GLSL ES 3.00 and the two pictures must agree region by region. A shader
// that only desktop GL accepts fails here. Under Xvfb, or SDL's offscreen driver; skipped only when
// no GL window opens at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/RaceSimulation.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screenshot.h"
#include "platform/store/Preferences.h"
#include "support/HiddenWindow.h"
#include "ui/RaceUI.h"

namespace {

constexpr int kWidth = 480, kHeight = 270;
constexpr int kColumns = 8, kRows = 6;

struct Picture {
    engine::FrameImage image;
    std::string context;
    bool gles = false;
    std::string skipped;  // why there is no picture
    std::string failed;
};

// A few frames of the start of a 6-racer race at the high quality level, with a fixed frame time so
// that both runs draw the same moment.
Picture DrawRace(bool gles) {
    Picture out;
    engine::Input::Reset();
    engine::Preferences::DeleteAll();
    engine::Time::SetTimeScale(1);
    engine::Random::InitState(5);
    engine::Engine eng({.headless = false, .headlessDelta = 1.0f / 30});
    engine::Window::Settings ws = testing_support::HiddenWindowSettings(kWidth, kHeight);
    ws.preferGles = gles;
    auto service = std::make_unique<engine::RenderService>(ws);
    if (!service->window()) {
        out.skipped = "no OpenGL window on this machine";
        return out;
    }
    out.context = service->window()->glVersion();
    out.gles = service->window()->isGles();
    if (!service->ok()) {
        out.failed = "the renderer's programs did not build on " + out.context;
        return out;
    }
    engine::RenderService* rs = service.get();
    eng.AddService(std::move(service));
    engine::RenderSettings::Reset();
    engine::QualitySettings::SetQualityLevel(2);
    game::RaceSimSettings settings;
    settings.racers = 6;
    settings.laps = 1;
    std::string error;
    if (!game::RaceSimulation::SetUp(eng, settings, error)) {
        out.failed = error;
        return out;
    }
    // The screen fades in over two seconds at the start: the picture is wanted at full brightness.
    for (RaceUI* ui : eng.scene().FindObjectsOfType<RaceUI>()) ui->fadeOnStart = false;
    for (int i = 0; i < 12; ++i) {
        eng.SetNextFrameDelta(1.0f / 30);
        eng.RunFrame();
    }
    out.image = rs->ReadFrame();
    if (const char* dir = std::getenv("LEANLINE_RENDER_SHOTS"))
        engine::WritePng(std::string(dir) + "/race_" + (gles ? "gles" : "gl") + ".png", out.image);
    engine::QualitySettings::SetQualityLevel(1);
    return out;
}

struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean Region(const engine::FrameImage& img, int column, int row) {
    const int x0 = column * img.width / kColumns, x1 = (column + 1) * img.width / kColumns;
    const int y0 = row * img.height / kRows, y1 = (row + 1) * img.height / kRows;
    Mean m;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::Color32 c = img.At(x, y);
            m.r += c.r, m.g += c.g, m.b += c.b;
        }
    const double n = static_cast<double>((x1 - x0) * (y1 - y0));
    return {m.r / n, m.g / n, m.b / n};
}

TEST(RaceOnGles, TheRaceOnEs3LooksLikeTheRaceOnDesktopGl) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const Picture desktop = DrawRace(false);
    if (!desktop.skipped.empty()) GTEST_SKIP() << desktop.skipped;
    ASSERT_TRUE(desktop.failed.empty()) << desktop.failed;
    ASSERT_FALSE(desktop.gles);
    const Picture es = DrawRace(true);
    ASSERT_TRUE(es.failed.empty()) << es.failed;
    if (!es.gles) GTEST_SKIP() << "no OpenGL ES context here (got " << es.context << ")";
    ASSERT_EQ(es.image.width, desktop.image.width);
    ASSERT_EQ(es.image.height, desktop.image.height);

    // The picture is a race, not a blank: its regions differ from one another.
    double spread = 0;
    const Mean first = Region(desktop.image, 0, 0);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const Mean d = Region(desktop.image, column, row), e = Region(es.image, column, row);
            spread =
                std::max(spread, std::abs(d.r - first.r) + std::abs(d.g - first.g) + std::abs(d.b - first.b));
            EXPECT_NEAR(e.r, d.r, 4) << "region " << column << "," << row << " on " << es.context;
            EXPECT_NEAR(e.g, d.g, 4) << "region " << column << "," << row << " on " << es.context;
            EXPECT_NEAR(e.b, d.b, 4) << "region " << column << "," << row << " on " << es.context;
        }
    EXPECT_GT(spread, 100) << "a blank or single-colour picture";
}

}  // namespace
