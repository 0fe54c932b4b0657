/*
 * Overrides the race manager's scene settings with stored preferences, one key at a time. Each key
 * passes the same gates: it must exist, hold the expected type and, for most settings, carry a
 * usable value; otherwise the scene's setting stays and the next key is still tried. The results
 * go straight into the race manager's fields, so loading has to happen before spawning reads them.
 */
#include "race/DataLoader.h"

#include <cstdint>
#include <string_view>

#include "platform/assets/Resources.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/InputField.h"
#include "race/RaceManager.h"

ENGINE_REGISTER_COMPONENT(DataLoader)

namespace {

using engine::Preferences;

// The store hands back the default for a key of another type; asking with two different defaults
// tells a stored value from a key of the wrong type.
bool StoredAsInt(const std::string& key) {
    // A stored 0 answers 0 to both calls and a stored 1 answers 1 to both, so neither matches both
    // defaults. A key of another type answers 0, then 1. A missing key would do the same, which is
    // why callers test HasKey first.
    return !(Preferences::GetInt(key, 0) == 0 && Preferences::GetInt(key, 1) == 1);
}
bool StoredAsString(const std::string& key) {
    return !(Preferences::GetString(key, "a") == "a" && Preferences::GetString(key, "b") == "b");
}

void WrongType(const std::string& key, const char* expected) {
    engine::Log::Warning("Stored race preference \"" + key + "\" is not " + expected +
                         "; the scene's setting stays.");
}

}  // namespace

void DataLoader::LoadRacePreferences() {
    RaceManager* rm = RaceManager::instance.get();
    // Without a race manager there is nothing to fill in, and the store is not read at all.
    if (!rm) return;

    if (Preferences::HasKey("PlayerVehicle")) {
        if (!StoredAsString("PlayerVehicle")) {
            WrongType("PlayerVehicle", "a text");
        } else if (std::string vehicle = Preferences::GetString("PlayerVehicle");
                   vehicle.size() > engine::Resources::kMaxNameLength) {
            engine::Log::Warning("Stored race preference \"PlayerVehicle\" is longer than " +
                                 std::to_string(engine::Resources::kMaxNameLength) +
                                 " bytes; the scene's vehicle stays.");
        } else {
            engine::Log::Info("Loading Player Vehicle : " + vehicle);
            // A name the game has no vehicle for (an old or edited store) falls back to the scene's
            // vehicle, so the race still starts.
            if (engine::GameObject* car = engine::Resources::LoadTemplate(ResourceFolder + vehicle)) {
                rm->playerCar = car;
            } else {
                engine::Log::Warning("Stored race preference \"PlayerVehicle\" names no vehicle (\"" +
                                     vehicle + "\"); the scene's vehicle stays.");
            }
        }
    }

    if (Preferences::HasKey("PlayerName")) {
        if (!StoredAsString("PlayerName")) {
            // An empty name is skipped without a warning, so the scene's player name stays.
            WrongType("PlayerName", "a text");
        } else if (std::string name = Preferences::GetString("PlayerName"); !name.empty()) {
            std::string shown = name;
            // Length is counted in letters through InputField rather than with size(), which
            // counts bytes and would cut names with multi-byte letters too early.
            if (engine::InputField::Length(name) > kMaxPlayerNameLetters) {
                shown = engine::InputField::Truncate(name, kMaxPlayerNameLetters);
                engine::Log::Warning("Stored race preference \"PlayerName\" is cut to " +
                                     std::to_string(kMaxPlayerNameLetters) + " letters.");
            }
            engine::Log::Info("Loading Player Name : " + shown);
            rm->playerName = shown;
        }
    }

    if (Preferences::HasKey("Laps")) {
        if (!StoredAsInt("Laps")) {
            WrongType("Laps", "a whole number");
        } else {
            // Stored as chosen; spawning clamps it to 1..1000.
            int laps = Preferences::GetInt("Laps");
            engine::Log::Info("Loading Laps : " + std::to_string(laps));
            rm->totalLaps = laps;
        }
    }

    if (Preferences::HasKey("Opponents")) {
        if (!StoredAsInt("Opponents")) {
            WrongType("Opponents", "a whole number");
        } else {
            // Counted in 64 bits: the largest stored int plus the player must not wrap to a negative
            // count. Spawning clamps the racers to the spawn points and to 100 in any case.
            int64_t racers = int64_t{Preferences::GetInt("Opponents")} + 1;
            engine::Log::Info("Loading Racers : " + std::to_string(racers));
            // A stored 5 gives 6 racers. Only the upper end is capped here; zero or negative
            // counts pass through to the clamp at spawning.
            rm->totalRacers =
                racers > RaceManager::kMaxRacers ? RaceManager::kMaxRacers : static_cast<int>(racers);
        }
    }

    if (Preferences::HasKey("AiDifficulty")) {
        if (!StoredAsString("AiDifficulty")) {
            WrongType("AiDifficulty", "a text");
        } else {
            using D = AiDifficulty;
            std::string stored = Preferences::GetString("AiDifficulty");
            D difficulty = D::Custom;
            bool known = true;
            // These words are matched literally, not through the enum's name table: its middle
            // entry is spelled "Meduim", so a stored "Medium" would find no match there. Any other
            // text, "Custom" included, leaves the scene's difficulty in place without a message.
            if (stored == "Easy")
                difficulty = D::Easy;
            else if (stored == "Medium")
                difficulty = D::Meduim;
            else if (stored == "Hard")
                difficulty = D::Hard;
            else
                known = false;
            if (known) {
                engine::Log::Info(std::string("Loading AI Difficulty : ") + engine::EnumName(difficulty));
                rm->aiDifficulty = difficulty;
            }
        }
    }

    if (Preferences::HasKey("RaceType")) {
        if (!StoredAsString("RaceType")) {
            WrongType("RaceType", "a text");
        } else {
            std::string stored = Preferences::GetString("RaceType");
            if (stored.empty()) {
                engine::Log::Info("Race type was not loaded");
            } else {
                const auto& names = engine::EnumNamesOf<RaceManager::RaceType>::names;
                // The position in the name table becomes the enum value, so the names must stay in
                // enumerator order, starting at 0 without gaps. The match is exact, including
                // case, and an unknown name changes nothing.
                for (size_t i = 0; i < std::size(names); ++i) {
                    if (stored == names[i]) {
                        engine::Log::Info("Loading Race Type : " + stored);
                        rm->_raceType = static_cast<RaceManager::RaceType>(i);
                        break;
                    }
                }
            }
        }
    }
}
