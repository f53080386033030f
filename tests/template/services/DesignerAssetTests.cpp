#include <gtest/gtest.h>

#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/json/Reader.h"
#include "engine/testing/Simulation.h"
#include "template/services/CurrencySOImpl.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/PerkSOImpl.h"
#include "tests/template/services/StoreTestSupport.h"

namespace ORV::PrototypeTemplate {
namespace {

using namespace Testing;

// The committed assets, wherever the test is started (see orv_test).
const std::filesystem::path kAssets = std::filesystem::path(ORV_SOURCE_DIR) / "assets" / "template";

TEST(DesignerAssetTest, CommittedCurrencyAssetDrivesTheCurrency) {
  Engine::Testing::Simulation sim;
  auto currency = CurrencySOImpl::FromAsset(kAssets / "demo_currency.currency.json");
  EXPECT_EQ(currency->CurrencyName(), "demo_currency");
  DataManagerImpl store("proto_demo_data");
  currency->Init(&store);
  std::vector<std::string> order;
  Engine::ScopedConnection watch = currency->OnValueChanged().Subscribe([&](int v) {
    order.push_back("value:" + std::to_string(v) +
                    (store.HasData("Currency_demo_currency_value") ? " after" : " before"));
  });
  currency->GainCurrency(1);
  EXPECT_EQ(order, (std::vector<std::string>{"value:1 before"}));  // notified before the write
  EXPECT_EQ(store.GetData("Currency_demo_currency_value").AsInt32(), 1);
}

TEST(DesignerAssetTest, CommittedPerkAssetDrivesThePerk) {
  Engine::Testing::Simulation sim;
  auto perk = PerkSOImpl::FromAsset(kAssets / "speed.perk.json");
  EXPECT_EQ(perk->PerkName(), "Speed");
  EXPECT_EQ(perk->BaseValue(), 1.5f);
  EXPECT_EQ(perk->ValuePerLevel(), 0.5f);
  EXPECT_EQ(perk->BaseCost(), 100);
  EXPECT_EQ(perk->CostPerLevel(), 50);
  EXPECT_EQ(perk->MaxLevel(), 3);
  DataManagerImpl store("perks");
  store.SetData("speed_level", 5);
  perk->Init(&store);
  EXPECT_EQ(perk->Level(), 3);
  EXPECT_EQ(store.GetData("speed_level").AsInt32(), 3);
  perk->SetLevel(2);
  EXPECT_FLOAT_EQ(perk->Value(), 2.5f);
  EXPECT_EQ(perk->Cost(), 200);
}

struct BadAsset {
  const char* name;
  const char* text;  // null: no file at all
  const char* message;
};

const BadAsset kBadPerks[] = {
    {"missing file", nullptr, "bad.perk.json: no such asset file"},
    {"not JSON", "{\"perkName\": ", "bad.perk.json: "},
    {"not an object", "[1]", "bad.perk.json: expected an object, got an array"},
    {"missing field", R"({"perkName":"S","baseValue":1,"valuePerLevel":1,"baseCost":1,"costPerLevel":1})",
     "bad.perk.json: field \"maxLevel\""},
    {"wrong type",
     R"({"perkName":"S","baseValue":"fast","valuePerLevel":1,"baseCost":1,"costPerLevel":1,"maxLevel":1})",
     "bad.perk.json: field \"baseValue\": expected a number, got text"},
    {"real cost", R"({"perkName":"S","baseValue":1,"valuePerLevel":1,"baseCost":1.5,"costPerLevel":1,"maxLevel":1})",
     "bad.perk.json: field \"baseCost\""},
    {"empty name", R"({"perkName":"","baseValue":1,"valuePerLevel":1,"baseCost":1,"costPerLevel":1,"maxLevel":1})",
     "bad.perk.json: field \"perkName\": must not be empty"},
    {"negative max", R"({"perkName":"S","baseValue":1,"valuePerLevel":1,"baseCost":1,"costPerLevel":1,"maxLevel":-1})",
     "bad.perk.json: field \"maxLevel\": must be 0 or more, got -1"},
};

TEST(DesignerAssetTest, MalformedPerkAssetFailsNamingFileAndField) {
  for (const BadAsset& c : kBadPerks) {
    SCOPED_TRACE(c.name);
    Engine::TempFolder folder;
    const auto file = folder / "bad.perk.json";
    if (c.text) WriteFile(file, c.text);
    try {
      PerkSOImpl::FromAsset(file);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(file.string(), 0), 0u) << message;
      EXPECT_NE(message.find(std::string(c.message).substr(std::string("bad.perk.json").size())), std::string::npos)
          << message;
    }
  }
}

TEST(DesignerAssetTest, MalformedCurrencyAssetFailsNamingFileAndField) {
  Engine::TempFolder folder;
  const auto file = folder / "coins.currency.json";
  WriteFile(file, R"({"name":"coins"})");
  try {
    CurrencySOImpl::FromAsset(file);
    FAIL() << "no error";
  } catch (const Engine::Json::FieldError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string() + ": field \"currencyName\""), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
