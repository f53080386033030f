/*
 * Exercises events whose handlers run in subscription order and whose subscriptions end by an
 * explicit disconnect or with the life of a scoped holder. Handlers may also subscribe and
 * unsubscribe while a raise is running. The tests build their own events and judge them by what
 * the handlers left behind in captured counters and lists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "template/core/EventSource.h"

namespace ORV::PrototypeTemplate {
namespace {

using Engine::Connection;
using Engine::ScopedConnection;

TEST(EventSourceTest, RaisesInSubscriptionOrderWithArguments) {
  Event<int, const std::string&> event;
  std::vector<std::string> calls;
  auto record = [&](char who, int v, const std::string& s) {
    std::string call(1, who);
    call += std::to_string(v);
    call += s;
    calls.push_back(call);
  };
  ScopedConnection a = event.Subscribe([&](int v, const std::string& s) { record('a', v, s); });
  ScopedConnection b = event.Subscribe([&](int v, const std::string& s) { record('b', v, s); });
  event.Raise(3, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"a3x", "b3x"}));
  EXPECT_EQ(event.SubscriberCount(), 2u);
}

TEST(EventSourceTest, DisconnectUnsubscribesAndAnEmptyHandlerIsRefused) {
  Event<int> event;
  int a = 0, b = 0;
  Connection sa = event.Subscribe([&](int) { ++a; });
  ScopedConnection sb = event.Subscribe([&](int) { ++b; });
  EXPECT_TRUE(sa.Connected());
  sa.Disconnect();
  EXPECT_FALSE(sa.Connected());
  sa.Disconnect();  // twice is harmless
  event.Raise(1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(event.Subscribe(nullptr).Connected());
  EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST(EventSourceTest, HandlerRemovedDuringRaiseIsNotCalledAndNewOnesWaitForTheNextRaise) {
  Event<> event;
  std::vector<std::string> calls;
  std::vector<ScopedConnection> late;
  // Declared ahead of the first handler so that its lambda can capture it by reference; it gets
  // its subscription only after that handler is in place.
  Connection second;
  ScopedConnection first = event.Subscribe([&] {
    calls.push_back("first");
    second.Disconnect();
    late.push_back(event.Subscribe([&] { calls.push_back("late"); }));
  });
  second = event.Subscribe([&] { calls.push_back("second"); });
  event.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  event.Raise();
  // The second raise calls the handler added in the first one and adds another, which waits in
  // turn. That is why "late" appears once and not twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(EventSourceTest, HandlerMayDropItsOwnSubscriptionDuringRaise) {
  Event<> event;
  int calls = 0;
  std::optional<ScopedConnection> self;
  self.emplace(event.Subscribe([&] {
    ++calls;
    // Destroys the holder while its own handler is still executing. The optional exists so that
    // the lambda can capture the holder before there is a subscription to put in it.
    self.reset();
  }));
  event.Raise();
  event.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(EventSourceTest, ScopedConnectionEndsWithItsScopeAndSurvivesTheEvent) {
  int calls = 0;
  Event<> event;
  {
    ScopedConnection scoped = event.Subscribe([&] { ++calls; });
    event.Raise();
  }
  event.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.SubscriberCount(), 0u);

  ScopedConnection outlives;
  {
    Event<> shortLived;
    outlives = shortLived.Subscribe([&] { ++calls; });
    EXPECT_TRUE(outlives.Connected());
  }
  // The connection has to notice that its event was destroyed and report false, without reaching
  // into the dead event.
  EXPECT_FALSE(outlives.Connected());
  outlives.Disconnect();  // the event is gone: nothing to do, nothing to crash
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
