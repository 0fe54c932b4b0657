/*
 * Holds the quality table, the chosen level and the per-pixel light count. The light count is kept
 * apart from the level so that it can be changed for a while without altering the table; choosing
 * a level sets it again.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace engine {

namespace {
const std::vector<QualityLevel>& Levels() {
    static const std::vector<QualityLevel> levels = {
        {"Low", false, 0, 0.0f, 0, 4},
        {"Medium", true, 1024, 60.0f, 1, 4},
        {"High", true, 2048, 100.0f, 2, 2},
    };
    return levels;
}
// Medium by default: a good look that software GL still draws at a usable rate.
int g_level = 1;
// Must match the light count of the level g_level starts at.
int g_pixelLights = 1;
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const auto& l : Levels()) v.push_back(l.name);
        return v;
    }();
    return n;
}

int QualitySettings::GetQualityLevel() {
    return g_level;
}

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    // With three levels, 7 becomes 2 and -3 becomes 0.
    g_level = std::clamp(index, 0, static_cast<int>(Levels().size()) - 1);
    g_pixelLights = Levels()[g_level].pixelLightCount;
}

const QualityLevel& QualitySettings::current() {
    return Levels()[g_level];
}
int QualitySettings::pixelLightCount() {
    return g_pixelLights;
}
void QualitySettings::SetPixelLightCount(int count) {
    g_pixelLights = std::max(0, count);
}

}  // namespace engine
