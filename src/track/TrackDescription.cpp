/*
 * Turns a hand-written JSON text into a TrackDescription that later steps can build from, or into
 * one line saying why not. LoadTrackDescription finds and reads the file and passes its text to
 * ParseTrackDescription, which reads the settings, then the points, then judges the loop as a
 * whole. The readers share one convention: return false and fill the error at the first problem,
 * so one message comes back at a time. Crossings are looked for only after a successful parse, and
 * they are logged without refusing the track.
 */
#include "track/TrackDescription.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "track/TrackCurve.h"

namespace game {

namespace {

using Json = nlohmann::json;
using L = TrackLimits;

// Six significant digits hide the noise of widening a float: 0.3f prints as 0.3, not 0.300000012.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string Range(double lo, double hi, const char* unit) {
    return "from " + Num(lo) + " to " + Num(hi) + unit;
}

// A JSON number inside [lo, hi], compared as the float it is kept as (so 0.3 in a file passes a
// limit of 0.3f). The JSON reader refuses an overlong exponent, and the range check keeps out
// anything that is not finite in any case.
bool ReadNumber(const Json& v, const std::string& field, float lo, float hi, const char* unit, float& out,
                std::string& error) {
    if (!v.is_number()) {
        error = field + " must be a number";
        return false;
    }
    double d = v.get<double>();
    // Converting a double beyond the float range is undefined, so the range is tested first. For
    // 1e300 the value falls back to 0, and the separate test of fits still refuses it where 0
    // itself would be allowed. NaN fails both comparisons.
    bool fits = d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max();
    float f = fits ? static_cast<float>(d) : 0;
    if (!fits || !(f >= lo && f <= hi)) {
        error = field + " is " + Num(d) + "; it must be " + Range(lo, hi, unit);
        return false;
    }
    out = f;
    return true;
}

// A missing key counts as success and leaves out alone, so the caller's default stands. A key that
// is present but null is an error, since null is not a number.
bool ReadOptionalNumber(const Json& j, const char* key, float lo, float hi, const char* unit, float& out,
                        std::string& error) {
    auto it = j.find(key);
    return it == j.end() || ReadNumber(*it, key, lo, hi, unit, out, error);
}

bool ReadOptionalName(const Json& j, const char* key, std::string& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) {
        error = std::string(key) + " must be a text";
        return false;
    }
    const std::string& s = it->get_ref<const std::string&>();
    // The size is in UTF-8 bytes, so an accented letter uses up two or more of the 64.
    if (s.empty() || s.size() > L::kMaxNameLength) {
        error = std::string(key) + " has " + std::to_string(s.size()) + " characters; it must have 1 to " +
                std::to_string(L::kMaxNameLength);
        return false;
    }
    // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative. Without the cast
    // they would fall below 0x20 and be refused as control characters.
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) {
            error = std::string(key) + " holds a control character";
            return false;
        }
    out = s;
    return true;
}

// Shorter arrays leave height and width as they arrive in c, so the caller passes a fresh point
// with both at 0. The index serves only the messages.
bool ReadPoint(const Json& p, size_t index, TrackControlPoint& c, std::string& error) {
    const std::string field = "points[" + std::to_string(index) + "]";
    if (!p.is_array() || p.size() < 2 || p.size() > 4) {
        error = field + ": each point is [x, z] or [x, z, height] or [x, z, height, width]";
        return false;
    }
    if (!ReadNumber(p[0], field + " x", -L::kMaxCoordinate, L::kMaxCoordinate, " m", c.x, error) ||
        !ReadNumber(p[1], field + " z", -L::kMaxCoordinate, L::kMaxCoordinate, " m", c.z, error))
        return false;
    if (p.size() > 2 &&
        !ReadNumber(p[2], field + " height", L::kMinHeight, L::kMaxHeight, " m", c.height, error))
        return false;
    if (p.size() > 3) {
        // 0 keeps the track's road width.
        if (!ReadNumber(p[3], field + " width", 0, L::kMaxWidth, " m", c.width, error)) return false;
        // The range check above has to let 0 through, which also admits the gap between 0 and the
        // minimum. A width of 3 passes there and is refused here; 0 and 4 pass both.
        if (c.width != 0 && c.width < L::kMinWidth) {
            error = field + " width is " + Num(c.width) + "; it must be 0 (the road width) or " +
                    Range(L::kMinWidth, L::kMaxWidth, " m");
            return false;
        }
    }
    return true;
}

float LevelDistance(const TrackControlPoint& a, const TrackControlPoint& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

// Checks of the loop's shape that the later building steps rely on: no two neighbours on top of
// each other, no wall to climb, no fold back at one point, a lap length the meshes and terrain are
// sized for.
bool CheckShape(const TrackDescription& d, std::string& error) {
    const size_t n = d.points.size();
    double perimeter = 0;
    for (size_t i = 0; i < n; ++i) {
        const TrackControlPoint& a = d.points[i];
        // The modulo pairs the last point with the first, so the closing stretch is checked like
        // the others.
        const TrackControlPoint& b = d.points[(i + 1) % n];
        float gap = LevelDistance(a, b);
        if (gap < L::kMinPointSpacing) {
            error = "points[" + std::to_string(i) + "] and points[" + std::to_string((i + 1) % n) + "] are " +
                    Num(gap) + " m apart; neighbouring points need at least " + Num(L::kMinPointSpacing) +
                    " m";
            return false;
        }
        perimeter += gap;
        float climb = std::abs(b.height - a.height);
        // Compared as a product, with no division by the gap. Points 40 m apart may differ by 0.25
        // * 40 = 10 m in height.
        if (climb > L::kMaxGrade * gap) {
            error = "points[" + std::to_string(i) + "] to points[" + std::to_string((i + 1) % n) +
                    "] climb " + Num(std::round(climb * 10) / 10) + " m over " + Num(std::round(gap)) +
                    " m; the road rises at most " + Num(L::kMaxGrade * 100) + " m in 100 m";
            return false;
        }
    }
    // A second pass, run once every gap is known to be long enough: a stretch of zero length has
    // no direction to measure a turn from.
    for (size_t i = 0; i < n; ++i) {
        // The index is unsigned, so n is added before 1 is taken away; i - 1 would wrap round at
        // the first point.
        const TrackControlPoint& prev = d.points[(i + n - 1) % n];
        const TrackControlPoint& at = d.points[i];
        const TrackControlPoint& next = d.points[(i + 1) % n];
        double ax = at.x - prev.x, az = at.z - prev.z, bx = next.x - at.x, bz = next.z - at.z;
        // Cross and dot product give the signed change of heading, and abs drops left or right.
        // Going (0,0), (10,0), (10,10) gives atan2(100, 0), a turn of 90 degrees. Returning to
        // (0,0) instead gives atan2(0, -100), 180 degrees, which is over the limit.
        double turn = std::abs(std::atan2(ax * bz - az * bx, ax * bx + az * bz)) * 180 / 3.14159265358979;
        if (turn > L::kMaxTurnDegrees) {
            error = "points[" + std::to_string(i) + "]: the road folds back on itself (a turn of " +
                    Num(std::round(turn)) + " degrees; at most " + Num(L::kMaxTurnDegrees) + " at one point)";
            return false;
        }
    }
    // The curve through the points is at least as long as the straight lines between them, so a
    // polygon already too long is refused before the curve is sampled.
    double length = perimeter;
    // Within the maximum, the curve's own length decides, so a polygon slightly under the minimum
    // can still pass. Beyond it, the perimeter stays as the length and fails the test below.
    if (perimeter <= L::kMaxLength) length = TrackCurve(d, 4.0f).length();
    // Written as a negated range so that a NaN length is refused too.
    if (!(length >= L::kMinLength && length <= L::kMaxLength)) {
        error = "the lap is " + Num(std::round(length)) + " m long; it must be " +
                Range(L::kMinLength, L::kMaxLength, " m");
        return false;
    }
    return true;
}

// Whether the level segments ab and cd cross (touching counts).
bool SegmentsCross(const TrackControlPoint& a, const TrackControlPoint& b, const TrackControlPoint& c,
                   const TrackControlPoint& d) {
    // The side of line pq on which r lies, as 1, -1 or 0 for exactly on it. The products are taken
    // in double because float rounding could flip the sign for points almost in line.
    auto orient = [](const TrackControlPoint& p, const TrackControlPoint& q, const TrackControlPoint& r) {
        double v = (double(q.x) - p.x) * (double(r.z) - p.z) - (double(q.z) - p.z) * (double(r.x) - p.x);
        return (v > 0) - (v < 0);
    };
    // Only a bounding box test, so it means "on the segment" only when orient has already given 0
    // for the same three points.
    auto within = [](const TrackControlPoint& p, const TrackControlPoint& q, const TrackControlPoint& r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.z, q.z) <= r.z &&
               r.z <= std::max(p.z, q.z);
    };
    int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    // Each segment has its ends on different sides of the other. For (0,0)-(10,10) and
    // (0,10)-(10,0) the signs are 1, -1 and -1, 1, so they cross.
    if (o1 != o2 && o3 != o4) return true;
    // Segments on one line give four zeros and get past the test above; they meet only if an end
    // of one lies within the other.
    return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) || (o3 == 0 && within(c, d, a)) ||
           (o4 == 0 && within(c, d, b));
}

}  // namespace

// Everything is read into a local description and moved to out at the very end, so a refused text
// leaves the caller's track as it was.
bool ParseTrackDescription(const std::string& text, TrackDescription& out, std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "not valid JSON (empty)";
        return false;
    }
    Json j;
    // The first matching handler wins, so the two specific exceptions come before the base class
    // they derive from.
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = "not valid JSON (syntax error at byte " + std::to_string(e.byte) + ")";
        return false;
    } catch (const Json::out_of_range&) {
        error = "not valid JSON (a number too large to read)";
        return false;
    } catch (const Json::exception& e) {
        error = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    TrackDescription d;
    d.name = "Track";
    if (!ReadOptionalName(j, "name", d.name, error)) return false;
    // Must follow the reading of the name, which is the default here. The check below therefore
    // also applies to a name used as the scene.
    d.scene = d.name;
    if (!ReadOptionalName(j, "scene", d.scene, error)) return false;
    if (!engine::Resources::IsValidName(d.scene)) {
        error = "scene '" + d.scene + "' is not a scene name (folders and a name, no '..')";
        return false;
    }
    if (!ReadOptionalNumber(j, "roadWidth", L::kMinWidth, L::kMaxWidth, " m", d.roadWidth, error) ||
        !ReadOptionalNumber(j, "runOff", 0, L::kMaxRunOff, " m", d.runOff, error) ||
        !ReadOptionalNumber(j, "wallHeight", L::kMinWallHeight, L::kMaxWallHeight, " m", d.wallHeight,
                            error) ||
        !ReadOptionalNumber(j, "grip", L::kMinGrip, L::kMaxGrip, "", d.grip, error))
        return false;
    if (auto it = j.find("seed"); it != j.end()) {
        // A value written as 7.0 is stored as floating point and refused, as is a whole number too
        // big for 64 bits.
        if (!it->is_number_integer()) {
            error = "seed must be a whole number";
            return false;
        }
        constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        // The library keeps non-negative integers as unsigned. Read as signed,
        // 18446744073709551615 would become -1 and pass, so that form is compared unsigned.
        bool fits = it->is_number_unsigned()
                        ? it->get<unsigned long long>() <= static_cast<unsigned long long>(hi)
                        : it->get<long long>() >= lo && it->get<long long>() <= hi;
        if (!fits) {
            error = "seed is " + it->dump() + "; it must be from " + std::to_string(lo) + " to " +
                    std::to_string(hi);
            return false;
        }
        d.seed = static_cast<int>(it->get<long long>());
    }

    auto points = j.find("points");
    if (points == j.end() || !points->is_array()) {
        error = "'points' must be an array of [x, z, height, width?]";
        return false;
    }
    if (points->size() < static_cast<size_t>(L::kMinPoints) ||
        points->size() > static_cast<size_t>(L::kMaxPoints)) {
        error = "points has " + std::to_string(points->size()) + " entries; a track needs at least " +
                std::to_string(L::kMinPoints) + " and at most " + std::to_string(L::kMaxPoints);
        return false;
    }
    d.points.reserve(points->size());
    for (const Json& p : *points) {
        TrackControlPoint c;
        // The point is appended only after it is read, so the current size is its index in the
        // file.
        if (!ReadPoint(p, d.points.size(), c, error)) return false;
        d.points.push_back(c);
    }
    // Comes last because the curve is built from the whole description, settings and points
    // together.
    if (!CheckShape(d, error)) return false;
    out = std::move(d);
    return true;
}

std::vector<std::string> TrackWarnings(const TrackDescription& track) {
    const size_t n = track.points.size();
    const auto& p = track.points;
    size_t crossings = 0, firstI = 0, firstK = 0;
    // Stretch i runs from point i to the next. Starting k at i + 2 leaves out the following
    // stretch, which shares a point and would count as touching. At 500 points this is about
    // 124,000 pairs.
    for (size_t i = 0; i < n; ++i)
        for (size_t k = i + 2; k < n; ++k) {
            if (i == 0 && k == n - 1) continue;  // neighbours through the start line
            // Only the second stretch needs the modulo: k is at least i + 2, so i + 1 stays inside
            // the list.
            if (!SegmentsCross(p[i], p[i + 1], p[k], p[(k + 1) % n])) continue;
            if (crossings++ == 0) firstI = i, firstK = k;
        }
    if (crossings == 0) return {};
    // One line however tangled the loop is.
    return {"the loop crosses itself" + (crossings > 1 ? " " + std::to_string(crossings) + " times" : "") +
            ": the stretch from points[" + std::to_string(firstI) + "] meets the one from points[" +
            std::to_string(firstK) + "]"};
}

bool LoadTrackDescription(const std::string& file, TrackDescription& out, std::string& error) {
    std::string path = engine::Paths::Asset("tracks/" + file + ".json");
    // Asked before reading, so an oversized file is never loaded into memory.
    if (auto size = engine::Paths::FileSize(path); size > L::kMaxFileBytes) {
        error = path + ": the file has " + std::to_string(size) + " bytes; a track file has at most " +
                std::to_string(L::kMaxFileBytes);
        return false;
    }
    bool ok = false;
    // Success is reported apart from the text, so a readable but empty file goes on to the parser
    // and gets its own message.
    std::string text = engine::Paths::ReadFile(path, &ok);
    if (!ok) {
        error = path + ": cannot be read";
        return false;
    }
    if (!ParseTrackDescription(text, out, error)) {
        // The parser knows only the text, so the path is put in front of its reason here.
        error = path + ": " + error;
        return false;
    }
    for (const std::string& w : TrackWarnings(out)) engine::Log::Warning(path + ": " + w);
    return true;
}

}  // namespace game
