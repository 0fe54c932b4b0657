/*
 * Loads widget trees from JSON text and drives them with simulated touches, checking layout, field
 * values and the calls bound to button and slider events. A tap goes through the widget's event to
 * a named target object, where a probe component records the argument it receives. The second test
 * binds a call to an object with no component to take it, and expects a logged error. Each load is
 * followed by a frame before the first tap.
 */
#include "WidgetFixture.h"
#include "platform/assets/SceneFile.h"

namespace widgets_test {

// Stands in for a garage screen's component whose operations the scene binds to widgets.
class SettingsProbe : public Component {
    ENGINE_COMPONENT(SettingsProbe)
  public:
    std::vector<int> colours;
    std::vector<float> volumes;
    // Names are compared exactly, case included, so they must match the "method" strings in the
    // scene. The any_cast throws if the payload has another type, so a recorded value also proves
    // that the int or float arrived as such.
    bool OnMessage(const std::string& m, const std::any& a) override {
        if (m == "SetColor")
            colours.push_back(std::any_cast<int>(a));
        else if (m == "setvolume")
            volumes.push_back(std::any_cast<float>(a));
        else
            return false;
        return true;
    }
};
// The scene text refers to this class only by the string "SettingsProbe"; registration lets the
// loader create it from that name.
ENGINE_REGISTER_COMPONENT(SettingsProbe)

namespace {

using SceneFileTest = WidgetTest;

constexpr const char* kScene = R"({
  "objects": [
    { "name": "Garage", "components": [ { "type": "SettingsProbe" } ] },
    { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Shop", "components": [ { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ],
        "children": [
          { "name": "Red", "components": [
              { "type": "RectTransform", "fields": { "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                                     "anchoredPosition": [-20, 20], "sizeDelta": [200, 80] } },
              { "type": "Image", "fields": { "sprite": "ui/rounded", "type": "Sliced", "color": "#C02020" } },
              { "type": "Button", "fields": { "onClick": { "calls": [
                  { "target": "Garage", "method": "SetColor", "argument": "int", "int": 5 } ] } } } ],
            "children": [
              { "name": "Label", "components": [
                  { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
                  { "type": "Text", "fields": { "text": "Kırmızı", "fontSize": 24, "alignment": "MiddleCenter", "raycastTarget": false } } ] } ] },
          { "name": "Volume", "components": [
              { "type": "RectTransform", "fields": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                     "anchoredPosition": [40, -40], "sizeDelta": [400, 30] } },
              { "type": "Image" },
              { "type": "Slider", "fields": { "minValue": 0, "maxValue": 1, "value": 1.5, "fillRect": "UI/Shop/Volume/Fill",
                  "onValueChanged": { "calls": [ { "target": "Garage", "method": "setvolume", "argument": "dynamic" } ] } } } ],
            "children": [
              { "name": "Fill", "components": [ { "type": "RectTransform" }, { "type": "Image", "fields": { "raycastTarget": false } } ] } ] }
        ] }
    ] }
  ]
})";

TEST_F(SceneFileTest, APanelLaidOutInASceneFileWorksLikeOneMadeByCode) {
    // Captures from before the load, so errors logged while parsing or binding are counted.
    LogCapture log;
    ASSERT_TRUE(SceneFile::LoadString(world.scene(), kScene, "garage.json"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    world.Frame();
    auto* probe = FindObjectOfType<SettingsProbe>();
    ASSERT_NE(probe, nullptr);
    GameObject* red = FindGameObject("Red");
    ASSERT_NE(red, nullptr);
    // Anchored to the bottom-right corner: the right edge is 1280 - 20 = 1260, the left 1260 - 200
    // = 1060.
    EXPECT_EQ(red->GetComponent<RectTransform>()->screenRect(), (Rect2D{1060, 20, 200, 80}));
    EXPECT_EQ(red->GetComponent<Image>()->sprite->name, "ui/rounded");
    EXPECT_EQ(red->GetComponentInChildren<Text>()->text, "Kırmızı");

    // A value past the range in the file is held to it; the fill follows.
    auto* slider = FindObjectOfType<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(slider->fillRect->anchorMax.x, 1.0f);

    Tap(1, {1160, 60});
    EXPECT_EQ(probe->colours, (std::vector<int>{5}));
    Tap(1, {140, 665});  // a quarter along the slider, 40..440 across
    // One entry only: holding the loaded 1.5 to 1 sent no call, and the tap's press and release
    // together sent one. Asserted because the next line indexes the vector.
    ASSERT_EQ(probe->volumes.size(), 1u);
    // (140 - 40) / 400 = 0.25 on a 0..1 range.
    EXPECT_NEAR(probe->volumes[0], 0.25f, 1e-4f);

    // The same screen at 1920x1080: the button keeps its corner and grows with the canvas.
    Screen::SetSize(1920, 1080);
    // Everything scales by 1920 / 1280 = 1.5, so 1060 becomes 1590 and 200 becomes 300. No frame
    // runs in between: the rect already reflects the new size.
    EXPECT_EQ(red->GetComponent<RectTransform>()->screenRect(), (Rect2D{1590, 30, 300, 120}));
    Tap(2, {1740, 90});
    EXPECT_EQ(probe->colours, (std::vector<int>{5, 5}));
}

TEST_F(SceneFileTest, ABoundCallWithoutAReceiverIsReported) {
    ASSERT_TRUE(SceneFile::LoadString(world.scene(), R"({ "objects": [
        { "name": "Lonely" },
        { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Go", "components": [ { "type": "Image" },
            { "type": "Button", "fields": { "onClick": { "calls": [ { "target": "Lonely", "method": "StartCountDown", "argument": "float", "float": 3 } ] } } } ] } ] } ] })",
                                      "menu.json"));
    world.Frame();
    // Starts after the load, so the expected error can only come from the tap.
    LogCapture log;
    // "Go" lists no RectTransform, so this tap relies on its default placement covering the
    // screen's centre.
    Tap(1, {640, 360});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage StartCountDown has no receiver!"));
}

}  // namespace
}  // namespace widgets_test
