/*
 * Checks the hub that hands race events to its subscribed listeners: order, single delivery,
 * changes made during a delivery, and copying. The test listener notes the kind of each event and
 * then runs an optional callback, which lets a case act on the hub from inside Raise.
 */
#include <gtest/gtest.h>

#include <functional>

#include "race/RaceEvents.h"

namespace {

struct Listener : RaceEventListener {
    std::vector<RaceEvent::Kind> heard;
    std::function<void(const RaceEvent&)> also;
    void OnRaceEvent(const RaceEvent& e) override {
        // Noted before the callback runs, so an event raised by the callback lands later in this
        // listener's record.
        heard.push_back(e.kind);
        if (also) also(e);
    }
};

TEST(RaceEvents, EveryListenerHearsEachEventOnceInTheOrderTheySubscribed) {
    RaceEvents hub;
    Listener a, b;
    std::vector<char> order;
    a.also = [&](const RaceEvent&) { order.push_back('a'); };
    b.also = [&](const RaceEvent&) { order.push_back('b'); };
    hub.Subscribe(&a);
    hub.Subscribe(&b);
    hub.Subscribe(&a);  // twice: still heard once
    hub.Subscribe(nullptr);
    hub.Raise(RaceEvent::Of(RaceEvent::Kind::Start));
    hub.Raise(RaceEvent::Of(RaceEvent::Kind::Lap, nullptr, 61.5f, 1));
    EXPECT_EQ(a.heard, (std::vector<RaceEvent::Kind>{RaceEvent::Kind::Start, RaceEvent::Kind::Lap}));
    EXPECT_EQ(b.heard, a.heard);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'a', 'b'}));

    hub.Unsubscribe(&a);
    hub.Raise(RaceEvent::Of(RaceEvent::Kind::Finish));
    EXPECT_EQ(a.heard.size(), 2u);
    EXPECT_EQ(b.heard.size(), 3u);
}

TEST(RaceEvents, AListenerMayLeaveOrRaiseWhileBeingTold) {
    RaceEvents hub;
    Listener first, second, third;
    // The first leaves and sends the second away on the first event; a knockout leads to a finish.
    first.also = [&](const RaceEvent& e) {
        if (e.kind == RaceEvent::Kind::Knockout) {
            // Leaving before raising the finish keeps the first listener from hearing its own
            // nested event.
            hub.Unsubscribe(&first);
            hub.Unsubscribe(&second);
            hub.Raise(RaceEvent::Of(RaceEvent::Kind::Finish));
        }
    };
    hub.Subscribe(&first);
    hub.Subscribe(&second);
    hub.Subscribe(&third);
    hub.Raise(RaceEvent::Of(RaceEvent::Kind::Knockout));
    EXPECT_EQ(first.heard, (std::vector<RaceEvent::Kind>{RaceEvent::Kind::Knockout}));
    // Subscribed when the knockout was raised, yet removed before its turn, so it must hear
    // neither event.
    EXPECT_TRUE(second.heard.empty());
    // The nested finish is delivered in full while the knockout is still with the first listener,
    // so the third hears them in reverse.
    EXPECT_EQ(third.heard,
              (std::vector<RaceEvent::Kind>{RaceEvent::Kind::Finish, RaceEvent::Kind::Knockout}));

    hub.Raise(RaceEvent::Of(RaceEvent::Kind::Respawn));
    EXPECT_EQ(third.heard.size(), 3u);
    EXPECT_EQ(first.heard.size(), 1u);
}

TEST(RaceEvents, ACopiedHubHasNoListeners) {
    RaceEvents hub;
    Listener a;
    hub.Subscribe(&a);
    RaceEvents copy(hub);
    copy.Raise(RaceEvent::Of(RaceEvent::Kind::Start));
    EXPECT_TRUE(a.heard.empty());
    // Assignment is a separate operation from copy construction, so it is checked on its own.
    RaceEvents assigned;
    assigned = hub;
    assigned.Raise(RaceEvent::Of(RaceEvent::Kind::Start));
    EXPECT_TRUE(a.heard.empty());
}

}  // namespace
