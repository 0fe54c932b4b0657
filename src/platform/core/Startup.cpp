/*
 * Collects startup hooks as registration objects are constructed, then runs them by ascending
 * order, and holds the one replaceable function that writes screenshots.
 */
#include "platform/core/Startup.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"

namespace engine {

namespace {
struct Entry {
    std::string name;
    int order;
    StartupHook hook;
};
// Created on first use, so registrations made during static initialisation find it ready.
std::vector<Entry>& Hooks() {
    static std::vector<Entry> hooks;
    return hooks;
}
}  // namespace

StartupRegistration::StartupRegistration(const char* name, int order, StartupHook hook) {
    Hooks().push_back({name, order, std::move(hook)});
}

void RunStartupHooks(Engine& engine, const StartupConfig& config) {
    // Sorts and walks a copy, so a hook that registers another does not disturb the loop; the
    // newcomer waits for a later call.
    auto hooks = Hooks();
    std::stable_sort(hooks.begin(), hooks.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (auto& h : hooks) h.hook(engine, config);
}

namespace {
ScreenshotWriter& Writer() {
    static ScreenshotWriter writer;
    return writer;
}
}  // namespace

void SetScreenshotWriter(ScreenshotWriter writer) {
    Writer() = std::move(writer);
}

// Returns false until SetScreenshotWriter has supplied a writer.
bool SaveScreenshot(const std::string& pngPath) {
    if (!Writer()) {
        Log::Error("No screenshot written to " + pngPath + ": nothing was rendered (headless run)");
        return false;
    }
    return Writer()(pngPath);
}

}  // namespace engine
