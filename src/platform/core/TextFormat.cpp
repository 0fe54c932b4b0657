/*
 * Turns numbers into text in two stages. A value first becomes a Decimal, a string of digits split
 * at the point, by one of three roundings: shortest round-trip, a fixed number of significant
 * digits, or an exact count of decimals. Lay then scales, rounds, pads and groups those digits as
 * a Layout asks. ToText picks the rounding and the Layout from the format, and FormatArgs calls it
 * for each placeholder it can fill. NaN and the infinities have no digits, so the callers of these
 * stages return their text beforehand.
 */
#include "platform/core/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/StringHelpers.h"

namespace engine::TextFormat {

namespace {

// A number as decimal digits: |value| = int.frac, no exponent. Integers keep every digit; floats are
// taken from their shortest round-trip text so that rounding works on the digits a player would
// expect (the float nearest 2.675 rounds to "2.68").
struct Decimal {
    bool negative = false;
    std::string intDigits;   // no leading zeros; empty for |value| < 1
    std::string fracDigits;  // as many as the value has
};

struct Special {
    bool any = false;
    std::string text;
};

Special SpecialText(double v) {
    if (std::isnan(v)) return {true, "NaN"};
    if (std::isinf(v)) return {true, v < 0 ? "-Infinity" : "Infinity"};
    return {};
}

// Shortest digits and decimal exponent: value = d.ddd * 10^exponent.
template <typename F>
void ShortestDigits(F v, std::string& digits, int& exponent) {
    // The scientific form always has an exponent part, so the code can split at 'e' without a
    // check: 12.5 is written as "1.25e+01", which gives digits "125" and exponent 1.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = s.find('e');
    digits.clear();
    for (char c : s.substr(0, e))
        if (c != '.') digits += c;
    exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over; a minus sign is left
    // for it to read.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
}

// Places the point among the digits, adding zeros where it falls outside them. "125" with exponent
// 1 gives 12 and 5; "12" with exponent 3 gives 1200 and no fraction; "5" with exponent -2 gives an
// empty integer part and the fraction "05".
Decimal FromDigits(bool negative, const std::string& digits, int exponent) {
    Decimal d;
    d.negative = negative;
    int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
        d.fracDigits = std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        d.intDigits = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        d.intDigits = digits.substr(0, static_cast<std::size_t>(point));
        d.fracDigits = digits.substr(static_cast<std::size_t>(point));
    }
    std::size_t nz = d.intDigits.find_first_not_of('0');
    d.intDigits = nz == std::string::npos ? "" : d.intDigits.substr(nz);
    return d;
}

// The shortest digits that read back as the same value: the default text.
template <typename F>
Decimal FromFloating(F v) {
    if (v == 0) return Decimal{std::signbit(v), "", ""};
    std::string digits;
    int exponent = 0;
    ShortestDigits(v, digits, exponent);
    return FromDigits(std::signbit(v), digits, exponent);
}

// Custom patterns ("0.00", "00", "###,###") see the value through a fixed number of significant
// digits (15 for a double, 7 for a float) and then round half away from zero: 59.6f with "00" is
// "60", 1.005f with "0.00" is "1.01".
template <typename F>
Decimal FromFloatingSignificant(F v) {
    if (v == 0) return Decimal{std::signbit(v), "", ""};
    constexpr int significant = std::is_same_v<F, float> ? 7 : 15;
    char buf[64];
    // The precision counts digits after the point, and the scientific form has one before it,
    // hence significant - 1. For 59.6f this writes "5.960000e+01", and the trailing zeros are
    // dropped below to leave "596".
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, significant - 1);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    return FromDigits(std::signbit(v), digits, exponent);
}

// Standard formats with a count of decimals ("N0", "F2") round the exact binary value, with an
// exact half going to the even digit: 2.5 with "N0" is "2", 3.5 is "4", 0.125 with "F2" is "0.12".
template <typename F>
Decimal FromFloatingFixed(F v, int decimals) {
    char buf[1400];  // the longest double in fixed form (about 310 digits) plus 99 decimals
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t dot = s.find('.');
    Decimal d;
    d.negative = std::signbit(v);
    d.intDigits = std::string(s.substr(0, dot));
    if (dot != std::string_view::npos) d.fracDigits = std::string(s.substr(dot + 1));
    // The fixed form writes "0" before the point for values below 1; it is stripped to keep the
    // rule that intDigits is then empty.
    std::size_t nz = d.intDigits.find_first_not_of('0');
    d.intDigits = nz == std::string::npos ? "" : d.intDigits.substr(nz);
    return d;
}

Decimal FromUnsigned(unsigned long long u, bool negative) {
    Decimal d;
    d.negative = negative;
    if (u != 0) d.intDigits = std::to_string(u);
    return d;
}

enum class Rounding { Shortest, Significant };

Decimal FromArg(const Arg& a, Rounding rounding = Rounding::Shortest) {
    bool significant = rounding == Rounding::Significant;
    switch (a.kind()) {
        case Arg::Kind::Signed: {
            long long v = a.AsSigned();
            // The subtraction is done unsigned because the lowest long long has no positive
            // counterpart, and negating it as a signed value would overflow.
            unsigned long long mag =
                v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            return FromUnsigned(mag, v < 0);
        }
        case Arg::Kind::Unsigned:
            return FromUnsigned(a.AsUnsigned(), false);
        case Arg::Kind::Bool:
            return FromUnsigned(a.AsSigned() ? 1 : 0, false);
        case Arg::Kind::Float: {
            // Arg holds a float widened to double. Narrowing it back restores the same float, so
            // the digits are those of 0.1f ("1") and not the longer ones of its double value.
            float f = static_cast<float>(a.AsDouble());
            return significant ? FromFloatingSignificant(f) : FromFloating(f);
        }
        default:
            return significant ? FromFloatingSignificant(a.AsDouble()) : FromFloating(a.AsDouble());
    }
}

// "N2", "F0": a floating value is rounded once, exactly; integers have nothing to round.
Decimal FromArgFixed(const Arg& a, int decimals) {
    if (a.kind() == Arg::Kind::Float) return FromFloatingFixed(static_cast<float>(a.AsDouble()), decimals);
    if (a.kind() == Arg::Kind::Double) return FromFloatingFixed(a.AsDouble(), decimals);
    // Only integers and bools are meant to get here as numbers; Lay adds the zeros of their
    // missing fraction, so 5 with "F2" becomes "5.00".
    return FromArg(a);
}

// Divides by 10^(3 * n) by moving the decimal point.
void Scale(Decimal& d, int thousands) {
    // Each pass moves the last integer digit to the front of the fraction, or a zero once there
    // are none left. 1234567 with one thousand becomes 1234 and "567"; 12 becomes an empty integer
    // part and "012".
    for (int i = 0; i < thousands * 3; ++i) {
        if (d.intDigits.empty()) {
            d.fracDigits.insert(d.fracDigits.begin(), '0');
        } else {
            d.fracDigits.insert(d.fracDigits.begin(), d.intDigits.back());
            d.intDigits.pop_back();
        }
    }
}

// Keeps at most `decimals` fraction digits, rounding half away from zero.
void RoundTo(Decimal& d, int decimals) {
    std::size_t keep = static_cast<std::size_t>(std::max(decimals, 0));
    if (d.fracDigits.size() <= keep) return;
    // The first dropped digit alone decides, since a 5 or more there is at least half, whatever
    // follows. The sign plays no part, so negative values round away from zero too.
    bool up = d.fracDigits[keep] >= '5';
    d.fracDigits.resize(keep);
    if (!up) return;
    // Both parts are joined so that a carry can run across the point. 9.99 to one decimal starts
    // as "99", turns to "00" and needs a new leading 1: "100" with intLen 2 splits into 10 and
    // "0".
    std::string all = d.intDigits + d.fracDigits;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
        if (all[static_cast<std::size_t>(i)] == '9') {
            all[static_cast<std::size_t>(i)] = '0';
        } else {
            ++all[static_cast<std::size_t>(i)];
            break;
        }
    }
    std::size_t intLen = d.intDigits.size();
    // No digit could take the carry: they were all nines, or there were none, as with 0.6 to zero
    // decimals, where the inserted 1 becomes the whole integer part.
    if (i < 0) {
        all.insert(all.begin(), '1');
        ++intLen;
    }
    d.intDigits = all.substr(0, intLen);
    d.fracDigits = all.substr(intLen);
}

// What Lay needs besides the digits. minInt pads the integer part with zeros, maxFrac is where
// rounding happens, and fraction zeros beyond minFrac are dropped. The defaults print a plain
// integer with at least one digit.
struct Layout {
    int minInt = 1;
    int minFrac = 0;
    int maxFrac = 0;
    bool group = false;
    int scaleThousands = 0;
    std::string prefix;
    std::string suffix;
};

std::string Lay(Decimal d, const Layout& l) {
    // Scaling must come before rounding, as it moves integer digits into the fraction: 1500 with
    // "0," becomes 1.500 and then "2".
    Scale(d, l.scaleThousands);
    RoundTo(d, l.maxFrac);
    // The fraction is filled up to maxFrac and then loses its trailing zeros down to minFrac. With
    // "0.0##", 0.5 goes from "5" to "500" and back to "5", while 2 keeps one zero and prints
    // "2.0".
    std::string frac = d.fracDigits;
    if (static_cast<int>(frac.size()) < l.maxFrac)
        frac.append(static_cast<std::size_t>(l.maxFrac) - frac.size(), '0');
    while (static_cast<int>(frac.size()) > l.minFrac && frac.back() == '0') frac.pop_back();

    std::string ip = d.intDigits;
    std::size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "" : ip.substr(nz);
    if (static_cast<int>(ip.size()) < l.minInt)
        ip.insert(0, static_cast<std::size_t>(l.minInt) - ip.size(), '0');
    if (l.group && ip.size() > 3) {
        std::string g;
        // The first group takes the one to three digits left over, so that the rest divides into
        // threes: "1234567" starts with "1", then adds ",234" and ",567". Padding was done before,
        // so added zeros are grouped as well.
        std::size_t lead = ip.size() % 3 == 0 ? 3 : ip.size() % 3;
        g = ip.substr(0, lead);
        for (std::size_t i = lead; i < ip.size(); i += 3) {
            g += ',';
            g.append(ip, i, 3);
        }
        ip = g;
    }
    // The test reads the digits as they will be printed, after rounding, and skips commas because
    // grouped zeros such as "0,000" contain them.
    bool nonZero = (ip + frac).find_first_not_of("0,") != std::string::npos;
    std::string out;
    // The minus sign goes before the literal prefix: -5 with "$0" gives "-$5".
    if (d.negative && nonZero) out += '-';
    out += l.prefix;
    out += ip;
    if (!frac.empty()) {
        out += '.';
        out += frac;
    }
    out += l.suffix;
    return out;
}

// "N2", "F0", "D5": one letter and an optional count.
bool ParseStandard(std::string_view f, char& letter, int& count, bool& hasCount) {
    // A false result sends the format to ParseCustom instead. One letter alone, or a letter with
    // one or two digits, counts as standard; whether the letter is supported is decided in ToText.
    if (f.empty() || !std::isalpha(static_cast<unsigned char>(f[0]))) return false;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
    hasCount = f.size() > 1;
    count = 0;
    if (!hasCount) return true;
    if (f.size() > 3) return false;  // more than 99 digits is not a format of ours
    for (char c : f.substr(1)) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + (c - '0');
    }
    return true;
}

// Reads a pattern in one pass, counting placeholders on each side of the point, then derives the
// Layout from the counts. "#,##0.0#" has four integer placeholders with the first '0' at position
// 3, so minInt is 1; its fraction gives minFrac 1 and maxFrac 2. With it, 1234.5 prints as
// "1,234.5".
Layout ParseCustom(std::string_view f) {
    Layout l;
    l.minInt = 0;
    bool seenPlaceholder = false, afterPoint = false, pendingComma = false;
    int intPlaceholders = 0, firstZeroInt = -1, lastZeroFrac = -1, fracPlaceholders = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        std::string literal;
        if (c == '0' || c == '#') {
            if (afterPoint) {
                if (c == '0') lastZeroFrac = fracPlaceholders;
                ++fracPlaceholders;
            } else {
                if (pendingComma) l.group = true;
                pendingComma = false;
                if (c == '0' && firstZeroInt < 0) firstZeroInt = intPlaceholders;
                ++intPlaceholders;
            }
            seenPlaceholder = true;
            continue;
        }
        if (c == ',' && !afterPoint) {
            // A comma's meaning is open until the next character: an integer placeholder later on
            // makes it grouping, otherwise it divides. A comma ahead of the first placeholder has
            // no effect.
            if (intPlaceholders > 0) pendingComma = true;
            continue;
        }
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            seenPlaceholder = true;
            continue;
        }
        if (c == '\\' && i + 1 < f.size()) {
            literal = std::string(1, f[++i]);
        } else if (c == '\'' || c == '"') {
            std::size_t end = f.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text, and setting i to
            // the end then stops the loop.
            if (end == std::string_view::npos) end = f.size();
            literal = std::string(f.substr(i + 1, end - i - 1));
            i = end;
        } else {
            literal = std::string(1, c);
        }
        (seenPlaceholder ? l.suffix : l.prefix) += literal;
    }
    // Commas with no placeholder after them, before the point or the end, divide by a thousand.
    if (pendingComma) {
        // In "0,," the last placeholder is at 0 and two commas follow, so the value is divided by
        // a million: 1234567 prints as "1".
        std::size_t end = f.find('.');
        std::string_view intPart = f.substr(0, end);
        std::size_t last = intPart.find_last_of("0#");
        for (std::size_t i = last + 1; i < intPart.size() && intPart[i] == ','; ++i) ++l.scaleThousands;
    }
    // Every integer placeholder from the first '0' on is mandatory, even a '#': "#0#" needs two
    // digits and shows 7 as "07". In the fraction it is the last '0' that counts, so "0.#0" needs
    // two decimals.
    l.minInt = firstZeroInt < 0 ? 0 : intPlaceholders - firstZeroInt;
    l.maxFrac = fracPlaceholders;
    l.minFrac = lastZeroFrac + 1;
    return l;
}

std::string DefaultText(const Arg& a) {
    switch (a.kind()) {
        case Arg::Kind::Signed:
            return std::to_string(a.AsSigned());
        case Arg::Kind::Unsigned:
            return std::to_string(a.AsUnsigned());
        case Arg::Kind::Bool:
            return a.AsSigned() ? "True" : "False";
        case Arg::Kind::Float:
            return FloatText(static_cast<float>(a.AsDouble()));
        case Arg::Kind::Double:
            return DoubleText(a.AsDouble());
        default:
            return a.AsText();
    }
}

bool IsFloating(const Arg& a) {
    return a.kind() == Arg::Kind::Float || a.kind() == Arg::Kind::Double;
}

template <typename F>
std::string ShortestText(F v) {
    Special sp = SpecialText(v);
    if (sp.any) return sp.text;
    if (v == 0) return "0";
    std::string digits;
    int exponent = 0;
    ShortestDigits(v, digits, exponent);
    // The exponent is that of the first digit, so a float below 1e7 has at most 6 here and stays
    // plain, and 0.0001 with -4 does too.
    constexpr int maxPoint = std::is_same_v<F, float> ? 7 : 15;  // digits before the point in plain form
    if (exponent > -5 && exponent < maxPoint) {
        Layout l;
        // Far more decimals than the shortest digits can have in this range, so Lay rounds nothing
        // and only trims the zeros it added.
        l.maxFrac = 1000;
        return Lay(FromFloating(v), l);
    }
    // Scientific form puts one digit before the point and adds the point only if more digits
    // follow: "15" with exponent -7 gives "1.5E-07", "1" with 7 gives "1E+07".
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1) {
        mantissa += '.';
        mantissa.append(digits, 1);
    }
    std::string e = std::to_string(std::abs(exponent));
    std::string out = v < 0 ? "-" : "";
    out += mantissa;
    out += exponent < 0 ? "E-" : "E+";
    if (e.size() < 2) out += '0';  // two exponent digits at least: "1E-05"
    out += e;
    return out;
}

}  // namespace

std::string ToText(const Arg& value, std::string_view format) {
    if (value.kind() == Arg::Kind::Text) return value.AsText();
    if (IsFloating(value)) {
        // This comes before the format is looked at, because the digit routines expect a finite
        // value.
        Special sp = SpecialText(value.AsDouble());
        if (sp.any) return sp.text;
    }
    if (format.empty()) return DefaultText(value);
    if (value.kind() == Arg::Kind::Bool) return DefaultText(value);

    char letter = 0;
    int count = 0;
    bool hasCount = false;
    if (ParseStandard(format, letter, count, hasCount)) {
        Layout l;
        switch (letter) {
            case 'N':
                l.group = true;
                l.minFrac = l.maxFrac = hasCount ? count : 2;
                // FromArgFixed has already cut the fraction to this count, so Lay does not round a
                // second time; a second rounding could push a value up that was just rounded down.
                return Lay(FromArgFixed(value, l.maxFrac), l);
            case 'F':
                l.minFrac = l.maxFrac = hasCount ? count : 2;
                return Lay(FromArgFixed(value, l.maxFrac), l);
            case 'D':
                // A format for integers; a float is rounded first.
                l.minInt = std::max(count, 1);
                // The Layout keeps no decimals, so a float is rounded by Lay, half away from zero:
                // 2.5 with "D3" gives "003".
                return Lay(FromArg(value), l);
            default:
                return DefaultText(value);
        }
    }
    return Lay(FromArg(value, Rounding::Significant), ParseCustom(format));
}

constexpr int kMaxAlignment = 1000000;

std::string FormatArgs(std::string_view pattern, const Arg* args, std::size_t count) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Outside a placeholder, a single '}' and a doubled one both print one brace, so "a}b" and
        // "a}}b" give the same text.
        if (c == '}') {
            out += c;
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // The first '}' ends the item, even inside a quoted part of its format, so a format cannot
        // contain that brace.
        std::size_t close = pattern.find('}', i);
        std::string_view item =
            close == std::string_view::npos ? pattern.substr(i) : pattern.substr(i + 1, close - i - 1);
        std::string_view format;
        // The format is cut off before the comma is searched, or the grouping comma of "{0:#,##0}"
        // would be taken for a width.
        std::size_t colon = item.find(':');
        if (colon != std::string_view::npos) {
            format = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int width = 0;
        std::size_t comma = item.find(',');
        bool ok = close != std::string_view::npos;
        if (ok && comma != std::string_view::npos) {
            bool widthOk = false;
            width = Strings::ParseInt(item.substr(comma + 1), &widthOk);
            // As .NET does, an alignment of a million or more is a bad item, not a huge text.
            ok = widthOk && width > -kMaxAlignment && width < kMaxAlignment;
            item = item.substr(0, comma);
        }
        bool indexOk = false;
        int index = ok ? Strings::ParseInt(item, &indexOk) : -1;
        // count leaves out the extra entry that Format appends, so "{1}" with one argument is kept
        // as written and does not print that entry's 0.
        if (!ok || !indexOk || index < 0 || static_cast<std::size_t>(index) >= count) {
            std::string_view raw =
                close == std::string_view::npos ? pattern.substr(i) : pattern.substr(i, close - i + 1);
            Log::Warning("Text format \"" + std::string(pattern) + "\" has no argument for " +
                         std::string(raw));
            out += raw;
            // With no closing brace, raw already holds the rest of the pattern, so there is
            // nothing left to scan.
            if (close == std::string_view::npos) break;
            i = close;
            continue;
        }
        std::string text = ToText(args[index], format);
        // The range check above also keeps the lowest int, which std::abs cannot represent, from
        // reaching this line. The width is a minimum: longer text is not cut.
        std::size_t w = static_cast<std::size_t>(std::abs(width));
        if (text.size() < w) {
            if (width > 0)
                text.insert(0, w - text.size(), ' ');
            else
                text.append(w - text.size(), ' ');
        }
        out += text;
        i = close;
    }
    return out;
}

std::string N0(const Arg& v) {
    return ToText(v, "N0");
}

std::string Fixed(const Arg& v, int decimals) {
    if (IsFloating(v)) {
        Special sp = SpecialText(v.AsDouble());
        if (sp.any) return sp.text;
    }
    Layout l;
    // Equal limits print exactly that many decimals, and a negative count is treated as 0. The
    // value takes the significant-digit rounding, unlike "F2", so the two can differ in the last
    // digit.
    l.minFrac = l.maxFrac = std::clamp(decimals, 0, 15);
    return Lay(FromArg(v, Rounding::Significant), l);
}

std::string Money(long long v) {
    // Integers skip the significant-digit step, so amounts beyond 15 digits keep each digit, and
    // groups go on past the four in the pattern.
    return ToText(Arg(v), "###,###,###,###");
}

std::string FloatText(float v) {
    return ShortestText(v);
}
std::string DoubleText(double v) {
    return ShortestText(v);
}

std::string Pad2(int v) {
    return ToText(Arg(v), "00");
}

}  // namespace engine::TextFormat
