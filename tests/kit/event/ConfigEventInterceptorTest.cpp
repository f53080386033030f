/*
 * Tests the interceptor that gathers config entries from its providers and writes them to an event
 * as one JSON array field named "configs". Intercept asks every provider in the order they were
 * added, checks the entries and only then puts the field, so a bad entry leaves the builder
 * without it. Fake providers and a fake market count how often they are asked and can be changed
 * between events, which shows that nothing is remembered from one event to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/base/market/MarketDistributionProvider.h"
#include "kit/event/ConfigEventInterceptor.h"
#include "kit/event/StoreDistributionEventColumnAdditionalDataProvider.h"

namespace {

using namespace ORV::Kit::EventKit;
using ORV::Kit::BaseKit::MarketDistributions::CountryDistribution;
using ORV::Kit::BaseKit::MarketDistributions::MarketDistributionProvider;
using ORV::Kit::BaseKit::MarketDistributions::StoreDistribution;

class ListProvider : public EventColumnAdditionalDataProvider {
 public:
  explicit ListProvider(std::vector<AppConfig> configs) : configs(std::move(configs)) {}
  std::vector<AppConfig> GetAppConfigs() override {
    ++asked;
    return configs;
  }
  std::vector<AppConfig> configs;
  int asked = 0;
};

class FixedMarket : public MarketDistributionProvider {
 public:
  explicit FixedMarket(StoreDistribution store) : store(store) {}
  StoreDistribution GetStoreDistribution() const override {
    ++asked;
    return store;
  }
  CountryDistribution GetCountryDistribution() const override { return CountryDistribution::WorldWide; }
  StoreDistribution store;
  // Mutable because the counted getter is const.
  mutable int asked = 0;
};

// Runs one interception on a fresh builder and returns the resulting text. The field checks hold
// for every caller: interception adds exactly one field after the two the event already has, even
// when there are no providers.
std::string ConfigsOf(ConfigEventInterceptor& interceptor) {
  Event::Builder builder("t", "v");
  interceptor.Intercept(builder);
  const Event event = builder.Build();
  EXPECT_EQ(event.fields().size(), 3u);
  EXPECT_EQ(event.fields().back().first, "configs");
  return event.Text("configs");
}

TEST(ConfigEventInterceptor, PutsConfigsFromProvidersInOrder) {
  ConfigEventInterceptor empty;
  EXPECT_EQ(ConfigsOf(empty), "[]");

  ConfigEventInterceptor interceptor;
  // The first config is an empty map. It is skipped, not rejected for lacking a key, so the
  // expected array starts with "a".
  auto first = std::make_shared<ListProvider>(std::vector<AppConfig>{{}, {{"key", "a"}, {"value", "1"}}});
  interceptor.AddConfigProvider(first);
  // The value comes before the key on purpose: the output keeps the order in which an entry's
  // pairs were written. The quote inside extra must come out escaped.
  interceptor.AddConfigProvider(
      std::make_shared<ListProvider>(std::vector<AppConfig>{{{"value", "2"}, {"key", "b"}, {"extra", "x\"y"}}}));
  EXPECT_EQ(ConfigsOf(interceptor), R"([{"key":"a","value":"1"},{"value":"2","key":"b","extra":"x\"y"}])");
  ConfigsOf(interceptor);
  EXPECT_EQ(first->asked, 2);  // asked afresh for every event
}

TEST(ConfigEventInterceptor, StoreDistributionEntriesOnAGoogleBuild) {
  auto market = std::make_shared<FixedMarket>(StoreDistribution::Google);
  ConfigEventInterceptor interceptor;
  interceptor.AddConfigProvider(std::make_shared<StoreDistributionEventColumnAdditionalDataProvider>(market));
  EXPECT_EQ(ConfigsOf(interceptor),
            R"([{"key":"store_distribution","value":"google"},{"key":"mobile_services","value":"google"}])");
  // One event has been built so far, and its two entries account for two asks.
  EXPECT_EQ(market->asked, 2);
  market->store = StoreDistribution::Apple;
  EXPECT_EQ(ConfigsOf(interceptor),
            R"([{"key":"store_distribution","value":"apple"},{"key":"mobile_services","value":"apple"}])");
  // A store with no matching enumerator has no name to write, so the exception travels out through
  // Intercept.
  market->store = static_cast<StoreDistribution>(7);
  Event::Builder builder("t", "v");
  EXPECT_THROW(interceptor.Intercept(builder), std::out_of_range);
  EXPECT_THROW(StoreDistributionEventColumnAdditionalDataProvider(nullptr), std::invalid_argument);
}

// The outer vector holds one element per provider and the inner one that provider's configs, so
// duplicates can be set up within a provider or across two.
struct BadConfigCase {
  const char* name;
  std::vector<std::vector<AppConfig>> providers;
  const char* message;
};

TEST(ConfigEventInterceptor, RejectsBadEntriesAndPutsNothing) {
  // Duplicates are judged over all providers together and by key alone, so differing values do not
  // help. In the last row K and k coexist, and only the second k is refused.
  const BadConfigCase cases[] = {
      {"no key",
       {{{{"value", "1"}, {"other", "o"}}}},
       R"(Config should contains "key". {"value" : "1", "other" : "o"})"},
      {"no value", {{{{"key", "k"}}}}, R"(Config should contains "value". {"key" : "k"})"},
      {"duplicate across providers",
       {{{{"key", "store_distribution"}, {"value", "google"}}}, {{{"key", "store_distribution"}, {"value", "apple"}}}},
       "Config with key store_distribution duplicated"},
      {"keys compare case-sensitively, then a real duplicate",
       {{{{"key", "K"}, {"value", "1"}}, {{"key", "k"}, {"value", "2"}}, {{"key", "k"}, {"value", "3"}}}},
       "Config with key k duplicated"},
  };
  for (const BadConfigCase& c : cases) {
    ConfigEventInterceptor interceptor;
    for (const auto& configs : c.providers) interceptor.AddConfigProvider(std::make_shared<ListProvider>(configs));
    Event::Builder builder("t", "v");
    // Caught by hand because the exact message is compared. ADD_FAILURE covers the case where
    // nothing is thrown, and another exception type would escape and fail the test.
    try {
      interceptor.Intercept(builder);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
    EXPECT_FALSE(builder.Has("configs")) << c.name;
  }
}

TEST(ConfigEventInterceptor, RendersMapsAsTheMessagesShowThem) {
  // This form, with spaces around the colon, is for error messages only; the event field uses
  // compact JSON.
  EXPECT_EQ(ConfigEventInterceptor::Render({{"a", "1"}, {"b", "2"}}), R"({"a" : "1", "b" : "2"})");
  EXPECT_EQ(ConfigEventInterceptor::Render({}), "{}");
}

TEST(ConfigEventInterceptor, ASecondConfigsFieldIsARepeatedName) {
  ConfigEventInterceptor a, b;
  Event::Builder builder("t", "v");
  a.Intercept(builder);
  // Neither interceptor has providers, yet a has already put "[]". The clash therefore comes from
  // the builder refusing a second field of the same name, not from duplicate keys.
  EXPECT_THROW(b.Intercept(builder), std::invalid_argument);
}

}  // namespace
