// The daily gift: its countdown, its clock (including one set back) and its button.
#include <gtest/gtest.h>

#include "garage/DailyGift.h"
#include "garage/GiftClock.h"
#include "garage/T_Money.h"
#include "platform/core/Core.h"
#include "platform/store/Preferences.h"

namespace {

using engine::Preferences;
using garage::GiftClock;

// The clock counts in ticks, so the tests move it by multiples of this.
constexpr uint64_t kSecond = GiftClock::kTicksPerSecond;

TEST(DailyGiftText, CountdownShowsMinutesAndSecondsWithinTheHour) {
    // Whole hours are dropped: 2 h 5 min 7.4 s leaves 5 minutes and 7 seconds, and exactly 3600 s
    // shows zero. Seconds are rounded without a carry, so 59.6 becomes 60 while the minutes stay
    // at 00.
    const std::pair<float, const char*> cases[] = {{2 * 3600 + 5 * 60 + 7.4f, "05 m 07 s "},
                                                   {59.6f, "00 m 60 s "},
                                                   {30, "00 m 30 s "},
                                                   {0.4f, "00 m 00 s "},
                                                   {3600, "00 m 00 s "}};
    for (const auto& [r, text] : cases) EXPECT_EQ(DailyReward::CountdownText(r), text) << r;
}

TEST(DailyGiftText, StoredTicksThatAreNotANumberCountAsNoGift) {
    EXPECT_EQ(DailyReward::ParseTicks("638400000000000000"), 638400000000000000ull);
    // A number followed by a letter must not be read as far as it goes, a sign is refused, and a
    // value too large for 64 bits must not wrap. The result is 0 in these cases.
    for (const char* bad : {"", "12a", "-5", "99999999999999999999999"})
        EXPECT_EQ(DailyReward::ParseTicks(bad), 0u) << bad;
}

// The gift reads its time through a clock source that returns now, so a test lets time pass by
// adding to that field, without waiting.
struct DailyGiftTest : ::testing::Test {
    engine::Engine eng{engine::EngineOptions{.headless = true}};
    uint64_t now = 638000000000000000ull;
    DailyReward* gift = nullptr;
    engine::Button* button = nullptr;
    engine::Text* timer = nullptr;

    void SetUp() override {
        Preferences::DeleteAll();
        GiftClock::SetSource([this] { return now; });
    }
    void TearDown() override {
        // The source captured this fixture, so it has to be removed before the fixture is
        // destroyed.
        GiftClock::SetSource({});
        Preferences::DeleteAll();
    }
    // Builds the garage afresh but leaves the preferences alone, so a second call stands for a
    // restart of the game. The pointers then refer to the new objects. The references are set
    // before the frame is run, because the gift needs them once it starts.
    void Open() {
        eng.NewScene("Garage");
        engine::GameObject* go = eng.scene().CreateGameObject("Gift");
        go->AddComponent<engine::RectTransform>();
        button = go->AddComponent<engine::Button>();
        auto* wallet = eng.scene().CreateGameObject("Wallet")->AddComponent<T_Money>();
        engine::GameObject* t = eng.scene().CreateGameObject("Timer");
        t->AddComponent<engine::RectTransform>();
        timer = t->AddComponent<engine::Text>();
        gift = go->AddComponent<DailyReward>();
        gift->button = button;
        gift->parasistemi = wallet;
        gift->GiftTimer = timer;
        eng.RunFrame();
    }
};

TEST_F(DailyGiftTest, FirstGiftPaysThenCountsDownToReadyAgain) {
    Open();
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(timer->text, "Ready!");
    gift->GiftClick();
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 50000);
    EXPECT_EQ(Preferences::GetString("lastGiftGive"), std::to_string(now));
    EXPECT_FALSE(button->interactable);
    // The wait is 30 s unless changed, so after 12 s the timer must show 18.
    now += 12 * kSecond;
    eng.RunFrame();
    EXPECT_EQ(timer->text, "00 m 18 s ");
    // A restart in between keeps the wait.
    Open();
    EXPECT_FALSE(button->interactable);
    // 12 + 18 reaches the full 30 s, measured from the stored time although the scene was rebuilt
    // in between.
    now += 18 * kSecond;
    eng.RunFrame();
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(timer->text, "Ready!");
}

TEST_F(DailyGiftTest, AClockSetBackBeforeTheLastGiftMakesItReadyAtOnce) {
    // The last gift lies an hour ahead of the present clock. Without the special case the player
    // would have to wait until the clock caught up.
    Preferences::SetString("lastGiftGive", std::to_string(now + 3600 * kSecond));
    Open();
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(timer->text, "Ready!");
}

TEST_F(DailyGiftTest, AWaitOverAnHourShowsOnlyTheMinutesWithinTheHourAndPlayGiftBlocks) {
    Preferences::SetString("lastGiftGive", std::to_string(now));
    Open();
    // 7508 seconds in milliseconds. The stored gift time equals now, so the whole wait remains,
    // and without its two hours it reads 5 min 8 s.
    gift->msToWait = (2 * 3600 + 5 * 60 + 8) * 1000.0f;
    eng.RunFrame();
    EXPECT_EQ(timer->text, "05 m 08 s ");

    // Also removes the stored gift time, so only playGift can stop the payment.
    Preferences::DeleteAll();
    Preferences::SetInt("playGift", 1);
    Open();
    EXPECT_TRUE(button->interactable);
    gift->GiftClick();
    EXPECT_EQ(Preferences::GetInt(garage::kWalletKey), 0) << "playGift blocks the gift";
    // A refused click must not start the wait either.
    EXPECT_TRUE(button->interactable);
}

}  // namespace
