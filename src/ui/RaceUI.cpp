/*
 * Fills the race HUD's label and image records from the race, ranking, vehicle, drift and replay
 * objects. Start pulls the widgets' own values into the records, clears the texts and picks the
 * panels. Update first looks for the object tagged Player and, from the frame after it is found,
 * rewrites the readouts by race type and the tables by race state; LateUpdate then pushes the
 * records out to the widgets. Panels follow state events rather than being polled each frame.
 * Messages and fades are coroutines that change the same records, so their results travel the same
 * way.
 */
#include "ui/RaceUI.h"

#include <cmath>

#include "drift/DriftPointController.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFormat.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Preferences.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "race/RaceManager.h"
#include "replay/ReplayManager.h"
#include "vehicle/VehicleController.h"

ENGINE_REGISTER_COMPONENT(RaceUI)

namespace {

// An unset panel is skipped, and SetActive is called only when the panel's own flag differs, so
// asking again for the same state does nothing.
void ShowPanel(const engine::Ref<engine::GameObject>& panel, bool show) {
    if (panel && panel->activeSelf() != show) panel->SetActive(show);
}

void ShowImage(UiImage& image, bool show) {
    image.enabled = show;
}

// Gives null when the racer object is gone or carries no statistics; the tables below stop at the
// first such entry.
Vorn::Statistics* StatsOf(const RankManager::Ranker& entry) {
    engine::GameObject* go = entry.racer.get();
    return go ? go->GetComponent<Vorn::Statistics>() : nullptr;
}

// Runs `label` and `image` over every record the HUD lists in its Reflect.
template <class L, class I>
void ForEachRecord(RaceUI& ui, L&& label, I&& image) {
    // The visitor keeps references to the two callables, which is enough because both it and they
    // are used only until this call returns.
    struct Visitor final : UiRecordVisitor {
        L& onLabel;
        I& onImage;
        Visitor(L& l, I& i) : onLabel(l), onImage(i) {}
        void Label(UiLabel& l) override { onLabel(l); }
        void Image(UiImage& i) override { onImage(i); }
    } visitor(label, image);
    // The component's own Reflect does the walking, with the visitor standing in as the reflector,
    // so there is no second list of records to maintain.
    ui.Reflect(visitor);
}

// Writes the mesh only when the text differs, so a steady speed or gear leaves it untouched; an
// object without a TextMesh is ignored.
void SetText3D(const engine::Ref<engine::GameObject>& go, const std::string& text) {
    if (!go) return;
    if (auto* mesh = go->GetComponent<engine::TextMesh>())
        if (mesh->text != text) mesh->text = text;
}

}  // namespace

// A label or image has to be listed here to be pulled at start and applied each frame; a new one
// left out would be written by the code but never seen.
void RaceUI::RacingUI::Reflect(engine::Reflector& r) {
    engine::Field(r, "rank", rank);
    engine::Field(r, "lap", lap);
    engine::Field(r, "currentLapTime", currentLapTime);
    engine::Field(r, "previousLapTime", previousLapTime);
    engine::Field(r, "bestLapTime", bestLapTime);
    engine::Field(r, "totalTime", totalTime);
    engine::Field(r, "countdown", countdown);
    engine::Field(r, "raceInfo", raceInfo);
    engine::Field(r, "finishedText", finishedText);
    engine::Field(r, "inRaceStandings", inRaceStandings);
    engine::Field(r, "playerColor", playerColor);
    engine::Field(r, "normalColor", normalColor);
    engine::Field(r, "wrongwayText", wrongwayText);
    engine::Field(r, "wrongwayImage", wrongwayImage);
}

void RaceUI::DriftingUI::Reflect(engine::Reflector& r) {
    engine::Field(r, "driftPanel", driftPanel);
    engine::Field(r, "totalDriftPoints", totalDriftPoints);
    engine::Field(r, "currentDriftPoints", currentDriftPoints);
    engine::Field(r, "driftMultiplier", driftMultiplier);
    engine::Field(r, "driftStatus", driftStatus);
    engine::Field(r, "goldPoints", goldPoints);
    engine::Field(r, "silverPoints", silverPoints);
    engine::Field(r, "bronzePoints", bronzePoints);
}

void RaceUI::DriftResults::Reflect(engine::Reflector& r) {
    engine::Field(r, "totalPoints", totalPoints);
    engine::Field(r, "driftRaceTime", driftRaceTime);
    engine::Field(r, "bestDrift", bestDrift);
    engine::Field(r, "longestDrift", longestDrift);
    engine::Field(r, "gold", gold);
    engine::Field(r, "silver", silver);
    engine::Field(r, "bronze", bronze);
}

void RaceUI::VehicleUI::Reflect(engine::Reflector& r) {
    engine::Field(r, "currentSpeed", currentSpeed);
    engine::Field(r, "currentGear", currentGear);
    engine::Field(r, "nitroBar", nitroBar);
    engine::Field(r, "nitroGauge", nitroGauge);
    engine::Field(r, "speedText3D", speedText3D);
    engine::Field(r, "gearText3D", gearText3D);
    engine::Field(r, "needle", needle);
    engine::Field(r, "minNeedleAngle", minNeedleAngle);
    engine::Field(r, "maxNeedleAngle", maxNeedleAngle);
    engine::Field(r, "rotationMultiplier", rotationMultiplier);
    engine::Field(r, "needleRotation", needleRotation);
}

void RaceUI::Rewards::Reflect(engine::Reflector& r) {
    engine::Field(r, "rewardCurrency", rewardCurrency);
    engine::Field(r, "rewardVehicle", rewardVehicle);
    engine::Field(r, "rewardTrack", rewardTrack);
}

void RaceUI::Awake() {
    instance = this;
    raceEvents_.Join(*scene(), this);
}

// Clears `instance` only if it still names this HUD, since another one may have woken and taken
// the place before this one is destroyed.
void RaceUI::OnDestroy() {
    raceEvents_.Leave(this);
    if (instance.get() == this) instance = nullptr;
}

void RaceUI::OnRaceEvent(const RaceEvent& event) {
    switch (event.kind) {
        case RaceEvent::Kind::StateChange:
            UpdateUIPanels();
            break;
        case RaceEvent::Kind::Countdown:
            // A count of 3 shows "3", zero shows "GO!", and a negative number blanks the text.
            SetCountDownText(event.number > 0    ? std::to_string(event.number)
                             : event.number == 0 ? "GO!"
                                                 : "");
            break;
        case RaceEvent::Kind::Reward:
            // Each reward arrives as its own event and fills one argument; the empty ones leave
            // the other two reward texts standing, so several rewards add up on the screen.
            if (event.number == RaceEvent::kCurrencyReward) SetRewardText(event.detail, "", "");
            if (event.number == RaceEvent::kVehicleReward) SetRewardText("", event.detail, "");
            if (event.number == RaceEvent::kTrackReward) SetRewardText("", "", event.detail);
            break;
        default:
            break;
    }
}

void RaceUI::PullFromWidgets() {
    ForEachRecord(
        *this, [](UiLabel& l) { PullLabel(l); }, [](UiImage& i) { PullImage(i); });
}

// The order matters: the pull must come before anything that reads or clears the records, and
// ClearUI must come before the standings rows are turned on again, because it hides them all.
void RaceUI::Start() {
    raceEvents_.Join(*scene(), this);  // a race manager made after this HUD woke
    // The layout's own colours and the fade image's design-time alpha are the starting values.
    PullFromWidgets();
    // ScreenFadeOut does nothing when the alpha is already above zero, so the value just pulled
    // from the widget decides whether this opening fade runs.
    if (fadeOnStart && screenFade.assigned()) StartCoroutine(ScreenFadeOut(fadeSpeed), "ScreenFadeOut");
    ClearUI();
    // The race manager may have counted its racers before this start-up hid every row.
    RefreshInRaceStandings();
    ConfigureUiBasedOnRaceType();
    UpdateUIPanels();
    // Pushes the cleared texts out now rather than leaving the layout's placeholder texts on the
    // widgets until the first LateUpdate.
    ApplyToWidgets();
    KeepRoomForRaceInfo();
}

// The race's first messages ("Final Lap!", a record, a knockout and the player's fail texts) come
// in the middle of the race.
// Two message routines made and dropped now leave their frames in the routine frame pool, and the
// texts get room: showing a message then, or queueing a few behind it, allocates nothing.
void RaceUI::KeepRoomForRaceInfo() {
    // Two frames are held at once because two routines can overlap: one shows a message while
    // another queues its text, or an ending one starts the next through CheckRaceInfoList.
    engine::Routine first = RaceInfo(0, {}), second = RaceInfo(0, {});
    constexpr size_t kTextRoom = 64, kWaitingRoom = 4;
    nextRaceInfo_.reserve(kTextRoom);
    racingUI.raceInfo.text.reserve(kTextRoom);
    failTitle.text.reserve(kTextRoom);
    failReason.text.reserve(kTextRoom);
    raceInfos.reserve(kWaitingRoom);
    spareInfos_.reserve(kWaitingRoom);
    // Waiting and spare strings together make up four. With one message already in the list, three
    // spares are added; afterwards strings move between the two lists and keep their capacity.
    while (raceInfos.size() + spareInfos_.size() < kWaitingRoom)
        spareInfos_.emplace_back().reserve(kTextRoom);
}

void RaceUI::Update() {
    if (player) {
        UpdateUI();
        VehicleGUI();
        return;
    }
    // The search repeats every frame until a tagged object with statistics turns up. Until then no
    // readout or table is refreshed, whatever the race state.
    engine::GameObject* found = scene()->FindWithTag("Player");
    if (!found) return;
    if (auto* stats = found->GetComponent<Vorn::Statistics>()) {
        player = stats;
        // The drift controller is taken only at this moment, together with the player; without one
        // the drift readouts and drift results stay as they are.
        if (auto* drift = found->GetComponent<DriftPointController>()) driftpointcontroller = drift;
    }
}

void RaceUI::LateUpdate() {
    ApplyToWidgets();
}

void RaceUI::ApplyToWidgets() {
    ForEachRecord(
        *this, [](const UiLabel& l) { ApplyLabel(l); }, [](const UiImage& i) { ApplyImage(i); });
}

void RaceUI::ClearUI() {
    for (RacerInfoUI& row : startingGrid) {
        row.position.text.clear();
        row.name.text.clear();
        row.vehicleName.text.clear();
    }
    for (size_t i = 0; i < racingUI.inRaceStandings.size(); ++i) {
        RacerInfoUI& row = racingUI.inRaceStandings[i];
        // The row number is written once, here. ShowInRaceStandings later fills in only the name
        // and the colours, so dropping this line would leave the position column without its
        // numbers.
        row.position.text = std::to_string(i + 1);
        if (engine::GameObject* c = RowContainer(row)) c->SetActive(false);
    }
    for (RacerInfoUI& row : raceResults) {
        row.position.text.clear();
        row.name.text.clear();
        row.totalTime.text.clear();
        row.vehicleName.text.clear();
        row.bestLapTime.text.clear();
    }
    racingUI.raceInfo.text.clear();
    racingUI.countdown.text.clear();
    racingUI.finishedText.text.clear();
    rewardTexts.rewardCurrency.text.clear();
    rewardTexts.rewardVehicle.text.clear();
    rewardTexts.rewardTrack.text.clear();
}

// Runs once, from Start, so the race type and the medal thresholds must be set on the race manager
// by then. Without a race manager the panels keep the state the scene gave them.
void RaceUI::ConfigureUiBasedOnRaceType() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    bool drift = rm->_raceType == RaceManager::RaceType::Drift;
    ShowPanel(driftUI.driftPanel, drift);
    ShowPanel(raceResultsPanel, !drift);
    ShowPanel(driftResultsPanel, drift);
    if (drift) {
        driftUI.goldPoints.text = engine::TextFormat::N0(rm->goldDriftPoints);
        driftUI.silverPoints.text = engine::TextFormat::N0(rm->silverDriftPoints);
        driftUI.bronzePoints.text = engine::TextFormat::N0(rm->bronzeDriftPoints);
    }
}

// Each panel belongs to one state, so entering a state also hides the panel of the one left.
// Called from Start and on each StateChange event; a state changed without that event would not
// show.
void RaceUI::UpdateUIPanels() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    using S = RaceManager::RaceState;
    S s = rm->_raceState;
    ShowPanel(startingGridPanel, s == S::StartingGrid);
    ShowPanel(racePanel, s == S::Racing);
    ShowPanel(pausePanel, s == S::Paused);
    ShowPanel(failRacePanel, s == S::KnockedOut);
    ShowPanel(raceCompletePanel, s == S::Complete);
    ShowPanel(replayPanel, s == S::Replay);
}

void RaceUI::UpdateUI() {
    RaceManager* rm = RaceManager::instance.get();
    if (!rm) return;
    using T = RaceManager::RaceType;
    // The race type chooses the readouts in every state, even while paused; the second switch then
    // adds the table or gauge that belongs to the state.
    switch (rm->_raceType) {
        case T::TimeTrial:
            TimeTrialUI();
            break;
        case T::Checkpoints:
            CheckpointRaceUI();
            break;
        case T::Elimination:
            EliminationRaceUI();
            break;
        case T::Drift:
            DriftRaceUI();
            break;
        case T::Circuit:
        case T::LapKnockout:
        case T::SpeedTrap:
            DefaultUI();
            break;
    }
    using S = RaceManager::RaceState;
    // The tables are rebuilt every frame while their state lasts, so a rank or finish that changes
    // meanwhile appears without any event.
    switch (rm->_raceState) {
        case S::StartingGrid:
            ShowStartingGrid();
            break;
        case S::Racing:
            ShowInRaceStandings();
            WrongwayUI();
            break;
        case S::Complete:
            if (rm->_raceType == T::Drift)
                ShowDriftResults();
            else
                ShowRaceResults();
            break;
        case S::Replay:
            ShowReplayUI();
            break;
        case S::Paused:
        case S::KnockedOut:
            break;
    }
}

namespace {

// Second of six gives "Pos 2/6". The total is the current racer count, not the starting one, and
// reads 0 when there is no rank manager.
std::string PositionText(const Vorn::Statistics& p) {
    RankManager* rk = RankManager::instance.get();
    return "Pos " + std::to_string(p.rank) + "/" + std::to_string(rk ? rk->currentRacers : 0);
}

std::string LapText(const Vorn::Statistics& p, const RaceManager& rm) {
    return "Lap " + std::to_string(p.lap) + "/" + std::to_string(rm.totalLaps);
}

}  // namespace

// Writes all six common readouts. The time trial, elimination and drift variants call it first and
// then overwrite what differs, so their own lines must stay after the call.
void RaceUI::DefaultUI() {
    Vorn::Statistics* p = player.get();
    RaceManager* rm = RaceManager::instance.get();
    if (!p || !rm) return;
    racingUI.rank.text = PositionText(*p);
    racingUI.lap.text = LapText(*p, *rm);
    racingUI.currentLapTime.text = "Current " + p->currentLapTime;
    racingUI.totalTime.text = "Total " + p->totalRaceTime;
    racingUI.previousLapTime.text = GetPrevLapTime();
    racingUI.bestLapTime.text = GetBestLapTime();
}

void RaceUI::TimeTrialUI() {
    DefaultUI();
    if (Vorn::Statistics* p = player.get()) racingUI.lap.text = "Lap " + std::to_string(p->lap);
}

// Sets all six readouts itself instead of building on DefaultUI: the total and previous lap times
// are blanked, since this type does not show them.
void RaceUI::CheckpointRaceUI() {
    Vorn::Statistics* p = player.get();
    RaceManager* rm = RaceManager::instance.get();
    if (!p || !rm) return;
    racingUI.rank.text = PositionText(*p);
    // The total is checkpoints per lap times laps: with 5 checkpoints, 3 laps and a checkpoint
    // count of 7 this reads "CP 7/15".
    racingUI.lap.text = "CP " + std::to_string(p->checkpoint) + "/" +
                        std::to_string(static_cast<int>(p->checkpoints.size()) * rm->totalLaps);
    racingUI.currentLapTime.text = "Time : " + p->currentLapTime;
    racingUI.totalTime.text.clear();
    racingUI.previousLapTime.text.clear();
    racingUI.bestLapTime.text = GetBestLapTime();
}

// Keeps the default readouts but puts the elimination counter where the current lap time would be.
void RaceUI::EliminationRaceUI() {
    DefaultUI();
    if (RaceManager* rm = RaceManager::instance.get())
        racingUI.currentLapTime.text = "Time : " + RaceManager::FormatTime(rm->eliminationCounter);
}

void RaceUI::DriftRaceUI() {
    DefaultUI();
    Vorn::Statistics* p = player.get();
    if (!p) return;
    racingUI.rank.text.clear();
    racingUI.currentLapTime.text = "Time " + p->currentLapTime;
    DriftPointController* d = driftpointcontroller.get();
    if (!d) return;
    driftUI.totalDriftPoints.text = engine::TextFormat::N0(d->totalDriftPoints) + " Pts";
    // Points of zero or less, and below a multiplier under 2, give an empty text, so both labels
    // vanish between drifts instead of showing "+ 0 Pts" or "x 1".
    driftUI.currentDriftPoints.text = d->currentDriftPoints > 0
                                          ? "+ " + engine::TextFormat::N0(d->currentDriftPoints) + " Pts"
                                          : std::string();
    driftUI.driftMultiplier.text =
        d->driftMultiplier >= 2 ? "x " + std::to_string(d->driftMultiplier) : std::string();
}

// Called only in the Racing state. The image is switched only if the layout assigned one; the text
// is set either way.
void RaceUI::WrongwayUI() {
    Vorn::Statistics* p = player.get();
    if (!p) return;
    racingUI.wrongwayText.text = p->goingWrongway ? "Wrong Way!" : "";
    if (racingUI.wrongwayImage.assigned()) ShowImage(racingUI.wrongwayImage, p->goingWrongway);
}

std::string RaceUI::GetPrevLapTime() const {
    Vorn::Statistics* p = player.get();
    if (p && !p->prevLapTime.empty()) return "Last " + p->prevLapTime;
    return "Last --:--:--";
}

std::string RaceUI::GetBestLapTime() const {
    // The key holds the scene's name, so every track has its own record: a scene named Track1
    // reads "BestTimeTrack1". Whatever saves the record must build the same key, and renaming a
    // scene loses sight of its old time.
    std::string key = "BestTime" + scene()->name();
    if (engine::Preferences::HasKey(key)) return "Best " + engine::Preferences::GetString(key);
    return "Best --:--:--";
}

void RaceUI::VehicleGUI() {
    engine::GameObject* racer = player ? player->gameObject() : nullptr;
    VehicleController* vehicle = racer ? racer->GetComponent<VehicleController>() : nullptr;
    VehicleUI& v = vehicleUI;
    // Without a vehicle the speed, gear and nitro keep their last values, while the needle below
    // drops to its lowest angle.
    if (vehicle) {
        v.currentSpeed.text = std::to_string(static_cast<int>(std::lround(vehicle->DisplaySpeed()))) +
                              vehicle->DisplaySpeedUnit();
        v.currentGear.text = std::to_string(vehicle->Gear());
        // The fill amount is kept within 0 to 1, whatever charge the vehicle reports.
        v.nitroBar.fillAmount = std::clamp(vehicle->NitroCharge(), 0.0f, 1.0f);
        const bool nitro = vehicle->HasNitro();
        for (const auto& ref : v.nitroGauge)
            if (engine::GameObject* part = ref.get(); part && part->activeSelf() != nitro)
                part->SetActive(nitro);
    }
    if (engine::GameObject* needle = v.needle.get()) {
        // The maximum angle also serves as the top of the speed scale, hence the guard against
        // dividing by zero. With the default -20, 220 and 0.85, a speed of 110 gives 0.5, scaled
        // to 0.425, so -20 + 240 * 0.425 = 82 degrees, and the needle's z angle becomes -82.
        float fraction = vehicle && v.maxNeedleAngle != 0 ? vehicle->DisplaySpeed() / v.maxNeedleAngle : 0.0f;
        v.needleRotation =
            engine::Mathf::Lerp(v.minNeedleAngle, v.maxNeedleAngle, fraction * v.rotationMultiplier);
        engine::Vector3 e = needle->transform()->localEulerAngles();
        needle->transform()->SetLocalEulerAngles({e.x, e.y, -v.needleRotation});
    }
    // The optional 3-D texts are looked for by name at most once a second: a search walks every
    // object of the scene, and most race scenes have none.
    if ((!v.speedText3D || !v.gearText3D) && engine::Time::unscaledTime() >= nextTextLookup_) {
        // Set before the searches, so a failed one waits its second too. Unscaled time keeps the
        // interval the same when game time is slowed or stopped, and the initial 0 lets the first
        // search run at once.
        nextTextLookup_ = engine::Time::unscaledTime() + 1.0f;
        if (!v.speedText3D)
            if (engine::GameObject* go = scene()->Find("3DSpeedText")) v.speedText3D = go;
        if (!v.gearText3D)
            if (engine::GameObject* go = scene()->Find("3DGearText")) v.gearText3D = go;
    }
    if (vehicle) {
        SetText3D(v.speedText3D, v.currentSpeed.text);
        SetText3D(v.gearText3D, v.currentGear.text);
    }
}

// Does nothing if the panel or the finish text's widget is unset, as there would be nothing to
// leave on show. This method never turns the hidden objects back on.
void RaceUI::DisableRacePanelChildren() {
    engine::GameObject* keep = racingUI.finishedText.element.get();
    if (!racePanel || !keep) return;
    // The finish text's own parents below the panel stay on too, or it would vanish with them.
    std::vector<const engine::GameObject*> keepChain;
    // The chain starts with the finish text itself and climbs to the root, so it also holds the
    // racing panel and everything above it.
    for (engine::Transform* t = keep->transform(); t; t = t->parent()) keepChain.push_back(t->gameObject());
    auto kept = [&](const engine::GameObject* go) {
        return std::find(keepChain.begin(), keepChain.end(), go) != keepChain.end();
    };
    // Objects are gathered first and switched off after the walk, so the hierarchy does not change
    // while it is being visited. The cast is needed because the visitor hands out const objects.
    std::vector<engine::GameObject*> hide;
    racePanel->VisitHierarchy(false, [&](const engine::GameObject& go) {
        if (&go != racePanel.get() && !kept(&go)) hide.push_back(const_cast<engine::GameObject*>(&go));
        return true;
    });
    for (engine::GameObject* go : hide) go->SetActive(false);
}

void RaceUI::ShowStartingGrid() {
    RankManager* rk = RankManager::instance.get();
    if (startingGrid.empty() || !rk) return;
    // Three limits apply: the racer count, the ranking list's length and the number of rows. With
    // 8 racers and 6 rows the last two are left out; with fewer racers the remaining rows stay as
    // ClearUI left them.
    for (int i = 0; i < rk->totalRacers && i < static_cast<int>(rk->racerRanks.size()); ++i) {
        Vorn::Statistics* s = StatsOf(rk->racerRanks[static_cast<size_t>(i)]);
        if (!s) break;
        if (i >= static_cast<int>(startingGrid.size())) break;
        RacerInfoUI& row = startingGrid[static_cast<size_t>(i)];
        row.position.text = std::to_string(s->rank);
        row.name.text = s->racerDetails.racerName;
        row.vehicleName.text = s->racerDetails.vehicleName;
    }
}

// Only turns rows on; hiding is ClearUI's part. With 3 racers and 6 rows the first three appear,
// and a lone racer gets no standings at all.
void RaceUI::RefreshInRaceStandings() {
    RankManager* rk = RankManager::instance.get();
    if (!rk || rk->totalRacers < 2) return;
    for (size_t i = 0; i < racingUI.inRaceStandings.size() && static_cast<int>(i) < rk->totalRacers; ++i)
        if (engine::GameObject* c = RowContainer(racingUI.inRaceStandings[i])) c->SetActive(true);
}

namespace {

// Only speed trap races add the racer's speed record in brackets after the name; the in-race
// standings and the results share this form.
std::string StandingName(const Vorn::Statistics& s, const RankManager::Ranker& entry) {
    RaceManager* rm = RaceManager::instance.get();
    if (rm && rm->_raceType == RaceManager::RaceType::SpeedTrap)
        return s.racerDetails.racerName + " [" + engine::TextFormat::ToText(entry.speedRecord) + " mph]";
    return s.racerDetails.racerName;
}

}  // namespace

void RaceUI::ShowInRaceStandings() {
    RankManager* rk = RankManager::instance.get();
    if (racingUI.inRaceStandings.empty() || !rk || rk->totalRacers < 2) return;
    for (int i = 0; i < rk->totalRacers && i < static_cast<int>(rk->racerRanks.size()); ++i) {
        const RankManager::Ranker& entry = rk->racerRanks[static_cast<size_t>(i)];
        Vorn::Statistics* s = StatsOf(entry);
        if (!s) break;
        if (i >= static_cast<int>(racingUI.inRaceStandings.size())) continue;
        RacerInfoUI& row = racingUI.inRaceStandings[static_cast<size_t>(i)];
        row.name.text = StandingName(*s, entry);
        // The player's row is found by comparing statistics objects, not names, so the highlight
        // follows the player as ranks change and two racers with one name are not confused.
        engine::Color c = s == player.get() ? racingUI.playerColor : racingUI.normalColor;
        row.position.color = c;
        row.name.color = c;
    }
}

void RaceUI::ShowRaceResults() {
    RankManager* rk = RankManager::instance.get();
    if (raceResults.empty() || !rk) return;
    for (int i = 0; i < rk->totalRacers && i < static_cast<int>(rk->racerRanks.size()); ++i) {
        const RankManager::Ranker& entry = rk->racerRanks[static_cast<size_t>(i)];
        Vorn::Statistics* s = StatsOf(entry);
        if (!s) break;
        if (i >= static_cast<int>(raceResults.size())) break;
        RacerInfoUI& row = raceResults[static_cast<size_t>(i)];
        row.position.text = std::to_string(s->rank);
        row.name.text = StandingName(*s, entry);
        // A knockout is tested first and wins over a finish. Racers still driving read
        // "Running...", and as the table is refilled every frame their time replaces it once they
        // finish.
        if (s->knockedOut)
            row.totalTime.text = "Knocked Out";
        else if (s->finishedRace)
            row.totalTime.text = s->totalRaceTime;
        else
            row.totalTime.text = "Running...";
        row.bestLapTime.text = s->bestLapTime.empty() ? "--:--:--" : s->bestLapTime;
        row.vehicleName.text = s->racerDetails.vehicleName;
    }
}

// Needs both the player and the drift controller; if either is unset, none of the results change.
void RaceUI::ShowDriftResults() {
    DriftPointController* d = driftpointcontroller.get();
    Vorn::Statistics* p = player.get();
    if (!d || !p) return;
    driftResults.totalPoints.text = "Total Points : " + engine::TextFormat::N0(d->totalDriftPoints);
    driftResults.driftRaceTime.text = "Time : " + p->totalRaceTime;
    driftResults.bestDrift.text = "Best Drift : " + engine::TextFormat::N0(d->bestDrift) + " pts";
    driftResults.longestDrift.text =
        "Longest Drift : " + engine::TextFormat::Fixed(d->longestDrift, 2) + " s";
    ShowImage(driftResults.gold, p->rank == 1);
    ShowImage(driftResults.silver, p->rank == 2);
    // Bronze goes to every rank from third down, so exactly one medal is on for any rank of 1 or
    // more; a rank of 0 shows none.
    ShowImage(driftResults.bronze, p->rank > 2);
}

void RaceUI::ShowReplayUI() {
    if (ReplayManager* replay = ReplayManager::instance.get()) progressBar.fillAmount = replay->ReplayPercent;
}

void RaceUI::SetCountDownText(const std::string& value) {
    racingUI.countdown.text = value;
}

void RaceUI::SetFinishedText(const std::string& word) {
    racingUI.finishedText.text = word;
}

void RaceUI::SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                           const std::string& trackUnlock) {
    // An empty argument means "leave this line alone" rather than "clear it"; only ClearUI blanks
    // the reward texts.
    if (!currency.empty()) rewardTexts.rewardCurrency.text = "You won : " + currency + " Cr";
    if (!vehicleUnlock.empty()) rewardTexts.rewardVehicle.text = "You Unlocked : " + vehicleUnlock;
    if (!trackUnlock.empty()) rewardTexts.rewardTrack.text = "You Unlocked : " + trackUnlock;
}

// Sets the words only; the panel that holds them appears when the race state becomes KnockedOut.
void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    failTitle.text = title;
    failReason.text = reason;
}

void RaceUI::ShowRaceInfo(const std::string& info, float time, engine::Color c) {
    // The routine takes its text from here before its first wait, so that a message allocates no
    // copy of it: the kept strings only grow for a longer message than any before.
    nextRaceInfo_.assign(info);
    StartCoroutine(RaceInfo(time, c), "RaceInfo");
}

// Shows one message at a time: holds it for `time` seconds, fades it out, frees the line and
// starts the next waiting one. The text comes through nextRaceInfo_, which has to be set just
// before the routine is started.
engine::Routine RaceUI::RaceInfo(float time, engine::Color c) {
    UiLabel& label = racingUI.raceInfo;
    // Text in the label is the mark of a busy line. A message arriving then is stored as text
    // only: its own colour and duration are dropped, and it is later shown in white for 2 seconds.
    if (!label.text.empty()) {
        if (spareInfos_.empty()) {
            raceInfos.push_back(nextRaceInfo_);
        } else {
            // Reuses a spare string by moving it, so its capacity goes along and assigning the
            // text needs no new memory if it fits.
            raceInfos.push_back(std::move(spareInfos_.back()));
            spareInfos_.pop_back();
            raceInfos.back().assign(nextRaceInfo_);
        }
        co_return;
    }
    label.text.assign(nextRaceInfo_);
    label.color = engine::Color(c.r, c.g, c.b, 1);
    co_await engine::WaitForSeconds{time};
    // Alpha falls by 2 per second, so the fade from 1 takes about half a second. It may end
    // slightly below zero, which is harmless as the next message sets the alpha to 1 again.
    while (label.color.a > 0) {
        label.color.a -= 2 * engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The line must be emptied before the next message starts; otherwise that routine would find
    // it busy and put its text back among the waiting ones.
    label.text.clear();
    CheckRaceInfoList();
}

void RaceUI::CheckRaceInfoList() {
    if (raceInfos.empty()) return;
    // The swap hands the waiting text to the next routine and puts the old buffer in its place,
    // which then joins the spares, so no string is copied. Messages are taken from the back: of
    // several waiting, the one queued last is shown first.
    nextRaceInfo_.swap(raceInfos.back());
    spareInfos_.push_back(std::move(raceInfos.back()));
    raceInfos.pop_back();
    StartCoroutine(RaceInfo(2, engine::Color(1, 1, 1, 1)), "RaceInfo");
}

void RaceUI::ShowDriftRaceInfo(const std::string& info, engine::Color c) {
    StartCoroutine(DriftRaceInfo(info, c), "ShowDriftRaceInfo");
}

// There is no waiting list here: a new text replaces the one on show at once. The text is taken by
// value so that the routine holds its own copy.
engine::Routine RaceUI::DriftRaceInfo(std::string info, engine::Color c) {
    driftUI.driftStatus.text = info;
    driftUI.driftStatus.color = c;
    co_await engine::WaitForSeconds{2};
    driftUI.driftStatus.text.clear();
}

// An alpha above zero means the screen is already covered or fading, so the call ends at once.
// Otherwise it jumps to 1 and falls by `speed` per second: the default 0.5 takes about two
// seconds. A speed of zero would never finish.
engine::Routine RaceUI::ScreenFadeOut(float speed) {
    if (screenFade.color.a > 0) co_return;
    screenFade.color.a = 1;
    while (screenFade.color.a > 0) {
        screenFade.color.a -= speed * engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}

// Raises the alpha from 0 to 1 and only then asks for the scene. The name is taken by value
// because it is used after the waits, when the caller's string may be gone.
engine::Routine RaceUI::ScreenFadeIn(float speed, bool /*loadScene*/, std::string sceneName) {
    screenFade.color.a = 0;
    while (screenFade.color.a < 1) {
        screenFade.color.a += speed * engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    LeaveFor(sceneName);
}

void RaceUI::LeaveFor(const std::string& sceneName) {
    if (loadRequested_) return;  // a second press while the first load is pending changes nothing
    // Nothing in this class resets the flag, so one HUD asks for one load at most and the first
    // scene named wins.
    loadRequested_ = true;
    if (engine::Engine* eng = engine::Engine::Current()) eng->RequestLoadScene(sceneName);
}

void RaceUI::PauseResume() {
    if (RaceManager* rm = RaceManager::instance.get()) rm->PauseRace();
}

void RaceUI::StartCountDown(float time) {
    // The routine belongs to the race manager but runs on this component; the numbers come back as
    // Countdown events, which OnRaceEvent turns into text.
    if (RaceManager* rm = RaceManager::instance.get()) StartCoroutine(rm->Countdown(time), "Countdown");
}

void RaceUI::Restart() {
    RaceManager* rm = RaceManager::instance.get();
    // The pause is ended first, because the fade advances by deltaTime and would stand still while
    // that is zero.
    if (rm && rm->_raceState == RaceManager::RaceState::Paused) PauseResume();
    std::string sceneName = scene()->name();
    // The exit fade runs at twice the fade speed: with the default 0.5 the screen is covered in
    // about one second. Without a fade image, or with fading switched off, the scene is requested
    // at once.
    if (fadeOnExit && screenFade.assigned())
        StartCoroutine(ScreenFadeIn(fadeSpeed * 2, true, sceneName), "ScreenFadeIn");
    else
        LeaveFor(sceneName);
}

void RaceUI::Exit() {
    // Tested before the pause and the fade are touched, so a game without a menu scene quits
    // straight away instead of fading towards a scene that cannot load.
    if (!engine::SceneFile::Exists(menuScene)) {
        engine::Log::Info("No scene '" + menuScene + "' to go back to; quitting.");
        engine::Application::Quit();
        return;
    }
    RaceManager* rm = RaceManager::instance.get();
    if (rm && rm->_raceState == RaceManager::RaceState::Paused) PauseResume();
    if (fadeOnExit && screenFade.assigned())
        StartCoroutine(ScreenFadeIn(fadeSpeed * 2, true, menuScene), "ScreenFadeIn");
    else
        LeaveFor(menuScene);
}

// Besides the settings, this is the list ForEachRecord walks, so new HUD records must be added
// here or in one of the nested structs. The player and the drift controller are left out because
// Update finds them at run time.
void RaceUI::Reflect(engine::Reflector& r) {
    engine::Field(r, "startingGridPanel", startingGridPanel);
    engine::Field(r, "startingGrid", startingGrid);
    engine::Field(r, "racePanel", racePanel);
    engine::Field(r, "pausePanel", pausePanel);
    engine::Field(r, "racingUI", racingUI);
    engine::Field(r, "driftUI", driftUI);
    engine::Field(r, "vehicleUI", vehicleUI);
    engine::Field(r, "failRacePanel", failRacePanel);
    engine::Field(r, "failTitle", failTitle);
    engine::Field(r, "failReason", failReason);
    engine::Field(r, "raceCompletePanel", raceCompletePanel);
    engine::Field(r, "raceResultsPanel", raceResultsPanel);
    engine::Field(r, "driftResultsPanel", driftResultsPanel);
    engine::Field(r, "raceResults", raceResults);
    engine::Field(r, "driftResults", driftResults);
    engine::Field(r, "rewardTexts", rewardTexts);
    engine::Field(r, "replayPanel", replayPanel);
    engine::Field(r, "progressBar", progressBar);
    engine::Field(r, "screenFade", screenFade);
    engine::Field(r, "fadeSpeed", fadeSpeed);
    engine::Field(r, "fadeOnStart", fadeOnStart);
    engine::Field(r, "fadeOnExit", fadeOnExit);
    engine::Field(r, "menuScene", menuScene);
    engine::Field(r, "raceInfos", raceInfos);
}
