/*
 * Shows and sells upgrades for the chosen vehicle. Refresh rebuilds all three rows from the stored
 * levels, and Buy leaves the purchase to BuyUpgrade and then calls Refresh, so the screen follows
 * the store and keeps no levels of its own.
 */
#include "levels/UpgradeShop.h"

#include <algorithm>
#include <cmath>

#include "menu/MenuWidgets.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(UpgradeShop)

using engine::Preferences;
using levels::UpgradeKind;

std::string UpgradeShop::Figure(UpgradeKind kind, int level) {
    const levels::UpgradeTables& t = levels::DefaultUpgrades();
    const std::vector<float>& table = kind == UpgradeKind::Engine  ? t.enginePower
                                      : kind == UpgradeKind::Speed ? t.maxSpeed
                                                                   : t.brakeUpgrade;
    if (level < 0 || level >= static_cast<int>(table.size())) return "";
    // Rounding to the nearest whole number keeps a float just under 360 from being shown as 359.
    const int v = static_cast<int>(std::lround(table[static_cast<size_t>(level)]));
    return std::to_string(v) + (kind == UpgradeKind::Speed ? " km/h" : " N m");
}

void UpgradeShop::Refresh() {
    const int vehicle = Preferences::GetInt("TruckID");
    const auto& prices = levels::DefaultUpgrades().price;
    // The loop number is both the UpgradeKind value and the slot in the label and button arrays,
    // so the enum's order must match theirs.
    for (int k = 0; k < 3; ++k) {
        const auto kind = static_cast<UpgradeKind>(k);
        const int levels = levels::UpgradeLevels(kind);
        // A stored level outside the range is shown as the nearest end: with four levels, 7
        // appears as "4/4". The clamp needs at least one level per kind, since its upper bound
        // must not fall below 0.
        const int level = std::clamp(Preferences::GetInt(levels::UpgradeKey(kind, vehicle)), 0, levels - 1);
        if (engine::Text* t = levelTexts[static_cast<size_t>(k)].get())
            t->text = std::string(levels::UpgradeName(kind)) + "  " + std::to_string(level + 1) + "/" +
                      std::to_string(levels) + "   " + Figure(kind, level);
        engine::Button* b = buyButtons[static_cast<size_t>(k)].get();
        if (!b) continue;
        // Levels count from 0 and a price belongs to the level it leads to. At stored level 1 the
        // row reads "2/4" and the button shows prices[2]; a price list that ends early also stops
        // the sale.
        const bool top = level + 1 >= levels || level + 1 >= static_cast<int>(prices.size());
        b->interactable = !top;
        if (engine::Text* caption = menu::MenuWidgets::Caption(b))
            caption->text = top ? "MAX" : std::to_string(prices[static_cast<size_t>(level) + 1]) + " $";
    }
}

bool UpgradeShop::Buy(UpgradeKind kind) {
    const bool bought = levels::BuyUpgrade(kind, Preferences::GetInt("TruckID"), walletKey);
    if (engine::Text* t = message.get())
        t->text = bought ? std::string(levels::UpgradeName(kind)) + " upgraded" : "Not enough money";
    if (T_Money* w = wallet.get()) {
        w->PlayAudio(bought ? 0 : 1);
        w->UpdateDisplay();
    }
    Refresh();
    return bought;
}
