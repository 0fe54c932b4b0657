// The race-complete panel's second page: a button switches between the results (the table, or
// the drift results) and the analysis charts of the race, and back.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class RaceAnalysisPage : public engine::Component {
    ENGINE_COMPONENT(RaceAnalysisPage)
  public:
    engine::Ref<engine::GameObject> analysisPanel;               // the charts
    std::vector<engine::Ref<engine::GameObject>> resultsPanels;  // hidden while the charts show
    engine::Ref<engine::GameObject> toggleCaption;               // a Text: the page the button leads to
    bool showingAnalysis = false;

    void ShowAnalysis(bool show);
    void TogglePage() { ShowAnalysis(!showingAnalysis); }

    void Reflect(engine::Reflector& r) override;

  private:
    std::vector<engine::Ref<engine::GameObject>> hidden_;  // results panels this page hid
};
