/*
 * Checks number parsing and text replacement with a table and single calls, mostly at the edges:
 * limits of the integer types, stray characters and an empty search text. A failed parse returns 0
 * and reports through the flag, which is the way to tell it from a parsed zero.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/StringHelpers.h"

using namespace engine;

TEST(Strings, ParsingDecimalText) {
    struct Case {
        const char* text;
        int value;
        bool ok;
    };
    const Case ints[] = {{"42", 42, true},
                         {" -17 ", -17, true},
                         {"+7", 7, true},
                         {"-2147483648", INT_MIN, true},
                         {"2147483647", INT_MAX, true},
                         {"2147483648", 0, false},
                         {"-2147483649", 0, false},
                         {"4x", 0, false},
                         {"", 0, false},
                         {"-", 0, false},
                         {"1.5", 0, false},
                         {"0x10", 0, false}};
    for (const Case& c : ints) {
        // Starts as the opposite of the expected flag, so a parser that leaves it untouched fails.
        bool ok = !c.ok;
        EXPECT_EQ(Strings::ParseInt(c.text, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = false;
    EXPECT_EQ(Strings::ParseUInt64("18446744073709551615", &ok), 18446744073709551615ULL);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Strings::ParseUInt64("-1", &ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Strings::ParseUInt64("18446744073709551616", &ok), 0u);
    EXPECT_FALSE(ok);
}

TEST(Strings, ReplacingAndFinding) {
    EXPECT_EQ(Strings::RemoveAll("Bike(Clone)(Clone)", "(Clone)"), "Bike");
    EXPECT_EQ(Strings::RemoveAll("Rim (Instance)", " (Instance)"), "Rim");
    // Replaced text is not searched again: three matches give six letters.
    EXPECT_EQ(Strings::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Strings::ReplaceAll("abc", "", "x"), "abc");
    EXPECT_TRUE(Strings::Contains("GarageScene", "Garage"));
    EXPECT_FALSE(Strings::Contains("garage", "Garage"));
}
