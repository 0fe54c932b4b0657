/*
 * Replaces and finds parts of a text, and turns decimal text into whole numbers. Both public
 * parsers share one template, which reads the digits as an unsigned magnitude and applies the sign
 * last, so they follow the same rules for spaces, digits and range. Only the ok flag tells a
 * failure from a real "0", as both return 0.
 */
#include "platform/core/StringHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace engine::Strings {

namespace {

void SkipSpaces(std::string_view& s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
}

template <typename T>
T ParseNumber(std::string_view s, bool allowMinus, bool* ok) {
    if (ok) *ok = false;
    SkipSpaces(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || (allowMinus && s.front() == '-'))) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    // Parse the magnitude wide, then check the range, so that the most negative int parses.
    unsigned long long mag = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), mag);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return 0;
    if (negative) {
        unsigned long long limit = static_cast<unsigned long long>(std::numeric_limits<T>::max()) + 1ULL;
        if (mag > limit) return 0;
        if (ok) *ok = true;
        // For "-2147483648", mag - 1 is 2147483647, and 0 - 2147483647 - 1 gives the lowest int.
        // For "-0", mag - 1 wraps round and casts to -1, so the result is still 0.
        return static_cast<T>(0 - static_cast<long long>(mag - 1) - 1);
    }
    if (mag > static_cast<unsigned long long>(std::numeric_limits<T>::max())) return 0;
    if (ok) *ok = true;
    return static_cast<T>(mag);
}

}  // namespace

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty search text matches without moving pos on, so the loop below would not end.
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    // The search resumes in the source behind the match, so inserted text is not searched again:
    // "aaa" with "aa" replaced by "a" gives "aa".
    for (std::size_t hit; (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(s.substr(pos, hit - pos));
        out.append(to);
    }
    out.append(s.substr(pos));
    return out;
}

std::string RemoveAll(std::string_view s, std::string_view sub) {
    return ReplaceAll(s, sub, "");
}

bool Contains(std::string_view s, std::string_view sub) {
    return s.find(sub) != std::string_view::npos;
}

int ParseInt(std::string_view s, bool* ok) {
    return ParseNumber<int>(s, true, ok);
}

std::uint64_t ParseUInt64(std::string_view s, bool* ok) {
    return ParseNumber<std::uint64_t>(s, false, ok);
}

}  // namespace engine::Strings
