// The race menu: chooses the vehicle, the track, the race kind, opponents, laps, difficulty and the
// player's name; buys vehicles and tracks with the racing kit's currency (PlayerData); sets the
// master volume and the control choices; writes the race preference keys and loads the track's
// race scene. The screen's widgets call these operations and read the texts back through Refresh.
#pragma once

#include <string>
#include <vector>

#include "menu/VehicleCatalog.h"
#include "platform/core/Core.h"
#include "platform/widgets/Widgets.h"
#include "race/RaceManager.h"
#include "track/TrackCatalog.h"

namespace Vorn {

class MenuManager : public engine::Component {
    ENGINE_COMPONENT(MenuManager)
  public:
    static constexpr int kMaxOpponents = 99;
    static constexpr int kMaxLaps = 20;
    // The stored difficulty strings the race reads.
    static inline const std::vector<std::string> kDifficulties = {"Easy", "Medium", "Hard"};
    static inline const std::vector<std::string> kControlTypes = {"Touch", "Tilt"};

    // Choices (the stored ones at start, the race menu's defaults without them).
    int vehicleIndex = 0;
    int trackIndex = 0;
    RaceManager::RaceType raceType = RaceManager::RaceType::Circuit;
    int opponents = 5;        // 0..99
    int laps = 3;             // 1..20
    int difficultyIndex = 1;  // into kDifficulties
    std::string playerName;
    float masterVolume = 1;    // 0..1
    int controlTypeIndex = 0;  // into kControlTypes
    bool autoAcceleration = false;

    // The screen's readouts; any may be empty.
    struct Readouts {
        engine::Ref<engine::Text> currency, vehicleName, vehicleInfo, vehicleState, trackName, trackInfo,
            trackState, raceType, opponents, laps, difficulty, controlType, message;
        engine::Ref<engine::GameObject> vehicleBuy, trackBuy, loading;
        engine::Ref<engine::Button> raceButton;
        engine::Ref<engine::Toggle> autoAcceleration;
        engine::Ref<engine::Slider> masterVolume, opponentsSlider;
        engine::Ref<engine::InputField> playerName;
    } readouts;

    void Awake() override;
    void Start() override;
    void Reflect(engine::Reflector& r) override;

    const std::vector<menu::VehicleEntry>& vehicles() const { return vehicles_; }
    const std::vector<game::TrackEntry>& tracks() const { return tracks_; }
    const menu::VehicleEntry* vehicle() const;
    const game::TrackEntry* track() const;

    void NextVehicle(int step = 1);
    void NextTrack(int step = 1);
    void NextRaceType(int step = 1);
    void SetOpponents(int value);
    void SetLaps(int value);
    void NextDifficulty(int step = 1);
    void SetPlayerName(const std::string& name);
    void SetMasterVolume(float volume);
    void NextControlType(int step = 1);
    void SetAutoAcceleration(bool on);

    // Buys the chosen vehicle or track; false (with the reason shown) when it is already the
    // player's, or the balance is short of the price.
    bool BuyVehicle();
    bool BuyTrack();
    // Writes the race keys and loads the chosen track; false (with the reason shown) while the
    // chosen vehicle or track is locked.
    bool StartRace();
    // Rewrites every readout from the choices.
    void Refresh();
    void ShowMessage(const std::string& text, bool problem);

    // "12,500 Cr".
    static std::string FormatCurrency(int amount);

  private:
    bool Buy(const std::string& what, int price, const std::string& unlockKey);
    void ReadStoredChoices();

    std::vector<menu::VehicleEntry> vehicles_;
    std::vector<game::TrackEntry> tracks_;
};

}  // namespace Vorn
