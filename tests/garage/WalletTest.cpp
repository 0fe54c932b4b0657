// The wallet's label, its fixed rewards and prices, and how the cache and the store meet.
#include <gtest/gtest.h>

#include <limits>

#include "garage/T_Money.h"
#include "platform/core/Core.h"
#include "platform/input/InputFeed.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/Widgets.h"

namespace {

using engine::Preferences;

// A wallet with a label attached, and no frame run yet. The store and the wallet's own cached
// total are separate, and many tests depend on which of them was changed last.
struct WalletTest : ::testing::Test {
    engine::Engine eng{engine::EngineOptions{.headless = true}};
    T_Money* wallet = nullptr;
    engine::Text* label = nullptr;

    void SetUp() override {
        Preferences::DeleteAll();
        eng.NewScene("Wallet");
        engine::GameObject* go = eng.scene().CreateGameObject("Wallet");
        wallet = go->AddComponent<T_Money>();
        engine::GameObject* text = eng.scene().CreateGameObject("Label");
        text->AddComponent<engine::RectTransform>();
        label = text->AddComponent<engine::Text>();
        wallet->totalMoneyText = label;
    }
    void TearDown() override { Preferences::DeleteAll(); }
    // Writes the store directly, past the wallet, whose cache learns of it in the next frame. The
    // overload without an argument reads the store back.
    void Stored(int total) { Preferences::SetInt(garage::kWalletKey, total); }
    int Stored() { return Preferences::GetInt(garage::kWalletKey); }
};

TEST(WalletLabel, PlainUpToFiftyGroupedAbove) {
    // The grouping first shows at four digits, so 51 looks the same in both forms and 1000 is the
    // first case with a comma. A negative total keeps its sign.
    const std::pair<int, const char*> cases[] = {{0, "0 $"},     {50, "50 $"},      {51, "51 $"},
                                                 {-20, "-20 $"}, {1000, "1,000 $"}, {1234567, "1,234,567 $"}};
    for (const auto& [total, text] : cases) EXPECT_EQ(garage::MoneyLabel(total), text) << total;
}

TEST_F(WalletTest, StartsFromTheStoreAndFollowsItEveryFrame) {
    eng.RunFrame();
    EXPECT_EQ(label->text, "0 $") << "no wallet key yet";
    Stored(2500);
    eng.RunFrame();
    EXPECT_EQ(wallet->GetMoney(), 2500);
    EXPECT_EQ(label->text, "2,500 $");
}

TEST_F(WalletTest, FixedPricesChargeOnlyWhatTheStoreCovers) {
    eng.RunFrame();
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*pay)(T_Money&);
        int before, after;
    };
    // The prices are tried at or next to their limits: boya takes 50, hgspara and kazass take 150,
    // and a total one below the price stays whole. The others only add: 500 for odulver and
    // odulparasi, 50,000 for bir and 250,000 for uc.
    const Case cases[] = {{"boya", [](T_Money& m) { m.boya(); }, 49, 49},
                          {"boya", [](T_Money& m) { m.boya(); }, 50, 0},
                          {"hgspara", [](T_Money& m) { m.hgspara(); }, 150, 0},
                          {"hgspara", [](T_Money& m) { m.hgspara(); }, 149, 149},
                          {"kazass", [](T_Money& m) { m.kazass(); }, 151, 1},
                          {"odulver", [](T_Money& m) { m.odulver(); }, 0, 500},
                          {"bir", [](T_Money& m) { m.bir(); }, 10, 50010},
                          {"uc", [](T_Money& m) { m.uc(); }, 0, 250000},
                          {"odulparasi", [](T_Money& m) { m.odulparasi(); }, 1, 501}};
    for (const Case& c : cases) {
        // No frame is run between the cases, so the cache does not follow these values. The
        // results come out right only because the fixed amounts work on the store.
        Stored(c.before);
        c.pay(*wallet);
        EXPECT_EQ(Stored(), c.after) << c.name << " from " << c.before;
    }
    // boya refreshes the label even when it charges nothing (from the cache, which lags a frame).
    Stored(49);
    eng.RunFrame();
    // Blanked so that the text expected below can only come from the call to boya.
    label->text = "";
    wallet->boya();
    EXPECT_EQ(label->text, "49 $");
}

TEST_F(WalletTest, SetMoneyWorksOnTheCacheSoAHandlerInTheSameFrameIsOverwritten) {
    Stored(1000);
    eng.RunFrame();
    wallet->SetMoney(-300);
    EXPECT_EQ(Stored(), 700);
    EXPECT_EQ(label->text, "700 $");
    wallet->gunluk();  // +500 on the store...
    EXPECT_EQ(Stored(), 1200);
    // 700 - 100 = 600 is written over the stored 1200, so the 500 added in between is gone. A
    // frame between the two calls would have brought the cache up to date.
    wallet->SetMoney(-100);  // ...but the cache still says 700
    EXPECT_EQ(Stored(), 600);
}

TEST_F(WalletTest, RandomRewardStaysInItsRangeAndSumsStopAtTheIntegerLimit) {
    eng.RunFrame();
    for (int i = 0; i < 200; ++i) {
        // Reset each round, so the stored total is the reward itself. Both ends of the range, 1000
        // and 1999, are allowed.
        Stored(0);
        wallet->rastgele();
        EXPECT_GE(Stored(), 1000);
        EXPECT_LE(Stored(), 1999);
    }
    // Only 10 below the largest int, so the sum would overflow, which is undefined for signed
    // integers. It has to stop at the limit.
    Stored(std::numeric_limits<int32_t>::max() - 10);
    wallet->iki();
    EXPECT_EQ(Stored(), std::numeric_limits<int32_t>::max());
    // SetMoney adds to the cache, so a frame must first bring the full total into it. The same
    // holds for the lower limit below.
    eng.RunFrame();
    wallet->SetMoney(1000);
    EXPECT_EQ(Stored(), std::numeric_limits<int32_t>::max());
    Stored(std::numeric_limits<int32_t>::min() + 5);
    eng.RunFrame();
    wallet->SetMoney(-100);
    EXPECT_EQ(Stored(), std::numeric_limits<int32_t>::min());
}

#ifndef NDEBUG
// Built only when NDEBUG is not defined, as the key is meant for development builds.
TEST_F(WalletTest, TheDevelopmentKeyTopsUpInDevelopmentBuilds) {
    eng.RunFrame();
    engine::InputFeed::Press(engine::KeyCode::E);
    eng.RunFrame();
    // The key is down for one frame only, and the total must still be a single million after the
    // next one.
    engine::InputFeed::Release(engine::KeyCode::E);
    EXPECT_EQ(Stored(), 1000000);
    EXPECT_EQ(label->text, "0 $") << "shows on the next frame";
    eng.RunFrame();
    EXPECT_EQ(label->text, "1,000,000 $");
}
#endif

}  // namespace
