/*
 * Turns the program's arguments into RunOptions, or into an error message for the first thing it
 * cannot accept. ParseCommandLine walks the list once: a flag either sets a switch or takes the
 * next argument as its value, and numbers go through ParseInt or ParseFloat and then a range
 * check. Rules that join several flags wait until the walk is over, so flags may come in any
 * order. After a failure the options keep whatever was set before it, so a caller should use them
 * only when the result is true.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {
// The whole string must be the number. "12x" stops at the x and is refused, as are an empty
// string, a leading space or plus, and a value too big for long long. A minus sign is read, so
// callers set their own lower bound. Note that out may already be written when the result is
// false.
bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// A plain decimal number ("12", "0.5", "1e3"): no hex, no leading space or sign, and nothing that
// is not finite ("inf" and "nan" would make a timed run endless).
bool ParseFloat(const std::string& s, float& out) {
    float v = 0;
    // from_chars ignores the locale, so the decimal point is a dot on every machine.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

constexpr float kMaxSeconds = 1e7f;  // about four months of game time
}  // namespace

// Only returns the text; printing is up to the caller. It is written by hand apart from the
// parser, so a new flag or a changed limit, such as the 1-100 for racers, has to be altered in
// both places.
std::string UsageText() {
    return "usage: leanline [flags]\n"
           "  --scene NAME        open this scene instead of the first one\n"
           "  --headless          no window, no GPU, silent sound (what tests and simulations use)\n"
           "  --seed N            seed the random source (a seeded headless run repeats exactly)\n"
           "  --frames N          run N frames, then exit\n"
           "  --seconds S         run S seconds of game time, then exit\n"
           "  --screenshot FILE   write a PNG of the last rendered frame\n"
           "  --data-dir DIR      where the player's saved data lives\n"
           "  --input-script FILE play recorded input: lines of TIME NAME VALUE (an axis, button or key)\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --fullscreen        open fullscreen\n"
           "  --autopilot         the AI drives the player's bike or car too (to watch the game run)\n"
           "  --stats             at the end, print the draw calls, triangles and milliseconds per frame\n"
           "                      (mean and worst; wall clock and main-thread CPU) of the windowed game;\n"
           "                      vsync is off, so the times are the frames' own cost\n"
           "  --gles              ask for an OpenGL ES 3.0 context (what phones have) instead of GL 3.3\n"
           "  --race-sim          an AI-only race, run headless to its end as fast as possible; it\n"
           "                      keeps its data in memory unless --data-dir is given\n"
           "      --racers N (1-100)  --laps L  --race-type NAME  --difficulty NAME  --track NAME\n"
           "      --vehicle NAME      the player's racer (default: the race kind's own)\n"
           "      --record-replay     record the race's replay, as a race the player rides does\n"
           "  --ideal-lap         every bike on the bike bench and its ideal lap of each shipped track\n"
           "  --lap-table         the same beside the AI's best lap at each difficulty (--laps L,\n"
           "                      --track NAME and --vehicle NAME narrow it down)\n"
           "  --telemetry FILE    write every racer's samples and the race's events to FILE (CSV)\n"
           "  --race-report FILE  after --race-sim (or with --report-from), draw the race's charts as SVG\n"
           "  --report-from FILE  read a telemetry file for --race-report instead of racing\n"
           "  --help              this text\n";
}

// Flags are matched exactly, and a repeated flag that takes a value overwrites the earlier one.
// Names for scenes, tracks, race types, difficulties and vehicles are stored as given, so a
// misspelt name still parses here.
bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--scene --headless" asks for a scene
        // called "--headless". Advancing i makes the loop pass over the value, while a still
        // refers to the flag, which keeps later messages about it correct.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                error = "leanline: " + a + " needs a value (see --help)";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Reads a value and holds it to lo..hi, both included. The bounds used below all fit the
        // type the number is then cast to, so those casts lose nothing.
        auto intValue = [&](long long lo, long long hi, long long& out) -> bool {
            std::string v;
            if (!value(v)) return false;
            if (!ParseInt(v, out) || out < lo || out > hi) {
                error = "leanline: " + a + " takes a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", not '" + v + "'";
                return false;
            }
            return true;
        };
        long long n = 0;
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad flag later in the list still fails the whole
            // command line.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--seed") {
            // The top is the largest long long, since that is the type ParseInt reads into. Seeds
            // in the upper half of uint64_t cannot be given.
            if (!intValue(0, 9223372036854775807LL, n)) return false;
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--frames") {
            if (!intValue(0, 100000000, n)) return false;
            o.frames = static_cast<int>(n);
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            // ParseFloat has to come first, because the range tests look at the value it stores. A
            // float holds 10000000 exactly, so the limit itself is accepted.
            if (!ParseFloat(v, o.seconds) || o.seconds < 0 || o.seconds > kMaxSeconds) {
                error = "leanline: --seconds takes a number of seconds from 0 to 10000000, not '" + v + "'";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--input-script") {
            if (!value(o.inputScript)) return false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            auto x = v.find('x');
            long long w = 0, h = 0;
            // The string is cut at the first x: "1280x720" gives 1280 and 720. "1280x" leaves an
            // empty height and "1280x720x2" leaves "720x2", and ParseInt refuses both. The order
            // matters, since the cuts need x to be found and the limits need w and h to be read.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
                w < 160 || h < 120 || w > 8192 || h > 8192) {
                error = "leanline: --size takes WIDTHxHEIGHT, e.g. 1280x720, not '" + v + "'";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--race-sim") {
            o.raceSim = true;
        } else if (a == "--record-replay") {
            o.recordReplay = true;
        } else if (a == "--ideal-lap") {
            o.idealLap = true;
        } else if (a == "--lap-table") {
            o.lapTable = true;
        } else if (a == "--racers") {
            if (!intValue(1, 100, n)) return false;
            o.racers = static_cast<int>(n);
        } else if (a == "--laps") {
            if (!intValue(1, 1000, n)) return false;
            o.laps = static_cast<int>(n);
        } else if (a == "--race-type") {
            if (!value(o.raceType)) return false;
        } else if (a == "--difficulty") {
            if (!value(o.difficulty)) return false;
        } else if (a == "--track") {
            if (!value(o.track)) return false;
        } else if (a == "--telemetry") {
            if (!value(o.telemetry)) return false;
        } else if (a == "--race-report") {
            if (!value(o.raceReport)) return false;
        } else if (a == "--report-from") {
            if (!value(o.reportFrom)) return false;
        } else if (a == "--vehicle") {
            if (!value(o.vehicle)) return false;
        } else {
            error = "leanline: unknown flag '" + a + "' (see --help)";
            return false;
        }
    }
    // These checks need the complete set of options, so that "--race-report r.svg --race-sim"
    // works as well as the reverse order. An empty string stands for a flag not given, so an empty
    // file name counts as none.
    if (!o.raceReport.empty() && !o.raceSim && o.reportFrom.empty()) {
        error = "leanline: --race-report draws a --race-sim race or a --report-from file";
        return false;
    }
    if (o.stats && (o.headless || o.raceSim || o.idealLap || o.lapTable)) {
        error = "leanline: --stats measures the windowed game's frames (not with --headless or a simulation)";
        return false;
    }
    if (o.recordReplay && !o.raceSim) {
        error = "leanline: --record-replay records a --race-sim race";
        return false;
    }
    // The counterpart of the first check: a report may come from a race or a file, but a file to
    // read is of no use without a report to write.
    if (!o.reportFrom.empty() && o.raceReport.empty()) {
        error = "leanline: --report-from needs --race-report FILE.svg to write to";
        return false;
    }
    return true;
}

}  // namespace app
