/*
 * Sends raw byte strings through a temporary resource file and Resources::LoadText, then compares
 * the lines with a table. SplitLines and LineReader have to agree on every row, so a new rule for
 * endings or encoding needs just one new row. Names that match no file, or that lead out of the
 * resources folder, must give null.
 */
#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "support/TempAssets.h"

using namespace engine;
using testing_support::TempAssets;

namespace {
struct LinesCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
};

// A literal is split after \xFF because a hex escape swallows following hex digits, B included. A
// cut-off sequence gives one U+FFFD, but overlong and surrogate forms give one per byte: C0 AF
// gives two, ED A0 80 three.
const LinesCase kLines[] = {
    {"empty file", "", {}},
    {"one line without a newline", "Ali", {"Ali"}},
    {"a final newline adds no empty line", "Ali\nVeli\n", {"Ali", "Veli"}},
    {"CRLF", "Ali\r\nVeli\r\n", {"Ali", "Veli"}},
    {"mixed endings and a lone CR", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
    {"empty lines count", "A\n\nB\n\n", {"A", "", "B", ""}},
    {"only newlines", "\n\r\n", {"", ""}},
    {"a byte-order mark is not part of the first name", "\xEF\xBB\xBFZeynep\nEmre", {"Zeynep", "Emre"}},
    {"UTF-8 names stay whole", "Çağrı\r\nŞükrü\n日本\n🏍", {"Çağrı", "Şükrü", "日本", "🏍"}},
    {"a stray byte becomes one U+FFFD",
     "A\xFF"
     "B\n",
     {"A\xEF\xBF\xBD"
      "B"}},
    {"a cut-off sequence becomes one U+FFFD", "x\xE2\x82\ny", {"x\xEF\xBF\xBD", "y"}},
    {"overlong and surrogate forms are not text",
     "\xC0\xAF|\xED\xA0\x80",
     {"\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}},
};
}  // namespace

TEST(TextResources, LinesSplitOnLfCrlfAndCrWithUtf8Decoded) {
    TempAssets files;
    for (const LinesCase& c : kLines) {
        SCOPED_TRACE(c.what);
        // Every row overwrites the same file, so LoadText must return the new bytes and not the
        // previous row's text.
        files.Write("resources/Names.txt", c.bytes);
        std::shared_ptr<TextAsset> text = Resources::LoadText("Names");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->name, "Names");
        EXPECT_EQ(SplitLines(text->text), c.lines);
        // The reader gives the same lines one at a time, then nothing.
        LineReader reader(text->text);
        std::vector<std::string> read;
        while (auto line = reader.ReadLine()) read.push_back(*line);
        EXPECT_EQ(read, c.lines);
        // The end is lasting: asking again after the first empty result still gives nothing.
        EXPECT_FALSE(reader.ReadLine());
    }
}

TEST(TextResources, MissingOrUnsafeNamesGiveNothing) {
    TempAssets files;
    // This file really exists beside the resources folder, so null for "../outside" shows a
    // refused name, not an absent file.
    files.Write("outside.txt", "secret");
    EXPECT_EQ(Resources::LoadText("RacerNamesMissing"), nullptr);
    EXPECT_EQ(Resources::LoadText("../outside"), nullptr);
    EXPECT_EQ(Resources::LoadText("/etc/hostname"), nullptr);
}
