/*
 * Turns the page by switching GameObjects on and off, with hidden_ carrying the list of panels
 * from the turn to the charts to the turn back; a panel, chart object or caption that is not set
 * is passed over.
 */
#include "ui/RaceAnalysisPage.h"

#include "platform/widgets/Text.h"

ENGINE_REGISTER_COMPONENT(RaceAnalysisPage)

void RaceAnalysisPage::ShowAnalysis(bool show) {
    // Showing twice in a row would clear hidden_ while the panels are already inactive, and
    // nothing would be listed to bring back.
    if (show == showingAnalysis) return;
    showingAnalysis = show;
    if (show) {
        // Only what shows now is hidden, and only that comes back: a drift race keeps its table hidden.
        hidden_.clear();
        for (const auto& panel : resultsPanels)
            if (engine::GameObject* p = panel.get(); p && p->activeSelf()) {
                p->SetActive(false);
                hidden_.push_back(panel);
            }
    } else {
        for (const auto& panel : hidden_)
            if (engine::GameObject* p = panel.get()) p->SetActive(true);
        hidden_.clear();
    }
    if (engine::GameObject* charts = analysisPanel.get()) charts->SetActive(show);
    if (engine::GameObject* caption = toggleCaption.get())
        if (auto* text = caption->GetComponent<engine::Text>()) text->text = show ? "Results" : "Analysis";
}

void RaceAnalysisPage::Reflect(engine::Reflector& r) {
    engine::Field(r, "analysisPanel", analysisPanel);
    engine::Field(r, "resultsPanels", resultsPanels);
    engine::Field(r, "toggleCaption", toggleCaption);
    engine::Field(r, "showingAnalysis", showingAnalysis);
}
