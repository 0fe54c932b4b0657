/*
 * Builds the menus' controls from plain scene objects. Apart from Canvas, the builders create
 * their objects through Node, which gives each a RectTransform, and then stretch them over the
 * parent or place them at a fixed size about an anchor. An interactive control has its catching
 * image on its root object as targetGraphic, while the captions, marks, fills and knobs inside it
 * catch no pointers, so a tap on them reaches the control. The kit keeps no record of what it
 * builds: callers wire up and adjust the returned objects.
 */
#include "menu/MenuWidgets.h"

namespace menu {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Sprite;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;

GameObject* MenuWidgets::Canvas(const std::string& name, int sortingOrder) {
    GameObject* go = scene.CreateGameObject(name);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->referenceResolution = {1280, 720};
    // Scaled by height: text keeps its size on every 16:9 or wider phone and on 4:3 tablets, and the
    // extra width of a wide screen goes to the margins.
    canvas->matchWidthOrHeight = 1;
    canvas->sortingOrder = sortingOrder;
    return go;
}

// The parent is dereferenced, so it must exist; only Canvas makes an object without one.
GameObject* MenuWidgets::Node(const std::string& name, GameObject* parent) {
    GameObject* go = scene.CreateGameObject(name, parent->transform());
    go->AddComponent<RectTransform>();
    return go;
}

// For children that must follow the parent's size, such as captions and slider areas.
GameObject* MenuWidgets::Stretched(const std::string& name, GameObject* parent) {
    GameObject* go = Node(name, parent);
    go->GetComponent<RectTransform>()->Stretch();
    return go;
}

// With anchor {1, 0.5} and pos {-22, 0} the centre sits 22 units left of the middle of the
// parent's right edge.
GameObject* MenuWidgets::Placed(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                                Vector2 size) {
    GameObject* go = Node(name, parent);
    auto* rect = go->GetComponent<RectTransform>();
    rect->Place(anchor, pos, size);
    // Layouts give centres: `pos` moves the widget's centre away from the anchor point.
    rect->pivot = {0.5f, 0.5f};
    return go;
}

// Has no sprite, so the colour fills the whole rectangle. A caller that needs it to block taps
// turns raycastTarget on afterwards, as LoadingPanel does.
Image* MenuWidgets::Shade(GameObject* go, Color c) {
    auto* img = go->AddComponent<Image>();
    img->color = c;
    img->raycastTarget = false;
    return img;
}

Image* MenuWidgets::Plate(GameObject* go, Color c) {
    auto* img = go->AddComponent<Image>();
    img->sprite = Sprite::RoundedRect();
    // Slicing stretches only the middle of the sprite, so the corners keep their shape at any
    // plate size.
    img->type = Image::Type::Sliced;
    img->color = c;
    img->raycastTarget = false;
    return img;
}

Text* MenuWidgets::Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                         Vector2 size, int fontSize, TextAnchor align, const std::string& text, Color c) {
    GameObject* go = Placed(name, parent, anchor, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = c;
    t->raycastTarget = false;
    return t;
}

// The root image keeps catching pointers, unlike a Plate, because it is what the button is pressed
// through.
engine::Button* MenuWidgets::Button(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                                    Vector2 size, const std::string& caption, int fontSize) {
    GameObject* go = Placed(name, parent, anchor, pos, size);
    auto* img = go->AddComponent<Image>();
    img->sprite = Sprite::RoundedRect();
    img->type = Image::Type::Sliced;
    img->color = kButtonColor;
    auto* b = go->AddComponent<engine::Button>();
    b->targetGraphic = img;
    // Caption finds this child by its name, so the two strings must stay the same.
    GameObject* captionGo = Stretched("Caption", go);
    auto* t = captionGo->AddComponent<Text>();
    t->text = caption;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::white();
    t->raycastTarget = false;
    return b;
}

// Gives null for a null button or one without a "Caption" child, so callers must test the result
// before writing to it.
Text* MenuWidgets::Caption(engine::Button* button) {
    engine::Transform* t = button ? button->transform()->Find("Caption") : nullptr;
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

engine::Toggle* MenuWidgets::Toggle(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                                    float width, const std::string& caption) {
    GameObject* go = Placed(name, parent, anchor, pos, {width, 48});
    // The whole row takes the tap, not only the box.
    auto* row = go->AddComponent<Image>();
    row->sprite = Sprite::RoundedRect();
    row->type = Image::Type::Sliced;
    row->color = kButtonColor;
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->targetGraphic = row;
    // Centred 28 from the left edge and 32 wide, the box covers 12 to 44, which leaves 20 units
    // before the label.
    GameObject* box = Placed("Box", go, {0, 0.5f}, {28, 0}, {32, 32});
    auto* boxImg = box->AddComponent<Image>();
    boxImg->sprite = Sprite::RoundedRect(8, 32);
    boxImg->type = Image::Type::Sliced;
    boxImg->color = {0.85f, 0.87f, 0.90f, 1};
    boxImg->raycastTarget = false;
    GameObject* check = Placed("Checkmark", box, {0.5f, 0.5f}, {0, 0}, {20, 20});
    auto* mark = check->AddComponent<Image>();
    mark->sprite = Sprite::RoundedRect(5, 32);
    mark->type = Image::Type::Sliced;
    mark->color = {0.10f, 0.55f, 0.20f, 1};
    mark->raycastTarget = false;
    // The toggle shows this mark when it is on and hides it when off; the box around it stays
    // visible.
    toggle->graphic = mark;
    // The label starts at 64 and stops 12 short of the right edge: in a row 300 wide it is 224
    // wide, centred at 176, and spans 64 to 288.
    Label("Label", go, {0, 0.5f}, {64 + (width - 76) / 2, 0}, {width - 76, 44}, 24, TextAnchor::MiddleLeft,
          caption);
    return toggle;
}

engine::Slider* MenuWidgets::Slider(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                                    Vector2 size) {
    GameObject* go = Placed(name, parent, anchor, pos, size);
    auto* back = go->AddComponent<Image>();
    back->sprite = Sprite::RoundedRect(8, 32);
    back->type = Image::Type::Sliced;
    back->color = {0.34f, 0.37f, 0.43f, 1};
    auto* slider = go->AddComponent<engine::Slider>();
    slider->targetGraphic = back;
    // The fill and the handle each get a stretched area as parent, so the anchors the slider sets
    // on them are fractions of the whole track.
    GameObject* fillArea = Stretched("Fill Area", go);
    GameObject* fill = Node("Fill", fillArea);
    // The slider moves the fill's anchors; it has no size of its own beyond them.
    fill->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    // Plate is used for its non-catching image; only the sprite is then changed to match the
    // track's corners.
    Image* fillImg = Plate(fill, kAccentColor);
    fillImg->sprite = Sprite::RoundedRect(8, 32);
    slider->fillRect = fill->GetComponent<RectTransform>();
    GameObject* handleArea = Stretched("Handle Area", go);
    GameObject* handle = Node("Handle", handleArea);
    handle->GetComponent<RectTransform>()->sizeDelta = {size.y + 12, size.y + 12};
    // Also a Plate so that it catches no pointers; it is drawn Simple because a circle has no
    // straight middle to slice.
    Image* knob = Plate(handle, Color::white());
    knob->sprite = Sprite::Circle(64);
    knob->type = Image::Type::Simple;
    slider->handleRect = handle->GetComponent<RectTransform>();
    return slider;
}

engine::Dropdown* MenuWidgets::Dropdown(const std::string& name, GameObject* parent, Vector2 anchor,
                                        Vector2 pos, Vector2 size) {
    GameObject* go = Placed(name, parent, anchor, pos, size);
    auto* face = go->AddComponent<Image>();
    face->sprite = Sprite::RoundedRect();
    face->type = Image::Type::Sliced;
    face->color = kButtonColor;
    auto* drop = go->AddComponent<engine::Dropdown>();
    drop->targetGraphic = face;
    // The rows of the open list are as tall as the closed control.
    drop->itemHeight = size.y;
    drop->itemFontSize = 22;
    // The text starts 14 from the left and leaves the right end to the arrow: at a width of 250 it
    // is 200 wide, centred at 114, and spans 14 to 214. It starts empty because the drop-down
    // writes the chosen option into it.
    Text* caption = Label("Label", go, {0, 0.5f}, {(size.x - 50) / 2 + 14, 0}, {size.x - 50, size.y}, 22,
                          TextAnchor::MiddleLeft, "");
    drop->captionText = caption;
    Label("Arrow", go, {1, 0.5f}, {-22, 0}, {30, size.y}, 22, TextAnchor::MiddleCenter, "v", kAccentColor);
    return drop;
}

GameObject* MenuWidgets::LoadingPanel(GameObject* canvas) {
    GameObject* loading = Stretched("Loading", canvas);
    // Unlike other shades this one catches pointers, so the controls it covers cannot be tapped
    // while a scene loads.
    Shade(loading, {0.02f, 0.03f, 0.05f, 0.92f})->raycastTarget = true;
    Label("Text", loading, {0.5f, 0.5f}, {0, 0}, {600, 80}, 48, TextAnchor::MiddleCenter, "Loading...");
    // Hidden only after its text is in place; activating this one object later shows the cover and
    // the text together.
    loading->SetActive(false);
    return loading;
}

engine::InputField* MenuWidgets::InputField(const std::string& name, GameObject* parent, Vector2 anchor,
                                            Vector2 pos, Vector2 size, int characterLimit) {
    GameObject* go = Placed(name, parent, anchor, pos, size);
    auto* face = go->AddComponent<Image>();
    face->sprite = Sprite::RoundedRect();
    face->type = Image::Type::Sliced;
    face->color = {0.92f, 0.93f, 0.95f, 1};
    auto* field = go->AddComponent<engine::InputField>();
    field->targetGraphic = face;
    field->characterLimit = characterLimit;
    // Leaves 12 units free at each side: a field 300 wide has 276 for its text.
    field->textComponent = Label("Text", go, {0.5f, 0.5f}, {0, 0}, {size.x - 24, size.y}, 24,
                                 TextAnchor::MiddleLeft, "", {0.08f, 0.08f, 0.10f, 1});
    // Has the same rectangle, size and alignment as the text, so the hint stands where the typing
    // will appear. The wording is fixed here, so a field for anything but a name needs its
    // placeholder changed by the caller.
    field->placeholder = Label("Placeholder", go, {0.5f, 0.5f}, {0, 0}, {size.x - 24, size.y}, 24,
                               TextAnchor::MiddleLeft, "Your name", {0.45f, 0.47f, 0.50f, 1});
    return field;
}

}  // namespace menu
