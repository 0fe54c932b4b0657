// Every shipped track, read from assets/tracks: the order the race menu lists them in, their names,
// prices and scenery, and whether the player has them. A track is the player's when it costs
// nothing or its unlock key holds 1 (bought in the race menu or won as a race reward). The menu's
// fields sit beside the track's shape in the same file ("order", "price", "scenery") and are read
// here, apart from the shape.
#pragma once

#include <string>
#include <vector>

namespace game {

struct TrackEntry {
    std::string scene;              // the race scene's name (and the track file's)
    std::string name;               // shown to the player
    int price = 0;                  // race-menu currency; 0 is open from the start
    int order = 100;                // lower is listed first
    std::string scenery = "coast";  // what stands around it: "coast", "harbour" or "country"
    std::string character;          // one line for the race menu
};

class TrackCatalog {
  public:
    // In menu order; files that do not parse are logged and left out.
    static std::vector<TrackEntry> List();
    // The entry of one track file; false (with the reason) when it cannot be read.
    static bool Read(const std::string& scene, TrackEntry& out, std::string& error);
    static bool ParseEntry(const std::string& json, const std::string& scene, TrackEntry& out,
                           std::string& error);
    // The preference key that marks a track as the player's: its name, so a race reward that
    // unlocks it reads "You Unlocked : <name>".
    static std::string UnlockKey(const TrackEntry& track) { return track.name; }
    static bool IsUnlocked(const TrackEntry& track);
    // The first track after `scene` in menu order that the player has, wrapping round; `scene`
    // itself when it is the only one, empty when no track is open.
    static std::string NextUnlocked(const std::string& scene);
};

}  // namespace game
