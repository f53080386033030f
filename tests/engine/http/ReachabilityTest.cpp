#include "engine/http/Reachability.h"

#include <gtest/gtest.h>

namespace {

using Engine::Reachability;

TEST(Reachability, OverrideDecidesUntilCleared) {
  ASSERT_FALSE(Reachability::Override().has_value());
  bool machine = Reachability::HasNetworkInterface();
  EXPECT_EQ(Reachability::IsReachable(), machine);
  for (bool forced : {false, true, false}) {
    Reachability::SetOverride(forced);
    EXPECT_EQ(Reachability::IsReachable(), forced);
    EXPECT_EQ(Reachability::HasNetworkInterface(), machine);  // the interfaces are not touched
  }
  Reachability::SetOverride(std::nullopt);
  EXPECT_EQ(Reachability::IsReachable(), machine);
}

TEST(Reachability, ScopedOverrideRestoresThePreviousOne) {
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
  Reachability::SetOverride(std::nullopt);
}

}  // namespace
