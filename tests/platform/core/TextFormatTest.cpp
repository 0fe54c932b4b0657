#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

using namespace engine;
namespace tf = engine::TextFormat;

namespace {
struct TextCase {
    tf::Arg value;
    const char* format;
    const char* expected;
};

// One table for every number form the game's labels use, including the ends where rounding and
// signs go wrong: negatives, zero, exact halves, carries into a new digit or group.
const TextCase kCases[] = {
    // "00": at least two digits, integers never rounded, floats to the nearest (half away from zero).
    {5, "00", "05"},
    {0, "00", "00"},
    {125, "00", "125"},
    {-5, "00", "-05"},
    {59.6f, "00", "60"},
    {7.5f, "00", "08"},
    {6.5f, "00", "07"},
    {0.4f, "00", "00"},
    {-0.4f, "00", "00"},
    {-6.5f, "00", "-07"},
    // "N0": grouped, no decimals, an exact half to the even neighbour.
    {0, "N0", "0"},
    {999, "N0", "999"},
    {1000, "N0", "1,000"},
    {18000, "N0", "18,000"},
    {-1234567, "N0", "-1,234,567"},
    {INT_MIN, "N0", "-2,147,483,648"},
    {9223372036854775807LL, "N0", "9,223,372,036,854,775,807"},
    {18446744073709551615ULL, "N0", "18,446,744,073,709,551,615"},
    {18000.4f, "N0", "18,000"},
    {18000.6f, "N0", "18,001"},
    {18000.5f, "N0", "18,000"},
    {18001.5f, "N0", "18,002"},
    {2.5, "N0", "2"},
    {3.5, "N0", "4"},
    {-2.5, "N0", "-2"},
    {0.5, "N0", "0"},
    {1.5f, "N0", "2"},
    {999.5, "N0", "1,000"},
    {999999.6, "N0", "1,000,000"},
    {-0.4, "N0", "0"},
    {0.0f, "N0", "0"},
    // "N2", "F2": exact value of the binary number, halves to even.
    {1234.5, "N2", "1,234.50"},
    {0.125, "N2", "0.12"},
    {0.375, "F2", "0.38"},
    {2.675, "F2", "2.67"},
    {-1234567.891, "N2", "-1,234,567.89"},
    {7, "F2", "7.00"},
    {1.0 / 3, "N", "0.33"},
    // "0.00": seconds with two decimals; 15 (double) or 7 (float) digits, then half away from zero.
    {0.0, "0.00", "0.00"},
    {1.5f, "0.00", "1.50"},
    {1.005f, "0.00", "1.01"},
    {2.675, "0.00", "2.68"},
    {12.345f, "0.00", "12.35"},
    {0.125, "0.00", "0.13"},
    {-1.239f, "0.00", "-1.24"},
    {-0.001, "0.00", "0.00"},
    {59.999f, "0.00", "60.00"},
    {100, "0.00", "100.00"},
    {2.4999999999999996, "0", "3"},
    // The money form: grouped, no mandatory digit, so zero is empty.
    {0, "###,###,###,###", ""},
    {5, "###,###,###,###", "5"},
    {50, "###,###,###,###", "50"},
    {1234, "###,###,###,###", "1,234"},
    {1000000, "###,###,###,###", "1,000,000"},
    {123456789012LL, "###,###,###,###", "123,456,789,012"},
    {1234567890123456LL, "###,###,###,###", "1,234,567,890,123,456"},
    {-1234, "###,###,###,###", "-1,234"},
    {0.4, "###,###,###,###", ""},
    {1234.5f, "###,###,###,###", "1,235"},
    // Literal text around a pattern.
    {1234, "#,##0 $", "1,234 $"},
    {3, "'x'00", "x03"},
    // Default text.
    {87.0f, "", "87"},
    {12.5f, "", "12.5"},
    {0.1f, "", "0.1"},
    {1.0f / 3, "", "0.33333334"},
    {-3.25f, "", "-3.25"},
    {0.0f, "", "0"},
    {1234567.0f, "", "1234567"},
    {1e7f, "", "1E+07"},
    {16777216.0f, "", "1.6777216E+07"},
    {0.0001f, "", "0.0001"},
    {0.00001f, "", "1E-05"},
    {1.5e-7f, "", "1.5E-07"},
    {123.456f, "", "123.456"},
    {0.1 + 0.2, "", "0.30000000000000004"},
    {123456789012345.0, "", "123456789012345"},
    {1e15, "", "1E+15"},
    {std::nanf(""), "", "NaN"},
    {std::numeric_limits<float>::infinity(), "0.00", "Infinity"},
    {-std::numeric_limits<double>::infinity(), "N0", "-Infinity"},
    {-42, "", "-42"},
    {true, "", "True"},
    {"text", "N0", "text"},
};

std::string Describe(const tf::Arg& a) {
    switch (a.kind()) {
        case tf::Arg::Kind::Float:
            return tf::FloatText(static_cast<float>(a.AsDouble())) + "f";
        case tf::Arg::Kind::Double:
            return tf::DoubleText(a.AsDouble());
        default:
            return tf::ToText(a);
    }
}
}  // namespace

TEST(TextFormat, NumberFormsTheLabelsUse) {
    for (const TextCase& c : kCases)
        EXPECT_EQ(tf::ToText(c.value, c.format), c.expected)
            << Describe(c.value) << " with \"" << c.format << "\"";
}

TEST(TextFormat, NamedHelpersAgreeWithTheirPatterns) {
    const tf::Arg values[] = {0, -5, 1234567, 18000.5f, 2.5, -0.4f, 1.005f, 59.6f};
    for (const tf::Arg& v : values) {
        EXPECT_EQ(tf::N0(v), tf::ToText(v, "N0")) << Describe(v);
        EXPECT_EQ(tf::Fixed(v, 2), tf::ToText(v, "0.00")) << Describe(v);
    }
    EXPECT_EQ(tf::Fixed(1.005f, 0), "1");
    EXPECT_EQ(tf::Fixed(-2.5f, 0), "-3");
    EXPECT_EQ(tf::Fixed(1.0 / 3, 4), "0.3333");
    for (long long v : {0LL, 7LL, -1234LL, 1000000LL})
        EXPECT_EQ(tf::Money(v), tf::ToText(v, "###,###,###,###"));
    EXPECT_EQ(tf::Pad2(5), "05");
    EXPECT_EQ(tf::Pad2(-5), "-05");
    EXPECT_EQ(tf::Pad2(125), "125");
}

TEST(TextFormat, CompositePatterns) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {tf::Format("{0:00}:{1:00}:{2:00}", 1, 5, 7), "01:05:07"},
        {tf::Format("{0:00}:{1:00}:{2:00}", 125, 0, 99), "125:00:99"},
        {tf::Format("{0:00}:{1:00}:{2:00}", 0, 0, 0), "00:00:00"},
        {tf::Format("{0:00} : {1:00} : {2:00}", 3, 4, 5), "03 : 04 : 05"},
        {tf::Format("+ {0:N0} Pts", 18000.4f), "+ 18,000 Pts"},
        {tf::Format("{1} then {0}", "a", "b"), "b then a"},
        {tf::Format("{{{0}}}", 5), "{5}"},
        {tf::Format("[{0,5}|{1,-4}]", 42, "ab"), "[   42|ab  ]"},
        {tf::Format("{0} mph", 87.0f), "87 mph"},
        {tf::Format("no fields"), "no fields"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(TextFormat, AFieldWithoutItsArgumentIsKeptAndLogged) {
    LogCapture log;
    EXPECT_EQ(tf::Format("{0} and {1}", 7), "7 and {1}");
    EXPECT_EQ(tf::Format("{x} {0", 7), "{x} {0");
    // An alignment of a million or more is a bad field too, not a text of that size.
    EXPECT_EQ(tf::Format("[{0,1000000}]", 7), "[{0,1000000}]");
    EXPECT_EQ(tf::Format("[{0,-2147483648}]", 7), "[{0,-2147483648}]");
    EXPECT_EQ(tf::Format("[{0,-999999}]", 7).size(), 1000001u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);  // one for each field that has no argument
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
