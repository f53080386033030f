/*
 * Checks that currencies and perks load from JSON asset files and that a faulty file is refused
 * with an exact message. The first two tests load files from the source tree, connect the object
 * to a store through Init, and follow a change into that store. The other tests write faulty text
 * to a temporary folder, call FromAsset on it and compare the message of the error it throws.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/json/Reader.h"
#include "engine/testing/Simulation.h"
#include "template/services/CurrencySOImpl.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/PerkSOImpl.h"
#include "tests/support/MessageOf.h"
#include "tests/template/services/StoreTestSupport.h"

namespace ORV::PrototypeTemplate {
namespace {

using namespace Testing;

// The committed assets, wherever the test is started (see orv_test).
const std::filesystem::path kAssets = std::filesystem::path(ORV_SOURCE_DIR) / "assets" / "template";

TEST(DesignerAssetTest, CommittedCurrencyAssetDrivesTheCurrency) {
  // Declared first so that it is destroyed last, after the store and the currency that are used
  // within it.
  Engine::Testing::Simulation sim;
  auto currency = CurrencySOImpl::FromAsset(kAssets / "demo_currency.currency.json");
  EXPECT_EQ(currency->CurrencyName(), "demo_currency");
  DataManagerImpl store("proto_demo_data");
  currency->Init(&store);
  std::vector<std::string> order;
  // The handler looks into the store at the moment it is called, so the suffix shows whether the
  // key existed by then. This works for the first gain only, and only because Init leaves the key
  // unwritten; later the key would exist either way.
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
  // The stored level is above the asset's maximum of 3. Init must lower it and also write the 3
  // back, or the store and the perk would disagree.
  store.SetData("speed_level", 5);
  perk->Init(&store);
  EXPECT_EQ(perk->Level(), 3);
  EXPECT_EQ(store.GetData("speed_level").AsInt32(), 3);
  perk->SetLevel(2);
  // Base plus level times step: 1.5 + 2 * 0.5 = 2.5, and for the cost 100 + 2 * 50 = 200.
  EXPECT_FLOAT_EQ(perk->Value(), 2.5f);
  EXPECT_EQ(perk->Cost(), 200);
}

// Each way a designer can get an asset wrong, for both kinds of asset: the whole message, after the
// file's path. A perk's fields in order, for the cases that change one of them.
constexpr const char* kPerkFields = R"("perkName":"S","baseValue":1,"valuePerLevel":1,"baseCost":1,"costPerLevel":1)";

// Holds borrowed pointers, so the strings built in the test must outlive the table.
struct BadAsset {
  const char* name;
  bool perk;         // else a currency
  const char* text;  // null: no file at all
  const char* message;
};

// The rest is pasted straight after the last field, so it must be empty or start with a comma. An
// empty rest leaves out maxLevel, which is how the missing-field case is made.
std::string PerkWith(const char* rest) { return std::string("{") + kPerkFields + rest + "}"; }

TEST(DesignerAssetTest, AMalformedAssetFailsNamingTheFileAndTheFieldPath) {
  const std::string perkUnknown = PerkWith(R"(,"maxLevel":1,"maxLevels":2)");
  // Written out in full because PerkWith can only append: a second baseValue would be reported as
  // a repeated field, not as a wrong type.
  const std::string perkWrongType =
      R"({"perkName":"S","baseValue":"fast","valuePerLevel":1,"baseCost":1,"costPerLevel":1,"maxLevel":1})";
  const std::string perkRealCost =
      R"({"perkName":"S","baseValue":1,"valuePerLevel":1,"baseCost":1.5,"costPerLevel":1,"maxLevel":1})";
  const std::string perkEmptyName =
      R"({"perkName":"","baseValue":1,"valuePerLevel":1,"baseCost":1,"costPerLevel":1,"maxLevel":1})";
  const std::string perkMissing = PerkWith("");
  const std::string perkNegative = PerkWith(R"(,"maxLevel":-1)");
  const std::string perkTwice = PerkWith(R"(,"maxLevel":1,"baseCost":2)");
  // Each text has a single fault, so the expected message does not depend on the order in which
  // the loader makes its checks.
  const BadAsset cases[] = {
      {"missing file", true, nullptr, ": no such asset file"},
      {"not an object", true, "[1]", ": expected an object, got an array"},
      {"unknown field", true, perkUnknown.c_str(),
       ": maxLevels: unknown field (known: perkName, baseValue, valuePerLevel, baseCost, costPerLevel, maxLevel)"},
      {"wrong type", true, perkWrongType.c_str(), ": baseValue: expected a number, got text"},
      {"real cost", true, perkRealCost.c_str(), ": baseCost: expected a whole number, got a real number 1.5"},
      {"out of range", true, perkNegative.c_str(), ": maxLevel: must be at least 0 (got -1)"},
      {"missing required", true, perkMissing.c_str(), ": maxLevel: missing"},
      {"empty name", true, perkEmptyName.c_str(), ": perkName: must not be empty"},
      {"given twice", true, perkTwice.c_str(), ": field \"baseCost\" is given twice"},
      {"currency unknown field", false, R"({"currencyName":"coins","name":"coins"})",
       ": name: unknown field (known: currencyName)"},
      {"currency wrong type", false, R"({"currencyName":7})", ": currencyName: expected text, got a whole number"},
      {"currency missing required", false, "{}", ": currencyName: missing"},
      {"currency empty name", false, R"({"currencyName":""})", ": currencyName: must not be empty"},
  };
  for (const BadAsset& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps a file written by one case from being found by the next, as
    // the cases share two file names.
    Engine::TempFolder folder;
    const auto file = folder / (c.perk ? "bad.perk.json" : "bad.currency.json");
    if (c.text) WriteFile(file, c.text);
    const std::string message = TestSupport::MessageOf([&] {
      if (c.perk)
        PerkSOImpl::FromAsset(file);
      else
        CurrencySOImpl::FromAsset(file);
    });
    EXPECT_EQ(message, file.string() + c.message);
  }
}

TEST(DesignerAssetTest, TextThatIsNotJsonFailsNamingTheFile) {
  Engine::TempFolder folder;
  const auto file = folder / "bad.perk.json";
  // The object breaks off after the colon, so the parser fails before any field can be checked.
  WriteFile(file, "{\"perkName\": ");
  const std::string message = TestSupport::MessageOf<Engine::Json::ParseError>([&] { PerkSOImpl::FromAsset(file); });
  // Searching backwards from position 0 can match only at the very start, so this is a prefix test
  // that leaves the parser's own wording open.
  EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
