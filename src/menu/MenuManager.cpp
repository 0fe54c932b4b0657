/*
 * Holds the choices of the race and garage menus and carries them between the preference store,
 * the widgets in readouts and the next scene. Awake loads the catalogues and then the stored
 * choices, which are looked up in them; Start copies the values into the widgets. After that the
 * setters change one value, and those with a text readout call Refresh, which redraws everything
 * from the fields. Purchases, volume and control settings are stored at once, while the race
 * choices are stored only when StartRace succeeds.
 */
#include "menu/MenuManager.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/core/TextFormat.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/InputField.h"
#include "race/DataLoader.h"
#include "race/PlayerData.h"

ENGINE_REGISTER_COMPONENT(Vorn::MenuManager)

namespace Vorn {

using engine::Preferences;

namespace {

// Has to equal the number of RaceType values, which must run from 0 without gaps: it bounds both
// the cast in NextRaceType and the index into the enum's names.
constexpr int kRaceTypeCount = 7;
const engine::Color kProblemColor{0.95f, 0.45f, 0.35f, 1};
const engine::Color kOkColor{0.55f, 0.90f, 0.55f, 1};

// Adding count before the second remainder handles negative values, since C++ gives -1 % 7 = -1:
// Wrap(-1, 7) is (-1 + 7) % 7 = 6, and Wrap(7, 7) is 0. A count of zero gives 0, so an empty list
// does not divide by zero.
int Wrap(int value, int count) {
    return count <= 0 ? 0 : ((value % count) + count) % count;
}

// Does nothing for a label that is not set, so a screen can leave out the readouts it has no room
// for.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

template <class List, class Pred>
int IndexOf(const List& list, Pred pred) {
    // No match gives 0, not -1, so a stored name that has left the list falls back to the first
    // entry.
    auto it = std::find_if(list.begin(), list.end(), pred);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

// There is no default case, so a compiler that checks switches can point out a new race type
// without a title.
const char* RaceTypeTitle(RaceManager::RaceType t) {
    switch (t) {
        case RaceManager::RaceType::Circuit:
            return "Circuit";
        case RaceManager::RaceType::LapKnockout:
            return "Lap Knockout";
        case RaceManager::RaceType::TimeTrial:
            return "Time Trial";
        case RaceManager::RaceType::SpeedTrap:
            return "Speed Trap";
        case RaceManager::RaceType::Checkpoints:
            return "Checkpoints";
        case RaceManager::RaceType::Elimination:
            return "Elimination";
        case RaceManager::RaceType::Drift:
            return "Drift";
    }
    return "";
}

}  // namespace

std::string MenuManager::FormatCurrency(int amount) {
    return engine::TextFormat::N0(amount) + " Cr";
}

void MenuManager::Awake() {
    PlayerData::LoadCurrency();
    // Both lists must be filled before ReadStoredChoices, which searches them by name and wraps
    // the indices to their sizes.
    vehicles_ = menu::VehicleCatalog::List();
    tracks_ = game::TrackCatalog::List();
    ReadStoredChoices();
}

void MenuManager::ReadStoredChoices() {
    // With no stored key the index set up in the scene stays; the same goes for the other choices
    // guarded by HasKey.
    if (Preferences::HasKey("PlayerVehicle")) {
        std::string v = Preferences::GetString("PlayerVehicle");
        vehicleIndex = IndexOf(vehicles_, [&](const menu::VehicleEntry& e) { return e.name == v; });
    }
    if (Preferences::HasKey("RaceTrack")) {
        // Tracks are stored by scene and vehicles by name; StartRace writes the same fields, so
        // the two places must change together.
        std::string t = Preferences::GetString("RaceTrack");
        trackIndex = IndexOf(tracks_, [&](const game::TrackEntry& e) { return e.scene == t; });
    }
    if (Preferences::HasKey("RaceType")) {
        const auto& names = engine::EnumNamesOf<RaceManager::RaceType>::names;
        std::string t = Preferences::GetString("RaceType");
        // An unknown stored name matches nothing and leaves raceType as it was.
        for (int i = 0; i < kRaceTypeCount; ++i)
            if (t == names[static_cast<size_t>(i)]) raceType = static_cast<RaceManager::RaceType>(i);
    }
    if (Preferences::HasKey("Opponents"))
        opponents = std::clamp(Preferences::GetInt("Opponents"), 0, kMaxOpponents);
    // At least one lap: a stored 0 becomes 1, whereas 0 opponents is allowed.
    if (Preferences::HasKey("Laps")) laps = std::clamp(Preferences::GetInt("Laps"), 1, kMaxLaps);
    if (Preferences::HasKey("AiDifficulty")) {
        std::string d = Preferences::GetString("AiDifficulty");
        difficultyIndex = IndexOf(kDifficulties, [&](const std::string& s) { return s == d; });
    }
    // From here to autoAcceleration there is no HasKey test, so these four fields always take the
    // stored value or the store's default, whatever the scene set.
    playerName =
        engine::InputField::Truncate(Preferences::GetString("PlayerName"), DataLoader::kMaxPlayerNameLetters);
    masterVolume = std::clamp(Preferences::GetFloat("MasterVolume", 1.0f), 0.0f, 1.0f);
    std::string control = Preferences::GetString("MobileControlType", "Touch");
    controlTypeIndex = IndexOf(kControlTypes, [&](const std::string& s) { return s == control; });
    autoAcceleration = Preferences::GetString("AutoAcceleration") == "True";
    // Also catches an index from the scene set-up that is beyond the list; an empty list leaves 0,
    // which vehicle() and track() answer with null.
    vehicleIndex = Wrap(vehicleIndex, static_cast<int>(vehicles_.size()));
    trackIndex = Wrap(trackIndex, static_cast<int>(tracks_.size()));
}

void MenuManager::Start() {
    // The widgets are set without notifying, so showing the loaded values does not run the
    // listeners as if the player had changed them.
    if (engine::Slider* s = readouts.masterVolume.get()) s->SetValueWithoutNotify(masterVolume);
    if (engine::Slider* s = readouts.opponentsSlider.get())
        s->SetValueWithoutNotify(static_cast<float>(opponents));
    if (engine::Toggle* t = readouts.autoAcceleration.get()) t->SetIsOnWithoutNotify(autoAcceleration);
    if (engine::InputField* f = readouts.playerName.get()) f->SetTextWithoutNotify(playerName);
    Refresh();
}

const menu::VehicleEntry* MenuManager::vehicle() const {
    // Null when the catalogue is empty, so callers must test it. The pointer refers into vehicles_
    // and holds only while that list is unchanged.
    return vehicles_.empty() ? nullptr : &vehicles_[static_cast<size_t>(vehicleIndex)];
}

const game::TrackEntry* MenuManager::track() const {
    return tracks_.empty() ? nullptr : &tracks_[static_cast<size_t>(trackIndex)];
}

void MenuManager::NextVehicle(int step) {
    // step may be negative: from the first of five vehicles, -1 leads to index 4.
    vehicleIndex = Wrap(vehicleIndex + step, static_cast<int>(vehicles_.size()));
    // The message may concern the vehicle just left, such as a failed purchase, so it is cleared.
    ShowMessage("", false);
    Refresh();
}

void MenuManager::NextTrack(int step) {
    trackIndex = Wrap(trackIndex + step, static_cast<int>(tracks_.size()));
    ShowMessage("", false);
    Refresh();
}

void MenuManager::NextRaceType(int step) {
    raceType = static_cast<RaceManager::RaceType>(Wrap(static_cast<int>(raceType) + step, kRaceTypeCount));
    Refresh();
}

void MenuManager::SetOpponents(int value) {
    // Clamped before Refresh, so the label shows the value really in use and not the one asked
    // for.
    opponents = std::clamp(value, 0, kMaxOpponents);
    Refresh();
}

void MenuManager::SetLaps(int value) {
    laps = std::clamp(value, 1, kMaxLaps);
    Refresh();
}

void MenuManager::NextDifficulty(int step) {
    difficultyIndex = Wrap(difficultyIndex + step, static_cast<int>(kDifficulties.size()));
    Refresh();
}

void MenuManager::SetPlayerName(const std::string& name) {
    // Kept in the field only; the name reaches the store in StartRace.
    playerName = engine::InputField::Truncate(name, DataLoader::kMaxPlayerNameLetters);
}

void MenuManager::SetMasterVolume(float volume) {
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
    // Stored even while sound is off, so the choice is not lost.
    Preferences::SetFloat("MasterVolume", masterVolume);
    // "ses" (sound off in the main menu) still wins: the volume is heard once sound is on again.
    if (Preferences::GetInt("ses") == 0) engine::AudioListener::SetVolume(masterVolume);
}

void MenuManager::NextControlType(int step) {
    controlTypeIndex = Wrap(controlTypeIndex + step, static_cast<int>(kControlTypes.size()));
    // Stored as text, not as an index, so a changed order of kControlTypes does not alter a saved
    // choice.
    Preferences::SetString("MobileControlType", kControlTypes[static_cast<size_t>(controlTypeIndex)]);
    Refresh();
}

void MenuManager::SetAutoAcceleration(bool on) {
    autoAcceleration = on;
    Preferences::SetString("AutoAcceleration", on ? "True" : "False");
}

bool MenuManager::Buy(const std::string& what, int price, const std::string& unlockKey) {
    // Another screen may have spent or earned since this one started: decide on the stored balance.
    PlayerData::LoadCurrency();
    // A balance equal to the price is enough: with 500 held and a price of 500 the test is false
    // and the purchase goes on. On refusal the balance and the store are left alone, but Refresh
    // still shows the freshly loaded amount.
    if (PlayerData::currency < price) {
        ShowMessage("Not enough currency for " + what + ": " + FormatCurrency(price) + " needed", true);
        Refresh();
        return false;
    }
    // Payment and unlock are followed by one Save, so both are in the store before success is
    // reported.
    PlayerData::DeductCurrency(price);
    PlayerData::Unlock(unlockKey);
    Preferences::Save();
    ShowMessage("Bought " + what, false);
    Refresh();
    return true;
}

bool MenuManager::BuyVehicle() {
    const menu::VehicleEntry* v = vehicle();
    // False also when there is nothing to buy or it is already owned, so a second press does not
    // charge again.
    if (!v || menu::VehicleCatalog::IsUnlocked(*v)) return false;
    return Buy(v->name, v->price, menu::VehicleCatalog::UnlockKey(*v));
}

bool MenuManager::BuyTrack() {
    const game::TrackEntry* t = track();
    if (!t || game::TrackCatalog::IsUnlocked(*t)) return false;
    return Buy(t->name, t->price, game::TrackCatalog::UnlockKey(*t));
}

bool MenuManager::StartRace() {
    const menu::VehicleEntry* v = vehicle();
    const game::TrackEntry* t = track();
    // All refusals come before the first write, so a failed start changes neither the stored
    // choices nor the scene.
    if (!v || !t) {
        ShowMessage("Nothing to race with", true);
        return false;
    }
    if (!menu::VehicleCatalog::IsUnlocked(*v)) {
        ShowMessage(v->name + " is locked: buy it first", true);
        return false;
    }
    if (!game::TrackCatalog::IsUnlocked(*t)) {
        ShowMessage(t->name + " is locked: buy it first", true);
        return false;
    }
    // Reads the field directly, so a name still being typed counts even if SetPlayerName has not
    // been called for it.
    if (engine::InputField* f = readouts.playerName.get()) playerName = f->text();
    Preferences::SetString("PlayerVehicle", v->name);
    Preferences::SetString("PlayerName", playerName);
    Preferences::SetInt("Laps", laps);
    Preferences::SetInt("Opponents", opponents);
    Preferences::SetString("AiDifficulty", kDifficulties[static_cast<size_t>(difficultyIndex)]);
    Preferences::SetString("RaceType", engine::EnumName(raceType));
    // Which track the menu had chosen, so it opens on it next time.
    Preferences::SetString("RaceTrack", t->scene);
    Preferences::SetFloat("MasterVolume", masterVolume);
    Preferences::SetString("MobileControlType", kControlTypes[static_cast<size_t>(controlTypeIndex)]);
    Preferences::SetString("AutoAcceleration", autoAcceleration ? "True" : "False");
    // Everything must be stored before LoadScene, because the store is what carries these choices
    // out of this scene.
    Preferences::Save();
    if (engine::GameObject* panel = readouts.loading.get()) panel->SetActive(true);
    engine::SceneManager::LoadScene(t->scene);
    return true;
}

void MenuManager::ShowMessage(const std::string& text, bool problem) {
    if (engine::Text* t = readouts.message.get()) {
        // Without a message label the text is simply dropped; an empty text is how the Next
        // methods clear it.
        t->text = text;
        t->color = problem ? kProblemColor : kOkColor;
    }
}

void MenuManager::Refresh() {
    SetText(readouts.currency, FormatCurrency(PlayerData::currency));
    // Both start as true, so an empty catalogue shows no buy button and leaves the race button
    // enabled; StartRace then answers with "Nothing to race with".
    bool vehicleOpen = true, trackOpen = true;
    if (const menu::VehicleEntry* v = vehicle()) {
        vehicleOpen = menu::VehicleCatalog::IsUnlocked(*v);
        SetText(readouts.vehicleName, v->name);
        // The cast cuts the fraction off: 187.9 is shown as 187.
        SetText(readouts.vehicleInfo, std::string(v->car ? "Car" : "Bike") + ", top speed " +
                                          std::to_string(static_cast<int>(v->topSpeed)) + " mph");
        SetText(readouts.vehicleState, vehicleOpen ? "Owned" : "Locked - " + FormatCurrency(v->price));
        if (engine::Text* t = readouts.vehicleState.get()) t->color = vehicleOpen ? kOkColor : kProblemColor;
    }
    if (const game::TrackEntry* t = track()) {
        trackOpen = game::TrackCatalog::IsUnlocked(*t);
        SetText(readouts.trackName, t->name);
        SetText(readouts.trackInfo, t->character);
        SetText(readouts.trackState, trackOpen ? "Open" : "Locked - " + FormatCurrency(t->price));
        if (engine::Text* label = readouts.trackState.get())
            label->color = trackOpen ? kOkColor : kProblemColor;
    }
    if (engine::GameObject* b = readouts.vehicleBuy.get()) b->SetActive(!vehicleOpen);
    if (engine::GameObject* b = readouts.trackBuy.get()) b->SetActive(!trackOpen);
    // The race button needs both the vehicle and the track unlocked; StartRace tests the same
    // again for itself.
    if (engine::Button* b = readouts.raceButton.get()) b->interactable = vehicleOpen && trackOpen;
    SetText(readouts.raceType, RaceTypeTitle(raceType));
    SetText(readouts.opponents, std::to_string(opponents));
    SetText(readouts.laps, std::to_string(laps));
    // Used as a direct index without a check, so any code that sets difficultyIndex must keep it
    // inside kDifficulties; the same holds for controlTypeIndex below.
    SetText(readouts.difficulty, kDifficulties[static_cast<size_t>(difficultyIndex)]);
    SetText(readouts.controlType, kControlTypes[static_cast<size_t>(controlTypeIndex)]);
}

void MenuManager::Reflect(engine::Reflector& r) {
    // raceType is not among these fields: it comes from the stored "RaceType" or keeps its initial
    // value.
    engine::Field(r, "vehicleIndex", vehicleIndex);
    engine::Field(r, "trackIndex", trackIndex);
    engine::Field(r, "opponents", opponents);
    engine::Field(r, "laps", laps);
    engine::Field(r, "difficultyIndex", difficultyIndex);
    engine::Field(r, "playerName", playerName);
    engine::Field(r, "masterVolume", masterVolume);
    engine::Field(r, "controlTypeIndex", controlTypeIndex);
    engine::Field(r, "autoAcceleration", autoAcceleration);
}

}  // namespace Vorn
