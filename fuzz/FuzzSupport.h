// What every fuzz target shares: a quiet log whose entries must each be one line (the game's
// errors are one line that names the file and the field), and a check that aborts with a message,
// so the fuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void Check(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

// Silences the log and checks every entry written from now on.
inline void QuietLog() {
    static const bool once = [] {
        engine::Log::SetQuiet(true);
        engine::Log::AddSink([](const engine::LogEntry& e) {
            Check(e.text.find('\n') == std::string::npos, "a log entry of more than one line: " + e.text);
        });
        return true;
    }();
    (void)once;
}

}  // namespace fuzz
