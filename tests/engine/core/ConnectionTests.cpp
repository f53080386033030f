/*
 * Exercises a signal that calls its subscribers in order, and the handles that Connect gives out.
 * Dropping a plain Connection leaves the subscription in place, while a ScopedConnection ends it.
 * Most of the harder cases change the list from inside a running callback, by disconnecting,
 * connecting, clearing, moving or destroying the signal, and check who is still called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"

using Engine::Connection;
using Engine::ScopedConnection;
using Engine::Signal;

namespace {

TEST(SignalTest, RaisesInSubscriptionOrderWithTheArguments) {
  Signal<int, const std::string&> signal;
  std::vector<std::string> calls;
  auto a = signal.Connect([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
  auto b = signal.Connect([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
  signal.Raise(1, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x"}));
  EXPECT_EQ(signal.size(), 2u);
}

TEST(SignalTest, ACallbackDisconnectedDuringARaiseIsNotCalledAfterwards) {
  Signal<> signal;
  std::vector<char> calls;
  // Declared before the first callback so that the lambda can refer to it; it gets its value once
  // the second callback is connected.
  Connection second;
  auto first = signal.Connect([&] {
    calls.push_back('a');
    second.Disconnect();
  });
  second = signal.Connect([&] { calls.push_back('b'); });
  signal.Raise();
  signal.Raise();
  // The first raise cuts off 'b' before its turn. The second raise disconnects an already dead
  // handle, which does nothing.
  EXPECT_EQ(calls, (std::vector<char>{'a', 'a'}));
  EXPECT_EQ(signal.size(), 1u);
}

TEST(SignalTest, ACallbackMayDropItsOwnScopedConnectionWhileItRuns) {
  Signal<> signal;
  int calls = 0;
  // The optional lets the callback destroy its own handle at a moment of its choosing.
  std::optional<ScopedConnection> self;
  self.emplace(signal.Connect([&] {
    ++calls;
    self.reset();  // destroys the handle of the callback that is running
  }));
  signal.Raise();
  signal.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(signal.empty());
}

TEST(SignalTest, ACallbackConnectedDuringARaiseWaitsForTheNextOne) {
  Signal<> signal;
  std::vector<char> calls;
  std::vector<Connection> added;
  auto a = signal.Connect([&] {
    calls.push_back('a');
    // The check limits this to one new subscription; otherwise the second raise would add another.
    if (added.empty()) added.push_back(signal.Connect([&] { calls.push_back('b'); }));
  });
  signal.Raise();
  EXPECT_EQ(calls, (std::vector<char>{'a'}));
  signal.Raise();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'a', 'b'}));
}

TEST(SignalTest, ClearDuringARaiseStopsTheRest) {
  Signal<> signal;
  int later = 0;
  auto a = signal.Connect([&] { signal.Clear(); });
  auto b = signal.Connect([&] { ++later; });
  signal.Raise();
  EXPECT_EQ(later, 0);
  EXPECT_FALSE(b.Connected());
}

TEST(SignalTest, ACallbackMayDestroyTheSignalAndTheLaterOnesAreNotCalled) {
  auto signal = std::make_unique<Signal<int>>();
  std::vector<char> calls;
  Connection later;
  auto first = signal->Connect([&](int) {
    calls.push_back('a');
    signal.reset();  // the owner of the list goes away inside its raise
  });
  later = signal->Connect([&](int) { calls.push_back('b'); });
  // Raise is still on the stack when its signal is deleted, so after the callback returns it must
  // not touch the signal's members.
  signal->Raise(1);
  EXPECT_EQ(calls, (std::vector<char>{'a'}));
  EXPECT_FALSE(later.Connected());
  EXPECT_FALSE(first.Connected());
}

// The running callback's own state must live through whatever it does to its list: connecting
// enough to move the list's storage, a nested raise, Clear, and a new list moved in.
TEST(SignalTest, ARunningCallbackOutlivesEveryChangeItMakesToItsList) {
  Signal<> signal;
  std::vector<std::string> calls;
  std::vector<Connection> added;
  int depth = 0;
  const std::string name(64, 'a');  // long enough to live on the heap, inside the callback
  auto first = signal.Connect([&, name] {
    // The nested raise below calls this callback again; the counter makes that inner call return
    // at once instead of recursing.
    if (depth++ > 0) return;
    for (int i = 0; i < 100; ++i) added.push_back(signal.Connect([&] { calls.push_back("added"); }));
    signal.Raise();  // the nested raise must not prune this entry away
    signal.Clear();
    Signal<> replacement;
    added.push_back(replacement.Connect([&] { calls.push_back("replacement"); }));
    // The outer raise is still walking the old list, so the replacement callback must wait for the
    // next raise.
    signal = std::move(replacement);
    calls.push_back(name);  // reads the running callback's own capture
  });
  signal.Raise();
  // The nested raise runs the 100 added callbacks, then the name is pushed: 101 entries with the
  // name last. The outer raise adds nothing more because Clear has dropped them.
  ASSERT_EQ(calls.size(), 101u);
  EXPECT_EQ(calls.back(), name);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "added"), 100);
  calls.clear();
  signal.Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"replacement"});
  EXPECT_FALSE(first.Connected());
}

TEST(SignalTest, AMovedSignalKeepsItsSubscriptionsAndTheOldOneIsEmpty) {
  Signal<> from;
  int calls = 0;
  ScopedConnection c = from.Connect([&] { ++calls; });
  Signal<> to(std::move(from));
  // The subscription went with the move, so this raise counts 1 and the one on the old signal
  // counts nothing. The old signal stays usable: the later callback adds 10, giving 11.
  to.Raise();
  from.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(c.Connected());
  EXPECT_TRUE(from.empty());
  ScopedConnection other = from.Connect([&] { calls += 10; });
  from.Raise();
  EXPECT_EQ(calls, 11);
}

TEST(ConnectionTest, ScopedConnectionDisconnectsWhenDestroyedOrReassigned) {
  Signal<> signal;
  int a = 0, b = 0;
  {
    ScopedConnection scoped = signal.Connect([&] { ++a; });
    signal.Raise();
    // Assigning a new subscription ends the previous one, so the second raise reaches only b. The
    // raise after the block reaches neither.
    scoped = signal.Connect([&] { ++b; });
    signal.Raise();
  }
  signal.Raise();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(signal.empty());
}

TEST(ConnectionTest, APlainConnectionLeavesTheSubscriptionLiveAndOutlivesItsList) {
  int calls = 0;
  Connection kept;
  {
    Signal<> signal;
    {
      // This handle dies at the end of the inner block but its subscription stays, so the single
      // raise below counts 2.
      Connection dropped = signal.Connect([&] { ++calls; });
    }
    kept = signal.Connect([&] { ++calls; });
    signal.Raise();
    EXPECT_TRUE(kept.Connected());
  }
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(kept.Connected());
  kept.Disconnect();  // the list is gone: nothing to do, nothing to crash
}

TEST(ConnectionTest, AnEmptyCallbackGivesAnEmptyConnection) {
  Signal<int> signal;
  Connection none = signal.Connect({});
  EXPECT_FALSE(none.Connected());
  EXPECT_TRUE(signal.empty());
}

}  // namespace
