// The customisation families: keys, displays, selections and the shop on a small scene of one
// display with its lock icons.
#include <gtest/gtest.h>

#include "garage/ItemDisplays.h"
#include "garage/ItemSelections.h"
#include "garage/Paints.h"
#include "garage/T_Shop.h"
#include "platform/core/Core.h"
#include "platform/render/Shader.h"
#include "platform/store/Preferences.h"

namespace {

using engine::Preferences;
using garage::ItemType;

TEST(ItemKeys, OwnershipAndEquippedKeysPerFamily) {
    // Both keys begin with the vehicle number, but the word after it differs by family and even
    // between the two keys of one family, as with tekerler and RingIDteker. One cannot be derived
    // from the other. What a player owns is stored under these strings, so changing one would lose
    // sight of it.
    EXPECT_EQ(garage::OwnershipKey(ItemType::Exhaust, 2, 4), "2Exhaust4");
    EXPECT_EQ(garage::EquippedKey(ItemType::Exhaust, 2), "2ExhaustID");
    EXPECT_EQ(garage::OwnershipKey(ItemType::Teker, 0, 3), "0tekerler3");
    EXPECT_EQ(garage::EquippedKey(ItemType::Teker, 0), "0RingIDteker");
    EXPECT_EQ(garage::OwnershipKey(ItemType::Sticker, 11, 1), "11Stikerler1");
    EXPECT_EQ(garage::EquippedKey(ItemType::Sticker, 1), "1RingIDsticker");
    EXPECT_EQ(garage::EquippedKey(ItemType::Ring, 3), "3RingID");
}

// A garage with one display of four exhausts, a shop with a lock and a price for each, and a
// wallet. Everything that should outlast a scene goes through the preferences.
struct ShopScene : ::testing::Test {
    engine::Engine eng{engine::EngineOptions{.headless = true}};
    T_Exhaust* display = nullptr;
    T_ExhaustSelection* selection = nullptr;
    T_Shop* shop = nullptr;
    T_Money* wallet = nullptr;
    engine::GameObject* offer = nullptr;

    void SetUp() override { Preferences::DeleteAll(); }
    void TearDown() override { Preferences::DeleteAll(); }
    engine::GameObject* Obj(const std::string& name) { return eng.scene().CreateGameObject(name); }
    // Replaces the scene and all pointers but keeps the preferences, so calling it again acts as a
    // restart. Tests store their keys first, because the frame at the end is when the components
    // read them.
    void Open(int carID) {
        eng.NewScene("Garage");
        display = Obj("Bike")->AddComponent<T_Exhaust>();
        display->carID = carID;
        for (int i = 0; i < 4; ++i) display->variants.emplace_back(Obj("Exhaust " + std::to_string(i)));
        engine::GameObject* m = Obj("Manager");
        wallet = m->AddComponent<T_Money>();
        offer = Obj("Offer");
        // Hidden at first, so a test can tell that a refused purchase opened it.
        offer->SetActive(false);
        wallet->showOfferWindow = offer;
        shop = m->AddComponent<T_Shop>();
        shop->shopWindow = Obj("Window");
        shop->ShowWindow(false);
        for (int i = 0; i < 4; ++i) {
            // Prices are 0, 1000, 2000 and 3000. The purchase test relies on variant 3 costing
            // 3000.
            shop->of(ItemType::Exhaust).price.push_back(i * 1000);
            shop->of(ItemType::Exhaust).locks.emplace_back(Obj("Lock " + std::to_string(i)));
        }
        selection = m->AddComponent<T_ExhaustSelection>();
        eng.RunFrame();
    }
    // Gives the lowest active variant, or -1 when none is shown.
    int Shown() {
        for (int i = 0; i < 4; ++i)
            if (display->variants[static_cast<size_t>(i)]->activeSelf()) return i;
        return -1;
    }
    bool Locked(int i) { return shop->of(ItemType::Exhaust).locks[static_cast<size_t>(i)]->activeSelf(); }
};

TEST_F(ShopScene, AVehicleWithoutKeysShowsVariantZeroWithEveryVariantLocked) {
    // No key begins with 12, so the equipped number falls back to 0. Being shown does not make
    // variant 0 owned, so its lock stays on too.
    Open(12);
    EXPECT_EQ(Shown(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Locked(i)) << i;
}

TEST_F(ShopScene, TappingOwnedEquipsAndTappingLockedPreviewsAndOpensTheShop) {
    // The value 3 under an ownership key marks a variant as owned, and a purchase writes the same
    // value. The leading 2 has to match the vehicle opened below.
    Preferences::SetInt("2Exhaust0", 3);
    Preferences::SetInt("2Exhaust1", 3);
    Open(2);
    EXPECT_FALSE(Locked(1));
    selection->SelectExhaust(1);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(Preferences::GetInt("2ExhaustID"), 1);
    EXPECT_FALSE(shop->shopWindow->activeSelf());

    // Variant 3 has no ownership key. It is shown on the bike, but the equipped key stays at 1,
    // and the shop takes over the item and vehicle numbers that a purchase would need.
    selection->SelectExhaust(3);
    EXPECT_EQ(Shown(), 3) << "a preview";
    EXPECT_TRUE(shop->shopWindow->activeSelf());
    EXPECT_EQ(Preferences::GetInt("2ExhaustID"), 1) << "nothing stored";
    EXPECT_EQ(shop->itemID, 3);
    EXPECT_EQ(shop->carID, 2);
    Open(2);
    EXPECT_EQ(Shown(), 1) << "the stored variant comes back";
}

TEST_F(ShopScene, BuyingNeedsTheWholePriceAndKeepsThePartEquippedAfterARestart) {
    struct Case {
        int money;
        bool bought;
    };
    // One below the price and exactly the price, to fix the comparison: 2999 is refused and left
    // whole, 3000 is accepted and leaves 0.
    for (const Case& c : {Case{2999, false}, Case{3000, true}}) {
        // Clears what the previous case left, so a bought exhaust does not carry over.
        Preferences::DeleteAll();
        Preferences::SetInt(garage::kWalletKey, c.money);
        Open(2);
        selection->SelectExhaust(3);
        shop->BuyItem();
        EXPECT_FALSE(shop->shopWindow->activeSelf()) << "the window closes either way";
        EXPECT_EQ(offer->activeSelf(), !c.bought);
        EXPECT_EQ(Preferences::GetInt("2Exhaust3"), c.bought ? 3 : 0);
        EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), c.bought ? 0 : c.money);
        // The lock has to go at once, without the scene being opened again.
        EXPECT_EQ(Locked(3), !c.bought);
        EXPECT_EQ(Shown(), 3) << "the preview stays";
        // The reopened scene shows what was stored and drops a mere preview: variant 3 after the
        // purchase, variant 0 after the refusal.
        Open(2);
        EXPECT_EQ(Shown(), c.bought ? 3 : 0);
    }
}

TEST_F(ShopScene, ListFamiliesShowEveryObjectOfTheChosenListOnly) {
    eng.NewScene("Lists");
    // The vehicle number is left as it is, and the key that takes effect below begins with 0.
    auto* tyres = Obj("Bike")->AddComponent<T_Teker>();
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k) tyres->lists[static_cast<size_t>(i)].emplace_back(Obj("Tyre"));
    // Written before the first frame, in which the component picks the list to show.
    Preferences::SetInt("0RingIDteker", 2);
    eng.RunFrame();
    for (int i = 0; i < 4; ++i)
        for (auto& o : tyres->lists[static_cast<size_t>(i)]) EXPECT_EQ(o->activeSelf(), i == 2) << i;
    tyres->SetRing(9, true);  // no list 9: nothing happens
    // An index out of range must leave the list chosen before visible, not hide everything.
    EXPECT_TRUE(tyres->lists[2][0]->activeSelf());
}

}  // namespace

namespace {

struct PaintTest : ::testing::Test {
    engine::Engine eng{engine::EngineOptions{.headless = true}};
    void SetUp() override {
        engine::Preferences::DeleteAll();
        eng.NewScene("Paint");
    }
    void TearDown() override { engine::Preferences::DeleteAll(); }
    // Each call makes a separate material, so the two materials of a loader are really checked one
    // by one.
    std::shared_ptr<engine::Material> Mat() {
        return std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    }
};

TEST_F(PaintTest, ChosenBodyColourIsStoredForTheGarageVehicleAndLoadedOnlyInRange) {
    auto* picker = eng.scene().CreateGameObject("Picker")->AddComponent<ColorPicker>();
    picker->renk = Mat();
    // The vehicle chosen in the garage decides the key: TruckID 3 makes the colour go to
    // TruckColor3.
    engine::Preferences::SetInt("TruckID", 3);
    picker->SetColor(5);
    EXPECT_EQ(engine::Preferences::GetInt("TruckColor3"), 5);
    EXPECT_EQ(picker->renk->color(), garage::BodyColours()[5]);

    // 5 is a valid colour. 8 and -1 lie outside the list and must leave the material as it was,
    // instead of reading past the list.
    for (int stored : {5, 8, -1}) {
        engine::Preferences::SetInt("TruckColor3", stored);
        eng.NewScene("Race");
        auto* loader = eng.scene().CreateGameObject("Bike")->AddComponent<ColorLoader>();
        loader->CarID = "3";
        loader->mat = Mat();
        loader->mat2 = Mat();
        // Taken before the frame that loads the colour. It serves for both materials, as they are
        // made the same way.
        const engine::Color before = loader->mat->color();
        eng.RunFrame();
        engine::Color want = stored == 5 ? garage::BodyColours()[5] : before;
        EXPECT_EQ(loader->mat->color(), want) << stored;
        EXPECT_EQ(loader->mat2->color(), want) << stored;
    }
}

TEST_F(PaintTest, WheelPaintCostsThreeHundredFromTheWallet) {
    auto* paint = eng.scene().CreateGameObject("Wheels")->AddComponent<tekerboya>();
    paint->teker = Mat();
    const engine::Color before = paint->teker->color();
    // One short of the price: neither the wallet nor the paint may change.
    engine::Preferences::SetInt(garage::kWalletKey, 299);
    paint->kirmzi();
    EXPECT_EQ(engine::Preferences::GetInt(garage::kWalletKey), 299);
    EXPECT_EQ(paint->teker->color(), before);
    // Exactly the price is enough: 300 - 300 leaves 0, and the wheels take the new colour.
    engine::Preferences::SetInt(garage::kWalletKey, 300);
    paint->sari();
    EXPECT_EQ(engine::Preferences::GetInt(garage::kWalletKey), 0);
    EXPECT_EQ(paint->teker->color(), engine::Color(1, 235.0f / 255, 4.0f / 255, 1));
}

}  // namespace
