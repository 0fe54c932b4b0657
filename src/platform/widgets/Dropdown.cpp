/*
 * Keeps a chosen index within the option list, mirrors its text in the caption and builds the open
 * list on demand. Show creates a blocker under the root canvas and a list under the control, each
 * with its own overriding canvas; clicks on either come back through listeners that end in Hide.
 * Hide destroys both objects, and also runs when the control is disabled or destroyed. Rows are
 * built from the options at opening, so later changes to the options show only after reopening.
 */
#include "platform/widgets/Dropdown.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Dropdown)

namespace {

// Far above any canvas a scene sets up, so the open list is drawn and hit first.
constexpr int kBlockerOrder = 30000;
// One above the blocker, so a click on a row reaches the row and not the blocker.
constexpr int kListOrder = 30001;

}  // namespace

void Dropdown::Awake() {
    Selectable::Awake();
    value_ = Clamped(value_);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() {
    Hide();
}

void Dropdown::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    Field(r, "options", options);
    Field(r, "captionText", captionText);
    Field(r, "value", value_);
    Field(r, "onValueChanged", onValueChanged);
    Field(r, "itemHeight", itemHeight);
    Field(r, "itemFontSize", itemFontSize);
    Field(r, "listColor", listColor);
    Field(r, "itemTextColor", itemTextColor);
    // The fields may just have been overwritten, so the index is fitted to the options again,
    // without firing onValueChanged.
    value_ = Clamped(value_);
    RefreshShownValue();
}

// With three options, 5 becomes 2 and -1 becomes 0; an empty list gives 0.
int Dropdown::Clamped(int v) const {
    int n = static_cast<int>(options.size());
    return n == 0 ? 0 : Mathf::Clamp(v, 0, n - 1);
}

void Dropdown::SetValue(int v) {
    int next = Clamped(v);
    if (next == value_) {
        // The index is unchanged so no event fires, but the option's text may have changed.
        RefreshShownValue();
        return;
    }
    // Stored before the event fires, so a listener that reads value() gets the new index.
    value_ = next;
    RefreshShownValue();
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
    value_ = Clamped(v);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // Clamped again because options is public and may have shrunk since value_ was set.
    if (Text* t = captionText.get())
        t->text = options.empty() ? std::string() : options[static_cast<size_t>(Clamped(value_))].text;
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (isExpanded() || !gameObject() || !scene()) return;
    auto* rt = GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return;
    Scene& sc = *scene();
    // The listeners below capture this reference and test it, so one that runs after the dropdown
    // is gone does nothing.
    Ref<Dropdown> self(this);

    // Catches the click that closes the list anywhere outside it.
    GameObject* blocker = sc.CreateGameObject("Blocker", canvas->rootCanvas()->transform());
    auto* bc = blocker->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortingOrder = kBlockerOrder;
    blocker->GetComponent<RectTransform>()->Stretch();
    // Hit testing looks for graphics and ignores their colour, so the invisible image still
    // catches clicks.
    blocker->AddComponent<Image>()->color = Color::clear();
    blocker->AddComponent<Button>()->onClick.AddListener([self] {
        if (self) self->Hide();
    });

    GameObject* list = sc.CreateGameObject("Dropdown List", transform());
    auto* lc = list->AddComponent<Canvas>();
    lc->overrideSorting = true;
    lc->sortingOrder = kListOrder;
    auto* lrt = list->GetComponent<RectTransform>();
    // Anchored along the control's bottom edge with the pivot at its own top, the list hangs below
    // at the control's width; five options of 30 units make it 150 high.
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 0};
    lrt->pivot = {0.5f, 1};
    lrt->anchoredPosition = {0, 0};
    lrt->sizeDelta = {0, itemHeight * static_cast<float>(options.size())};
    list->AddComponent<Image>()->color = listColor;

    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item =
            sc.CreateGameObject("Item " + std::to_string(i) + ": " + options[i].text, list->transform());
        auto* irt = item->AddComponent<RectTransform>();
        irt->anchorMin = {0, 1};
        irt->anchorMax = {1, 1};
        irt->pivot = {0.5f, 1};
        irt->sizeDelta = {0, itemHeight};
        // Rows stack downwards from the list's top: at 30 units each, row 2 sits at -60.
        irt->anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
        auto* bg = item->AddComponent<Image>();
        bg->color = static_cast<int>(i) == value_ ? Color{1, 1, 1, 0.18f} : Color::clear();
        int index = static_cast<int>(i);
        item->AddComponent<Button>()->onClick.AddListener([self, index] {
            if (!self) return;
            self->SetValue(index);
            self->Hide();
        });
        GameObject* label = sc.CreateGameObject("Item Label", item->transform());
        auto* text = label->AddComponent<Text>();
        label->GetComponent<RectTransform>()->StretchWithInsets(10, 0, 10, 0);
        text->text = options[i].text;
        text->fontSize = itemFontSize;
        text->alignment = TextAnchor::MiddleLeft;
        text->color = itemTextColor;
        text->raycastTarget = false;
    }
    list_ = list;
    blocker_ = blocker;
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get(); l && l->scene()) l->scene()->Destroy(l);
    if (GameObject* b = blocker_.get(); b && b->scene()) b->scene()->Destroy(b);
    // Cleared at once so that isExpanded() is false when Hide returns; a second call then finds
    // nothing to destroy.
    list_ = nullptr;
    blocker_ = nullptr;
}

GameObject* Dropdown::ItemObject(int index) const {
    GameObject* l = list_.get();
    // Show creates rows in option order as the list's only children, so a child index is an option
    // index.
    if (!l || index < 0 || index >= l->transform()->childCount()) return nullptr;
    return l->transform()->GetChild(index)->gameObject();
}

}  // namespace engine
