/*
 * Drives the currency, score, level and perk counters against a real store and checks their
 * values, their keys and the order in which they notify and write. The store's writes and the
 * counters' notifications land in one list, so a single comparison proves both content and order.
 * A typical test calls Init on the counter, subscribes through Record, clears the list, acts and
 * compares the whole list. Null store pointers stand for counters that live in memory only, and a
 * second store over the same name stands for a restart.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Value.h"
#include "engine/testing/Simulation.h"
#include "kit/base/utils/Precondition.h"
#include "template/services/CurrencyImpl.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/LevelImpl.h"
#include "template/services/PerkImpl.h"
#include "template/services/PerkSOImpl.h"
#include "template/services/ScoreImpl.h"
#include "tests/support/MessageOf.h"

namespace ORV::PrototypeTemplate {
namespace {

// A real store in the simulation's data folder, with one recorder that writes, in the order they
// happen, the store's writes ("set key=value") and the counters' notifications ("name:value").
class CounterTest : public ::testing::Test {
 protected:
  // Subscribed before any test body runs, so setup calls on the store are logged as well; that is
  // why tests clear the list before the action they measure.
  CounterTest() {
    connections.push_back(store.OnDataSet().Subscribe([this](const std::string& key, const DataValue& value) {
      events.push_back("set " + key + "=" + value.ToJson());
    }));
  }
  // Takes the name by value into the callback, because the callback runs long after this call has
  // returned. The generic parameter lets one recorder serve integer and float sources alike.
  template <typename Source>
  void Record(Source& source, const std::string& name) {
    connections.push_back(source.Subscribe([this, name](auto value) {
      // Default stream formatting drops trailing zeros, so a progression of 0.0f is logged as "0"
      // and 1.5f as "1.5"; the expected strings depend on it.
      std::ostringstream text;
      text << name << ":" << value;
      events.push_back(text.str());
    }));
  }
  using Events = std::vector<std::string>;

  // Must stay above the store: members are built in declaration order, and the store's file lies
  // in this simulation's data folder.
  Engine::Testing::Simulation sim;
  DataManagerImpl store{"counters"};
  Events events;
  // Declared last and so destroyed first, while the list and the store that the callbacks use
  // still exist. Recorded counters are locals of a test body and are gone even earlier, so a
  // connection has to cope with a source that no longer exists.
  std::vector<Engine::ScopedConnection> connections;
};

// --- Currency ---

TEST_F(CounterTest, CurrencyNotifiesBeforeItWritesTheStore) {
  CurrencyImpl coins("demo_currency");
  coins.Init(&store);
  Record(coins.OnValueChanged(), "value");
  coins.GainCurrency(5);
  // The listener hears 5 before the store holds it, so code that reads the store from inside the
  // notification would still find the old value.
  EXPECT_EQ(events, (Events{"value:5", "set Currency_demo_currency_value=5"}));
  EXPECT_EQ(coins.Value(), 5);
}

TEST_F(CounterTest, CurrencySpendOnlyWhenAffordable) {
  CurrencyImpl coins("c");
  coins.Init(&store);
  coins.SetCurrency(10);
  Record(coins.OnValueChanged(), "value");
  // SetCurrency ran before the recorder was attached, but the store subscription already logged
  // its write of 10.
  events.clear();
  EXPECT_FALSE(coins.SpendCurrency(11));
  // A refused spend neither notifies nor writes.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(coins.Value(), 10);
  // The limit is inclusive: exactly 10 out of 10 may be spent, which leaves 0.
  EXPECT_TRUE(coins.CanSpendCurrency(10));
  EXPECT_TRUE(coins.SpendCurrency(10));
  EXPECT_EQ(coins.Value(), 0);
  EXPECT_EQ(events, (Events{"value:0", "set Currency_c_value=0"}));
}

TEST_F(CounterTest, CurrencyArithmeticTable) {
  struct Case {
    int start;
    const char* op;
    int amount;
    bool answer;
    int result;
  };
  // Neither operation checks the sign of its amount: gaining -3 on 2 gives -1, and spending -5
  // from 10 gives 15. Results saturate at the int limit. In the last row 0 minus INT32_MIN would
  // be 2147483648, one above INT32_MAX, so the value stops at INT32_MAX.
  const Case cases[] = {
      {2, "gain", -3, true, -1},
      {10, "spend", -5, true, 15},
      {10, "spend", 10, true, 0},
      {10, "spend", 11, false, 10},
      {INT32_MAX, "gain", 1, true, INT32_MAX},  // stays at the limit, never wraps negative
      {0, "spend", INT32_MIN, true, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.op + " " + std::to_string(c.amount));
    CurrencyImpl coins("c");
    // Without a store nothing carries over between rows, although each one uses the same name.
    coins.Init(nullptr);
    coins.SetCurrency(c.start);
    // Only SpendCurrency reports an answer here, so the gain rows keep this true and list true in
    // the table.
    bool answer = true;
    if (std::string(c.op) == "gain")
      coins.GainCurrency(c.amount);
    else
      answer = coins.SpendCurrency(c.amount);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(coins.Value(), c.result);
  }
}

TEST_F(CounterTest, CurrencyLoadsItsStoredValueWithoutNotifyingAndWorksWithoutStore) {
  store.SetData("Currency_gold_value", 12);
  // The second store reads the file, not this store's memory, so the value has to be saved first.
  store.SaveData();
  DataManagerImpl restarted("counters");
  CurrencyImpl gold("gold");
  Record(gold.OnValueChanged(), "value");
  // Drops the logged write of 12. The recorder does not watch the second store, so the empty list
  // below speaks for notifications only.
  events.clear();
  gold.Init(&restarted);
  EXPECT_EQ(gold.Value(), 12);
  EXPECT_TRUE(events.empty());

  CurrencyImpl memoryOnly("gold");
  memoryOnly.Init(nullptr);
  EXPECT_EQ(memoryOnly.Value(), 0);
  memoryOnly.Reset();
  memoryOnly.GainCurrency(3);
  EXPECT_EQ(memoryOnly.Value(), 3);
  // The memory-only counter has the same name as the stored one, yet its Reset and gain leave the
  // stored 12 alone.
  EXPECT_EQ(restarted.GetData("Currency_gold_value").AsInt32(), 12);
}

// 5000000000 lies above the 32-bit maximum of 2147483647, and the text "12" is not parsed as a
// number. Both counters start at 0 instead of failing or taking a truncated value.
TEST_F(CounterTest, StoredValueThatIsNoUsableIntegerCountsAsAbsent) {
  store.SetData("Currency_big_value", std::int64_t{5000000000});
  store.SetData("Currency_text_value", "12");
  CurrencyImpl big("big");
  big.Init(&store);
  CurrencyImpl text("text");
  text.Init(&store);
  EXPECT_EQ(big.Value(), 0);
  EXPECT_EQ(text.Value(), 0);
}

// Currency and perk refuse a null name in the constructor, so the construction itself sits inside
// the lambda. Score and level accept it there and throw from Init.
TEST_F(CounterTest, NullNamesFailWhereTheCountersSay) {
  const char* none = nullptr;
  EXPECT_EQ(TestSupport::MessageOf<Kit::BaseKit::Utils::ArgumentNullException>([&] { CurrencyImpl c(none); }),
            "Object is null");
  EXPECT_EQ(
      TestSupport::MessageOf<Kit::BaseKit::Utils::ArgumentNullException>([&] { PerkImpl p(none, 1, 1, 1, 1, 1); }),
      "Object is null");
  ScoreImpl score(none);  // refused only at Init
  EXPECT_EQ(TestSupport::MessageOf<Kit::BaseKit::Utils::ArgumentNullException>([&] { score.Init(&store); }),
            "Object is null");
  LevelImpl level(none);
  EXPECT_EQ(TestSupport::MessageOf<Kit::BaseKit::Utils::ArgumentNullException>([&] { level.Init(&store); }),
            "Object is null");
}

// --- Score ---

TEST_F(CounterTest, ScoreWritesBeforeNotifyingAndHighscoreFollowsUpwards) {
  ScoreImpl score("run");
  // Seeded before Init, which is when the counter reads its stored values. The highscore key
  // starts with an underscore, the score key does not.
  store.SetData("_Score_run_highscore", 30);
  score.Init(&store);
  EXPECT_EQ(score.Highscore(), 30);
  Record(score.OnScoreChanged(), "score");
  Record(score.OnHighscoreChanged(), "high");
  events.clear();

  score.SetScore(40);
  // The order is the reverse of the currency's: each value is written first and announced second.
  // The highscore follows because 40 beats the stored 30.
  EXPECT_EQ(events, (Events{"set Score_run_score=40", "score:40", "set _Score_run_highscore=40", "high:40"}));
  events.clear();
  score.SetScore(20);
  // 20 is below the highscore of 40, so the highscore is neither written nor announced.
  EXPECT_EQ(events, (Events{"set Score_run_score=20", "score:20"}));
  EXPECT_EQ(score.Highscore(), 40);
  events.clear();
  score.IncreaseScore(5);
  EXPECT_EQ(score.Score(), 25);
  events.clear();
  score.ResetScore();
  EXPECT_EQ(events, (Events{"set Score_run_score=0", "score:0"}));
  EXPECT_EQ(score.Highscore(), 40);
  events.clear();
  score.Reset();
  // Reset lowers the highscore from 40 to 0, which SetScore would not do; ResetScore above left it
  // at 40.
  EXPECT_EQ(events, (Events{"set Score_run_score=0", "score:0", "set _Score_run_highscore=0", "high:0"}));
}

TEST_F(CounterTest, ScoreRestoresBothValuesAfterARestart) {
  {
    ScoreImpl score("run");
    score.Init(&store);
    // Going up to 17 and back to 9 makes the two stored values differ, so a mix-up of the keys
    // would show after the reload.
    score.SetScore(17);
    score.SetScore(9);
    store.SaveData();
  }
  DataManagerImpl restarted("counters");
  ScoreImpl score("run");
  score.Init(&restarted);
  EXPECT_EQ(score.Score(), 9);
  EXPECT_EQ(score.Highscore(), 17);
}

// --- Level ---

TEST_F(CounterTest, LevelUpNotifiesLevelThenWritesThenZeroesProgression) {
  LevelImpl level("demo_level");
  store.SetData("Level_demo_level_level", 4);
  level.Init(&store);
  // Set to a non-zero value first, so that the later 0 shows LevelUp discards the progress instead
  // of carrying it over.
  level.SetProgression(0.75f);
  Record(level.OnLevelChanged(), "level");
  Record(level.OnProgressionChanged(), "progression");
  events.clear();
  level.LevelUp();
  // The level is announced, then written; the progression comes last and has no write of its own.
  EXPECT_EQ(events, (Events{"level:5", "set Level_demo_level_level=5", "progression:0"}));
  EXPECT_EQ(store.GetData("Level_demo_level_level").AsInt32(), 5);
}

TEST_F(CounterTest, LevelProgressionIsNeverStoredAndResetsAreSeparate) {
  LevelImpl level("l");
  level.Init(&store);
  level.SetLevel(3);
  Record(level.OnLevelChanged(), "level");
  Record(level.OnProgressionChanged(), "progression");
  events.clear();
  level.SetProgression(1.5f);  // no range check
  // Clears the progression only; the level stays at 3.
  level.ResetCurrentLevel();
  EXPECT_EQ(events, (Events{"progression:1.5", "progression:0"}));
  EXPECT_EQ(level.Level(), 3);
  events.clear();
  level.Reset();
  // The progression was already 0 and is still announced, so listeners must expect notifications
  // without a change.
  EXPECT_EQ(events, (Events{"level:0", "set Level_l_level=0", "progression:0"}));
  EXPECT_EQ(level.Progression(), 0.0f);
}

// --- Perks ---

TEST_F(CounterTest, PerkValueCostAndClamping) {
  // The numbers are base value, value per level, base cost, cost per level and maximum level. At
  // level 2 the value is 1.5 + 2 * 0.5 = 2.5 and the cost is 100 + 2 * 50 = 200.
  PerkImpl perk("Speed", 1.5f, 0.5f, 100, 50, 3);
  perk.Init(nullptr);
  perk.SetLevel(2);
  EXPECT_FLOAT_EQ(perk.Value(), 2.5f);
  EXPECT_EQ(perk.Cost(), 200);
  EXPECT_FALSE(perk.IsMaxLevel());
  // A level above the maximum is cut to 3 without an error.
  perk.SetLevel(7);
  EXPECT_EQ(perk.Level(), 3);
  EXPECT_TRUE(perk.IsMaxLevel());
  Record(perk.OnPerkLevelChanged(), "perk");
  perk.LevelUp();
  EXPECT_EQ(perk.Level(), 3);
  EXPECT_EQ(events, (Events{"perk:3"}));  // still notifies at the maximum
}

TEST_F(CounterTest, PerkInitNotifiesOnceAndWritesTheClampedStoredLevelBack) {
  store.SetData("Perks_speed_level", 5);
  PerkImpl perk("Speed", 1.0f, 1.0f, 10, 10, 3);
  // Attached before Init, unlike in most tests here, because the notification under test is the
  // one Init sends.
  Record(perk.OnPerkLevelChanged(), "perk");
  events.clear();
  perk.Init(&store);
  // The stored 5 exceeds the maximum of 3. Listeners get only the clamped level, and the store is
  // corrected right after.
  EXPECT_EQ(events, (Events{"perk:3", "set Perks_speed_level=3"}));
  EXPECT_EQ(perk.Level(), 3);
}

TEST_F(CounterTest, NegativePerkLevelFailsAndChangesNothing) {
  PerkImpl perk("Speed", 1.0f, 1.0f, 10, 10, 3);
  perk.Init(&store);
  perk.SetLevel(2);
  Record(perk.OnPerkLevelChanged(), "perk");
  events.clear();
  try {
    perk.SetLevel(-1);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The message shows the name as given, not the lower-cased form used in the key.
    EXPECT_STREQ(e.what(), "Cannot set a negative level for the perk Speed");
  }
  EXPECT_EQ(perk.Level(), 2);
  EXPECT_TRUE(events.empty());

  // A stored level that is too high is clamped, but a negative one makes Init throw.
  store.SetData("Perks_broken_level", -4);
  PerkImpl broken("Broken", 1.0f, 1.0f, 10, 10, 3);
  EXPECT_THROW(broken.Init(&store), std::runtime_error);
}

TEST_F(CounterTest, PerkVariantsOfTheSameNameUseDifferentKeys) {
  PerkImpl code("Speed", 1.0f, 1.0f, 10, 10, 5);
  PerkSOImpl asset;
  const Engine::Json::DataFile fields(
      R"({"perkName":"Speed","baseValue":1,"valuePerLevel":1,"baseCost":10,"costPerLevel":10,"maxLevel":5})",
      "speed.perk.json");
  // Comes before Init because the asset's key is built from the perkName loaded here.
  asset.LoadFields(fields.root());
  code.Init(&store);
  asset.Init(&store);
  code.SetLevel(2);
  asset.SetLevel(4);
  // The asset's key has no "Perks_" prefix, so two perks named Speed keep separate levels in one
  // store.
  EXPECT_EQ(store.GetData("Perks_speed_level").AsInt32(), 2);
  EXPECT_EQ(store.GetData("speed_level").AsInt32(), 4);
}

// Perk keys lower-case ASCII letters only and keep every other byte, whatever the C locale: a
// locale whose tolower maps bytes above 0x7F would otherwise turn a UTF-8 name into another key
// (and into text that is no longer UTF-8).
TEST_F(CounterTest, PerkKeysLowerOnlyAsciiLettersUnderAnyLocale) {
  struct Case {
    const char* name;
    const char* codeKey;
    const char* assetKey;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x89"
  // directly before "E" would be read as one longer escape. The accented capitals keep their bytes
  // in the expected keys, while P and E become p and e.
  const Case cases[] = {
      {"Speed", "Perks_speed_level", "speed_level"},
      {"MAX_HP2", "Perks_max_hp2_level", "max_hp2_level"},
      {"\xC3\x89P\xC3\x89"
       "E",
       "Perks_\xC3\x89p\xC3\x89"
       "e_level",
       "\xC3\x89p\xC3\x89"
       "e_level"},  // "ÉPÉE"
      {"\xC3\xA9p\xC3\xA9"
       "e",
       "Perks_\xC3\xA9p\xC3\xA9"
       "e_level",
       "\xC3\xA9p\xC3\xA9"
       "e_level"},  // "épée"
      {"\xE6\x97\xA5Sun", "Perks_\xE6\x97\xA5sun_level", "\xE6\x97\xA5sun_level"},
  };
  auto check = [&](const char* where) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(where) + " " + c.name);
      // Never saved, so each round starts with an empty store although the name repeats.
      DataManagerImpl keys("perk_keys");
      PerkImpl code(c.name, 1.0f, 1.0f, 10, 10, 5);
      PerkSOImpl asset;
      nlohmann::json fields = {{"perkName", c.name}, {"baseValue", 1},     {"valuePerLevel", 1},
                               {"baseCost", 10},     {"costPerLevel", 10}, {"maxLevel", 5}};
      asset.LoadFields(Engine::Json::DataFile(fields.dump(), "perk.json").root());
      code.Init(&keys);
      asset.Init(&keys);
      // Init alone writes a perk's level, which creates its key. Keys come back in insertion
      // order, so the order of the two Init calls matters.
      EXPECT_EQ(keys.Keys(), (std::vector<std::string>{c.codeKey, c.assetKey}));
    }
  };
  check("C locale");

  // A Latin-1 locale, made for the test (its tolower maps 0xC3 to 0xE3).
  const std::filesystem::path locales = sim.dataFolder() / "locales";
  std::filesystem::create_directories(locales);
  const std::string make =
      "localedef -i fr_FR -f ISO-8859-1 '" + (locales / "fr_latin1").string() + "' >/dev/null 2>&1";
  // A missing tool or locale source skips the rest of the test; the C locale round has already run
  // by then.
  if (std::system(make.c_str()) != 0 || !std::filesystem::exists(locales / "fr_latin1" / "LC_CTYPE"))
    GTEST_SKIP() << "no Latin-1 locale can be made here (localedef)";
  // LOCPATH makes glibc look for locales in this folder, so nothing has to be installed on the
  // system.
  setenv("LOCPATH", locales.c_str(), 1);
  const bool switched = std::setlocale(LC_CTYPE, "fr_latin1") != nullptr;
  if (switched) check("Latin-1 locale");
  // Locale and environment belong to the whole process. Both are restored before the assertion,
  // which returns on failure and would otherwise leave them changed for later tests.
  std::setlocale(LC_CTYPE, "C");
  unsetenv("LOCPATH");
  ASSERT_TRUE(switched) << "the Latin-1 locale was made but could not be used";
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
