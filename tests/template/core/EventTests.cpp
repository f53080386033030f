/*
 * Exercises the event type whose Subscribe returns a token that is handed back to Unsubscribe. The
 * tests raise events with recording lambdas and check call order, removal, changes made during a
 * raise, and the scoped form that unsubscribes by itself.
 */
#include "template/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ORV::PrototypeTemplate {
namespace {

TEST(EventTest, RaisesInSubscriptionOrderWithArguments) {
  Event<int, const std::string&> event;
  std::vector<std::string> calls;
  auto record = [&](char who, int v, const std::string& s) {
    std::string call(1, who);
    call += std::to_string(v);
    call += s;
    calls.push_back(call);
  };
  // The returned token is dropped and the listener still stays subscribed; only the scoped form
  // ties it to a lifetime.
  event.Subscribe([&](int v, const std::string& s) { record('a', v, s); });
  event.Subscribe([&](int v, const std::string& s) { record('b', v, s); });
  event.Raise(3, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"a3x", "b3x"}));
}

TEST(EventTest, UnsubscribeStopsLaterCallsAndAnswersWhetherItWasThere) {
  Event<int> event;
  int a = 0, b = 0;
  const Subscription sa = event.Subscribe([&](int) { ++a; });
  event.Subscribe([&](int) { ++b; });
  // The first removal finds the listener and answers true; repeating it with the same token
  // answers false and changes nothing.
  EXPECT_TRUE(event.Unsubscribe(sa));
  EXPECT_FALSE(event.Unsubscribe(sa));
  event.Raise(1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  // A null listener gets a token that tests as false.
  EXPECT_FALSE(event.Subscribe(nullptr));
}

TEST(EventTest, ListenerRemovedDuringRaiseIsNotCalledAndNewOnesWaitForTheNextRaise) {
  Event<> event;
  std::vector<std::string> calls;
  // Captured by reference and filled in before the first raise, so the first listener removes the
  // real second one.
  Subscription second;
  event.Subscribe([&] {
    calls.push_back("first");
    event.Unsubscribe(second);
    event.Subscribe([&] { calls.push_back("late"); });
  });
  second = event.Subscribe([&] { calls.push_back("second"); });
  event.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  event.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, ListenerMayUnsubscribeItselfDuringRaise) {
  Event<> event;
  int calls = 0;
  // Must exist before the lambda that captures it; by the time of the raise it holds the
  // listener's own token.
  Subscription self;
  self = event.Subscribe([&] {
    ++calls;
    event.Unsubscribe(self);
  });
  event.Raise();
  event.Raise();
  EXPECT_EQ(calls, 1);
}

TEST(EventTest, ScopedSubscriptionEndsWithItsScopeAndSurvivesTheEvent) {
  int calls = 0;
  Event<> event;
  {
    auto scoped = event.SubscribeScoped([&] { ++calls; });
    event.Raise();
  }
  event.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.SubscriberCount(), 0u);

  // Outlives the event it came from, so Reset has to cope with an event that no longer exists.
  ScopedSubscription<> outlives;
  {
    Event<> shortLived;
    outlives = shortLived.SubscribeScoped([&] { ++calls; });
  }
  outlives.Reset();  // the event is gone: nothing to do, nothing to crash
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
