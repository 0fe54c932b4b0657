// The game's text and number formats, written against the forms its labels use: composite
// patterns ("{0:00}:{1:00}:{2:00}"), grouped numbers ("N0", "###,###,###,###"), fixed decimals
// ("0.00"), the default text of a float ("87", "12.5"). String helpers are in StringHelpers.h, the
// local tick clock in LocalClock.h.
//
// Conventions, the same on every device:
// - the group separator is "," and the decimal point "." (the C locale's forms);
// - standard formats with decimals ("N0", "F2") round the exact value of the float or double, an
//   exact half to the even digit: 2.5 -> "2", 3.5 -> "4", 18000.5 -> "18,000", 2.675 -> "2.67"
//   (the double nearest 2.675 is below it);
// - custom patterns ("0.00", "00", "###,###,###,###") first take 15 significant digits of a double
//   (7 of a float), then round half away from zero: 59.6f with "00" -> "60", 2.5 with "0" -> "3",
//   2.675 with "0.00" -> "2.68";
// - a value that rounds to zero never shows a minus sign ("-0.001" with "0.00" gives "0.00");
// - integers are never rounded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::TextFormat {

// One argument of Format, taken by value so that the pattern can be applied in one place.
class Arg {
  public:
    enum class Kind { Signed, Unsigned, Float, Double, Text, Bool };

    Arg(bool v) : kind_(Kind::Bool), i_(v ? 1 : 0) {}
    Arg(char v) : kind_(Kind::Text), text_(1, v) {}
    Arg(float v) : kind_(Kind::Float), d_(v) {}
    Arg(double v) : kind_(Kind::Double), d_(v) {}
    Arg(long double v) : kind_(Kind::Double), d_(static_cast<double>(v)) {}
    Arg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    Arg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    Arg(const std::string& v) : kind_(Kind::Text), text_(v) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> &&
                                               !std::is_same_v<T, char> && !std::is_same_v<T, bool>,
                                           int> = 0>
    Arg(T v) : kind_(Kind::Signed), i_(static_cast<long long>(v)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                               !std::is_same_v<T, char> && !std::is_same_v<T, bool>,
                                           int> = 0>
    Arg(T v) : kind_(Kind::Unsigned), u_(static_cast<unsigned long long>(v)) {}

    Kind kind() const { return kind_; }
    long long AsSigned() const { return i_; }
    unsigned long long AsUnsigned() const { return u_; }
    double AsDouble() const { return d_; }
    const std::string& AsText() const { return text_; }

  private:
    Kind kind_;
    long long i_ = 0;
    unsigned long long u_ = 0;
    double d_ = 0.0;
    std::string text_;
};

// A value in one of the game's formats. Supported:
// - empty, "G", "R": the default text (plain decimal integers, FloatText for floats, "True"/"False");
// - "N<d>" grouped with d decimals (N alone: 2), "F<d>" fixed d decimals (F alone: 2), "D<d>" an
//   integer with at least d digits;
// - custom patterns of '0' (digit always shown), '#' (digit if significant), ',' between
//   placeholders (grouping), ',' right before the point or the end (divide by 1000 each), '.', and
//   literal text before and after the placeholders (quoted with '...' or "..." or escaped with '\').
// Text arguments ignore the format. Other standard letters give the default text.
std::string ToText(const Arg& value, std::string_view format = {});

// Applies a composite pattern: "{index}", "{index:format}", "{index,width}" (right-aligned, negative
// width left-aligned), "{{" and "}}" for braces. A placeholder without a matching argument is kept
// as written and logged as a warning; nothing throws.
std::string FormatArgs(std::string_view pattern, const Arg* args, std::size_t count);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    const Arg list[] = {Arg(args)..., Arg(0)};  // the extra entry keeps the array non-empty
    return FormatArgs(pattern, list, sizeof...(Args));
}

// "N0": grouped, no decimals: 18000.4 -> "18,000", 2.5 -> "2", 1234567 -> "1,234,567".
std::string N0(const Arg& v);
// The custom pattern "0.00" for decimals 2: at least one integer digit, exactly `decimals` decimals
// (0..15). Pass a float as a float: 1.005f gives "1.01" (seven digits), the double 1.005 too.
std::string Fixed(const Arg& v, int decimals);
// "###,###,###,###": grouped, no mandatory digit, so 0 gives ""; -1234 gives "-1,234".
std::string Money(long long v);
// The default text of a float: the shortest form that reads back as the same float, without a
// trailing ".0" ("87", "12.5", "0.1"); scientific below 1e-4 ("1E-05") and from 1e7 on ("1E+07").
std::string FloatText(float v);
// The same for a double, scientific from 1e15 on ("1E+15").
std::string DoubleText(double v);
// At least two digits: 5 -> "05", 125 -> "125", -5 -> "-05".
std::string Pad2(int v);

}  // namespace engine::TextFormat
