// The framework's events follow the engine's subscription rules (tests/support/SubscriptionRules.h)
// in each service that raises one: a handler whose subscription ends during a raise is not called
// afterwards, and a handler may drop its own subscription while it runs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/testing/Simulation.h"
#include "template/services/CurrencyImpl.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/LevelImpl.h"
#include "template/services/ScoreImpl.h"
#include "tests/support/SubscriptionRules.h"

namespace ORV::PrototypeTemplate {
namespace {

using Engine::Connection;
using Engine::ScopedConnection;

// Every service with an event, on one real store in the simulation's data folder.
struct Services {
  // Each service is tied to the store before a test can subscribe or raise anything.
  Services() {
    coins.Init(&store);
    score.Init(&store);
    level.Init(&store);
  }
  // The order of the members matters: the simulation comes first because the store looks for its
  // file in the simulation's folder as soon as it is built, and it is destroyed last.
  Engine::Testing::Simulation sim;
  DataManagerImpl store{"framework_events"};
  CurrencyImpl coins{"gold"};
  ScoreImpl score{"run"};
  LevelImpl level{"main"};
  // Counts up with each raise that needs a new value, so a repeated raise never sets the same one
  // twice.
  int step = 0;
};

using Handler = std::function<void()>;
using TestSupport::ListOf;

// The events pass different arguments, such as a key with a value or a single int. The generic
// lambda accepts any list and drops it, so one handler type serves them all.
template <typename Source>
Connection SubscribeIgnoringArguments(Source& source, Handler handler) {
  return source.Subscribe([handler = std::move(handler)](auto&&...) { handler(); });
}

std::vector<TestSupport::SubscriptionList> FrameworkEvents() {
  return {
      ListOf<Services>(
          "DataManagerOnDataSet",
          [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.store.OnDataSet(), h); },
          [](Services& s) { s.store.SetData("key", ++s.step); }),
      ListOf<Services>(
          "CurrencyOnValueChanged",
          [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.coins.OnValueChanged(), h); },
          [](Services& s) { s.coins.GainCurrency(1); }),
      ListOf<Services>(
          "ScoreOnScoreChanged",
          [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.score.OnScoreChanged(), h); },
          [](Services& s) { s.score.IncreaseScore(1); }),
      ListOf<Services>(
          "ScoreOnHighscoreChanged",
          [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.score.OnHighscoreChanged(), h); },
          [](Services& s) { s.score.IncreaseScore(1); }),
      ListOf<Services>(
          "LevelOnLevelChanged",
          [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.level.OnLevelChanged(), h); },
          [](Services& s) { s.level.LevelUp(); }),
      ListOf<Services>(
          "LevelOnProgressionChanged",
          [](Services& s, Handler h) { return SubscribeIgnoringArguments(s.level.OnProgressionChanged(), h); },
          [](Services& s) { s.level.SetProgression(0.1f * static_cast<float>(++s.step)); }),
  };
}

}  // namespace

using TestSupport::SubscriptionRules;
INSTANTIATE_TEST_SUITE_P(FrameworkEvents, SubscriptionRules, ::testing::ValuesIn(FrameworkEvents()),
                         TestSupport::SubscriptionListName);

}  // namespace ORV::PrototypeTemplate
