// The framework's events follow the engine's subscription rules in each service that raises one: a
// handler whose subscription ends during a raise is not called afterwards, and a handler may drop
// its own subscription while it runs.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/testing/Simulation.h"
#include "template/services/CurrencyImpl.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/LevelImpl.h"
#include "template/services/ScoreImpl.h"

namespace ORV::PrototypeTemplate {
namespace {

using Engine::Connection;
using Engine::ScopedConnection;

// Every service with an event, on one real store in the simulation's data folder.
struct Services {
  Services() {
    coins.Init(&store);
    score.Init(&store);
    level.Init(&store);
  }
  Engine::Testing::Simulation sim;
  DataManagerImpl store{"framework_events"};
  CurrencyImpl coins{"gold"};
  ScoreImpl score{"run"};
  LevelImpl level{"main"};
  int step = 0;
};

using Handler = std::function<void()>;

struct FrameworkEvent {
  std::string name;
  std::function<Connection(Services&, Handler)> subscribe;
  std::function<void(Services&)> raise;
};

template <typename Source>
Connection SubscribeIgnoringArguments(Source& source, Handler handler) {
  return source.Subscribe([handler = std::move(handler)](auto&&...) { handler(); });
}

std::vector<FrameworkEvent> FrameworkEvents() {
  return {
      {"DataManagerOnDataSet",
       [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.store.OnDataSet(), h); },
       [](Services& s) { s.store.SetData("key", ++s.step); }},
      {"CurrencyOnValueChanged",
       [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.coins.OnValueChanged(), h); },
       [](Services& s) { s.coins.GainCurrency(1); }},
      {"ScoreOnScoreChanged",
       [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.score.OnScoreChanged(), h); },
       [](Services& s) { s.score.IncreaseScore(1); }},
      {"ScoreOnHighscoreChanged",
       [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.score.OnHighscoreChanged(), h); },
       [](Services& s) { s.score.IncreaseScore(1); }},
      {"LevelOnLevelChanged",
       [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.level.OnLevelChanged(), h); },
       [](Services& s) { s.level.LevelUp(); }},
      {"LevelOnProgressionChanged",
       [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.level.OnProgressionChanged(), h); },
       [](Services& s) { s.level.SetProgression(0.1f * static_cast<float>(++s.step)); }},
  };
}

class FrameworkEventTest : public ::testing::TestWithParam<FrameworkEvent> {
 protected:
  Services services;
};

TEST_P(FrameworkEventTest, AHandlerUnsubscribedByAnEarlierOneDuringTheRaiseIsNotCalled) {
  const FrameworkEvent& event = GetParam();
  std::vector<char> calls;
  Connection second;
  ScopedConnection first = event.subscribe(services, [&] {
    calls.push_back('a');
    second.Disconnect();
  });
  second = event.subscribe(services, [&] { calls.push_back('b'); });
  event.raise(services);
  event.raise(services);
  EXPECT_EQ(calls, (std::vector<char>{'a', 'a'}));
}

TEST_P(FrameworkEventTest, AHandlerMayDropItsOwnSubscriptionAndTheOthersStillHear) {
  const FrameworkEvent& event = GetParam();
  int self = 0, other = 0;
  std::optional<ScopedConnection> own;
  own.emplace(event.subscribe(services, [&] {
    ++self;
    own.reset();
  }));
  ScopedConnection later = event.subscribe(services, [&] { ++other; });
  event.raise(services);
  event.raise(services);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(other, 2);
}

INSTANTIATE_TEST_SUITE_P(Services, FrameworkEventTest, ::testing::ValuesIn(FrameworkEvents()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ORV::PrototypeTemplate
