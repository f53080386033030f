#pragma once
// The rules every subscription list keeps during a raise, written once and run over each list a test
// file names (the UI's signals, the framework's events): a listener whose subscription an earlier
// one ends is not called, and a listener may end its own subscription while it runs, the rest
// still hearing. One file of a test program includes this (it defines the cases) and instantiates
// the suite with its lists:
//
//   INSTANTIATE_TEST_SUITE_P(UiSignals, SubscriptionRules, ::testing::ValuesIn(UiLists()),
//                            TestSupport::SubscriptionListName);

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Connection.h"

namespace TestSupport {

/// One list, made fresh for a case: what owns it (a simulation and the parts that raise it), how to
/// add a listener and how to raise it once.
struct ListUnderTest {
  std::shared_ptr<void> owner;
  std::function<Engine::Connection(std::function<void()>)> connect;
  std::function<void()> raise;
};

struct SubscriptionList {
  std::string name;
  std::function<ListUnderTest()> make;
};

/// A list raised by parts of type `Parts` (built fresh, default-constructed, for each case).
template <typename Parts>
SubscriptionList ListOf(std::string name, std::function<Engine::Connection(Parts&, std::function<void()>)> connect,
                        std::function<void(Parts&)> raise) {
  return {std::move(name), [connect, raise] {
            auto parts = std::make_shared<Parts>();
            return ListUnderTest{parts, [parts, connect](std::function<void()> f) { return connect(*parts, f); },
                                 [parts, raise] { raise(*parts); }};
          }};
}

inline std::string SubscriptionListName(const ::testing::TestParamInfo<SubscriptionList>& info) {
  return info.param.name;
}

class SubscriptionRules : public ::testing::TestWithParam<SubscriptionList> {
 protected:
  // Made before, so destroyed after, the subscriptions a case holds.
  ListUnderTest list = GetParam().make();
};

TEST_P(SubscriptionRules, AListenerUnsubscribedByAnEarlierOneDuringTheRaiseIsNotCalled) {
  std::vector<char> calls;
  Engine::Connection second;
  Engine::ScopedConnection first = list.connect([&] {
    calls.push_back('a');
    second.Disconnect();
  });
  second = list.connect([&] { calls.push_back('b'); });
  list.raise();
  list.raise();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'a'}));
}

TEST_P(SubscriptionRules, AListenerMayDropItsOwnSubscriptionWhileItRunsAndTheOthersStillHear) {
  int self = 0, other = 0;
  std::optional<Engine::ScopedConnection> own;
  own.emplace(list.connect([&] {
    ++self;
    own.reset();
  }));
  Engine::ScopedConnection later = list.connect([&] { ++other; });
  list.raise();
  list.raise();
  EXPECT_EQ(self, 1);
  EXPECT_EQ(other, 2);
}

}  // namespace TestSupport
