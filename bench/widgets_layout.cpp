// A race HUD's widget work per frame, headless: pointer routing with two fingers held (the widget
// pass of a frame) and building the draw list the renderer would draw, for a tree of `n` widgets
// (rows of label + bar + button under panels), with the canvas scaled to 1920x1080.
#include <benchmark/benchmark.h>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/widgets/Widgets.h"

namespace {

using namespace engine;

// Builds canvas, then panel, then rows, with three children under each row, so one row adds four
// widgets: the row itself, its label, its bar and its button. The scene must outlive the objects,
// which are only referred to here by pointer.
void BuildHud(Scene& scene, int rows) {
    GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = scene.CreateGameObject("racePanel", canvas->transform());
    panel->AddComponent<RectTransform>()->Stretch();
    for (int i = 0; i < rows; ++i) {
        GameObject* row = scene.CreateGameObject("row", panel->transform());
        // Rows are 5 high and 6 apart, and the offset wraps after 100 of them: row 99 sits at -614
        // and row 100 is back at -20. With 250 rows, some therefore lie on top of others.
        row->AddComponent<RectTransform>()->Place({0, 1}, {20, -20.0f - 6.0f * (i % 100)}, {400, 5});
        GameObject* label = scene.CreateGameObject("label", row->transform());
        auto* t = label->AddComponent<Text>();
        t->text = "Pos " + std::to_string(i % 8 + 1) + "/8";
        // No RectTransform is added to the label here, so this pointer relies on the Text added
        // just before it. The bar and the button rely on their Image in the same way.
        label->GetComponent<RectTransform>()->Stretch();
        GameObject* bar = scene.CreateGameObject("bar", row->transform());
        auto* img = bar->AddComponent<Image>();
        img->type = Image::Type::Filled;
        img->SetFillAmount(0.5f);
        bar->GetComponent<RectTransform>()->Place({1, 0.5f}, {-60, 0}, {100, 5});
        GameObject* button = scene.CreateGameObject("button", row->transform());
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        button->GetComponent<RectTransform>()->Place({1, 0.5f}, {-10, 0}, {20, 5});
    }
}

// Neither finger is lifted, so each timed frame has two held pointers to route.
void BM_WidgetPass(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Engine engine(EngineOptions{});
    Screen::SetSize(1920, 1080);
    Input::Reset();
    BuildHud(engine.scene(), rows);
    InputFeed::TouchDown(1, {1800, 1050});
    InputFeed::TouchDown(2, {100, 100});
    // Run once untimed, so the work of a first frame and of the new touches stays out of the
    // measurement.
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
    state.counters["widgets"] = rows * 4;
}
BENCHMARK(BM_WidgetPass)->Arg(25)->Arg(250)->Unit(benchmark::kMicrosecond);

void BM_DrawList(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Engine engine(EngineOptions{});
    Screen::SetSize(1920, 1080);
    BuildHud(engine.scene(), rows);
    // One frame runs before the loop and none inside it, so each pass builds its list from the
    // same unchanged scene.
    engine.RunFrame();
    size_t commands = 0;
    for (auto _ : state) {
        // A fresh list each time, so the cost of growing it from empty is part of the result.
        UiDrawList list(1920, 1080);
        UiDraw::Build(list);
        commands = list.commands().size();
        benchmark::DoNotOptimize(commands);
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_DrawList)->Arg(25)->Arg(250)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
