#include "telemetry/RaceLog.h"

#include <algorithm>

#include "platform/core/HeapBlock.h"

namespace telemetry {

static_assert(sizeof(TracePoint) == 16, "a long race keeps thousands of samples a racer");

namespace {

struct KindName {
    RowKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {RowKind::Sample, "sample"},         {RowKind::Start, "start"},         {RowKind::Lap, "lap"},
    {RowKind::Checkpoint, "checkpoint"}, {RowKind::Knockout, "knockout"},   {RowKind::Finish, "finish"},
    {RowKind::Respawn, "respawn"},       {RowKind::Collision, "collision"}, {RowKind::Result, "result"}};

}  // namespace

const char* RowKindName(RowKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "sample";
}

bool RowKindFromName(const std::string& name, RowKind& kind) {
    for (const auto& k : kKindNames)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

std::vector<float> RacerLog::LapTimes() const {
    std::vector<float> out;
    for (const RaceMark& m : marks) {
        if (m.kind != RowKind::Lap || m.number < 1) continue;
        if (static_cast<size_t>(m.number) > out.size()) out.resize(static_cast<size_t>(m.number), 0);
        out[static_cast<size_t>(m.number - 1)] = m.value;
    }
    return out;
}

int RacerLog::BestLap() const {
    size_t completed = 0;
    int best = 0;
    CompletedLaps(completed, best);
    return best;
}

void RacerLog::CompletedLaps(size_t& completed, int& best) const {
    // Read from the marks in place (called at every lap of every racer while a race runs).
    completed = 0;
    best = 0;
    float bestTime = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        const RaceMark& m = marks[i];
        if (m.kind != RowKind::Lap || m.number < 1) continue;
        completed = std::max(completed, static_cast<size_t>(m.number));
        // A lap marked twice has the time of its last mark.
        bool markedLater = false;
        for (size_t j = i + 1; j < marks.size() && !markedLater; ++j)
            markedLater = marks[j].kind == RowKind::Lap && marks[j].number == m.number;
        if (markedLater || !(m.value > 0)) continue;
        if (best == 0 || m.value < bestTime || (m.value == bestTime && m.number < best)) {
            best = m.number;
            bestTime = m.value;
        }
    }
}

void RacerLog::KeepBestLapWhole(float lapLength) {
    if (lapLength <= 0) return;
    size_t completed = 0;
    int best = 0;
    CompletedLaps(completed, best);
    if (wholeLap_ > 0 && wholeLap_ != best) ThinLap(wholeLap_, lapLength, false);
    for (size_t lap = lapsLookedAt_ + 1; lap <= completed; ++lap)
        ThinLap(static_cast<int>(lap), lapLength, static_cast<int>(lap) == best);
    wholeLap_ = best;
    lapsLookedAt_ = std::max(lapsLookedAt_, completed);
}

void RacerLog::ThinLap(int lap, float lapLength, bool whole) {
    // The lap's samples as the analysis walks them: in order, up to the first sample of a later lap
    // (any of the lap's after that are never read for it and go). Where the lap reaches each
    // sector's start, the first of them at or past it and the one before stay.
    size_t crossings[2 * kLapSectors];
    size_t crossingCount = 0;
    bool sectorFound[kLapSectors] = {};
    bool havePrevious = false;
    size_t previous = 0;
    for (size_t i = 0; i < trace.size() && trace[i].lap <= lap; ++i) {
        if (trace[i].lap != lap) continue;
        for (int j = 0; j < kLapSectors; ++j) {
            if (sectorFound[j] || !(trace[i].lapDistance >= SectorStart(lapLength, j))) continue;
            sectorFound[j] = true;
            crossings[crossingCount++] = i;
            if (havePrevious) crossings[crossingCount++] = previous;
        }
        havePrevious = true;
        previous = i;
    }
    // The speed trace of a lap kept whole is drawn from the line to the line. The trace is thinned in
    // place and keeps its storage, so the log stops allocating once it holds about two laps.
    size_t out = 0;
    for (size_t i = 0; i < trace.size(); ++i) {
        bool keep =
            trace[i].lap != lap || (whole && trace[i].lapDistance >= 0 && trace[i].lapDistance <= lapLength);
        for (size_t c = 0; c < crossingCount && !keep; ++c) keep = crossings[c] == i;
        if (keep) trace[out++] = trace[i];
    }
    trace.resize(out);
}

int RacerLog::FinalPosition() const {
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        if (it->kind == RowKind::Result) return it->number;
    return 0;
}

size_t RaceLog::ByteSize() const {
    using engine::HeapBlockBytes;
    auto text = [](const std::string& t) {
        return t.capacity() > std::string().capacity() ? HeapBlockBytes(t.capacity() + 1) : 0;
    };
    size_t bytes = HeapBlockBytes(racers.capacity() * sizeof(RacerLog));
    for (const RacerLog& r : racers) {
        bytes += text(r.name) + text(r.vehicle);
        bytes += HeapBlockBytes(r.trace.capacity() * sizeof(TracePoint)) +
                 HeapBlockBytes(r.marks.capacity() * sizeof(RaceMark));
        for (const RaceMark& m : r.marks) bytes += text(m.detail);
    }
    return bytes;
}

const RacerLog* RaceLog::Player() const {
    for (const RacerLog& r : racers)
        if (r.player) return &r;
    return nullptr;
}

RacerLog* RaceLog::Find(int id) {
    // Ids are handed out 1, 2, 3 ... so the racer is nearly always at id - 1.
    if (id >= 1 && static_cast<size_t>(id) <= racers.size() && racers[static_cast<size_t>(id - 1)].id == id)
        return &racers[static_cast<size_t>(id - 1)];
    for (RacerLog& r : racers)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace telemetry
