/*
 * Sells one pending item at a time against the scene's wallet. ItemSelection::Select fills in the
 * vehicle, variant and family and opens the window; BuyItem then charges T_Money, records the
 * variant as owned and equipped, and closes the window. Prices, locks and labels sit in one Stock
 * per family, reached through of().
 */
#include "garage/T_Shop.h"

#include "garage/ItemDisplays.h"
#include "platform/store/Preferences.h"

ENGINE_REGISTER_COMPONENT(T_Shop)

using garage::ItemType;

void T_Shop::Awake() {
    if (!tMoney.get()) tMoney = scene()->FindObjectOfType<T_Money>();
}

void T_Shop::ShowWindow(bool state) {
    if (engine::GameObject* w = shopWindow.get()) w->SetActive(state);
}

void T_Shop::BuyItem() {
    Stock& s = of(itemType);
    T_Money* wallet = tMoney.get();
    // With no wallet, or an id outside the price list, the window just closes.
    if (wallet && itemID >= 0 && itemID < static_cast<int>(s.price.size())) {
        int price = s.price[static_cast<size_t>(itemID)];
        // Taken in 64 bits so the subtraction cannot overflow. A total of 500 buys an item priced
        // 500 and leaves 0; 499 gives -1 and is refused.
        if (static_cast<int64_t>(wallet->totalMoney) - price < 0) {
            wallet->PlayAudio(1);
            if (engine::GameObject* offer = wallet->showOfferWindow.get()) offer->SetActive(true);
        } else {
            // Cache, label and store change together, so the label does not wait for the wallet's
            // next Update.
            wallet->totalMoney -= price;
            wallet->UpdateDisplay();
            wallet->Store(wallet->totalMoney);
            engine::Preferences::SetInt(garage::OwnershipKey(itemType, carID, itemID), 3);
            engine::Preferences::SetInt(garage::EquippedKey(itemType, carID), itemID);
            if (itemID < static_cast<int>(s.locks.size()))
                if (engine::GameObject* lock = s.locks[static_cast<size_t>(itemID)].get())
                    lock->SetActive(false);
            wallet->PlayAudio(0);
            if (engine::AudioSource* box = boxSound.get()) box->Play();
        }
    }
    ShowWindow(false);
}

void T_Shop::Reflect(engine::Reflector& r) {
    engine::Field(r, "shopWindow", shopWindow);
    engine::Field(r, "carID", carID);
    engine::Field(r, "itemID", itemID);
    engine::Field(r, "boxSound", boxSound);
    // Rows follow the numbers of ItemType, since row i fills stock[i]: Teker is 5, so "tekerPrice"
    // must stay in the sixth row.
    static const char* const names[7][3] = {{"ringPrice", "ringLocks", "ringPriceTexts"},
                                            {"hornPrice", "hornLocks", "hornPriceTexts"},
                                            {"guardPrice", "guardLocks", "guardPriceTexts"},
                                            {"roofPrice", "roofLocks", "roofPriceTexts"},
                                            {"exhaustPrice", "exhaustLocks", "exhaustPriceTexts"},
                                            {"tekerPrice", "tekerLocks", "tekerPriceTexts"},
                                            {"stickerPrice", "stickerLocks", "stickerPriceTexts"}};
    for (size_t i = 0; i < 7; ++i) {
        engine::Field(r, names[i][0], stock[i].price);
        engine::Field(r, names[i][1], stock[i].locks);
        engine::Field(r, names[i][2], stock[i].priceTexts);
    }
    engine::Field(r, "tMoney", tMoney);
}
