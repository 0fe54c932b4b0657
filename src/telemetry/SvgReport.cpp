/*
 * Draws the analysis of a race as one SVG page with a lap chart, a table of sector and lap times,
 * and a speed curve over the best laps. WriteSvgReport has the log analysed, gets the page from
 * SvgReport as a single string and then writes it to disk. The panel functions append to that
 * string inside the box they are given, so the order of calls is the order of painting. They share
 * the small helpers for text, numbers and colours, and take racer colours from RacerColour so that
 * a racer looks the same in both charts.
 */
#include "telemetry/SvgReport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace telemetry {

namespace {

// Works character by character, so an ampersand it has added is not escaped again: "a<b&c" becomes
// "a&lt;b&amp;c".
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Control characters are not allowed in XML text.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

std::string Hex(ChartColour c) {
    // Room for '#', six digits and the closing zero. The clamp keeps a channel at 255 or less and
    // so at two digits: {0.2, 1, 0.35} gives "#33ff59".
    char buf[8];
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

std::string Num(float v) {
    char buf[32];
    // A value that is infinite or not a number is written as 0.0, since "nan" or "inf" would not
    // be a valid coordinate.
    std::snprintf(buf, sizeof buf, "%.1f", std::isfinite(v) ? v : 0.0f);
    return buf;
}

std::string Seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

struct Box {
    float x, y, w, h;
};

// y is the baseline of the text, not its top. Only the text itself is escaped; anchor, fill and
// weight go in as they are, so pass fixed words or the result of Hex.
void Text(std::string& out, float x, float y, const std::string& text, int size, const char* anchor = "start",
          const std::string& fill = "#e8e8e8", const char* weight = "normal") {
    out += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-size=\"" + std::to_string(size) +
           "\" text-anchor=\"" + anchor + "\" fill=\"" + fill + "\" font-weight=\"" + weight + "\">" +
           Escape(text) + "</text>\n";
}

// Has to come before the contents of its panel, because the filled rectangle would cover what was
// drawn earlier.
void Frame(std::string& out, const Box& b, const std::string& title) {
    out += "<rect x=\"" + Num(b.x) + "\" y=\"" + Num(b.y) + "\" width=\"" + Num(b.w) + "\" height=\"" +
           Num(b.h) + "\" fill=\"#14171d\" stroke=\"#3a3f48\"/>\n";
    Text(out, b.x + 12, b.y + 26, title, 18, "start", "#ffc726", "bold");
}

void LapChartSvg(std::string& out, const LapChart& chart, Box b) {
    Frame(out, b, "Lap chart: position after each lap");
    // The margins leave 50 on the left for the position numbers and 170 on the right for the
    // racers' names, which stand at the ends of their lines.
    const Box plot{b.x + 50, b.y + 50, b.w - 220, b.h - 90};
    // At least one lap and one racer, so an empty chart does not divide by zero.
    const int laps = std::max(1, chart.laps);
    const int racers = std::max(1, chart.racers);
    // Lap 0 is the grid at the left edge. With a plot 480 wide starting at 74 and 4 laps, lap 1
    // lies at 74 + 480 / 4 = 194.
    auto px = [&](int lap) { return plot.x + plot.w * static_cast<float>(lap) / static_cast<float>(laps); };
    // The first position is at the top and the last at the bottom. A lone racer would give a
    // division by 0, so its line runs through the middle.
    auto py = [&](int pos) {
        return racers == 1 ? plot.y + plot.h / 2
                           : plot.y + plot.h * static_cast<float>(pos - 1) / static_cast<float>(racers - 1);
    };
    for (int lap = 0; lap <= laps; ++lap) {
        out += "<line x1=\"" + Num(px(lap)) + "\" y1=\"" + Num(plot.y) + "\" x2=\"" + Num(px(lap)) +
               "\" y2=\"" + Num(plot.y + plot.h) + "\" stroke=\"#2a2e36\"/>\n";
        Text(out, px(lap), plot.y + plot.h + 22, lap == 0 ? "Grid" : "L" + std::to_string(lap), 13, "middle",
             "#a0a0a0");
    }
    for (int pos = 1; pos <= racers; ++pos)
        Text(out, plot.x - 10, py(pos) + 4, std::to_string(pos), 13, "end", "#a0a0a0");
    for (size_t i = 0; i < chart.lines.size(); ++i) {
        const LapChartLine& line = chart.lines[i];
        const std::string colour = Hex(RacerColour(static_cast<int>(i), line.player));
        std::string points;
        float lastX = plot.x, lastY = plot.y;
        for (size_t k = 0; k < line.positions.size(); ++k) {
            // A position of 0 or less ends the line: {3, 2, 0} draws two points and puts the name
            // beside the second.
            if (line.positions[k] <= 0) break;
            lastX = px(static_cast<int>(k));
            lastY = py(line.positions[k]);
            points += Num(lastX) + "," + Num(lastY) + " ";
        }
        out += "<polyline class=\"racer\" data-racer=\"" + Escape(line.name) + "\" fill=\"none\" stroke=\"" +
               colour + "\" stroke-width=\"" + (line.player ? "4" : "2") + "\" points=\"" + points + "\"/>\n";
        Text(out, lastX + 8, lastY + 4, line.name, 13, "start", colour, line.player ? "bold" : "normal");
    }
}

void SpeedSvg(std::string& out, const RaceAnalysis& a, Box b) {
    Frame(out, b, "Best laps: speed over the lap (km/h)");
    const Box plot{b.x + 60, b.y + 50, b.w - 90, b.h - 100};
    float top = 50;
    for (const SpeedTrace* t : {&a.playerBest, &a.winnerBest})
        for (const auto& p : t->points) top = std::max(top, p.speed);
    // Rounded up to a whole 50 so the top grid line falls on the edge of the plot: a fastest 212
    // gives a scale up to 250.
    top = std::ceil(top / 50.0f) * 50.0f;
    const float length = a.lapLength > 0 ? a.lapLength : 1;
    // Points beyond the lap's length are held at the right edge instead of running out of the
    // panel.
    auto px = [&](float d) { return plot.x + plot.w * std::clamp(d / length, 0.0f, 1.0f); };
    auto py = [&](float s) { return plot.y + plot.h * (1 - std::clamp(s / top, 0.0f, 1.0f)); };
    // The extra 1 makes sure the line at the top value itself is drawn.
    for (float s = 0; s <= top + 1; s += 50) {
        out += "<line x1=\"" + Num(plot.x) + "\" y1=\"" + Num(py(s)) + "\" x2=\"" + Num(plot.x + plot.w) +
               "\" y2=\"" + Num(py(s)) + "\" stroke=\"#2a2e36\"/>\n";
        Text(out, plot.x - 8, py(s) + 4, std::to_string(static_cast<int>(s)), 13, "end", "#a0a0a0");
    }
    Text(out, plot.x + plot.w, plot.y + plot.h + 22, Num(length) + " m", 13, "end", "#a0a0a0");
    Text(out, plot.x, plot.y + plot.h + 22, "0 m", 13, "start", "#a0a0a0");
    // The trace is only pointed at, so the analysis has to outlive the list, which it does within
    // this function.
    struct Drawn {
        const SpeedTrace* trace;
        std::string colour;
        std::string label;
    };
    std::vector<Drawn> drawn;
    if (a.playerBest.lap > 0)
        drawn.push_back(
            {&a.playerBest, Hex(RacerColour(0, true)),
             "You, lap " + std::to_string(a.playerBest.lap) + ": " + Seconds(a.playerBest.lapTime) + " s"});
    // When the player is the winner, the same curve would be drawn twice, so the player's own
    // stands alone.
    if (a.winnerBest.lap > 0 && a.winnerBest.racerId != a.playerBest.racerId)
        drawn.push_back({&a.winnerBest, Hex(RacerColour(a.lapChart.LineOf(a.winnerBest.racerId), false)),
                         "Winner " + a.winnerBest.racer + ", lap " + std::to_string(a.winnerBest.lap) + ": " +
                             Seconds(a.winnerBest.lapTime) + " s"});
    // Below the distance labels, which sit 22 under the plot: in the 320 high panel at y 560 these
    // are at 852 and the legend at 866.
    float legendY = b.y + b.h - 14;
    float legendX = plot.x;
    for (const Drawn& d : drawn) {
        std::string points;
        for (const auto& p : d.trace->points) points += Num(px(p.distance)) + "," + Num(py(p.speed)) + " ";
        out += "<polyline class=\"speed\" fill=\"none\" stroke=\"" + d.colour +
               "\" stroke-width=\"2.5\" points=\"" + points + "\"/>\n";
        Text(out, legendX, legendY, d.label, 14, "start", d.colour, "bold");
        legendX += plot.w / 2;
    }
    if (drawn.empty()) Text(out, b.x + b.w / 2, b.y + b.h / 2, "No completed lap", 16, "middle");
}

void SectorSvg(std::string& out, const RaceAnalysis& a, Box b) {
    Frame(out, b, "Sectors: your best against the best");
    const SectorTimes& s = a.sectors;
    const float col[] = {b.x + 20, b.x + 95, b.x + 185, b.x + 350};
    float y = b.y + 60;
    const char* heads[] = {"Sector", "You", "Best", "Gap"};
    for (int i = 0; i < 4; ++i) Text(out, col[i], y, heads[i], 14, "start", "#a0a0a0");
    // The count comes from the best times, so the player's times and the names in bestBy must be
    // at least as long. A time of 0 or less is shown as "-".
    for (size_t k = 0; k < s.best.size(); ++k) {
        y += 28;
        Text(out, col[0], y, "S" + std::to_string(k + 1), 16);
        Text(out, col[1], y, s.player[k] > 0 ? Seconds(s.player[k]) : "-", 16, "start",
             Hex(RacerColour(0, true)));
        Text(out, col[2], y, s.best[k] > 0 ? Seconds(s.best[k]) + "  " + s.bestBy[k] : "-", 16);
        if (s.player[k] > 0 && s.best[k] > 0) {
            const float gap = s.player[k] - s.best[k];
            // Times are shown to a hundredth, and a gap of 0.004 would read "+0.00"; gaps up to
            // 0.005 are therefore called "best".
            Text(out, col[3], y, (gap <= 0.005f ? "best" : "+" + Seconds(gap)), 16, "start",
                 gap <= 0.005f ? "#5ee07a" : "#ff6b5e");
        }
    }

    // Below them, the lap times of the player and the winner, each one's fastest in bold.
    y += 56;
    Text(out, b.x + 12, y, "Lap times", 18, "start", "#ffc726", "bold");
    y += 30;
    const std::string winner = a.winner.empty() ? "Winner" : a.winner;
    Text(out, col[0], y, "Lap", 14, "start", "#a0a0a0");
    Text(out, col[1], y, "You", 14, "start", "#a0a0a0");
    Text(out, col[2], y, winner, 14, "start", "#a0a0a0");
    const size_t laps = std::max(a.playerLaps.size(), a.winnerLaps.size());
    // The rows of 24 that still fit above the bottom margin. The lower limit of 0 comes before the
    // cast, since a negative value cannot be turned into a size.
    const size_t fits = static_cast<size_t>(std::max(0.0f, (b.y + b.h - 16 - y) / 24));
    // Laps with a time of 0 or less are passed over, and 0 comes back when none is left. The
    // result is an unchanged element of the list, which is why the exact comparisons below work;
    // equal fastest laps are both bold.
    auto fastest = [](const std::vector<float>& t) {
        float f = 0;
        for (float v : t)
            if (v > 0 && (f == 0 || v < f)) f = v;
        return f;
    };
    const float playerFastest = fastest(a.playerLaps), winnerFastest = fastest(a.winnerLaps);
    for (size_t k = 0; k < laps && k < fits; ++k) {
        y += 24;
        // The last row that fits is given up for the count of what is left. With 12 laps and 9
        // rows, 8 laps are shown and the ninth row says "... 4 more laps".
        if (k + 1 == fits && laps > fits) {
            Text(out, col[0], y, "... " + std::to_string(laps - k) + " more laps", 14, "start", "#a0a0a0");
            break;
        }
        Text(out, col[0], y, "L" + std::to_string(k + 1), 15);
        if (k < a.playerLaps.size())
            Text(out, col[1], y, Seconds(a.playerLaps[k]), 15, "start", Hex(RacerColour(0, true)),
                 a.playerLaps[k] == playerFastest ? "bold" : "normal");
        if (k < a.winnerLaps.size())
            Text(out, col[2], y, Seconds(a.winnerLaps[k]), 15, "start", "#e8e8e8",
                 a.winnerLaps[k] == winnerFastest ? "bold" : "normal");
    }
}

}  // namespace

// The player's green is not in the palette, and the index is ignored for the player. Other indices
// wrap round after nine, so 9 has the colour of 0; a negative index also takes the first.
ChartColour RacerColour(int index, bool player) {
    if (player) return {0.2f, 1.0f, 0.35f};
    if (index < 0) index = 0;
    static const ChartColour palette[] = {{0.35f, 0.65f, 1.0f}, {1.0f, 0.55f, 0.25f}, {0.9f, 0.35f, 0.85f},
                                          {1.0f, 0.85f, 0.25f}, {0.35f, 0.9f, 0.9f},  {1.0f, 0.4f, 0.45f},
                                          {0.7f, 0.7f, 0.75f},  {0.6f, 0.5f, 1.0f},   {0.75f, 0.95f, 0.45f}};
    return palette[static_cast<size_t>(index) % std::size(palette)];
}

std::string SvgReport(const RaceAnalysis& a, const std::string& title) {
    // The same size stands in the svg element's text below, and the panels' boxes are laid out for
    // it: 24 at the sides and 20 between them. Change them together.
    const float width = 1200, height = 900;
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"900\" viewBox=\"0 0 1200 900\" "
        "font-family=\"DejaVu Sans, sans-serif\">\n";
    // The background comes first, as later elements are painted over earlier ones.
    out += "<rect width=\"" + Num(width) + "\" height=\"" + Num(height) + "\" fill=\"#0b0d11\"/>\n";
    Text(out, 24, 40, title, 26, "start", "#ffffff", "bold");
    if (!a.winner.empty()) Text(out, width - 24, 40, "Winner: " + a.winner, 18, "end", "#ffc726");
    LapChartSvg(out, a.lapChart, {24, 60, 700, 480});
    SectorSvg(out, a, {744, 60, 432, 480});
    SpeedSvg(out, a, {24, 560, 1152, 320});
    out += "</svg>\n";
    return out;
}

bool WriteSvgReport(const RaceLog& log, const std::string& title, const std::string& path,
                    std::string& error) {
    // The page is complete in memory before the file is opened, and opening it clears what the
    // file held before.
    std::string svg = SvgReport(RaceAnalysis::From(log), title);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    f << svg;
    // Closed before the check, because buffered text may reach the disk only now; a full disk
    // would otherwise go unnoticed. error is set only when false is returned.
    f.close();
    if (!f) {
        error = "writing '" + path + "' failed";
        return false;
    }
    return true;
}

}  // namespace telemetry
