// One figure of the results screen's analysis page, drawn in its widget's rectangle with the
// game's 2-D drawing: the lap chart, the best laps' speed traces, or the sector times. It reads
// the race's recorder (RaceTelemetry) and works the figures out again whenever the log has grown.
#pragma once

#include "platform/widgets/Graphic.h"
#include "telemetry/RaceAnalysis.h"

class RaceAnalysisChart : public engine::Graphic {
    ENGINE_COMPONENT(RaceAnalysisChart)
  public:
    enum class Figure { LapChart = 0, SpeedTraces = 1, Sectors = 2 };

    Figure figure = Figure::LapChart;
    int fontSize = 20;  // canvas units; the smallest text on the page stays readable on a phone

    void Draw(engine::UiDrawList& list) const override;
    void Reflect(engine::Reflector& r) override;

    // The figures as they are drawn now (the recorder's log of this moment).
    const telemetry::RaceAnalysis& analysis() const;

  private:
    mutable telemetry::RaceAnalysis analysis_;
    mutable int revision_ = -1;  // recorder revision the figures were worked out for
    mutable const void* source_ = nullptr;
};

ENGINE_ENUM_NAMES(RaceAnalysisChart::Figure, "LapChart", "SpeedTraces", "Sectors")
