#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

using engine::Log;
using engine::LogCapture;

// Names from files and the store reach the log; a line break or a terminal escape in one must not
// start a line of its own.
TEST(Log, EveryEntryIsOneLineWithControlCharactersEscaped) {
    const struct {
        std::string text, logged;
    } cases[] = {
        {"plain text", "plain text"},
        {"tab\tstays", "tab\tstays"},
        {"two\nlines", "two\\nlines"},
        {"cr\r\nlf", "cr\\r\\nlf"},
        {"esc\x1b[31mred", "esc\\x1b[31mred"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"ünïcode stays", "ünïcode stays"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Log::Warning(c.text);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].text, c.logged);
    }
}

}  // namespace
