/*
 * Builds adverts out of ordinary scene objects: a root with a canvas of its own, and images,
 * labels and a button placed below it. Both builders return that root and keep no record of it, so
 * hiding or removing a panel is left to the caller. A press on the close button runs the callback
 * handed in and changes nothing on the panel itself. The video's clock label is found again by its
 * object name, so the builder and the clock update must agree on that name.
 */
#include "platform/ads/AdPanels.h"

#include <cmath>

#include "platform/widgets/Widgets.h"

namespace engine::ads {

namespace {

// With the pivot in the middle, pos says where the node's centre lies relative to the anchor, not
// one of its corners.
GameObject* Node(Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                 Vector2 size) {
    GameObject* go = scene.CreateGameObject(name, parent ? parent->transform() : nullptr);
    auto* rect = go->AddComponent<RectTransform>();
    rect->Place(anchor, pos, size);
    rect->pivot = {0.5f, 0.5f};
    return go;
}

Text* Label(Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
            Vector2 size, int fontSize, const std::string& text, Color c = Color::white()) {
    GameObject* go = Node(scene, name, parent, anchor, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = c;
    // A label must not take taps: the X below covers the whole close button and would otherwise
    // stand between the player and the button's face.
    t->raycastTarget = false;
    return t;
}

GameObject* AdCanvas(Scene& scene, const std::string& name, int order) {
    GameObject* go = scene.CreateGameObject(name);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 1;
    canvas->sortingOrder = order;
    return go;
}

}  // namespace

GameObject* AdPanels::Banner(Scene& scene) {
    GameObject* canvas = AdCanvas(scene, "Advert Banner", 150);
    // The centre lies 30 below the top edge and the strip is 60 high, so it touches the edge
    // exactly. Change the two numbers together.
    GameObject* strip = Node(scene, "Banner", canvas, {0.5f, 1}, {0, -30}, {640, 60});
    auto* img = strip->AddComponent<Image>();
    img->sprite = Sprite::RoundedRect();
    img->type = Image::Type::Sliced;
    img->color = {0.96f, 0.96f, 0.92f, 1};
    img->raycastTarget = false;
    Label(scene, "Text", strip, {0.5f, 0.5f}, {0, 0}, {620, 56}, 22,
          "AD  -  Leanline Pro: every track, no waiting", {0.15f, 0.15f, 0.18f, 1});
    return canvas;
}

GameObject* AdPanels::FullScreen(Scene& scene, bool video, std::function<void()> close) {
    // The order of 250 lies above the banner's 150, so a banner that is still up is covered as
    // well.
    GameObject* canvas = AdCanvas(scene, video ? "Advert Video" : "Advert Interstitial", 250);
    // Created before the labels and the close button, its later siblings, so that they lie over
    // it.
    GameObject* back = scene.CreateGameObject("Back", canvas->transform());
    back->AddComponent<RectTransform>()->Stretch();
    auto* dim = back->AddComponent<Image>();
    dim->color = {0.05f, 0.06f, 0.12f, 0.98f};  // catches every tap: the game waits behind it
    Label(scene, "Tag", canvas, {0, 1}, {60, -30}, {100, 36}, 24, "AD", {1, 0.8f, 0.2f, 1});
    Label(scene, "Title", canvas, {0.5f, 0.5f}, {0, 90}, {900, 90}, 64,
          video ? "Watch and win" : "Leanline Pro");
    Label(scene, "Line", canvas, {0.5f, 0.5f}, {0, 10}, {900, 44}, 30,
          video ? "A short video from our sponsor" : "Every track, every bike, no waiting",
          {0.8f, 0.82f, 0.88f, 1});
    if (video) Label(scene, "Clock", canvas, {0.5f, 0.5f}, {0, -80}, {900, 44}, 30, "", {1, 0.8f, 0.2f, 1});
    // The button is there from the start, for a video too, so a close can come before the clock
    // has run out. The panel does not tell the callback which of the two happened.
    GameObject* closeGo = Node(scene, "Close", canvas, {1, 1}, {-50, -50}, {72, 72});
    auto* face = closeGo->AddComponent<Image>();
    face->sprite = Sprite::Circle(64);
    face->color = {0.9f, 0.9f, 0.92f, 1};
    auto* button = closeGo->AddComponent<Button>();
    button->targetGraphic = face;
    button->onClick.AddListener(std::move(close));
    Label(scene, "X", closeGo, {0.5f, 0.5f}, {0, 0}, {72, 72}, 36, "X", {0.1f, 0.1f, 0.12f, 1});
    return canvas;
}

// Does nothing for a null panel or one without a clock, such as an interstitial. The remaining
// time is rounded up, so 0 is not shown while the video runs: with a length of 5, ran = 2.3 gives
// "3 s", ran = 4.9 gives "1 s", and ran = 5 switches to the reward text.
void AdPanels::SetVideoClock(GameObject* panel, float ran, float length) {
    if (!panel) return;
    Transform* clock = panel->transform()->Find("Clock");
    auto* t = clock ? clock->gameObject()->GetComponent<Text>() : nullptr;
    if (!t) return;
    t->text = ran >= length ? "Reward earned: close to collect"
                            : "Reward in " + std::to_string(static_cast<int>(std::ceil(length - ran))) + " s";
}

}  // namespace engine::ads
