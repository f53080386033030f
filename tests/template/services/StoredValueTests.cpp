// Typed reads of save entries: what a hand-edited or damaged file can hold under a key, and what
// the store does about it (one warning naming store and key, a copy of the file kept before the
// next save replaces it).

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/Simulation.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/StoredInt.h"
#include "tests/template/services/StoreTestSupport.h"

namespace ORV::PrototypeTemplate {
namespace {

using namespace Testing;
using Engine::LogLevel;

// One damaged value. `value` is pasted into the JSON as it stands, so a text case has to bring its
// own escaped quotes.
struct WrongKindCase {
  const char* name;
  const char* value;  // JSON under "LevelIndex"
  const char* got;    // how the warning shows it
};

// Each of these is refused by an int read whose lowest allowed value is 0. 2147483648 is one past
// the largest 32-bit int, and 1.5 fails for its fraction; a real without one, such as 3.0, is
// accepted (see the sound values below).
const WrongKindCase kWrongKinds[] = {
    {"negative", "-1", "got the whole number -1"},
    {"text", "\"2\"", "got text \"2\""},
    {"null", "null", "got null"},
    {"array", "[2]", "got an array"},
    {"object", "{\"a\":2}", "got an object"},
    {"1e30", "1e30", "got the real number 1e+30"},
    {"2^31", "2147483648", "got the whole number 2147483648"},
    {"true", "true", "got true"},
    {"1.5", "1.5", "got the real number 1.5"},
};

class StoredValueWrongKind : public testing::TestWithParam<WrongKindCase> {};

// The intact CoinsCount beside the damaged entry shows that one bad value neither hides its
// neighbours nor gets them dropped from the next save.
TEST_P(StoredValueWrongKind, WarnsNamingStoreAndKeyAndKeepsTheFileBeforeItIsReplaced) {
  Engine::Testing::Simulation sim;
  // The store's name plus ".data" is its file name, so this path and the name given to the store
  // below must change together.
  const auto path = sim.dataFolder() / "ZUT_MainDatas.data";
  // For the null case this gives {"LevelIndex":null,"CoinsCount":5}.
  const std::string text = std::string(R"({"LevelIndex":)") + GetParam().value + R"(,"CoinsCount":5})";
  WriteFile(path, text);
  DataManagerImpl store("ZUT_MainDatas");
  EXPECT_TRUE(LinesAt(sim, LogLevel::Warning).empty());  // the file itself is sound JSON

  EXPECT_EQ(ReadStoredInt32(&store, "LevelIndex", 0), std::nullopt);
  EXPECT_EQ(ReadStoredInt32(&store, "LevelIndex", 0), std::nullopt);  // warned once, not per read
  EXPECT_EQ(ReadStoredInt32(&store, "CoinsCount", 0), 5);
  const auto warnings = LinesAt(sim, LogLevel::Warning);
  // An ASSERT, because the lines below index warnings[0] and must not run on an empty list.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("save store \"ZUT_MainDatas\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("under \"LevelIndex\" (expected a whole number from 0 to 2147483647, " +
                             std::string(GetParam().got) + ")"),
            std::string::npos)
      << warnings[0];

  // Only the damaged key is replaced. The saved text is compared whole, so CoinsCount and the
  // order of the keys must survive too.
  store.SetData("LevelIndex", 1);
  store.SaveData();
  EXPECT_EQ(ReadFile(path), R"({"LevelIndex":1,"CoinsCount":5})");
  EXPECT_EQ(ReadFile(path.string() + ".corrupt"), text);  // nothing lost
  // If the damage still counted as pending after the first save, this one would add a ".corrupt.1"
  // and the folder check would fail.
  store.SaveData();                                       // one copy per damage, not one per save
  EXPECT_EQ(FolderEntries(sim.dataFolder()),
            (std::set<std::string>{"ZUT_MainDatas.data", "ZUT_MainDatas.data.corrupt"}));
}

// GoogleTest allows only letters, digits and underscores in these names, so "2^31" becomes "2_31".
// Names must still differ after that. The cast matters because std::isalnum is undefined for a
// negative char.
INSTANTIATE_TEST_SUITE_P(Values, StoredValueWrongKind, testing::ValuesIn(kWrongKinds), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// The counterpart of the refusals: accepted values, a missing key and a null store all pass
// without a warning.
TEST(StoredValueTest, SoundValuesReadQuietlyAndLeaveNoCopy) {
  Engine::Testing::Simulation sim;
  const auto path = sim.dataFolder() / "s.data";
  // These sit at the edges of what is accepted: the largest 32-bit int, a real that is a whole
  // number, and a plain 0 read as a float right at its lower bound of 0.0.
  WriteFile(path, R"({"i":2147483647,"whole":3.0,"f":12.5,"b":false,"t":0})");
  DataManagerImpl store("s");
  EXPECT_EQ(ReadStoredInt32(&store, "i"), 2147483647);
  EXPECT_EQ(ReadStoredInt32(&store, "whole"), 3);
  EXPECT_EQ(ReadStoredFloat(&store, "f", 0.0f), 12.5f);
  EXPECT_EQ(ReadStoredBool(&store, "b"), false);
  EXPECT_EQ(ReadStoredFloat(&store, "t", 0.0f), 0.0f);
  EXPECT_EQ(ReadStoredInt32(&store, "absent"), std::nullopt);
  EXPECT_EQ(ReadStoredInt32(nullptr, "i"), std::nullopt);
  // The save is what would make the copy, so without it the folder check below would prove
  // nothing.
  store.SaveData();
  EXPECT_TRUE(LinesAt(sim, LogLevel::Warning).empty());
  EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{"s.data"}));
}

// There is no conversion between kinds here: 1 is not taken for true, nor "yes".
TEST(StoredValueTest, RealsAndBooleansRefuseOtherKinds) {
  Engine::Testing::Simulation sim;
  WriteFile(sim.dataFolder() / "s.data", R"({"neg":-3.5,"big":1e39,"one":1,"txt":"yes"})");
  DataManagerImpl store("s");
  EXPECT_EQ(ReadStoredFloat(&store, "neg", 0.0f), std::nullopt);
  // 1e39 fits a double but is beyond the largest float, about 3.4e38, so it has no finite float
  // value and is refused even without a lower bound.
  EXPECT_EQ(ReadStoredFloat(&store, "big"), std::nullopt);
  EXPECT_EQ(ReadStoredBool(&store, "one"), std::nullopt);
  EXPECT_EQ(ReadStoredBool(&store, "txt"), std::nullopt);
  const auto warnings = LinesAt(sim, LogLevel::Warning);
  // Warnings come in the order of the reads above, so index 0 belongs to "neg" and index 2 to
  // "one".
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_NE(warnings[0].find("expected a finite real number of at least 0.0, got the real number -3.5"),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[2].find("under \"one\" (expected true or false, got the whole number 1)"), std::string::npos)
      << warnings[2];
}

// A second damage later on gets its own copy; the first one stays.
TEST(StoredValueTest, EachDamageKeepsItsOwnCopy) {
  Engine::Testing::Simulation sim;
  const auto path = sim.dataFolder() / "s.data";
  // Each pass uses a new store, as after a restart. The first leaves ".corrupt" behind, so the
  // second has to move on to ".corrupt.1" instead of overwriting it.
  for (const char* text : {R"({"n":"first"})", R"({"n":"second"})"}) {
    WriteFile(path, text);
    DataManagerImpl store("s");
    EXPECT_EQ(ReadStoredInt32(&store, "n"), std::nullopt);
    store.SetData("n", 1);
    store.SaveData();
  }
  EXPECT_EQ(ReadFile(path.string() + ".corrupt"), R"({"n":"first"})");
  EXPECT_EQ(ReadFile(path.string() + ".corrupt.1"), R"({"n":"second"})");
}

// One entry for the lenient reader, read with a minimum of 0.
struct NumberFormCase {
  const char* json;  // under "n"
  std::optional<std::int32_t> value;
  // True when the stored form was not already the plain whole number returned: 3.0 counts as
  // changed although its value is 3. Null does not count, as it reads like a missing key.
  bool changed;
  bool damage;                  // reported, and the file kept aside before the next save
  const char* found = nullptr;  // how the value is shown when not as written
};

// The lenient reader of the game's progress: every number, in whatever form, becomes the nearest
// whole number in range; only what is no number is damage.
TEST(StoredValueTest, TheLenientReaderTakesEveryNumberFormAndOnlyRefusesWhatIsNoNumber) {
  // Halves round up here (5.5 gives 6) and results are clamped to the range, so -2 gives 0 and
  // 1e20 gives 2147483647. Text counts if the whole of it is a finite number: "4.6" gives 5, while
  // "12 coins", "nan" and "inf" are damage. "1e-400" is too small for a double yet still a number,
  // so it gives 0.
  const NumberFormCase cases[] = {
      {"7", 7, false, false},
      {"0", 0, false, false},
      {"2147483647", 2147483647, false, false},
      {"5.7", 6, true, false},
      {"5.5", 6, true, false},
      {"5.4", 5, true, false},
      {"3.0", 3, true, false},
      {"-0.4", 0, true, false},
      {"1e20", 2147483647, true, false, "1e+20"},
      {"2147483648", 2147483647, true, false},
      {"99999999999999999999999", 2147483647, true, false, "1e+23"},
      {"-99999999999999999999999", 0, true, false, "-1e+23"},
      {"-2", 0, true, false},
      {"-7.5", 0, true, false},
      {"\"12\"", 12, true, false},
      {"\"4.6\"", 5, true, false},
      {"\"1e20\"", 2147483647, true, false},
      {"\"-3\"", 0, true, false},
      {"\"1e-400\"", 0, true, false},
      {"\"seven\"", std::nullopt, true, true},
      {"\"12 coins\"", std::nullopt, true, true},
      {"\"\"", std::nullopt, true, true},
      {"\"nan\"", std::nullopt, true, true},
      {"\"inf\"", std::nullopt, true, true},
      {"true", std::nullopt, true, true},
      {"[1]", std::nullopt, true, true},
      {"{\"a\":1}", std::nullopt, true, true},
      {"null", std::nullopt, false, false},
  };
  for (const NumberFormCase& c : cases) {
    SCOPED_TRACE(c.json);
    // A new simulation for each case, so that neither the warning count nor the check for a
    // missing ".corrupt" can pick up traces of an earlier one.
    Engine::Testing::Simulation sim;
    const auto path = sim.dataFolder() / "s.data";
    const std::string text = std::string(R"({"n":)") + c.json + "}";
    WriteFile(path, text);
    DataManagerImpl store("s");
    const StoredNumber read = ReadStoredNumberAsInt32(&store, "n", 0);
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.changed, c.changed);
    // Without an explicit `found`, the value is expected exactly as written in the JSON, quotes
    // included; null is expected to show as nothing.
    EXPECT_EQ(read.found, c.found ? c.found : c.json == std::string("null") ? "" : c.json);
    EXPECT_EQ(LinesAt(sim, LogLevel::Warning, "unusable value under \"n\" (expected a number").size(),
              c.damage ? 1u : 0u);
    store.SetData("n", read.value.value_or(0));
    store.SaveData();
    // Rounding or clamping alone makes no copy: 5.7 is replaced by 6 and the old file is not kept.
    EXPECT_EQ(ReadFile(path.string() + ".corrupt"), c.damage ? text : "<missing>");
  }
  EXPECT_EQ(ReadStoredNumberAsInt32(nullptr, "n").value, std::nullopt);
  Engine::Testing::Simulation sim;
  DataManagerImpl store("s");
  const StoredNumber absent = ReadStoredNumberAsInt32(&store, "n");
  EXPECT_EQ(absent.value, std::nullopt);
  EXPECT_FALSE(absent.changed);
  store.SetData("n", -5);
  // -5 lies within -10 to 10 and comes back as it is; with 0 to 10 the same entry is raised to 0.
  EXPECT_EQ(ReadStoredNumberAsInt32(&store, "n", -10, 10).value, -5);  // the range is the caller's
  EXPECT_EQ(ReadStoredNumberAsInt32(&store, "n", 0, 10).value, 0);
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
