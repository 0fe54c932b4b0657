/*
 * Reads track files into menu entries and answers which ones the player may ride. List reads each
 * .json file through Read and ParseEntry, leaves out the failures and sorts the rest; NextUnlocked
 * walks that sorted list and asks IsUnlocked. Nothing is cached, so each List or NextUnlocked call
 * goes back to the files.
 */
#include "track/TrackCatalog.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/store/Preferences.h"

namespace game {

// `out` is written only once everything has passed, so a failed call leaves it as it was.
bool TrackCatalog::ParseEntry(const std::string& text, const std::string& scene, TrackEntry& out,
                              std::string& error) {
    // Exceptions are switched off here; bad text gives a discarded value instead.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    TrackEntry e;
    e.scene = scene;
    // A missing key takes the default, with the scene name standing in for the name, but a key of
    // the wrong type throws.
    try {
        e.name = j.value("name", scene);
        e.price = j.value("price", e.price);
        e.order = j.value("order", e.order);
        e.scenery = j.value("scenery", e.scenery);
        e.character = j.value("character", e.character);
    } catch (const nlohmann::json::exception& ex) {
        error = std::string("wrong type: ") + ex.what();
        return false;
    }
    if (e.price < 0) {
        error = "a track's price cannot be negative";
        return false;
    }
    if (e.scenery != "coast" && e.scenery != "harbour" && e.scenery != "country") {
        error = "scenery is \"coast\", \"harbour\" or \"country\"";
        return false;
    }
    out = std::move(e);
    return true;
}

bool TrackCatalog::Read(const std::string& scene, TrackEntry& out, std::string& error) {
    std::string path = engine::Paths::Asset("tracks/" + scene + ".json");
    bool ok = false;
    std::string text = engine::Paths::ReadFile(path, &ok);
    if (!ok) {
        error = path + ": cannot be read";
        return false;
    }
    if (!ParseEntry(text, scene, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<TrackEntry> TrackCatalog::List() {
    std::vector<TrackEntry> found;
    std::error_code ec;
    // With the error code a missing folder gives an empty list instead of an exception, and an
    // error midway ends the walk with what was found.
    std::filesystem::directory_iterator it(engine::Paths::Asset("tracks"), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto& path = it->path();
        if (path.extension() != ".json") continue;
        TrackEntry e;
        std::string error;
        // The file name is what loads the scene, whatever the file says its scene is called.
        if (!Read(path.stem().string(), e, error)) {
            engine::Log::Error(error);
            continue;
        }
        found.push_back(std::move(e));
    }
    // Equal orders fall back to the scene name, so the result does not depend on the order the
    // folder is read in.
    std::sort(found.begin(), found.end(), [](const TrackEntry& a, const TrackEntry& b) {
        return a.order != b.order ? a.order < b.order : a.scene < b.scene;
    });
    return found;
}

bool TrackCatalog::IsUnlocked(const TrackEntry& track) {
    // The key is the track's name, so renaming a priced track in its file loses the stored unlock.
    return track.price <= 0 || engine::Preferences::GetInt(UnlockKey(track)) == 1;
}

std::string TrackCatalog::NextUnlocked(const std::string& scene) {
    std::vector<TrackEntry> tracks = List();
    if (tracks.empty()) return {};
    auto at =
        std::find_if(tracks.begin(), tracks.end(), [&](const TrackEntry& t) { return t.scene == scene; });
    // An unknown scene counts as the last track, so the search begins at the first.
    size_t start = at == tracks.end() ? tracks.size() - 1 : static_cast<size_t>(at - tracks.begin());
    // Running up to the full size tries `scene` itself last: with 3 tracks and start 1 the order
    // is 2, 0, 1.
    for (size_t step = 1; step <= tracks.size(); ++step) {
        const TrackEntry& t = tracks[(start + step) % tracks.size()];
        if (IsUnlocked(t)) return t.scene;
    }
    return {};
}

}  // namespace game
