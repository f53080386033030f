/*
 * Checks how a forced online or offline answer takes the place of the machine's own interface
 * check, and how long it lasts. An override belongs to the running Simulation: it ends with it,
 * and setting one without a Simulation throws std::logic_error. That is why the tests build one
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"

namespace {

using Engine::Reachability;
using Engine::Testing::Simulation;

TEST(Reachability, OverrideDecidesUntilCleared) {
  Simulation sim;
  ASSERT_FALSE(Reachability::Override().has_value());
  bool machine = Reachability::HasNetworkInterface();
  EXPECT_EQ(Reachability::IsReachable(), machine);
  // Whatever the machine's real state, one of the two values differs from it, so an override
  // without effect would fail here.
  for (bool forced : {false, true, false}) {
    Reachability::SetOverride(forced);
    EXPECT_EQ(Reachability::IsReachable(), forced);
    EXPECT_EQ(Reachability::HasNetworkInterface(), machine);  // the interfaces are not touched
  }
  Reachability::SetOverride(std::nullopt);
  EXPECT_EQ(Reachability::IsReachable(), machine);
}

TEST(Reachability, ScopedOverrideRestoresThePreviousOne) {
  Simulation sim;
  Reachability::SetOverride(false);
  {
    Engine::ScopedReachabilityOverride online(true);
    EXPECT_TRUE(Reachability::IsReachable());
    {
      Engine::ScopedReachabilityOverride offline(false);
      EXPECT_FALSE(Reachability::IsReachable());
    }
    EXPECT_TRUE(Reachability::IsReachable());
  }
  EXPECT_EQ(Reachability::Override(), std::optional<bool>(false));
}

TEST(Reachability, EachRuntimeHasItsOwnOverride) {
  {
    Simulation first;
    Reachability::SetOverride(false);
    EXPECT_FALSE(Reachability::IsReachable());
  }
  EXPECT_EQ(Reachability::Override(), std::nullopt);  // no runtime: no override
  EXPECT_THROW(Reachability::SetOverride(true), std::logic_error);
  Simulation second;
  EXPECT_EQ(Reachability::Override(), std::nullopt);
  EXPECT_EQ(Reachability::IsReachable(), Reachability::HasNetworkInterface());
}

TEST(Reachability, AScopedOverrideThatOutlivesItsRuntimeRestoresNothing) {
  auto sim = std::make_unique<Simulation>();
  // Held by pointer so that the runtime can be destroyed first; plain locals would go in the
  // reverse order.
  auto offline = std::make_unique<Engine::ScopedReachabilityOverride>(false);
  sim.reset();
  offline.reset();  // its runtime is gone: nothing to restore, nothing to crash
  // A fresh runtime would show an override wrongly restored after the old one ended.
  Simulation next;
  EXPECT_EQ(Reachability::Override(), std::nullopt);
}

}  // namespace
