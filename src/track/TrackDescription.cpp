#include "track/TrackDescription.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Paths.h"

namespace game {

namespace {
bool Finite(float v) {
    return std::isfinite(v);
}
}  // namespace

bool ParseTrackDescription(const std::string& text, TrackDescription& out, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    TrackDescription d;
    try {
        d.name = j.value("name", std::string("Track"));
        d.scene = j.value("scene", d.name);
        d.roadWidth = j.value("roadWidth", d.roadWidth);
        d.runOff = j.value("runOff", d.runOff);
        d.wallHeight = j.value("wallHeight", d.wallHeight);
        d.grip = j.value("grip", d.grip);
        d.seed = j.value("seed", d.seed);
        if (!j.contains("points") || !j["points"].is_array()) {
            error = "'points' must be an array of [x, z, height, width?]";
            return false;
        }
        for (const auto& p : j["points"]) {
            if (!p.is_array() || p.size() < 2 || p.size() > 4) {
                error = "each point is [x, z] or [x, z, height] or [x, z, height, width]";
                return false;
            }
            TrackControlPoint c;
            c.x = p[0].get<float>();
            c.z = p[1].get<float>();
            if (p.size() > 2) c.height = p[2].get<float>();
            if (p.size() > 3) c.width = p[3].get<float>();
            if (!Finite(c.x) || !Finite(c.z) || !Finite(c.height) || !Finite(c.width) || c.width < 0) {
                error = "point " + std::to_string(d.points.size()) + " has a bad number";
                return false;
            }
            d.points.push_back(c);
        }
    } catch (const nlohmann::json::exception& e) {
        error = std::string("wrong type: ") + e.what();
        return false;
    }
    if (d.points.size() < 4) {
        error = "a track needs at least 4 points";
        return false;
    }
    if (!(d.roadWidth >= 4 && d.roadWidth <= 40) || !(d.runOff >= 0 && d.runOff <= 50) ||
        !(d.grip > 0.2f && d.grip < 3)) {
        error = "roadWidth 4-40, runOff 0-50 and grip 0.2-3 are the sensible ranges";
        return false;
    }
    out = std::move(d);
    return true;
}

bool LoadTrackDescription(const std::string& file, TrackDescription& out, std::string& error) {
    std::string path = engine::Paths::Asset("tracks/" + file + ".json");
    bool ok = false;
    std::string text = engine::Paths::ReadFile(path, &ok);
    if (!ok) {
        error = path + ": cannot be read";
        return false;
    }
    if (!ParseTrackDescription(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace game
