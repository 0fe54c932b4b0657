#include "app/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/LapTableRunner.h"
#include "app/RaceReportRunner.h"
#include "app/RaceSimRunner.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "game/RacerTemplates.h"
#include "platform/core/Core.h"
#include "platform/core/Startup.h"
#include "platform/input/InputScript.h"
#include "platform/render/RenderService.h"
#include "platform/store/Preferences.h"
#include "telemetry/RaceTelemetry.h"
#include "telemetry/TelemetryFile.h"

namespace app {

const char* const kEntryScene = "giris";

bool DisplayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

namespace {

bool OpenSavedData(const std::string& requested) {
    std::string dir = requested.empty() ? engine::Preferences::DefaultDataDir() : requested;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        engine::Log::Error("Cannot create the data folder " + dir + ": " + ec.message() +
                           "; saved data lives in memory for this run");
        return false;
    }
    return engine::Preferences::Open(engine::Preferences::FileIn(dir));
}

// With --autopilot the player's racer (bike or car) is handed to the AI driver as soon as a race
// scene has one, so a whole race (and what follows it) can be watched without touching the controls.
void Autopilot(engine::Scene& scene) {
    for (PlayerControl* player : scene.FindObjectsOfType<PlayerControl>()) {
        if (!player->enabled()) continue;
        engine::GameObject* racer = player->gameObject();
        player->HandOverToAI();
        if (auto* ai = racer->GetComponent<OpponentControl>()) game::TuneAiRider(*ai);
    }
}

// --stats: what the frames of this run cost, with the context they were drawn with.
int PrintFrameStats(engine::Engine& eng) {
    auto* rs = eng.GetService<engine::RenderService>();
    if (!rs || !rs->ok()) {
        std::fputs("leanline: --stats: no window was drawn (no display), so there are no frame figures\n",
                   stderr);
        return 1;
    }
    const engine::Window* w = rs->window();
    std::printf("context                    %s, %s\n%s", w->glVersion().c_str(), w->glRenderer().c_str(),
                rs->frameLog().Report().c_str());
    return 0;
}

}  // namespace

int RunGame(const RunOptions& o) {
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (!o.reportFrom.empty()) return WriteReportFromFile(o.reportFrom, o.raceReport);
    // The files the run will write are tried now, so a bad path is one error before any race.
    for (const auto& [flag, path] :
         {std::pair{"--telemetry", &o.telemetry}, std::pair{"--race-report", &o.raceReport}}) {
        std::string error;
        if (!path->empty() && !telemetry::TelemetryFile::CheckWritable(*path, error)) {
            std::fprintf(stderr, "leanline: %s: %s\n", flag, error.c_str());
            return 2;
        }
    }
    RaceTelemetry::SetOutputPath(o.telemetry);
    engine::Random::InitState(
        o.seed ? *o.seed
               : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The lap table's races are simulations: they keep their data in memory.
    if (o.idealLap || o.lapTable) return RunLapTable(o);
    // A race simulation's bikes, the "Player" one included, are ridden by the AI: its laps must not
    // become the player's track records, so it keeps its data in memory unless --data-dir names a
    // folder for it.
    if (!o.raceSim || !o.dataDir.empty()) OpenSavedData(o.dataDir);

    if (o.raceSim) {
        int code = RunRaceSimulation(o);
        engine::Preferences::Save();
        engine::Preferences::Close();
        return code;
    }

    bool headless = o.headless;
    if (!headless && !DisplayAvailable()) {
        engine::Log::Info("No display here: running headless");
        headless = true;
    }

    engine::Engine eng(engine::EngineOptions{.headless = headless});
    engine::StartupConfig config;
    config.headless = headless;
    config.width = o.width;
    config.height = o.height;
    config.fullscreen = o.fullscreen;
    config.vsync = !o.stats;
    config.preferGles = o.gles;
    engine::RunStartupHooks(eng, config);

    std::string scene = o.scene.empty() ? kEntryScene : o.scene;
    if (!eng.LoadSceneNow(scene)) {
        // The engine has already said which scene is missing, in one line.
        engine::Preferences::Close();
        return 2;
    }

    engine::InputScript script;
    if (!o.inputScript.empty()) {
        std::string error;
        if (!script.LoadFile(o.inputScript, error)) {
            std::fprintf(stderr, "leanline: %s\n", error.c_str());
            engine::Preferences::Close();
            return 2;
        }
    }
    // The script's times are game time since the start. The autopilot takes over in every way of
    // running, timed runs included.
    auto frame = [&] {
        script.PlayUntil(engine::Time::time());
        eng.RunFrame();
        if (o.autopilot) Autopilot(eng.scene());
    };
    if (o.frames >= 0) {
        for (int i = 0; i < o.frames && !engine::Application::quitRequested(); ++i) frame();
    } else if (o.seconds >= 0) {
        const double end = engine::Time::state().unscaledTime + o.seconds;
        while (engine::Time::state().unscaledTime + 1e-9 < end && !engine::Application::quitRequested())
            frame();
    } else {
        while (!engine::Application::quitRequested()) frame();
    }
    script.Stop();

    int code = 0;
    if (o.stats) code = PrintFrameStats(eng);
    if (!o.screenshot.empty() && !engine::SaveScreenshot(o.screenshot)) code = 1;
    engine::Preferences::Save();
    engine::Preferences::Close();
    return code;
}

}  // namespace app
