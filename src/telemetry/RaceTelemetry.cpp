/*
 * Turns one race into rows of telemetry, kept in a log in memory and, when an output path is set,
 * written to a file as CSV. The race's start event builds the list of racers and writes a start
 * row for each; after that FixedUpdate takes the timed samples while OnRaceEvent and
 * RecordCollision add rows in between. The rows get their state columns from RowFor and leave
 * through Record, which feeds log and file alike. EndRecording adds the final positions and closes
 * the file. An instance records at most one race, because nothing clears ended_ once it is set.
 */
#include "telemetry/RaceTelemetry.h"

#include <algorithm>
#include <filesystem>

#include "car/Car_Controller.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "progress/ProgressTracker.h"
#include "progress/RankManager.h"
#include "progress/Statistics.h"
#include "progress/WaypointCircuit.h"
#include "race/RaceManager.h"
#include "telemetry/TelemetryProbe.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/SurfaceManager.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Wheels.h"

ENGINE_REGISTER_COMPONENT(RaceTelemetry)

using telemetry::RowKind;
using telemetry::TelemetryRow;

namespace {

std::string g_outputPath;
int g_racesWritten = 0;  // races of this run that opened a file

constexpr float kFlushPeriod = 1.0f;  // s of race time between hand-overs to the file

// The name of what the wheel rolls on, as the scene's surface manager calls it.
std::string_view SurfaceUnder(const Wheels* wheel) {
    if (!wheel) return {};
    const engine::Collider* ground = wheel->wheelHit.collider.get();
    if (!ground) return "air";
    const SurfaceManager* surfaces = wheel->surfaceManager.get();
    const engine::Terrain* terrain = wheel->terrain.get();
    // Terrain is told apart by the wheel's current texture, other ground by its physics material.
    // A texture that is not in the list falls back to "terrain".
    if (terrain && ground == static_cast<const engine::Collider*>(terrain->collider())) {
        if (surfaces)
            for (const auto& s : surfaces->terrainSurfaceTypes)
                if (s.texture &&
                    static_cast<const engine::Asset*>(s.texture.get()) == wheel->currentTexture.get())
                    return s.surfaceName;
        return "terrain";
    }
    const auto& material = ground->activeMaterial();
    if (!material) return "none";
    if (surfaces)
        for (const auto& s : surfaces->physicMaterialSurface)
            // A collider's own copy of a material carries an instance suffix after the name.
            if (s.physicMaterial && material->name.rfind(s.physicMaterial->name, 0) == 0)
                return s.surfaceName;
    return material->name;
}

}  // namespace

// The racer list, log, file, flags and subscription stay at their defaults, so the copy hears
// events only after its own Start. A new setting has to be added here to be copied.
RaceTelemetry::RaceTelemetry(const RaceTelemetry& other)
    : engine::Component(other),
      RaceEventListener(other),
      sampleInterval(other.sampleInterval),
      minCollisionSpeed(other.minCollisionSpeed) {}

void RaceTelemetry::SetOutputPath(std::string path) {
    g_outputPath = std::move(path);
    // Counting starts over with a new path, so the next race gets the plain name again.
    g_racesWritten = 0;
}

const std::string& RaceTelemetry::OutputPath() {
    return g_outputPath;
}

std::string RaceTelemetry::PathForRace(const std::string& path, int raceNumber) {
    if (raceNumber <= 1 || path.empty()) return path;
    std::filesystem::path p(path);
    // For "runs/a.csv" and race 2 this gives "a-2.csv", which is then put back under "runs".
    std::string name = p.stem().string() + "-" + std::to_string(raceNumber) + p.extension().string();
    return (p.parent_path() / name).string();
}

void RaceTelemetry::Awake() {
    instance = this;
}

void RaceTelemetry::Start() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) {
        engine::Log::Warning("RaceTelemetry: this scene has no race manager; nothing is recorded.");
        return;
    }
    race_ = race;
    race->events.Subscribe(this);
    subscribed_ = true;
}

void RaceTelemetry::OnDestroy() {
    EndRecording();
    // The results are written above, while this object still holds its racers. The race manager
    // may be gone by now, so it is looked up through the reference again before unsubscribing.
    if (subscribed_)
        if (RaceManager* race = race_.get()) race->events.Unsubscribe(this);
    subscribed_ = false;
    // Another recorder may have taken the place in the meantime; its entry is left alone.
    if (instance.get() == this) instance = nullptr;
}

// The lower bound also keeps the loop in FixedUpdate moving: with a setting of 0 the next sample
// time would otherwise stay at 0 and the loop would not end.
float RaceTelemetry::SampleInterval() const {
    // No finer than the physics step: nothing changes in between.
    return std::max(sampleInterval, engine::Time::fixedDeltaTime());
}

float RaceTelemetry::RaceTime() const {
    return engine::Time::time() - startTime_;
}

void RaceTelemetry::BeginRecording() {
    // ended_ is also set by ShowLog, so a start event cannot begin a recording over a log that is
    // being shown.
    if (recording_ || ended_) return;
    recording_ = true;
    startTime_ = engine::Time::time();
    nextSample_ = 0;
    nextFlush_ = kFlushPeriod;

    // Set before the first row, since RowFor needs the lap length to work out the distance within
    // a lap.
    if (RaceManager* race = race_.get()) log_.lapLength = race->raceDistance;
    if (!g_outputPath.empty()) {
        // The number goes up before the file is opened, so a race whose file could not be opened
        // still uses up its number.
        std::string path = PathForRace(g_outputPath, ++g_racesWritten);
        std::string error;
        if (file_.Open(path, error)) {
            file_.buffer() += telemetry::kTelemetryHeader;
            file_.buffer() += '\n';
        } else {
            engine::Log::Error("Telemetry: " + error + "; this race is not written.");
        }
    }

    // Racers in grid order, so ids read front to back.
    std::vector<Vorn::Statistics*> found = engine::FindObjectsOfType<Vorn::Statistics>();
    // Racers with equal rank keep the order in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const Vorn::Statistics* a, const Vorn::Statistics* b) { return a->rank < b->rank; });
    for (Vorn::Statistics* s : found) {
        Racer r;
        engine::GameObject* go = s->gameObject();
        r.object = go;
        r.stats = s;
        r.id = static_cast<int>(racers_.size()) + 1;
        r.name = s->racerDetails.racerName;
        r.tracker = go->GetComponent<ProgressTracker>();
        if (auto* vehicle = go->GetComponent<VehicleController>())
            r.vehicle = dynamic_cast<engine::Component*>(vehicle);
        // The wheels whose surfaces are written: a bike's two; a car's front left and rear left.
        if (auto* bike = go->GetComponent<Motorbike_Controller>()) {
            r.bike = bike;
            if (!bike->wheelsComponent.empty()) r.front = bike->wheelsComponent.front();
            if (bike->wheelsComponent.size() > 1) r.rear = bike->wheelsComponent[1];
        } else if (auto* car = go->GetComponent<Car_Controller>()) {
            if (!car->wheelsComponent.empty()) r.front = car->wheelsComponent.front();
            if (car->wheelsComponent.size() > 2) r.rear = car->wheelsComponent[2];
        }
        // A racer that already carries a probe keeps it, so its collisions are not reported twice.
        if (!go->GetComponent<TelemetryProbe>()) go->AddComponent<TelemetryProbe>();
        racers_.push_back(std::move(r));
    }
    for (const Racer& r : racers_) {
        TelemetryRow row = RowFor(r, RowKind::Start);
        // In a start row the value marks the player with 1 and the others with 0, and the detail
        // is the vehicle's name.
        row.value = r.stats && r.stats->IsPlayer() ? 1.0f : 0.0f;
        std::string vehicle = r.stats ? r.stats->racerDetails.vehicleName : std::string();
        row.detail = vehicle;
        Record(row);
    }
    // Has to follow the start rows: ReserveLog walks the log's racers, and here these come in only
    // through Record.
    ReserveLog();
    SampleAll();
    // The sample at time 0 has just been taken, so the next one is number 1, due one interval
    // after the start.
    samplesTaken_ = 1;
    nextSample_ = SampleInterval();
}

void RaceTelemetry::ReserveLog() {
    // Room for what a racer's log holds at most once its laps are thinned, about two laps of
    // samples, so that sampling allocates nothing in the race: laps at a pace of 25 m/s (slower than
    // any racer's but the first, standing lap), and the marks of a few laps' events.
    constexpr float kSlowPace = 25;  // m/s
    constexpr size_t kSpareSamples = 64, kMarks = 64;
    // With a 3000 m lap and a 0.1 s interval this is 3000 / 25 / 0.1 = 1200 samples, so 2464 are
    // reserved per racer. An unknown lap length leaves the 64 spare ones.
    const size_t lapSamples =
        log_.lapLength > 0 ? static_cast<size_t>(log_.lapLength / kSlowPace / SampleInterval()) : 0;
    for (telemetry::RacerLog& r : log_.racers) {
        r.trace.reserve(2 * lapSamples + kSpareSamples);
        r.marks.reserve(kMarks);
    }
}

// Reads the racer as it is at the moment of the call. Parts that are missing or gone leave their
// columns at the row's defaults, so a racer without a tracker or a bike still gets a row.
TelemetryRow RaceTelemetry::RowFor(const Racer& r, RowKind kind) const {
    TelemetryRow row;
    row.time = RaceTime();
    row.racerId = r.id;
    row.racer = r.name;
    row.kind = kind;
    if (const engine::GameObject* go = r.object.get()) {
        engine::Vector3 p = go->transform()->position();
        row.x = p.x;
        row.y = p.y;
        row.z = p.z;
    }
    if (const Vorn::Statistics* s = r.stats.get()) {
        row.speed = s->BodySpeed();
        row.lap = s->lap;
        row.rank = s->rank;
        row.respawns = s->respawnCount;
    }
    if (const auto* vehicle = dynamic_cast<const VehicleController*>(r.vehicle.get())) {
        const VehicleController::Inputs in = vehicle->GetInputs();
        row.gear = vehicle->Gear();
        row.throttle = in.throttle;
        row.brake = in.brake;
        row.steer = in.steer;
        row.nitro = vehicle->NitroCharge();
        row.nitroOn = in.nitro;
    }
    if (const Motorbike_Controller* bike = r.bike.get()) row.lean = bike->lean;
    if (const Wheels* rear = r.rear.get())
        if (const engine::WheelCollider* wheel = rear->wheelCollider.get()) row.rpm = wheel->rpm();
    row.surfaceFront = SurfaceUnder(r.front.get());
    row.surfaceRear = SurfaceUnder(r.rear.get());
    if (const ProgressTracker* t = r.tracker.get()) {
        row.distance = t->progressDistance;
        // On lap 3 of a 3000 m lap, a distance of 6500 becomes 6500 - 2 * 3000 = 500. Lap 0 is
        // held at no laps done, so nothing is added to the distance.
        row.lapDistance = row.distance - static_cast<float>(std::max(0, row.lap - 1)) * log_.lapLength;
    }
    return row;
}

// Log and file get the same row, and the revision goes up with it. There is no check of recording_
// here; the callers decide whether a row belongs.
void RaceTelemetry::Record(const TelemetryRow& row) {
    telemetry::AddRowToLog(log_, row);
    ++revision_;
    if (file_.isOpen()) {
        telemetry::AppendCsvRow(file_.buffer(), row);
        file_.FlushIfFull();
    }
}

void RaceTelemetry::SampleAll() {
    for (Racer& r : racers_) {
        if (r.done || !r.object) continue;
        // A racer can be stopped at the line without the finish being told (its input switched off).
        if (const Vorn::Statistics* s = r.stats.get(); s && (s->finishedRace || s->knockedOut)) {
            // No row is written for this; the racer's last state comes with the result row from
            // EndRecording.
            r.done = true;
            continue;
        }
        Record(RowFor(r, RowKind::Sample));
    }
}

void RaceTelemetry::FixedUpdate() {
    if (!recording_) return;
    // The fixed clock moves in whole steps: a sample is taken on the step nearest its time, and the
    // times are counted, not summed, so rounding never drifts them a step late.
    const float now = RaceTime();
    // With a 0.02 s step and a sample due at 0.1, the step at 0.08 is too early (0.09 < 0.1),
    // while one that rounding put at 0.0999 still counts.
    if (now + 0.5f * engine::Time::fixedDeltaTime() < nextSample_) return;
    SampleAll();
    do {
        // If the clock jumps from 0.1 to 0.36 with a 0.1 s interval, one sample is taken and the
        // count runs over 0.2 and 0.3 to make 0.4 the next.
        nextSample_ = static_cast<float>(++samplesTaken_) * SampleInterval();
    } while (nextSample_ <= now);  // a clock that jumped (a long frame) skips the samples it passed
    if (file_.isOpen() && now >= nextFlush_) {
        file_.Flush();
        nextFlush_ = now + kFlushPeriod;
    }
    // The check for an empty list matters because all_of is true for one: without it a race with
    // no racers would end at its first timed sample.
    bool allDone = !racers_.empty() && std::all_of(racers_.begin(), racers_.end(),
                                                   [](const Racer& r) { return r.done || !r.object; });
    if (allDone) EndRecording();
}

// The pointer leads into racers_, so it holds only as long as that list does not grow.
// BeginRecording fills it before any caller asks.
RaceTelemetry::Racer* RaceTelemetry::Find(const engine::GameObject* object) {
    if (!object) return nullptr;
    for (Racer& r : racers_)
        if (r.object.get() == object) return &r;
    return nullptr;
}

void RaceTelemetry::OnRaceEvent(const RaceEvent& event) {
    if (event.kind == RaceEvent::Kind::Start) {
        BeginRecording();
        return;
    }
    if (!recording_) return;
    Racer* racer = Find(event.racer);
    // Events without a racer, or about an object that is not in the list, end here.
    if (!racer) return;
    RowKind kind = RowKind::Sample;
    switch (event.kind) {
        case RaceEvent::Kind::Lap:
            kind = RowKind::Lap;
            break;
        case RaceEvent::Kind::Checkpoint:
            kind = RowKind::Checkpoint;
            break;
        case RaceEvent::Kind::Knockout:
            kind = RowKind::Knockout;
            break;
        case RaceEvent::Kind::Finish:
            kind = RowKind::Finish;
            break;
        case RaceEvent::Kind::Respawn:
            kind = RowKind::Respawn;
            break;
        case RaceEvent::Kind::Collision:
            kind = RowKind::Collision;
            break;
        case RaceEvent::Kind::Start:
            break;
        case RaceEvent::Kind::StateChange:
        case RaceEvent::Kind::Countdown:
        case RaceEvent::Kind::Reward:
        case RaceEvent::Kind::OnGrid:
        case RaceEvent::Kind::ReplayStart:
            return;  // about the race, not a racer
    }
    TelemetryRow row = RowFor(*racer, kind);
    row.value = event.value;
    row.number = event.number;
    row.detail = event.detail;
    // A finish row carries the order over the line, 1 for the first, in place of the event's own
    // number.
    if (kind == RowKind::Finish) row.number = ++finishedCount_;
    // The row was built above and is still recorded below; done only stops later samples and
    // collisions.
    if (kind == RowKind::Finish || kind == RowKind::Knockout) racer->done = true;
    Record(row);
    // Laps and the end of a racer's race are worth having on disk at once.
    if (kind == RowKind::Lap || kind == RowKind::Finish || kind == RowKind::Knockout) file_.Flush();
}

// The object has to be the racer's own one, as Find compares it directly. The event goes straight
// to OnRaceEvent rather than through the race's event list.
void RaceTelemetry::RecordCollision(engine::GameObject& object, const engine::Collision& collision) {
    if (!recording_) return;
    Racer* racer = Find(&object);
    if (!racer || racer->done) return;
    const float speed = collision.relativeVelocity.magnitude();
    if (speed < minCollisionSpeed) return;
    RaceEvent e = RaceEvent::Of(RaceEvent::Kind::Collision, &object, speed);
    if (engine::GameObject* other = collision.gameObject()) {
        // What was hit may be a part deep inside another vehicle, so the racer's name is sought at
        // the top of its hierarchy. Other things are recorded under the name of the object hit.
        engine::GameObject* root = other->transform()->root()->gameObject();
        const Vorn::Statistics* s = root->GetComponent<Vorn::Statistics>();
        e.detail = s ? s->racerDetails.racerName : other->name;
    }
    OnRaceEvent(e);
}

void RaceTelemetry::ShowLog(telemetry::RaceLog log) {
    // A recording that is under way gets its results written and its file closed first; only then
    // is its log replaced.
    EndRecording();
    ended_ = true;
    log_ = std::move(log);
    ++revision_;
}

void RaceTelemetry::EndRecording() {
    if (!recording_ || ended_) return;
    // Set before the rows are written, so a nested call returns at once. recording_ stays true
    // until the last result row is out.
    ended_ = true;
    // Final positions in the standings' own order; racers the standings no longer hold follow.
    std::vector<Racer*> order;
    if (RankManager* ranks = RankManager::instance.get())
        for (const RankManager::Ranker& entry : ranks->racerRanks)
            if (Racer* r = Find(entry.racer.get()))
                if (std::find(order.begin(), order.end(), r) == order.end()) order.push_back(r);
    for (Racer& r : racers_)
        if (std::find(order.begin(), order.end(), &r) == order.end()) order.push_back(&r);
    int position = 0;
    for (Racer* r : order) {
        // Counted before the check below, so a racer whose object is gone takes a position but
        // gets no row.
        ++position;
        if (!r->object) continue;
        TelemetryRow row = RowFor(*r, RowKind::Result);
        const Vorn::Statistics* s = r->stats.get();
        row.value = s ? s->totalTimeCounter : 0;
        row.number = position;
        row.rank = position;
        // A knockout is tested before a finish, so a racer with both flags is put down as knocked
        // out.
        row.detail = !s                ? "running"
                     : s->knockedOut   ? "knocked out"
                     : s->finishedRace ? "finished"
                                       : "running";
        Record(row);
    }
    recording_ = false;
    if (file_.isOpen() && !file_.Close())
        engine::Log::Error("Telemetry: writing '" + file_.path() + "' failed; the file is incomplete.");
}

void RaceTelemetry::Reflect(engine::Reflector& r) {
    engine::Field(r, "sampleInterval", sampleInterval);
    engine::Field(r, "minCollisionSpeed", minCollisionSpeed);
}
