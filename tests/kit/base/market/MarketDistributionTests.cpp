/*
 * Checks how MarketDistributionBehaviour pairs a runtime with a store and derives the country
 * distribution from the device's country code. The fixture places the behaviour in a simulated
 * scene, and each test sets its store, then hands it a fake device manager through Init. The
 * pairing is tested twice, through the static IsValidBuild and through Init, so the two cannot
 * drift apart. Later queries read the device manager again, which lets one test change the country
 * under a behaviour that is already initialised.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Simulation.h"
#include "kit/base/market/MarketDistributionBehaviour.h"
#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::BaseKit::MarketDistributions {
namespace {

// A hand-made device manager: only the runtime type and the country code matter here.
class FixedDeviceManager : public Devices::DeviceManager {
 public:
  FixedDeviceManager(RuntimeType runtime, std::string country) : runtime(runtime), country(std::move(country)) {}
  std::string GetDeviceType() const override { return "test"; }
  std::string GetDeviceCountryCode() const override { return country; }
  std::string GetDeviceCountryName() const override { return "United States"; }
  bool IsEditor() const override { return runtime == RuntimeType::Editor; }
  ScreenRatio GetScreenRatio() const override { return ScreenRatio::ratio_16_9; }
  bool IsDevelopmentBuild() const override { return false; }
  RuntimeType GetRuntimeType() const override { return runtime; }
  Devices::DeviceTarget GetDeviceTarget() const override { return Devices::DeviceTarget::Android; }
  std::string GetDeviceVersion() const override { return "30"; }
  Devices::ScreenQuality ReadScreenQuality() const override { return Devices::ScreenQuality::Good; }

  // Public and not const, so a test holding the shared pointer can change what the getters return
  // after Init has taken the manager.
  RuntimeType runtime;
  std::string country;
};

class MarketDistributionTest : public ::testing::Test {
 protected:
  // Adds a new object on each call and sets the store before returning, because Init checks the
  // store against the runtime. Init is left to the caller, so tests can also exercise the state
  // before it.
  MarketDistributionBehaviour& Make(StoreDistribution store) {
    auto& market = sim.scene().CreateGameObject("market").AddComponent<MarketDistributionBehaviour>();
    market.distribution = store;
    return market;
  }
  Engine::Testing::Simulation sim;  // turns a fatal termination into Engine::FatalError
};

TEST_F(MarketDistributionTest, RuntimeAndStoreMustMatch) {
  struct Row {
    RuntimeType runtime;
    StoreDistribution store;
    bool valid;
  };
  const std::vector<Row> table = {
      {RuntimeType::Android, StoreDistribution::Google, true},
      {RuntimeType::Android, StoreDistribution::Apple, false},
      {RuntimeType::Ios, StoreDistribution::Google, false},
      {RuntimeType::Ios, StoreDistribution::Apple, true},
      {RuntimeType::Editor, StoreDistribution::Google, true},
      {RuntimeType::Editor, StoreDistribution::Apple, true},
      {RuntimeType::NotSupported, StoreDistribution::Google, false},
      {RuntimeType::NotSupported, StoreDistribution::Apple, false},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(ToString(row.runtime)) + " + " + ToString(row.store));
    EXPECT_EQ(MarketDistributionBehaviour::IsValidBuild(row.runtime, row.store), row.valid);
    // All eight rows share one simulation and its log. Without clearing, the message left by the
    // Android and Apple row would still be there when the valid Ios and Apple row checks that none
    // was written.
    sim.ClearLog();
    MarketDistributionBehaviour& market = Make(row.store);
    auto device = std::make_shared<FixedDeviceManager>(row.runtime, "FR");
    if (row.valid) {
      EXPECT_NO_THROW(market.Init(device));
      EXPECT_EQ(market.GetStoreDistribution(), row.store);
      EXPECT_FALSE(sim.log().Contains("Impossible runTime type"));
    } else {
      EXPECT_THROW(market.Init(device), Engine::FatalError);
      EXPECT_TRUE(sim.log().Contains(MarketDistributionBehaviour::InvalidBuildMessage));
    }
  }
}

TEST_F(MarketDistributionTest, ValuesOutsideTheEnumsAreOutOfRange) {
  // Each call pairs one value that has no enumerator with a named one, so the bad argument alone
  // causes the throw. Editor accepts both stores, which shows that the store is range-checked even
  // where the pairing would not restrict it.
  EXPECT_THROW(MarketDistributionBehaviour::IsValidBuild(static_cast<RuntimeType>(7), StoreDistribution::Google),
               std::out_of_range);
  EXPECT_THROW(MarketDistributionBehaviour::IsValidBuild(RuntimeType::Editor, static_cast<StoreDistribution>(2)),
               std::out_of_range);
}

TEST_F(MarketDistributionTest, ChinaOnlyForTheExactCodeCN) {
  // The comparison is exact: neither lower case nor the trailing space in the last row is
  // normalised, and an empty code counts as worldwide.
  const std::vector<std::pair<std::string, CountryDistribution>> table = {
      {"CN", CountryDistribution::China},      {"cn", CountryDistribution::WorldWide},
      {"FR", CountryDistribution::WorldWide},  {"", CountryDistribution::WorldWide},
      {"CN ", CountryDistribution::WorldWide},
  };
  MarketDistributionBehaviour& market = Make(StoreDistribution::Google);
  auto device = std::make_shared<FixedDeviceManager>(RuntimeType::Android, "");
  market.Init(device);
  for (const auto& [code, expected] : table) {
    device->country = code;  // providers are asked afresh every time
    EXPECT_EQ(market.GetCountryDistribution(), expected) << "'" << code << "'";
  }
}

TEST_F(MarketDistributionTest, MisuseRaises) {
  MarketDistributionBehaviour& market = Make(StoreDistribution::Google);
  // Init has not run yet, so there is no device manager to ask. This has to come before any
  // successful Init in the test.
  EXPECT_THROW(market.GetCountryDistribution(), std::logic_error);
  EXPECT_THROW(market.Init(nullptr), Utils::ArgumentNullException);
}

}  // namespace
}  // namespace ORV::Kit::BaseKit::MarketDistributions
