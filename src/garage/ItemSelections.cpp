/*
 * Connects the garage's variant buttons to the shop and the stored choices. Start fills the price
 * labels, UpdateLocks matches the locks to ownership, and Select either equips a variant or hands
 * it to T_Shop as the pending purchase. Families differ only in their type() and in how their
 * display shows a variant.
 */
#include "garage/ItemSelections.h"

#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(T_ExhaustSelection)
ENGINE_REGISTER_COMPONENT(T_GuardSelection)
ENGINE_REGISTER_COMPONENT(T_HornSelection)
ENGINE_REGISTER_COMPONENT(T_RoofSelection)
ENGINE_REGISTER_COMPONENT(T_StickerSelection)
ENGINE_REGISTER_COMPONENT(T_TekerSelection)
ENGINE_REGISTER_COMPONENT(T_RingSelection)

namespace garage {

void ItemSelection::Start() {
    if (!tShop.get()) tShop = scene()->FindObjectOfType<T_Shop>();
    if (T_Shop* shop = tShop.get()) {
        T_Shop::Stock& s = shop->of(type());
        for (size_t i = 0; i < s.price.size() && i < s.priceTexts.size(); ++i)
            if (engine::Text* t = s.priceTexts[i].get()) t->text = std::to_string(s.price[i]);
    }
    UpdateLocks();
}

void ItemSelection::UpdateLocks() {
    T_Shop* shop = tShop.get();
    // Without a display DisplayCar returns 0, which would be taken for vehicle 0, so stop here.
    if (!shop || !Display()) return;
    T_Shop::Stock& s = shop->of(type());
    const int car = DisplayCar();
    for (size_t i = 0; i < s.price.size() && i < s.locks.size(); ++i)
        if (engine::GameObject* lock = s.locks[i].get()) {
            lock->SetActive(true);
            if (IsOwned(type(), car, static_cast<int>(i))) lock->SetActive(false);
        }
}

void ItemSelection::Select(int id) {
    T_Shop* shop = tShop.get();
    if (!shop || !Display()) return;
    const int car = DisplayCar();
    // Shown before the ownership test so that a locked variant can be previewed; the equipped key
    // changes only for an owned one.
    ShowOnly(id);
    if (IsOwned(type(), car, id)) {
        engine::Preferences::SetInt(EquippedKey(type(), car), id);
        shop->ShowWindow(false);
    } else {
        // BuyItem reads these three fields, so they are set before the window opens.
        shop->carID = car;
        shop->itemID = id;
        shop->itemType = type();
        shop->ShowWindow(true);
    }
}

}  // namespace garage
