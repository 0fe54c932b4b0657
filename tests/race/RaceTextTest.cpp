// Race time text, the clamp helper and name clean-up: the small pure helpers every clock and the
// spawning rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "race/RaceManager.h"

namespace {

TEST(RaceTimeText, MinutesSecondsAndHundredths) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "00:00:00"},     {61.5f, "01:01:50"},    {59.999f, "00:59:99"},
        {10.0f, "00:10:00"},    {0.05f, "00:00:05"},    {600.0f, "10:00:00"},
        {3599.99f, "59:59:99"}, {7500.0f, "125:00:00"}, {125.25f, "02:05:25"},
    };
    for (const Case& c : cases) EXPECT_EQ(RaceManager::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(RaceTimeText, BrokenClockValuesGiveTextNotUndefinedBehaviour) {
    // A clock that ran away (or a NaN from a broken division) must still give a readable label.
    EXPECT_EQ(RaceManager::FormatTime(std::numeric_limits<float>::quiet_NaN()), "00:00:00");
    std::string huge = RaceManager::FormatTime(std::numeric_limits<float>::infinity());
    EXPECT_FALSE(huge.empty());
    EXPECT_EQ(huge.find('-'), std::string::npos);
    std::string big = RaceManager::FormatTime(1e12f);
    EXPECT_EQ(big.substr(big.size() - 6), RaceManager::FormatTime(21474000.0f).substr(big.size() - 6));
}

TEST(RaceClamp, SetValueTakesTheSmallerOrAtLeastOne) {
    struct Case {
        int val, other, expected;
    };
    const Case cases[] = {
        {8, 6, 6},  // more racers than spawn points
        {4, 6, 4}, {1, 6, 1}, {0, 6, 1}, {-5, 6, 1}, {6, 6, 6}, {3, 0, 0}, {2, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaceManager::SetValue(c.val, c.other), c.expected) << c.val << "," << c.other;
}

TEST(RaceNames, ReplaceStringRemovesEveryOccurrence) {
    EXPECT_EQ(RaceManager::ReplaceString("Red Bike(Clone)", "(Clone)"), "Red Bike");
    EXPECT_EQ(RaceManager::ReplaceString("Bike(Clone)(Clone)", "(Clone)"), "Bike");
    EXPECT_EQ(RaceManager::ReplaceString("Bike", "(Clone)"), "Bike");
}

}  // namespace
