// Save of 1,000 changed keys to the SQLite preference store: one transaction, on a real file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "platform/store/Preferences.h"

namespace {

// Gives every key a fresh value while the clock is paused, so the timed part of a round is Save
// alone. Afterwards the store is emptied and closed before its temporary folder is removed.
void BM_SaveThousandChangedKeys(benchmark::State& state) {
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/leanline-bench-prefs-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path dir = pattern;
    if (!engine::Preferences::Open((dir / "preferences.db").string())) {
        state.SkipWithError("the store did not open");
        return;
    }
    std::vector<std::string> keys;
    keys.reserve(1000);
    for (int i = 0; i < 1000; ++i) keys.push_back(std::to_string(i % 10) + "Ring" + std::to_string(i));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Raised before the fill so that no key keeps its last value: round 3 stores 3, 1.5 or
        // "value 3".
        ++round;
        for (size_t i = 0; i < keys.size(); ++i) {
            // A mix of the store's three kinds, as the garage and race keys are.
            if (i % 3 == 0)
                engine::Preferences::SetInt(keys[i], round);
            else if (i % 3 == 1)
                engine::Preferences::SetFloat(keys[i], static_cast<float>(round) * 0.5f);
            else
                engine::Preferences::SetString(keys[i], "value " + std::to_string(round));
        }
        state.ResumeTiming();
        if (!engine::Preferences::Save()) state.SkipWithError("Save failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(keys.size()));
    engine::Preferences::DeleteAll();
    engine::Preferences::Close();
    // Given an error code, remove_all reports a failure through it instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveThousandChangedKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
