/*
 * Builds the widget tree of the race HUD when the component awakes and fills RaceUI with
 * references to the widgets. Awake finds the RaceUI on the same object and calls Build, which
 * makes panel after panel through Builder, the helper that creates an object, gives it a rectangle
 * and adds its picture, text or button. Creation order matters: siblings made later are drawn over
 * earlier ones, so plates come before the words on them. Image records are copies, so they are
 * taken after the image is set up. Button handlers then lead from the widgets back to RaceUI,
 * RaceAnalysisPage or ReplayControls.
 */
#include "ui/RaceHudLayout.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/widgets/Widgets.h"
#include "ui/RaceAnalysisChart.h"
#include "ui/RaceAnalysisPage.h"
#include "ui/RaceUI.h"
#include "ui/ReplayControls.h"
#include "ui/TextAlpha.h"

ENGINE_REGISTER_COMPONENT(RaceHudLayout)

namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Sprite;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;

const Color kPlate{0.03f, 0.04f, 0.06f, 0.55f};
const Color kDim{0, 0, 0, 0.7f};
const Color kAccent{1.0f, 0.78f, 0.15f, 1};
const Color kGold{1.0f, 0.80f, 0.20f, 1};
const Color kSilver{0.78f, 0.80f, 0.85f, 1};
const Color kBronze{0.80f, 0.50f, 0.25f, 1};

struct Builder {
    engine::Scene& scene;

    // The parent is dereferenced, so it must exist. Stretched and Placed use the RectTransform
    // without a check because it is added here.
    GameObject* Node(const std::string& name, GameObject* parent) {
        GameObject* go = scene.CreateGameObject(name, parent->transform());
        go->AddComponent<RectTransform>();
        return go;
    }
    GameObject* Stretched(const std::string& name, GameObject* parent) {
        GameObject* go = Node(name, parent);
        go->GetComponent<RectTransform>()->Stretch();
        return go;
    }
    GameObject* Placed(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                       Vector2 size) {
        GameObject* go = Node(name, parent);
        go->GetComponent<RectTransform>()->Place(anchor, pos, size);
        return go;
    }
    // The object needs its rectangle before or after this call from somewhere else; this adds just
    // the Image. Without a sprite the image is a plain block of colour, as the ticks, the needle
    // bar and the dim overlays use it. A second layer, such as the dial's ring, goes on a child
    // object.
    Image* Picture(GameObject* go, Color c, std::shared_ptr<Sprite> sprite = nullptr, bool sliced = false) {
        auto* img = go->AddComponent<Image>();
        img->color = c;
        img->sprite = std::move(sprite);
        if (sliced) img->type = Image::Type::Sliced;
        img->raycastTarget = false;  // readouts never swallow a finger meant for a control
        return img;
    }
    Image* Plate(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                 Color c = kPlate) {
        return Picture(Placed(name, parent, anchor, pos, size), c, Sprite::RoundedRect(), true);
    }
    // The returned record starts with the same colour and text as the Text component, so widget
    // and record agree when the HUD first uses them. Something changed on the Text afterwards does
    // not reach the record by itself.
    UiLabel Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                  int fontSize, TextAnchor align, Color c = Color::white(), const std::string& initial = "") {
        GameObject* go = Placed(name, parent, anchor, pos, size);
        auto* t = go->AddComponent<Text>();
        t->fontSize = fontSize;
        t->alignment = align;
        t->color = c;
        t->text = initial;
        t->raycastTarget = false;
        UiLabel l;
        l.element = go;
        l.color = c;
        l.text = initial;
        return l;
    }
    // The face is added directly and not through Picture, which would turn raycastTarget off and
    // leave the button deaf to taps. The caption object is called name + "Caption" and sits under
    // the same parent; AnalysisPage finds its caption by that name.
    engine::Button* MakeButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                               Vector2 size, const std::string& caption) {
        GameObject* go = Placed(name, parent, anchor, pos, size);
        auto* img = go->AddComponent<Image>();
        img->sprite = Sprite::RoundedRect();
        img->type = Image::Type::Sliced;
        img->color = {0.12f, 0.14f, 0.18f, 0.95f};
        auto* b = go->AddComponent<engine::Button>();
        // The caption is a sibling drawn after the button, so the button's face never covers it; it
        // takes no pointers, so a tap on the words still reaches the button.
        GameObject* tgo = Placed(name + "Caption", parent, anchor, pos, size);
        auto* t = tgo->AddComponent<Text>();
        t->text = caption;
        t->color = Color::white();  // a new Text is dark grey, unreadable on the dark face
        t->fontSize = 30;
        t->alignment = TextAnchor::MiddleCenter;
        t->raycastTarget = false;
        return b;
    }
    // Copies the image's state at this moment, so call it last: a SetEnabled or SetFillAmount made
    // after it would leave the record saying something else than the widget.
    UiImage ImageRecord(Image* img) {
        UiImage u;
        u.element = img->gameObject();
        u.color = img->color;
        u.enabled = img->enabled();
        u.fillAmount = img->fillAmount();
        return u;
    }
};

// A table of rows: position, name, vehicle, best lap and total time columns (a column of width 0 is
// left out). Each row sits in its own container so it can be shown or hidden whole.
struct Columns {
    // Widths in canvas units. Position and name are made in every table; the other three stay out
    // unless given, so Columns{34, 226} is a two-column table 260 wide, the width of the live
    // standings' holder.
    float position = 40, name = 200, vehicle = 0, best = 0, total = 0;
};

// Returns one record per row, from the top down, and an empty list for zero rows. The parent's
// top-left corner is the table's origin, and the parent is not resized: callers give it the summed
// column widths and rows * rowHeight.
std::vector<RacerInfoUI> Table(Builder& b, GameObject* parent, int rows, float rowHeight, int fontSize,
                               Columns cols, bool plates) {
    std::vector<RacerInfoUI> out;
    float width = cols.position + cols.name + cols.vehicle + cols.best + cols.total;
    for (int i = 0; i < rows; ++i) {
        // The 2 units taken off the height are the gap between plates: with rowHeight 34 the third
        // row starts 68 down and is 32 tall.
        GameObject* row = b.Placed("Row " + std::to_string(i + 1), parent, {0, 1}, {0, -i * rowHeight},
                                   {width, rowHeight - 2});
        if (plates) b.Picture(row, kPlate, Sprite::RoundedRect(8, 32), true);
        RacerInfoUI info;
        info.container = row;
        float x = 0;
        // Each call moves x on by its width, so the calls below must run from left to right, and a
        // column left out takes no room. The results' widths 60, 280, 200, 170, 170 start at 0,
        // 60, 340, 540 and 710. The text is inset by 6 on the left and, at w - 10 wide, by 4 on
        // the right, so neighbouring columns never touch.
        auto column = [&](const char* name, float w, TextAnchor align) {
            UiLabel l = b.Label(name, row, {0, 0.5f}, {x + 6, 0}, {w - 10, rowHeight}, fontSize, align);
            x += w;
            return l;
        };
        info.position = column("Position", cols.position, TextAnchor::MiddleCenter);
        info.name = column("Name", cols.name, TextAnchor::MiddleLeft);
        // A column that is left out keeps its default UiLabel, with no widget made for it.
        if (cols.vehicle > 0) info.vehicleName = column("Vehicle", cols.vehicle, TextAnchor::MiddleLeft);
        if (cols.best > 0) info.bestLapTime = column("BestLap", cols.best, TextAnchor::MiddleRight);
        if (cols.total > 0) info.totalTime = column("TotalTime", cols.total, TextAnchor::MiddleRight);
        out.push_back(info);
    }
    return out;
}

// The complete panel's second page: the race's charts, and the button that turns the page. The
// charts keep the bottom band free for the rewards and the row of buttons, and the top corners
// for the page button (top right) and the garage's (top left).
void AnalysisPage(Builder& b, GameObject* complete, const std::vector<GameObject*>& resultsPanels) {
    // A sibling of the results panels and not their child, so hiding them leaves the charts alone.
    GameObject* page = b.Stretched("RaceAnalysisPanel", complete);
    b.Label("AnalysisTitle", page, {0.5f, 1}, {0, -20}, {600, 50}, 40, TextAnchor::MiddleCenter, kAccent,
            "RACE ANALYSIS");
    struct Placement {
        const char* name;
        RaceAnalysisChart::Figure figure;
        Vector2 anchor, pos, size;
    };
    // The two columns end level: 96 + 414 = 510 on the left, 358 + 152 = 510 on the right. The
    // right-hand charts have 12 units between them (96 + 250 = 346, then 358), and across the page
    // 30 + 620 + 580 + 30 leaves 20 of the 1280 in the middle. Moving or resizing one chart means
    // redoing these sums.
    const Placement charts[] = {
        {"LapChart", RaceAnalysisChart::Figure::LapChart, {0, 1}, {30, -96}, {620, 414}},
        {"SpeedTraces", RaceAnalysisChart::Figure::SpeedTraces, {1, 1}, {-30, -96}, {580, 250}},
        {"SectorTimes", RaceAnalysisChart::Figure::Sectors, {1, 1}, {-30, -358}, {580, 152}},
    };
    for (const auto& c : charts) {
        auto* chart = b.Placed(c.name, page, c.anchor, c.pos, c.size)->AddComponent<RaceAnalysisChart>();
        chart->figure = c.figure;
        chart->raycastTarget = false;
    }
    // Has to agree with showingAnalysis, which starts false: ShowAnalysis returns at once when
    // asked for the page it believes is showing.
    page->SetActive(false);

    // Sits on the complete panel and not on the page, since the page itself is switched off and on
    // by it.
    auto* turner = complete->AddComponent<RaceAnalysisPage>();
    turner->analysisPanel = page;
    for (GameObject* p : resultsPanels) turner->resultsPanels.emplace_back(p);
    // The handler outlives this function, so it holds a Ref and looks the component up again on
    // each press.
    engine::Ref<RaceAnalysisPage> ref = turner;
    b.MakeButton("AnalysisButton", complete, {1, 1}, {-16, -14}, {210, 56}, "Analysis")
        ->onClick.AddListener([ref] {
            if (RaceAnalysisPage* t = ref.get()) t->TogglePage();
        });
    // The name must match what MakeButton gives the caption. If it is not found the page still
    // turns, but the button goes on reading "Analysis".
    if (engine::Transform* caption = complete->transform()->Find("AnalysisButtonCaption"))
        turner->toggleCaption = caption->gameObject();
}

// The speed dial: a dark disc with a ring, ticks and numbers every 20 units, the needle, the speed
// text and the gear. The needle's turn comes from the HUD (its z angle, +20 at rest, -220 full);
// its bar starts 100 degrees anticlockwise of straight up so the sweep runs over the top of the dial.
void SpeedDial(Builder& b, GameObject* parent, RaceUI& ui) {
    // The dial stands 8 units up and is 240 tall, so it ends at 248, within the 250 of
    // kControlsHeight. Ticks, numbers and needle length are all measured inwards from radius.
    constexpr float size = 240, radius = 108;
    GameObject* dial = b.Placed("SpeedDial", parent, {0.5f, 0}, {0, 8}, {size, size});
    b.Picture(dial, {0.02f, 0.03f, 0.05f, 0.72f}, Sprite::Circle(256));
    b.Picture(b.Stretched("Ring", dial), {1, 1, 1, 0.85f}, Sprite::Ring(0.06f, 256));
    const RaceUI::VehicleUI& v = ui.vehicleUI;
    for (int speed = 0; speed <= 240; speed += 20) {
        // Reads the needle's limits from the RaceUI, so they must be set before the dial is built,
        // and maxNeedleAngle must not be zero because it divides. Changing the limits later moves
        // the needle but not these ticks.
        float turn = engine::Mathf::Lerp(v.minNeedleAngle, v.maxNeedleAngle,
                                         speed / v.maxNeedleAngle * v.rotationMultiplier);
        // The 190 is the 90 of straight up plus the bar's own 100, so it must change together with
        // the bar's angle below. A turn of -20 gives 210, at the lower left; a turn of 100 gives
        // 90, the top; a turn of 220 gives -30, at the lower right.
        float angle = 90 + 100 - turn;  // degrees, anticlockwise from the right
        float rad = angle * 3.14159265f / 180;
        // The tick's centre lies at radius 100 and its 14-unit length is turned along the radius,
        // so it runs from 93 to 107, just inside 108.
        GameObject* tick = b.Placed("Tick " + std::to_string(speed), dial, {0.5f, 0.5f},
                                    {std::cos(rad) * (radius - 8), std::sin(rad) * (radius - 8)}, {14, 3});
        tick->transform()->SetLocalEulerAngles({0, 0, angle});
        b.Picture(tick, speed >= 180 ? Color{1, 0.3f, 0.2f, 1} : Color::white());
        if (speed % 40 != 0) continue;  // numbers every 40 stay apart at the top of the dial
        b.Label("Mark " + std::to_string(speed), dial, {0.5f, 0.5f},
                {std::cos(rad) * (radius - 32), std::sin(rad) * (radius - 32)}, {44, 20}, 16,
                TextAnchor::MiddleCenter, {1, 1, 1, 0.85f}, std::to_string(speed));
    }
    // The needle is an empty pivot at the dial's centre, and the visible bar is its child. The HUD
    // can then set the pivot's angle outright without wiping out the bar's fixed 100 degrees.
    GameObject* needle = b.Placed("Needle", dial, {0.5f, 0.5f}, {0, 0}, {1, 1});
    GameObject* bar = b.Node("NeedleBar", needle);
    auto* rt = bar->GetComponent<RectTransform>();
    rt->Place({0.5f, 0.5f}, {0, 0}, {6, radius - 12});
    // Puts the pivot at the bar's foot, so that it turns about the dial's centre instead of its
    // own middle. It is set after Place so that the foot has the last word.
    rt->pivot = {0.5f, 0};
    bar->transform()->SetLocalEulerAngles({0, 0, 100});
    b.Picture(bar, {1, 0.25f, 0.15f, 1});
    // Made after the needle, so it covers the bar's foot.
    b.Picture(b.Placed("Hub", dial, {0.5f, 0.5f}, {0, 0}, {22, 22}), {0.9f, 0.9f, 0.9f, 1}, Sprite::Circle());
    ui.vehicleUI.needle = needle;
    // The sign is turned because positive angles run anticlockwise: a limit of -20 becomes +20.
    // With the bar's 100 that is 120 from straight up, or 210 from the right, exactly on the tick
    // for 0.
    needle->transform()->SetLocalEulerAngles({0, 0, -v.minNeedleAngle});  // at rest until the bike is read
    ui.vehicleUI.currentSpeed = b.Label("SpeedText", dial, {0.5f, 0.5f}, {0, -48}, {180, 40}, 32,
                                        TextAnchor::MiddleCenter, Color::white(), "0MPH");
    b.Picture(b.Placed("GearBack", dial, {0.5f, 0.5f}, {0, 40}, {54, 54}), {0.1f, 0.1f, 0.12f, 0.9f},
              Sprite::Circle());
    ui.vehicleUI.currentGear = b.Label("GearText", dial, {0.5f, 0.5f}, {0, 40}, {54, 54}, 36,
                                       TextAnchor::MiddleCenter, kAccent, "1");

    // Nitro: a vertical bar beside the dial.
    GameObject* nitro = b.Placed("Nitro", parent, {0.5f, 0}, {size / 2 + 30, 20}, {28, 190});
    b.Picture(nitro, {0.02f, 0.03f, 0.05f, 0.72f}, Sprite::RoundedRect(8, 32), true);
    // Sized 4 units smaller than the back on every side (20 by 182 in 28 by 190), so the back
    // shows as a frame when the bar is full.
    Image* fill =
        b.Picture(b.Placed("NitroFill", nitro, {0.5f, 0.5f}, {0, 0}, {20, 182}), {0.2f, 0.75f, 1, 1});
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Vertical;
    ui.vehicleUI.nitroBar = b.ImageRecord(fill);
    // The gauge list needs both the back and the label, because the label hangs on the race panel
    // and not on the back. The fill is the back's child and is hidden along with it.
    ui.vehicleUI.nitroGauge.emplace_back(nitro);
    UiLabel label = b.Label("NitroLabel", parent, {0.5f, 0}, {size / 2 + 30, 214}, {60, 22}, 16,
                            TextAnchor::MiddleCenter, {0.6f, 0.85f, 1, 1}, "N2O");
    ui.vehicleUI.nitroGauge.push_back(label.element);
}

// Call it before the panel's other widgets are made, or the dimming lies over them.
void Overlay(Builder& b, GameObject* panel, Color c = kDim) {
    b.Picture(b.Stretched("Dim", panel), c);
}

}  // namespace

// The root must already be in a scene, and the RaceUI's needle limits must be set. Every call
// makes a whole new set of widgets and points ui at them without removing earlier ones; the guard
// against building twice is in Awake.
void RaceHudLayout::Build(GameObject& root, RaceUI& ui, int rows) {
    Builder b{*root.scene()};
    GameObject* canvasGo = b.Stretched("Canvas", &root);
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    // All positions and sizes below are in units of this 1280 by 720 canvas. The 0.5 weighs width
    // and height equally when the screen has another shape, so the canvas can come out wider or
    // lower than 720 units.
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 0.5f;
    // The button handlers run long after this function has returned, so they capture this Ref by
    // value and test it on each press, never the ui reference itself.
    engine::Ref<RaceUI> hud(&ui);

    // --- Racing panel.
    GameObject* race = b.Stretched("RacePanel", canvasGo);
    ui.racePanel = race;
    b.Plate("InfoPlate", race, {0, 1}, {12, -10}, {300, 132});
    ui.racingUI.rank =
        b.Label("PositionText", race, {0, 1}, {26, -14}, {280, 70}, 56, TextAnchor::MiddleLeft);
    ui.racingUI.lap =
        b.Label("LapText", race, {0, 1}, {28, -84}, {280, 48}, 36, TextAnchor::MiddleLeft, kAccent);
    // Starts 152 down, below the info plate, which ends at 10 + 132 = 142. Ten rows of 24 end at
    // 392; the band for the controls begins at 720 - 250 = 470, so 13 rows (464) still fit and 14
    // (488) would run into it.
    GameObject* standings = b.Placed("Standings", race, {0, 1}, {12, -152}, {260, 24.0f * rows});
    ui.racingUI.inRaceStandings = Table(b, standings, rows, 24, 17, Columns{34, 226}, true);

    b.Plate("ClockPlate", race, {0.5f, 1}, {0, -10}, {420, 108});
    ui.racingUI.currentLapTime =
        b.Label("CurrentLapTime", race, {0.5f, 1}, {0, -14}, {400, 40}, 30, TextAnchor::MiddleCenter);
    ui.racingUI.totalTime =
        b.Label("TotalTime", race, {0.5f, 1}, {-100, -54}, {200, 28}, 20, TextAnchor::MiddleCenter);
    ui.racingUI.previousLapTime =
        b.Label("PreviousLapTime", race, {0.5f, 1}, {100, -54}, {200, 28}, 20, TextAnchor::MiddleCenter);
    ui.racingUI.bestLapTime =
        b.Label("BestLapTime", race, {0.5f, 1}, {0, -82}, {300, 28}, 20, TextAnchor::MiddleCenter, kAccent);

    Image* wrongPlate =
        b.Plate("WrongWayImage", race, {0.5f, 0.5f}, {0, 120}, {360, 76}, {0.85f, 0.08f, 0.05f, 0.85f});
    wrongPlate->SetEnabled(false);  // until the rider actually turns the wrong way
    // Taken after SetEnabled(false), so the record also says the plate is off.
    ui.racingUI.wrongwayImage = b.ImageRecord(wrongPlate);
    ui.racingUI.wrongwayText =
        b.Label("WrongWayText", race, {0.5f, 0.5f}, {0, 120}, {360, 76}, 44, TextAnchor::MiddleCenter);
    ui.racingUI.wrongwayText.element->AddComponent<TextAlpha>();

    SpeedDial(b, race, ui);

    // Drift readouts, on the right below the pause corner.
    GameObject* drift = b.Placed("DriftPanel", race, {1, 1}, {-16, -kPauseCorner}, {300, 250});
    ui.driftUI.driftPanel = drift;
    drift->SetActive(false);  // drift races show it
    b.Picture(drift, kPlate, Sprite::RoundedRect(), true);
    ui.driftUI.totalDriftPoints = b.Label("TotalDriftPoints", drift, {0.5f, 1}, {0, -8}, {280, 44}, 36,
                                          TextAnchor::MiddleCenter, kAccent);
    ui.driftUI.currentDriftPoints =
        b.Label("CurrentDriftPoints", drift, {0.5f, 1}, {0, -54}, {280, 34}, 28, TextAnchor::MiddleCenter);
    ui.driftUI.driftMultiplier = b.Label("DriftMultiplier", drift, {0.5f, 1}, {0, -90}, {280, 30}, 26,
                                         TextAnchor::MiddleCenter, {0.4f, 1, 0.5f, 1});
    ui.driftUI.driftStatus =
        b.Label("DriftStatus", drift, {0.5f, 1}, {0, -122}, {280, 28}, 22, TextAnchor::MiddleCenter);
    const std::pair<const char*, Color> medals[] = {
        {"Gold", kGold}, {"Silver", kSilver}, {"Bronze", kBronze}};
    for (int i = 0; i < 3; ++i) {
        // The lines are 28 apart: -160, -188 and -216. The points are 28 tall and the icons 22, so
        // the text is set 3 higher to share the icon's centre line, 11 below y.
        float y = -160 - i * 28.0f;
        b.Picture(b.Placed(std::string(medals[i].first) + "Icon", drift, {0, 1}, {24, y}, {22, 22}),
                  medals[i].second, Sprite::Circle());
        UiLabel l = b.Label(std::string(medals[i].first) + "Points", drift, {0, 1}, {56, y + 3}, {220, 28},
                            20, TextAnchor::MiddleLeft, medals[i].second);
        (i == 0 ? ui.driftUI.goldPoints : i == 1 ? ui.driftUI.silverPoints : ui.driftUI.bronzePoints) = l;
    }

    ui.racingUI.finishedText = b.Label("FinishedText", race, {0.5f, 0.5f}, {0, 40}, {900, 100}, 72,
                                       TextAnchor::MiddleCenter, kAccent);

    // --- Always on screen: the countdown and the message line (both used outside the racing state).
    ui.racingUI.raceInfo =
        b.Label("RaceInfoText", canvasGo, {0.5f, 1}, {0, -128}, {800, 40}, 28, TextAnchor::MiddleCenter);
    // Made before the countdown so that it is drawn behind it, 4 units to the right and 6 lower.
    // Both hang on the canvas and not on a panel, so hiding the panels does not hide them.
    UiLabel countdownShadow = b.Label("CountdownShadow", canvasGo, {0.5f, 0.5f}, {4, 34}, {500, 200}, 150,
                                      TextAnchor::MiddleCenter, {0, 0, 0, 0.6f});
    ui.racingUI.countdown = b.Label("CountdownText", canvasGo, {0.5f, 0.5f}, {0, 40}, {500, 200}, 150,
                                    TextAnchor::MiddleCenter, kAccent);
    // Needs the countdown's Text to exist already, which is why the link is made here and not
    // where the shadow is created.
    countdownShadow.element->AddComponent<LabelShadow>()->source =
        ui.racingUI.countdown.element->GetComponent<engine::Text>();

    // --- Starting grid.
    GameObject* grid = b.Stretched("StartingGridPanel", canvasGo);
    ui.startingGridPanel = grid;
    // Must stay the sum of the grid table's columns further down: 60 + 300 + 220 = 580.
    float gridWidth = 60 + 300 + 220;
    // The table starts 54 below the plate's top, which leaves 6 of the extra 60 under the last
    // row: with ten rows the plate is 340 tall and the table 280.
    b.Plate("GridPlate", grid, {0.5f, 1}, {0, -150}, {gridWidth + 40, 60 + 28.0f * rows});
    b.Label("GridTitle", grid, {0.5f, 1}, {0, -156}, {gridWidth, 44}, 32, TextAnchor::MiddleCenter, kAccent,
            "STARTING GRID");
    GameObject* gridTable = b.Placed("GridTable", grid, {0.5f, 1}, {0, -204}, {gridWidth, 28.0f * rows});
    ui.startingGrid = Table(b, gridTable, rows, 28, 20, Columns{60, 300, 220}, false);
    // A starting grid waits for the player; the countdown starts a second after the press.
    b.MakeButton("StartButton", grid, {0.5f, 0}, {0, 20}, {340, 80}, "Start")->onClick.AddListener([hud] {
        if (RaceUI* u = hud.get()) u->StartCountDown(1);
    });

    // --- Pause.
    GameObject* pause = b.Stretched("PausePanel", canvasGo);
    ui.pausePanel = pause;
    Overlay(b, pause);
    b.Label("PauseTitle", pause, {0.5f, 0.5f}, {0, 190}, {600, 80}, 64, TextAnchor::MiddleCenter, kAccent,
            "PAUSED");
    b.MakeButton("ResumeButton", pause, {0.5f, 0.5f}, {0, 80}, {340, 80}, "Resume")
        ->onClick.AddListener([hud] {
            if (RaceUI* u = hud.get()) u->PauseResume();
        });
    b.MakeButton("RestartButton", pause, {0.5f, 0.5f}, {0, -20}, {340, 80}, "Restart")
        ->onClick.AddListener([hud] {
            if (RaceUI* u = hud.get()) u->Restart();
        });
    b.MakeButton("ExitButton", pause, {0.5f, 0.5f}, {0, -120}, {340, 80}, "Exit")->onClick.AddListener([hud] {
        if (RaceUI* u = hud.get()) u->Exit();
    });

    // --- Failed race.
    GameObject* fail = b.Stretched("FailRacePanel", canvasGo);
    ui.failRacePanel = fail;
    Overlay(b, fail);
    ui.failTitle = b.Label("FailTitle", fail, {0.5f, 0.5f}, {0, 170}, {900, 90}, 68, TextAnchor::MiddleCenter,
                           {1, 0.3f, 0.25f, 1});
    ui.failReason =
        b.Label("FailReason", fail, {0.5f, 0.5f}, {0, 90}, {900, 44}, 30, TextAnchor::MiddleCenter);
    // Several panels have a RestartButton and an ExitButton, so a search by name has to start from
    // the right panel.
    b.MakeButton("RestartButton", fail, {0.5f, 0.5f}, {-190, -60}, {340, 80}, "Restart")
        ->onClick.AddListener([hud] {
            if (RaceUI* u = hud.get()) u->Restart();
        });
    b.MakeButton("ExitButton", fail, {0.5f, 0.5f}, {190, -60}, {340, 80}, "Exit")->onClick.AddListener([hud] {
        if (RaceUI* u = hud.get()) u->Exit();
    });

    // --- Race complete: the results table or the drift results, the rewards, restart and exit.
    GameObject* complete = b.Stretched("RaceCompletePanel", canvasGo);
    ui.raceCompletePanel = complete;
    Overlay(b, complete, {0, 0, 0, 0.75f});
    // The table and the drift results each fill a panel of their own and can be shown separately.
    // The rewards and the bottom buttons hang on the complete panel itself, so they stay whichever
    // page is up.
    GameObject* results = b.Stretched("RaceResultsPanel", complete);
    ui.raceResultsPanel = results;
    // These widths serve the title, the header and the table alike, so the headings stay over
    // their columns. They add up to 880 of the canvas's 1280.
    Columns rc{60, 280, 200, 170, 170};
    float resultsWidth = rc.position + rc.name + rc.vehicle + rc.best + rc.total;
    b.Label("ResultsTitle", results, {0.5f, 1}, {0, -20}, {resultsWidth, 50}, 40, TextAnchor::MiddleCenter,
            kAccent, "RACE RESULTS");
    GameObject* header = b.Placed("ResultsHeader", results, {0.5f, 1}, {0, -72}, {resultsWidth, 28});
    {
        // Steps along as Table does, with the same insets of 6 and 10; a change to the insets
        // there has to be repeated here.
        float x = 0;
        const std::pair<const char*, float> heads[] = {{"Pos", rc.position},
                                                       {"Racer", rc.name},
                                                       {"Bike", rc.vehicle},
                                                       {"Best Lap", rc.best},
                                                       {"Total", rc.total}};
        for (const auto& [title, w] : heads) {
            // Widths alone pick the right-aligned time columns, so the test on x keeps Racer (x =
            // 60) and Bike (x = 340) on the left even if one of them were given the same width.
            // Best Lap starts at 540 and Total at 710, both past 400.
            b.Label(std::string("Head ") + title, header, {0, 0.5f}, {x + 6, 0}, {w - 10, 28}, 18,
                    x == 0                                       ? TextAnchor::MiddleCenter
                    : (w == rc.best || w == rc.total) && x > 400 ? TextAnchor::MiddleRight
                                                                 : TextAnchor::MiddleLeft,
                    {0.7f, 0.7f, 0.7f, 1}, title);
            x += w;
        }
    }
    GameObject* resultsTable =
        b.Placed("ResultsTable", results, {0.5f, 1}, {0, -102}, {resultsWidth, 34.0f * rows});
    ui.raceResults = Table(b, resultsTable, rows, 34, 22, rc, true);

    GameObject* driftResults = b.Stretched("DriftResultsPanel", complete);
    ui.driftResultsPanel = driftResults;
    b.Label("DriftResultsTitle", driftResults, {0.5f, 1}, {0, -30}, {800, 56}, 44, TextAnchor::MiddleCenter,
            kAccent, "DRIFT RESULTS");
    const std::pair<const char*, Color> medalImages[] = {
        {"GoldMedal", kGold}, {"SilverMedal", kSilver}, {"BronzeMedal", kBronze}};
    for (int i = 0; i < 3; ++i) {
        GameObject* m = b.Placed(medalImages[i].first, driftResults, {0.5f, 1}, {0, -110}, {110, 110});
        Image* img = b.Picture(m, medalImages[i].second, Sprite::Circle(256));
        b.Picture(b.Stretched("Rim", m), {1, 1, 1, 0.6f}, Sprite::Ring(0.12f, 256));
        b.Label("Rank", m, {0.5f, 0.5f}, {0, 0}, {110, 110}, 56, TextAnchor::MiddleCenter,
                {0.2f, 0.15f, 0.05f, 1}, std::to_string(i + 1));
        img->SetEnabled(false);
        UiImage rec = b.ImageRecord(img);
        (i == 0 ? ui.driftResults.gold : i == 1 ? ui.driftResults.silver : ui.driftResults.bronze) = rec;
    }
    ui.driftResults.totalPoints =
        b.Label("TotalPoints", driftResults, {0.5f, 1}, {0, -236}, {800, 48}, 38, TextAnchor::MiddleCenter);
    ui.driftResults.driftRaceTime =
        b.Label("DriftRaceTime", driftResults, {0.5f, 1}, {0, -290}, {800, 36}, 28, TextAnchor::MiddleCenter);
    ui.driftResults.bestDrift =
        b.Label("BestDrift", driftResults, {0.5f, 1}, {0, -330}, {800, 36}, 28, TextAnchor::MiddleCenter);
    ui.driftResults.longestDrift =
        b.Label("LongestDrift", driftResults, {0.5f, 1}, {0, -370}, {800, 36}, 28, TextAnchor::MiddleCenter);

    // Comes after both results panels, which it needs for its list, and before the rewards and
    // bottom buttons, so those are drawn over the page.
    AnalysisPage(b, complete, {results, driftResults});

    ui.rewardTexts.rewardCurrency = b.Label("RewardCurrency", complete, {0.5f, 0}, {0, 150}, {800, 34}, 26,
                                            TextAnchor::MiddleCenter, kAccent);
    ui.rewardTexts.rewardVehicle =
        b.Label("RewardVehicle", complete, {0.5f, 0}, {0, 118}, {800, 30}, 24, TextAnchor::MiddleCenter);
    ui.rewardTexts.rewardTrack =
        b.Label("RewardTrack", complete, {0.5f, 0}, {0, 88}, {800, 30}, 24, TextAnchor::MiddleCenter);
    b.MakeButton("RestartButton", complete, {0.5f, 0}, {-380, 10}, {340, 70}, "Restart")
        ->onClick.AddListener([hud] {
            if (RaceUI* u = hud.get()) u->Restart();
        });
    // The replay handlers are plain functions without an object, so no Ref is captured here.
    b.MakeButton("ReplayButton", complete, {0.5f, 0}, {0, 10}, {340, 70}, "Watch Replay")
        ->onClick.AddListener(&ReplayControls::Watch);
    b.MakeButton("ExitButton", complete, {0.5f, 0}, {380, 10}, {340, 70}, "Exit")->onClick.AddListener([hud] {
        if (RaceUI* u = hud.get()) u->Exit();
    });

    // --- Replay: a label with the speed, the progress bar, the playback controls and the way back
    // to the results (the replay plays on behind them and continues when opened again).
    GameObject* replay = b.Stretched("ReplayPanel", canvasGo);
    ui.replayPanel = replay;
    b.Label("ReplayTitle", replay, {0, 1}, {24, -16}, {200, 50}, 40, TextAnchor::MiddleLeft,
            {1, 0.3f, 0.25f, 1}, "REPLAY");
    UiLabel speed = b.Label("ReplaySpeed", replay, {0, 1}, {220, -16}, {220, 50}, 34, TextAnchor::MiddleLeft,
                            Color::white(), "1x");
    // The controls live on the root and not on the replay panel, and one that is already there is
    // used again instead of adding a second.
    auto* controls = root.GetComponent<ReplayControls>();
    if (!controls) controls = root.AddComponent<ReplayControls>();
    controls->speedLabel = speed.element;
    GameObject* track = b.Placed("ProgressBack", replay, {0.5f, 0}, {0, 24}, {800, 16});
    b.Picture(track, kPlate);
    Image* progress = b.Picture(b.Stretched("ProgressBar", track), kAccent);
    // Filled from one end, so progress shows by the fill amount while the rectangle keeps the
    // track's size. The amount is set to 0 before the record is taken, so both start empty.
    progress->type = Image::Type::Filled;
    progress->fillMethod = Image::FillMethod::Horizontal;
    progress->SetFillAmount(0);
    ui.progressBar = b.ImageRecord(progress);
    const std::pair<const char*, void (*)()> playback[] = {{"Rewind", &ReplayControls::Backwards},
                                                           {"Slow", &ReplayControls::Slow},
                                                           {"Pause", &ReplayControls::Pause},
                                                           {"1x", &ReplayControls::Normal},
                                                           {"2x", &ReplayControls::Fast},
                                                           {"4x", &ReplayControls::Faster},
                                                           {"Camera", &ReplayControls::SwitchCamera}};
    // Seven buttons 160 apart run from -480 to 480, with the fourth, "1x", at 0. At 150 wide they
    // leave gaps of 10. Another entry in the list needs a new starting offset to keep the row
    // centred.
    for (size_t i = 0; i < std::size(playback); ++i)
        b.MakeButton(std::string("Replay") + playback[i].first + "Button", replay, {0.5f, 0},
                     {-480.0f + 160.0f * static_cast<float>(i), 84}, {150, 64}, playback[i].first)
            ->onClick.AddListener(playback[i].second);
    b.MakeButton("ExitButton", replay, {1, 1}, {-16, -16}, {200, 64}, "Exit")
        ->onClick.AddListener(&ReplayControls::BackToResults);

    // --- The fade, over everything (its own canvas on top), clear until a fade runs.
    GameObject* fadeGo = b.Stretched("ScreenFade", &root);
    // A child of the root and not of the main canvas, so its order of 100 puts it above the
    // panels. Picture turns raycastTarget off, which lets touches through to the controls although
    // the image covers the whole screen.
    auto* fadeCanvas = fadeGo->AddComponent<engine::Canvas>();
    fadeCanvas->sortingOrder = 100;
    fadeCanvas->referenceResolution = {1280, 720};
    Image* fade = b.Picture(fadeGo, {0, 0, 0, 0});
    ui.screenFade = b.ImageRecord(fade);

    // Every panel starts hidden; the HUD shows the state's panels at its start.
    for (GameObject* p : {grid, race, pause, fail, complete, replay}) p->SetActive(false);
}

void RaceHudLayout::Awake() {
    // The flag is also a reflected field, so an object that comes in with built set gets no
    // widgets made here.
    if (built) return;
    RaceUI* ui = GetComponent<RaceUI>();
    // Without a RaceUI there is nothing to wire the widgets into, so the function leaves before
    // anything is made and built stays false.
    if (!ui) {
        engine::Log::Error("RaceHudLayout on '" + gameObject()->name +
                           "' has no RaceUI beside it; no HUD is built.");
        return;
    }
    built = true;
    Build(*gameObject(), *ui, standingsRows);
}

void RaceHudLayout::Reflect(engine::Reflector& r) {
    engine::Field(r, "standingsRows", standingsRows);
    engine::Field(r, "built", built);
}
