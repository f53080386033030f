#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testing/Simulation.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/base/market/MarketDistributionBehaviour.h"
#include "template/core/EventKitConfig.h"
#include "template/core/Session.h"
#include "tests/support/MessageOf.h"
#include "tests/template/core/StartupTestSupport.h"

namespace {

using Engine::BuildProfile;
using Engine::BuildRuntime;
using Engine::BuildTarget;
using ORV::Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour;
using ORV::Kit::BaseKit::MarketDistributions::StoreDistribution;
using ORV::PrototypeTemplate::EventKitConfig;
using ORV::PrototypeTemplate::Session;

// One row: the inputs (profile, country, store) followed by the results the factory must derive
// from them.
struct ConfigCase {
  const char* name;
  BuildProfile profile;
  const char* country;
  StoreDistribution store;
  // Expected to be false for development builds and also for the editor, even when its development
  // flag is off.
  bool prod;
  // False just for the exact country text "CN".
  bool worldwide;
  std::string appKey;
  std::string eventUrl;
  std::string sessionUrl;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a raw
// dump of its bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

// Both the expected addresses in the rows and the constants handed to the factory come from here,
// so a mismatch means the wrong entry was picked, not that two literals drifted apart.
const auto kSettings = TemplateTests::TestSettings("http://127.0.0.1:1");

BuildProfile Profile(BuildRuntime runtime, BuildTarget target, bool development) {
  BuildProfile profile;
  profile.runtime = runtime;
  profile.target = target;
  profile.developmentBuild = development;
  return profile;
}

class EventKitConfigCases : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(EventKitConfigCases, DerivesKeyEndpointsAndFlagsFromBuildDeviceAndRegion) {
  const ConfigCase& c = GetParam();
  // Declared first so that it outlives the host and market references, which point into its scene.
  Engine::Testing::Simulation sim;
  auto& host = TemplateTests::MakeHost(sim.scene());
  auto device = TemplateTests::DeviceOf(c.profile, c.country);
  auto& market = sim.scene().CreateGameObject("Market").AddComponent<MarketDistributionBehaviour>();
  // The row's store is set before Init, so the component never initialises with a different one.
  market.distribution = c.store;
  market.Init(device);

  // The constants are passed explicitly because no deployment settings are installed on this
  // runtime; leaving them out would throw.
  const auto config = EventKitConfig::GetPrototypeConfig(&host, device, &market, "prototype_template", "1234567890",
                                                         kSettings.constants);
  EXPECT_EQ(config->Prod(), c.prod);
  EXPECT_EQ(config->WwConfig(), c.worldwide);
  EXPECT_EQ(config->XAppKey(), c.appKey);
  EXPECT_EQ(config->EventURL(), c.eventUrl);
  EXPECT_EQ(config->AttributionDevKey(), TemplateTests::kDevKey);
  EXPECT_EQ(config->PrototypeKey(), "prototype_template");
  EXPECT_EQ(config->IosAppId(), "1234567890");
  EXPECT_EQ(config->Host(), &host);
  EXPECT_EQ(config->DeviceManager(), device);
  ASSERT_NE(config->InstallationIdProvider(), nullptr);
  // Unlike the event address, this one ignores the country: production in China and in France both
  // expect SessionUrlProd.
  EXPECT_EQ(Session::ServiceUrl(*device, kSettings.constants), c.sessionUrl);
}

// The rows cross development and production with both regions. For example, production Android in
// "CN" expects EventsUrlProdCn, while a development build with "cn" expects EventsUrlDevWw, which
// pins the comparison as case-sensitive. The last lambda supplies the test name suffix, so row
// names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Builds, EventKitConfigCases,
    ::testing::Values(
        ConfigCase{"DevelopmentAndroidPhoneInChina", Profile(BuildRuntime::Android, BuildTarget::Android, true), "CN",
                   StoreDistribution::Google, false, false, TemplateTests::kAndroidKey,
                   kSettings.constants.EventsUrlDevCn, kSettings.constants.SessionUrlDev},
        ConfigCase{"ProductionIphone", Profile(BuildRuntime::Ios, BuildTarget::Ios, false), "FR",
                   StoreDistribution::Apple, true, true, TemplateTests::kIosKey, kSettings.constants.EventsUrlProdWw,
                   kSettings.constants.SessionUrlProd},
        ConfigCase{"ProductionAndroidInChina", Profile(BuildRuntime::Android, BuildTarget::Android, false), "CN",
                   StoreDistribution::Google, true, false, TemplateTests::kAndroidKey,
                   kSettings.constants.EventsUrlProdCn, kSettings.constants.SessionUrlProd},
        ConfigCase{"EditorWithNoDeviceTargetGetsTheIosKey", Profile(BuildRuntime::Editor, BuildTarget::Other, false),
                   "FR", StoreDistribution::Google, false, true, TemplateTests::kIosKey,
                   kSettings.constants.EventsUrlDevWw, kSettings.constants.SessionUrlDev},
        ConfigCase{"LowerCaseChinaCountsAsWorldwide", Profile(BuildRuntime::Android, BuildTarget::Android, true), "cn",
                   StoreDistribution::Google, false, true, TemplateTests::kAndroidKey,
                   kSettings.constants.EventsUrlDevWw, kSettings.constants.SessionUrlDev}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventKitConfig, EveryNullArgumentIsRefusedWithObjectIsNull) {
  Engine::Testing::Simulation sim;
  auto& host = TemplateTests::MakeHost(sim.scene());
  auto device = TemplateTests::DeviceOf(BuildProfile{});
  auto& market = sim.scene().CreateGameObject("Market").AddComponent<MarketDistributionBehaviour>();
  market.Init(device);
  const auto& k = kSettings.constants;
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>(
                [&] { EventKitConfig::GetPrototypeConfig(nullptr, device, &market, "p", "1", k); }),
            "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>(
                [&] { EventKitConfig::GetPrototypeConfig(&host, nullptr, &market, "p", "1", k); }),
            "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>(
                [&] { EventKitConfig::GetPrototypeConfig(&host, device, nullptr, "p", "1", k); }),
            "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>(
                [&] { EventKitConfig::GetPrototypeConfig(&host, device, &market, nullptr, "1", k); }),
            "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>(
                [&] { EventKitConfig::GetPrototypeConfig(&host, device, &market, "p", nullptr, k); }),
            "Object is null");
  auto ids = std::make_shared<ORV::Kit::BaseKit::InstallationIdProvider>();
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>(
                [&] { EventKitConfig(&host, device, ids, true, true, "p", nullptr, "u", "k", "1"); }),
            "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>(
                [&] { EventKitConfig(&host, device, nullptr, true, true, "p", "d", "u", "k", "1"); }),
            "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>([&] { Session(nullptr, device); }), "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>([&] { Session(&host, nullptr); }), "Object is null");
  // Without deployment settings on the runtime, the start-up names the missing step.
  EXPECT_THROW(EventKitConfig::GetPrototypeConfig(&host, device, &market, "p", "1"), std::logic_error);
}

}  // namespace
