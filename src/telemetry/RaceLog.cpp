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
    const std::vector<float> laps = LapTimes();
    int best = 0;
    for (size_t i = 0; i < laps.size(); ++i)
        if (laps[i] > 0 && (best == 0 || laps[i] < laps[static_cast<size_t>(best - 1)]))
            best = static_cast<int>(i) + 1;
    return best;
}

void RacerLog::KeepBestLapWhole(float lapLength) {
    if (lapLength <= 0) return;
    const size_t completed = LapTimes().size();
    const int best = BestLap();
    if (wholeLap_ > 0 && wholeLap_ != best) ThinLap(wholeLap_, lapLength, false);
    for (size_t lap = lapsLookedAt_ + 1; lap <= completed; ++lap)
        ThinLap(static_cast<int>(lap), lapLength, static_cast<int>(lap) == best);
    wholeLap_ = best;
    lapsLookedAt_ = std::max(lapsLookedAt_, completed);
}

void RacerLog::ThinLap(int lap, float lapLength, bool whole) {
    // The lap's samples as the analysis walks them: in order, up to the first sample of a later lap
    // (any of the lap's after that are never read for it and go).
    std::vector<size_t> onLap;
    for (size_t i = 0; i < trace.size() && trace[i].lap <= lap; ++i)
        if (trace[i].lap == lap) onLap.push_back(i);
    // The speed trace of a lap kept whole is drawn from the line to the line.
    std::vector<bool> keep(trace.size());
    for (size_t i = 0; i < trace.size(); ++i)
        keep[i] =
            trace[i].lap != lap || (whole && trace[i].lapDistance >= 0 && trace[i].lapDistance <= lapLength);
    // Where the lap reaches each sector's start: the first sample at or past it and the one before.
    for (int j = 0; j < kLapSectors; ++j) {
        const float start = SectorStart(lapLength, j);
        for (size_t k = 0; k < onLap.size(); ++k)
            if (trace[onLap[k]].lapDistance >= start) {
                keep[onLap[k]] = true;
                if (k > 0) keep[onLap[k - 1]] = true;
                break;
            }
    }
    size_t out = 0;
    for (size_t i = 0; i < trace.size(); ++i)
        if (keep[i]) trace[out++] = trace[i];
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
        // A deque's blocks hold as many points as fit in 512 bytes, each one allocation. Its table
        // holds at least one pointer a block (it grows by doubling, so up to two: the lower figure
        // is counted, so the rest shows as the game's own memory instead of hiding in the log's).
        const size_t perBlock = 512 / sizeof(TracePoint);
        const size_t blocks = r.trace.size() / perBlock + 1;
        bytes += blocks * (HeapBlockBytes(perBlock * sizeof(TracePoint)) + sizeof(void*)) +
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
