// The game's text readers: whole-text numbers, the input-script timeline, the command line (one
// argument a line) and the text formats with the input as the pattern. The first byte picks one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/StringHelpers.h"
#include "platform/core/TextFormat.h"
#include "platform/input/InputScript.h"

namespace {

// Splits at each newline and keeps empty lines: "a\n\nb" gives "a", "" and "b". Because the loop
// also runs when start equals the size, empty text gives one empty string and a closing newline
// gives a last empty one.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    // Without this, data[0] would be read from nothing and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    // A view into the fuzzer's buffer, without the selecting byte and with no terminating zero.
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            bool ok = false;
            int v = engine::Strings::ParseInt(text, &ok);
            fuzz::Check(ok || v == 0, "a refused number must read as 0");
            std::uint64_t u = engine::Strings::ParseUInt64(text, &ok);
            fuzz::Check(ok || u == 0, "a refused number must read as 0");
            break;
        }
        case 1: {
            engine::InputScript script;
            std::string error;
            if (script.Parse(text, "fuzz.script", error)) {
                // Starting below every finite time lets the first change pass. Equal times are
                // accepted, only a step back fails.
                float last = -INFINITY;
                for (const auto& c : script.changes()) {
                    fuzz::Check(std::isfinite(c.time) && c.time >= last,
                                "script times must be finite and in order");
                    fuzz::Check(std::isfinite(c.value), "script values must be finite");
                    last = c.time;
                }
            } else {
                fuzz::Check(
                    !error.empty() && error.find('\n') == std::string::npos && script.changes().empty(),
                    "a refused script needs one line saying why and no changes: " + error);
            }
            break;
        }
        case 2: {
            app::RunOptions options;
            std::string error;
            // Cutting at newlines also means no argument holds one, so an error that quotes an
            // argument can still be a single line.
            if (app::ParseCommandLine(Lines(text), options, error)) {
                fuzz::Check(!(options.seconds == options.seconds) || std::isfinite(options.seconds),
                            "--seconds must be finite");
            } else {
                fuzz::Check(!error.empty() && error.find('\n') == std::string::npos,
                            "a refused command line needs one line saying why: " + error);
            }
            break;
        }
        default: {
            namespace T = engine::TextFormat;
            // The input is the pattern, while the arguments stay fixed and cover several kinds,
            // among them a very large double and the largest 64-bit unsigned number. The results
            // are dropped, so only a crash or a sanitizer report counts.
            T::Format(text, 12.5f, -3, std::string("text"), 1e30, 18446744073709551615ull, true);
            T::ToText(T::Arg(2.675), text);
            T::ToText(T::Arg(-7), text);
            break;
        }
    }
    return 0;
}
