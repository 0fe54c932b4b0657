/*
 * Draws one of three race figures, a lap chart, speed traces or a sector table, as rectangles and
 * text in a UI draw list. Draw places the widget on screen, wraps the list, area, scale and tint
 * in a Pen, and passes it with the current analysis to the drawing function for the chosen figure.
 * Those functions lay out in canvas units and let the Pen convert to pixels. The analysis is
 * cached against the recorder and its revision, so repeated draws reuse it until either changes.
 */
#include "ui/RaceAnalysisChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/widgets/RectTransform.h"
#include "telemetry/RaceTelemetry.h"
#include "telemetry/SvgReport.h"

ENGINE_REGISTER_COMPONENT(RaceAnalysisChart)

namespace {

using engine::Color;
using engine::TextAnchor;
using engine::UiDrawList;
using engine::UiRect;
using engine::Vector2;

const Color kPanel{0.05f, 0.06f, 0.08f, 0.92f};
const Color kGrid{1, 1, 1, 0.12f};
const Color kAxisText{0.72f, 0.74f, 0.78f, 1};
const Color kTitle{1.0f, 0.78f, 0.15f, 1};
const Color kFaster{0.37f, 0.88f, 0.48f, 1};
const Color kSlower{1.0f, 0.42f, 0.37f, 1};

Color Colour(telemetry::ChartColour c, float alpha = 1) {
    return {c.r, c.g, c.b, alpha};
}

// Draws in screen pixels inside the widget's rectangle; sizes given in canvas units are scaled.
struct Pen {
    // The list is held by reference, so a Pen must not outlive the Draw call that made it.
    UiDrawList& list;
    UiRect area;
    float scale;
    Color tint;

    // Alpha is multiplied too, so fading the widget's colour fades the panel, lines and text
    // together.
    Color Tinted(Color c) const { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }
    void Fill(UiRect r, Color c) const { list.Rect(r, Tinted(c)); }
    // A straight line as a thin turned rectangle.
    void Line(Vector2 a, Vector2 b, float width, Color c) const {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Points that nearly coincide have no useful direction, so nothing is drawn for them.
        if (length < 0.01f) return;
        const Vector2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // At least one pixel wide, so grid lines do not vanish when the canvas is scaled down.
        const float w = std::max(1.0f, width * scale);
        // The rectangle is laid out horizontally around the midpoint and then turned about it. It
        // runs a quarter of its width past each end, so joined segments overlap instead of leaving
        // notches.
        auto& cmd = list.Rect({mid.x - length / 2 - w / 4, mid.y - w / 2, length + w / 2, w}, Tinted(c));
        // Screen y grows downwards, so the angle is negated: a line from (0, 0) to (10, 10) gets
        // -45 degrees and slopes down to the right.
        cmd.rotation = -std::atan2(dy, dx) * 57.2957795f;  // counter-clockwise on screen
        cmd.pivot = mid;
    }
    void Dot(Vector2 p, float size, Color c) const {
        const float s = size * scale;
        list.Rect({p.x - s / 2, p.y - s / 2, s, s}, Tinted(c));
    }
    void Text(Vector2 at, const std::string& text, float size, Color c, TextAnchor anchor) const {
        // The rectangle has no size, so the anchor alone decides on which side of the point the
        // text falls.
        list.Text({at.x, at.y, 0, 0}, text, size * scale, Tinted(c), anchor);
    }
    float Units(float v) const { return v * scale; }
};

std::string Seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

void NoData(const Pen& pen, UiRect plot, float font) {
    pen.Text(plot.center(), "No completed lap yet", font, kAxisText, TextAnchor::MiddleCenter);
}

// Plots laps across and race positions down, one line per racer. The axes are drawn even without a
// completed lap, and the message then goes on top of them.
void DrawLapChart(const Pen& pen, const telemetry::RaceAnalysis& a, float font) {
    const auto& chart = a.lapChart;
    const UiRect& r = pen.area;
    pen.Text({r.x + pen.Units(16), r.y + pen.Units(10)}, "LAP CHART", font * 1.1f, kTitle,
             TextAnchor::UpperLeft);
    // Room for position numbers on the left and names on the right.
    const UiRect plot{r.x + pen.Units(44), r.y + pen.Units(56), r.width - pen.Units(44 + 150),
                      r.height - pen.Units(56 + 44)};
    // Both counts are raised to 1 because they are used as divisors before the empty chart is
    // dealt with below.
    const int laps = std::max(1, chart.laps);
    const int racers = std::max(1, chart.racers);
    auto px = [&](int lap) {
        return plot.x + plot.width * static_cast<float>(lap) / static_cast<float>(laps);
    };
    // Position 1 is at the top and the last at the bottom; a lone racer goes in the middle, which
    // also avoids dividing by zero. With five racers, position 3 falls at half height.
    auto py = [&](int pos) {
        return racers == 1
                   ? plot.y + plot.height / 2
                   : plot.y + plot.height * static_cast<float>(pos - 1) / static_cast<float>(racers - 1);
    };
    // Lap columns get a label each while they stay apart; positions likewise.
    const int lapStep = std::max(1, static_cast<int>(std::ceil(laps * pen.Units(font * 2.2f) / plot.width)));
    // Lap 0 is the starting grid, so there is one column more than there are laps.
    for (int lap = 0; lap <= laps; ++lap) {
        pen.Line({px(lap), plot.y}, {px(lap), plot.y + plot.height}, 1, kGrid);
        // The last lap is labelled even when it is off the step. With 20 laps, font 18, scale 1
        // and a 600-pixel plot, labels need 792 pixels, so the step is 2.
        if (lap % lapStep == 0 || lap == laps)
            pen.Text({px(lap), plot.y + plot.height + pen.Units(8)},
                     lap == 0 ? "Grid" : "L" + std::to_string(lap), font * 0.9f, kAxisText,
                     TextAnchor::UpperCenter);
    }
    const int posStep = std::max(
        1, static_cast<int>(std::ceil(racers * pen.Units(font * 1.1f) / std::max(1.0f, plot.height))));
    for (int pos = 1; pos <= racers; ++pos)
        if ((pos - 1) % posStep == 0 || pos == racers)
            pen.Text({plot.x - pen.Units(10), py(pos)}, std::to_string(pos), font * 0.9f, kAxisText,
                     TextAnchor::MiddleRight);
    if (chart.laps == 0) {
        NoData(pen, plot, font);
        return;
    }
    // The player's line last, so it stays on top.
    std::vector<size_t> order;
    // Indices are sorted rather than the lines themselves, because a racer's colour comes from the
    // index in chart.lines and must not depend on drawing order.
    for (size_t i = 0; i < chart.lines.size(); ++i)
        if (!chart.lines[i].player) order.push_back(i);
    for (size_t i = 0; i < chart.lines.size(); ++i)
        if (chart.lines[i].player) order.push_back(i);
    for (size_t i : order) {
        const auto& line = chart.lines[i];
        const Color c = Colour(telemetry::RacerColour(static_cast<int>(i), line.player));
        const float width = line.player ? 5 : 2.5f;
        Vector2 last{};
        bool any = false;
        // The first position of zero or less ends the line, so a racer without further positions
        // stops at the last valid lap. Index 0 is the grid.
        for (size_t k = 0; k < line.positions.size() && line.positions[k] > 0; ++k) {
            Vector2 p{px(static_cast<int>(k)), py(line.positions[k])};
            if (any) pen.Line(last, p, width, c);
            pen.Dot(p, line.player ? 10 : 6, c);
            last = p;
            any = true;
        }
        // Names beside the last lap's positions; others' names only while they fit.
        if (any && (line.player || posStep == 1))
            pen.Text({last.x + pen.Units(10), last.y}, line.name, font * 0.9f, c, TextAnchor::MiddleLeft);
    }
}

// Plots speed against lap distance for the player's best lap and, if someone else set it, the
// winner's. Both share one scale, so the curves can be compared at the same place on the track.
void DrawSpeedTraces(const Pen& pen, const telemetry::RaceAnalysis& a, float font) {
    const UiRect& r = pen.area;
    pen.Text({r.x + pen.Units(16), r.y + pen.Units(10)}, "BEST LAPS  km/h", font * 1.1f, kTitle,
             TextAnchor::UpperLeft);
    const UiRect plot{r.x + pen.Units(60), r.y + pen.Units(52), r.width - pen.Units(60 + 20),
                      r.height - pen.Units(52 + 64)};
    // The scale starts from 50 and is rounded up to the next multiple of 50, so a peak of 212
    // gives a top of 250.
    float top = 50;
    for (const auto* t : {&a.playerBest, &a.winnerBest})
        for (const auto& p : t->points) top = std::max(top, p.speed);
    top = std::ceil(top / 50.0f) * 50.0f;
    // Stands in for a missing lap length so that px does not divide by zero.
    const float length = a.lapLength > 0 ? a.lapLength : 1;
    auto px = [&](float d) { return plot.x + plot.width * std::clamp(d / length, 0.0f, 1.0f); };
    auto py = [&](float s) { return plot.y + plot.height * (1 - std::clamp(s / top, 0.0f, 1.0f)); };
    const float step = top > 200 ? 100 : 50;
    // The half unit of slack keeps the top grid line despite float rounding. With a top of 250 the
    // step is 100, so lines fall at 0, 100 and 200.
    for (float s = 0; s <= top + 0.5f; s += step) {
        pen.Line({plot.x, py(s)}, {plot.x + plot.width, py(s)}, 1, kGrid);
        pen.Text({plot.x - pen.Units(8), py(s)}, std::to_string(static_cast<int>(s)), font * 0.9f, kAxisText,
                 TextAnchor::MiddleRight);
    }
    // The trace pointers point into the analysis passed in, so these entries are valid only during
    // this call.
    struct Shown {
        const telemetry::SpeedTrace* trace;
        Color colour;
        std::string label;
    };
    std::vector<Shown> shown;
    // The winner is skipped when it is the player, whose trace would be the same racer's. It is
    // added first so that the player's line is drawn over it. LineOf finds the racer's lap chart
    // index, which keeps the colour the same in both figures.
    if (a.winnerBest.lap > 0 && a.winnerBest.racerId != a.playerBest.racerId)
        shown.push_back({&a.winnerBest,
                         Colour(telemetry::RacerColour(a.lapChart.LineOf(a.winnerBest.racerId), false)),
                         a.winnerBest.racer + " " + Seconds(a.winnerBest.lapTime)});
    if (a.playerBest.lap > 0)
        shown.push_back(
            {&a.playerBest, Colour(telemetry::RacerColour(0, true)), "You " + Seconds(a.playerBest.lapTime)});
    if (shown.empty()) {
        NoData(pen, plot, font);
        return;
    }
    float legendX = plot.x;
    for (const Shown& s : shown) {
        // Starting at 1 pairs each point with the one before it; a trace of one point or none
        // draws no line but still gets its legend entry.
        for (size_t i = 1; i < s.trace->points.size(); ++i) {
            const auto& p0 = s.trace->points[i - 1];
            const auto& p1 = s.trace->points[i];
            pen.Line({px(p0.distance), py(p0.speed)}, {px(p1.distance), py(p1.speed)}, 3, s.colour);
        }
        pen.Fill({legendX, plot.y + plot.height + pen.Units(30), pen.Units(24), pen.Units(6)}, s.colour);
        pen.Text({legendX + pen.Units(32), plot.y + plot.height + pen.Units(33)}, s.label, font, s.colour,
                 TextAnchor::MiddleLeft);
        // At most two entries are shown, so each takes half the plot's width.
        legendX += plot.width / 2;
    }
}

// Draws a column per sector: the player's time, the best time, and the gap between them when both
// exist.
void DrawSectors(const Pen& pen, const telemetry::RaceAnalysis& a, float font) {
    const UiRect& r = pen.area;
    pen.Text({r.x + pen.Units(16), r.y + pen.Units(10)}, "SECTORS  you / best", font * 1.1f, kTitle,
             TextAnchor::UpperLeft);
    const auto& s = a.sectors;
    // Only guards the column width against dividing by zero; with no sectors the loop does not run
    // and just the title appears.
    const size_t n = std::max<size_t>(1, s.best.size());
    const float top = r.y + pen.Units(50);
    const float colWidth = (r.width - pen.Units(32)) / static_cast<float>(n);
    for (size_t k = 0; k < s.best.size(); ++k) {
        const float x = r.x + pen.Units(16) + colWidth * static_cast<float>(k);
        const float mid = x + colWidth / 2;
        pen.Text({mid, top}, "S" + std::to_string(k + 1), font, kAxisText, TextAnchor::UpperCenter);
        // The loop counts the best times, so s.player needs an entry for each of them. A time of
        // zero or less counts as not ridden and shows a dash.
        const bool ridden = s.player[k] > 0;
        pen.Text({mid, top + pen.Units(font + 6)}, ridden ? Seconds(s.player[k]) : "-", font * 1.2f,
                 Colour(telemetry::RacerColour(0, true)), TextAnchor::UpperCenter);
        pen.Text({mid, top + pen.Units(font * 2.4f + 10)}, s.best[k] > 0 ? Seconds(s.best[k]) : "-", font,
                 engine::Color::white(), TextAnchor::UpperCenter);
        if (ridden && s.best[k] > 0) {
            const float gap = s.player[k] - s.best[k];
            // The tolerance matches the two decimals shown: a gap of 0.004 s would print as +0.00,
            // so it reads "best", while 0.012 s prints as +0.01.
            const bool best = gap <= 0.005f;
            pen.Text({mid, top + pen.Units(font * 3.5f + 14)}, best ? "best" : "+" + Seconds(gap), font,
                     best ? kFaster : kSlower, TextAnchor::UpperCenter);
        }
    }
}

}  // namespace

// Returns the cached analysis, rebuilding it first when needed. The reference is to a member, so a
// later call that rebuilds changes what it shows.
const telemetry::RaceAnalysis& RaceAnalysisChart::analysis() const {
    const RaceTelemetry* recorder = RaceTelemetry::instance.get();
    const int revision = recorder ? recorder->revision() : -1;
    // The pointer is compared as well as the revision, because a new recorder could have the same
    // revision number as the old one. With no recorder the revision is -1 and the analysis is
    // empty, which leads to the figures' no-data paths.
    if (recorder != source_ || revision != revision_) {
        analysis_ = recorder ? telemetry::RaceAnalysis::From(recorder->log()) : telemetry::RaceAnalysis{};
        source_ = recorder;
        revision_ = revision;
    }
    return analysis_;
}

void RaceAnalysisChart::Draw(engine::UiDrawList& list) const {
    engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    engine::ScreenPlacement p = engine::PlaceOnScreen(*rt, rt->rect());
    // The vertical scale serves both axes, so text, dots and margins keep their proportions.
    Pen pen{list, p.rect, p.scale.y, drawColor()};
    // The panel goes into the list before the figure so that it lies behind it.
    pen.Fill(p.rect, kPanel);
    const float font = static_cast<float>(fontSize);
    switch (figure) {
        case Figure::LapChart:
            DrawLapChart(pen, analysis(), font);
            break;
        case Figure::SpeedTraces:
            DrawSpeedTraces(pen, analysis(), font);
            break;
        case Figure::Sectors:
            DrawSectors(pen, analysis(), font);
            break;
    }
}

void RaceAnalysisChart::Reflect(engine::Reflector& r) {
    // The base class's fields go first. The cached analysis is not listed, since it can be rebuilt
    // from the recorder.
    engine::Graphic::Reflect(r);
    engine::Field(r, "figure", figure);
    engine::Field(r, "fontSize", fontSize);
}
