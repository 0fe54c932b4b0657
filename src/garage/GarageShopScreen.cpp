/*
 * Builds the parts shop in one pass: a panel of four variant buttons and a selection component for
 * each entry of kShown, then the paint panel, the tabs that switch between the panels, and the buy
 * and offer windows. From then on button listeners drive it. A variant tap goes to its family's
 * ItemSelection and, if the shop window is open afterwards, retitles that window; BUY goes to
 * T_Shop and then refreshes the locks. T_Shop is the shared hub, holding the stock of each family,
 * the wallet and the window. Listeners capture Refs and test them at every tap.
 */
#include "garage/GarageShopScreen.h"

#include "garage/ItemSelections.h"
#include "garage/Paints.h"
#include "garage/T_Shop.h"
#include "platform/core/TextFormat.h"

namespace garage {

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;

namespace {

// The order here is the order of the tabs and panels, and the first entry is the panel open at the
// start. Every entry needs a case in AddSelection.
constexpr ItemType kShown[] = {ItemType::Exhaust, ItemType::Guard, ItemType::Horn, ItemType::Roof,
                               ItemType::Sticker, ItemType::Teker, ItemType::Ring};

// Returns null for a type without a case, and BuildGarageShop uses the result unchecked.
ItemSelection* AddSelection(GameObject* manager, ItemType type) {
    switch (type) {
        case ItemType::Exhaust:
            return manager->AddComponent<T_ExhaustSelection>();
        case ItemType::Guard:
            return manager->AddComponent<T_GuardSelection>();
        case ItemType::Horn:
            return manager->AddComponent<T_HornSelection>();
        case ItemType::Roof:
            return manager->AddComponent<T_RoofSelection>();
        case ItemType::Sticker:
            return manager->AddComponent<T_StickerSelection>();
        case ItemType::Teker:
            return manager->AddComponent<T_TekerSelection>();
        case ItemType::Ring:
            return manager->AddComponent<T_RingSelection>();
    }
    return nullptr;
}

// Returns the full-screen cover, hidden, not the box inside it. Callers reach the box with
// Find("Box"), and the variant listener looks up "Box" and then "Title" to rewrite the heading, so
// these names must stay as they are.
GameObject* Window(menu::MenuWidgets& w, GameObject* canvas, const std::string& name,
                   const std::string& title) {
    GameObject* cover = w.Stretched(name, canvas);
    // The shade is a raycast target so that it takes the taps outside the box while the window is
    // open.
    w.Shade(cover, {0.02f, 0.03f, 0.06f, 0.55f})->raycastTarget = true;
    GameObject* box = w.Placed("Box", cover, {0.5f, 0.5f}, {0, 0}, {560, 260});
    w.Plate(box, {0.05f, 0.07f, 0.10f, 0.97f});
    w.Label("Title", box, {0.5f, 1}, {0, -50}, {520, 50}, 32, TextAnchor::MiddleCenter, title,
            menu::kAccentColor);
    cover->SetActive(false);
    return cover;
}

// Body colours (free) and wheel paint (300 each), for the bike on the turntable.
GameObject* BuildPaintPanel(menu::MenuWidgets& w, GameObject* canvas, GameObject* manager, T_Money& wallet) {
    // Same place and size as the family panels, which works because the tabs show one panel at a
    // time.
    GameObject* panel = w.Placed("PAINTVariants", canvas, {0.5f, 0.5f}, {360, 10}, {220, 4 * 80});
    // The paint components sit on the manager, so hiding the panel does not deactivate them.
    auto* picker = manager->AddComponent<ColorPicker>();
    auto* wheels = manager->AddComponent<tekerboya>();
    // Taken once, here, so the wallet's text must be set before the shop is built.
    wheels->totalMoneyText = wallet.totalMoneyText;
    Ref<ColorPicker> pickerRef = picker;
    Ref<tekerboya> wheelsRef = wheels;
    w.Label("BodyCaption", panel, {0.5f, 1}, {0, -12}, {220, 26}, 20, TextAnchor::MiddleCenter, "BODY (free)",
            menu::kDimTextColor);
    const auto& colours = BodyColours();
    for (int i = 0; i < 8; ++i) {
        // Two rows of four: i = 5 gives column 1, row 1, so x = -81 + 54 = -27 and y = 110 - 56 =
        // 54. BodyColours must hold at least eight entries, since the index is not checked.
        const int column = i % 4, row = i / 4;
        float x = -81 + 54.0f * static_cast<float>(column), y = 110 - 56.0f * static_cast<float>(row);
        engine::Button* b =
            w.Button("Body" + std::to_string(i), panel, {0.5f, 0.5f}, {x, y}, {48, 48}, "", 16);
        if (auto* face = b->GetComponent<engine::Image>()) face->color = colours[static_cast<size_t>(i)];
        b->onClick.AddListener([pickerRef, i] {
            if (ColorPicker* p = pickerRef.get()) p->SetColor(i);
        });
    }
    // Wheel paint: the ordinary row charges for every coat; a watched video swaps it for a free row.
    const std::pair<engine::Color, void (tekerboya::*)()> paints[] = {
        {{1, 1, 1, 1}, &tekerboya::beyaz},
        {{1, 0, 0, 1}, &tekerboya::kirmzi},
        {{1, 235.0f / 255, 4.0f / 255, 1}, &tekerboya::sari},
        {{0, 0, 0, 1}, &tekerboya::siyah},
        {{0, 1, 1, 1}, &tekerboya::mavi}};
    // Both rows are built at the same spot, so only one of them should be active at a time.
    for (bool free : {false, true}) {
        GameObject* row =
            w.Placed(free ? "FreeWheelPaint" : "WheelPaint", panel, {0.5f, 0.5f}, {0, -30}, {220, 90});
        w.Label("WheelCaption", row, {0.5f, 0.5f}, {0, 22}, {220, 26}, 20, TextAnchor::MiddleCenter,
                free ? std::string("WHEELS (free)") : "WHEELS (" + MoneyLabel(kWheelPaintPrice) + ")",
                free ? menu::kAccentColor : menu::kDimTextColor);
        for (size_t i = 0; i < std::size(paints); ++i) {
            engine::Button* b = w.Button("Wheel" + std::to_string(i), row, {0.5f, 0.5f},
                                         {-88 + 44.0f * static_cast<float>(i), -20}, {40, 40}, "", 16);
            if (auto* face = b->GetComponent<engine::Image>()) face->color = paints[i].first;
            auto op = paints[i].second;
            engine::Color colour = paints[i].first;
            b->onClick.AddListener([wheelsRef, op, colour, free] {
                tekerboya* t = wheelsRef.get();
                if (!t) return;
                // The paid row calls the tekerboya method paired with the colour; the free row
                // bypasses it and sets the colour directly, doing nothing when there is no teker.
                if (!free)
                    (t->*op)();
                else if (t->teker)
                    t->teker->SetColor(colour);
            });
        }
        row->SetActive(!free);
    }
    panel->SetActive(false);
    return panel;
}

}  // namespace

// Must run after a purchase has been stored, as the BUY listener does, or the locks would show the
// state before it.
void RefreshLocks(engine::Scene& scene) {
    for (ItemSelection* s : scene.FindObjectsOfType<ItemSelection>(true)) s->UpdateLocks();
}

// The wallet must already have its totalMoneyText. This call fills in its showOfferWindow at the
// end.
void BuildGarageShop(menu::MenuWidgets& w, GameObject* canvas, GameObject* manager, T_Money& wallet) {
    auto* shop = manager->AddComponent<T_Shop>();
    shop->tMoney = &wallet;
    Ref<T_Shop> shopRef = shop;

    // The family column and, per family, its variant column (one shown at a time).
    GameObject* families = w.Placed("Families", canvas, {0.5f, 0.5f}, {-395, 20}, {150, 8 * 50});
    // Index f means the same in panels and in the tabs: 0 to 6 are the kShown families and 7 is
    // the paint panel.
    std::vector<Ref<GameObject>> panels;
    for (size_t f = 0; f < std::size(kShown); ++f) {
        ItemType type = kShown[f];
        GameObject* panel = w.Placed(std::string(Family(type).title) + "Variants", canvas, {0.5f, 0.5f},
                                     {360, 10}, {220, 4 * 80});
        panels.emplace_back(panel);
        // Price, lock and price text are pushed together for each variant below, so one index
        // reads all three: index 2 is the third variant, priced 3000.
        T_Shop::Stock& stock = shop->of(type);
        ItemSelection* selection = AddSelection(manager, type);
        selection->tShop = shop;
        Ref<ItemSelection> selectionRef = selection;
        for (int i = 0; i < 4; ++i) {
            // Centres run 120, 40, -40, -120; buttons 72 high leave a gap of 8 and fit the 320
            // high panel.
            float y = 120 - 80.0f * static_cast<float>(i);
            engine::Button* b =
                w.Button("Variant" + std::to_string(i), panel, {0.5f, 0.5f}, {0, y}, {220, 72}, "", 24);
            if (engine::Text* c = menu::MenuWidgets::Caption(b)) {
                c->text = std::string(Family(type).title) + " " + std::to_string(i + 1);
                // The caption moves to the top to leave the lower edge for the price and the lock.
                c->alignment = TextAnchor::UpperCenter;
            }
            b->onClick.AddListener([selectionRef, shopRef, i, type] {
                ItemSelection* s = selectionRef.get();
                if (!s) return;
                // Select comes first because the test below looks at whether the window is open
                // after it. The window is looked up at the tap, which is why it can be created
                // later than these listeners.
                s->Select(i);
                // The window says what the tap would buy.
                T_Shop* shop = shopRef.get();
                GameObject* window = shop ? shop->shopWindow.get() : nullptr;
                if (!window || !window->activeSelf()) return;
                engine::Transform* box = window->transform()->Find("Box");
                // A tap on the second exhaust (i = 1) names variant 2 and the price 1500: the
                // label counts from 1, the price index from 0.
                if (engine::Transform* t = box ? box->Find("Title") : nullptr)
                    if (auto* title = t->gameObject()->GetComponent<engine::Text>())
                        title->text = std::string("Buy ") + Family(type).title + " " + std::to_string(i + 1) +
                                      " for " + MoneyLabel(kVariantPrices[i]) + "?";
            });
            engine::Text* price = w.Label("Price", b->gameObject(), {0.5f, 0}, {-20, 18}, {140, 28}, 22,
                                          TextAnchor::MiddleCenter, "", menu::kDimTextColor);
            GameObject* lock = w.Placed("Lock", b->gameObject(), {1, 0}, {-36, 18}, {64, 26});
            w.Plate(lock, {0.70f, 0.18f, 0.14f, 1});
            w.Label("Text", lock, {0.5f, 0.5f}, {0, 0}, {64, 26}, 16, TextAnchor::MiddleCenter, "LOCK");
            stock.price.push_back(kVariantPrices[i]);
            stock.locks.emplace_back(lock);
            stock.priceTexts.emplace_back(price);
        }
        // Only the first family starts visible, matching the tab listener's rule of one panel at a
        // time.
        panel->SetActive(f == 0);
    }
    // Has to be appended before the tabs are made, because each tab listener copies the whole
    // vector; a panel added later would never be switched.
    panels.emplace_back(BuildPaintPanel(w, canvas, manager, wallet));
    for (size_t f = 0; f < panels.size(); ++f) {
        const char* title = f < std::size(kShown) ? Family(kShown[f]).title : "PAINT";
        // Tabs hang from the top edge at -25, -75 and so on to -375, which fills the column's 8 *
        // 50 height; another tab needs a taller column.
        engine::Button* tab = w.Button(std::string(title) + "Tab", families, {0.5f, 1},
                                       {0, -25 - 50.0f * static_cast<float>(f)}, {150, 44}, title, 20);
        tab->onClick.AddListener([panels, f] {
            for (size_t k = 0; k < panels.size(); ++k)
                if (GameObject* p = panels[k].get()) p->SetActive(k == f);
        });
    }

    // The shop window: buy the previewed variant or leave it.
    GameObject* window = Window(w, canvas, "ShopWindow", "Buy this part?");
    GameObject* box = window->transform()->Find("Box")->gameObject();
    engine::Button* buy = w.Button("BuyButton", box, {0.5f, 0}, {-130, 60}, {220, 70}, "BUY", 30);
    // The locks are refreshed whatever BuyItem did, since its outcome is not examined here.
    buy->onClick.AddListener([shopRef] {
        if (T_Shop* s = shopRef.get()) {
            s->BuyItem();
            RefreshLocks(*s->scene());
        }
    });
    engine::Button* cancel = w.Button("CancelButton", box, {0.5f, 0}, {130, 60}, {220, 70}, "CANCEL", 28);
    cancel->onClick.AddListener([shopRef] {
        if (T_Shop* s = shopRef.get()) s->ShowWindow(false);
    });
    // Until this is set, the variant listener finds no window and leaves the title alone.
    shop->shopWindow = window;

    GameObject* offer = Window(w, canvas, "OfferWindow", "Not enough money");
    GameObject* offerBox = offer->transform()->Find("Box")->gameObject();
    w.Label("Line", offerBox, {0.5f, 0.5f}, {0, 10}, {520, 40}, 24, TextAnchor::MiddleCenter,
            "Take the daily gift or watch a video for more", menu::kDimTextColor);
    engine::Button* close = w.Button("CloseButton", offerBox, {0.5f, 0}, {0, 60}, {220, 70}, "CLOSE", 28);
    Ref<GameObject> offerRef = offer;
    close->onClick.AddListener([offerRef] {
        if (GameObject* o = offerRef.get()) o->SetActive(false);
    });
    // Handing the window over lets the wallet open it; the code here only builds and closes it.
    wallet.showOfferWindow = offer;
}

}  // namespace garage
