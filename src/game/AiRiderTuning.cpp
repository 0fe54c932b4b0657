/*
 * Reads float settings from JSON, grouped in named layers, and writes them onto an
 * OpponentControl. Parse checks the text against the two name tables and fills a map of layers;
 * Loaded holds the map it reads from the file, and Apply copies one layer from it to the rider.
 * The layer is picked from the rider's difficulty at that moment, so a later change of difficulty
 * brings no new values by itself.
 */
#include "game/AiRiderTuning.h"

#include <nlohmann/json.hpp>

#include <map>

#include "control/OpponentControl.h"

ENGINE_REGISTER_COMPONENT(game::AiRiderTuning)

namespace game {

namespace {

constexpr const char* kSettingsFile = "settings/airiders.json";

// The settings a layer may set.
struct Setting {
    const char* name;
    float OpponentControl::*field;
};
// Parse accepts these names alone and Apply writes through the same rows, so a new setting needs
// just a row here.
constexpr Setting kSettings[] = {
    {"cautionSpeed", &OpponentControl::cautionSpeed},
    {"cautionAngle", &OpponentControl::cautionAngle},
    {"cautionAmount", &OpponentControl::cautionAmount},
    {"steerSensitivity", &OpponentControl::steerSensitivity},
    {"maxWanderDistance", &OpponentControl::maxWanderDistance},
    {"overtakeStrength", &OpponentControl::overtakeStrength},
    {"avoidanceSensitivity", &OpponentControl::avoidanceSensitivity},
};
// These spellings must match both the file's keys and the literals ApplyAiRiderSettings passes to
// Apply.
const char* const kLayers[] = {"all", "Easy", "Meduim", "Hard"};

using Layer = std::map<std::string, float>;
using Layers = std::map<std::string, Layer>;

bool Parse(const std::string& text, const std::string& fileName, Layers& out, std::string& error) {
    out.clear();
    // With exceptions off, broken JSON comes back as a discarded value, which is no object, so the
    // check below catches it too.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = fileName + ": not a JSON object";
        return false;
    }
    for (auto& [layerName, layer] : j.items()) {
        bool known = false;
        for (const char* l : kLayers) known |= layerName == l;
        if (!known) {
            error = fileName + ": '" + layerName + "' is not a layer (all, Easy, Meduim, Hard)";
            return false;
        }
        if (!layer.is_object()) {
            error = fileName + ": " + layerName + " is not an object";
            return false;
        }
        for (auto& [name, value] : layer.items()) {
            bool setting = false;
            for (const Setting& s : kSettings) setting |= name == s.name;
            if (!setting) {
                error = fileName + ": " + layerName + "." + name + " is not an AI rider setting";
                return false;
            }
            if (!value.is_number()) {
                error = fileName + ": " + layerName + "." + name + " is not a number";
                return false;
            }
            // A layer with no settings gets no entry in `out`, and Apply treats it like one the
            // file leaves out.
            out[layerName][name] = value.get<float>();
        }
    }
    return true;
}

// Read once; a file that cannot be read or parsed is one error and no layers.
const Layers& Loaded() {
    // The initialiser runs on the first call alone, so later edits to the file show only after a
    // restart.
    static const Layers layers = [] {
        Layers l;
        const std::string path = engine::Paths::Asset(kSettingsFile);
        bool ok = false;
        std::string text = engine::Paths::ReadFile(path, &ok);
        std::string error;
        if (!ok)
            engine::Log::Error(path + ": cannot be read; AI riders keep their own settings");
        else if (!Parse(text, kSettingsFile, l, error))
            engine::Log::Error(error + "; AI riders keep their own settings");
        return l;
    }();
    return layers;
}

void Apply(const Layers& layers, const char* name, OpponentControl& ai) {
    auto it = layers.find(name);
    if (it == layers.end()) return;
    // A setting the layer omits leaves its field as it was: with steerSensitivity 0.5 in "all" and
    // 0.8 in "Hard", a Hard rider ends at 0.8, and an Easy one whose layer omits it at 0.5.
    for (const Setting& s : kSettings)
        if (auto v = it->second.find(s.name); v != it->second.end()) ai.*s.field = v->second;
}

}  // namespace

bool CheckAiRiderSettings(const std::string& text, const std::string& fileName, std::string& error) {
    Layers layers;
    return Parse(text, fileName, layers, error);
}

void ApplyAiRiderSettings(OpponentControl& ai) {
    const Layers& layers = Loaded();
    Apply(layers, "all", ai);
    switch (ai.difficulty) {
        case AiDifficulty::Easy:
            Apply(layers, "Easy", ai);
            break;
        case AiDifficulty::Meduim:
            Apply(layers, "Meduim", ai);
            break;
        case AiDifficulty::Hard:
            Apply(layers, "Hard", ai);
            break;
        case AiDifficulty::Custom:
            break;
    }
}

void AiRiderTuning::Start() {
    if (auto* ai = GetComponent<OpponentControl>()) ApplyAiRiderSettings(*ai);
}

}  // namespace game
