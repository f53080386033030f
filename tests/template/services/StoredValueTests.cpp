// Typed reads of save entries: what a hand-edited or damaged file can hold under a key, and what
// the store does about it (one warning naming store and key, a copy of the file kept before the
// next save replaces it).

#include "template/services/StoredInt.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/Simulation.h"
#include "template/services/DataManagerImpl.h"
#include "tests/template/services/StoreTestSupport.h"

namespace ORV::PrototypeTemplate {
namespace {

using namespace Testing;
using Engine::LogLevel;

// The value is spliced into the file text as it stands, so a text case has to carry its own
// escaped quotes. The got text is matched word for word inside the warning.
struct WrongKindCase {
  const char* name;
  const char* value;  // JSON under "LevelIndex"
  const char* got;    // how the warning shows it
};

// Some rows have the wrong JSON kind, others are numbers outside the accepted range: -1 lies just
// below the lower bound 0, and 2147483648 is one more than the largest 32-bit integer.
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

TEST_P(StoredValueWrongKind, WarnsNamingStoreAndKeyAndKeepsTheFileBeforeItIsReplaced) {
  Engine::Testing::Simulation sim;
  // The file name is the store's name plus ".data". The file is written before the store is built,
  // so the store starts from the damaged content.
  const auto path = sim.dataFolder() / "ZUT_MainDatas.data";
  const std::string text = std::string(R"({"LevelIndex":)") + GetParam().value + R"(,"CoinsCount":5})";
  WriteFile(path, text);
  DataManagerImpl store("ZUT_MainDatas");
  EXPECT_TRUE(LinesAt(sim, LogLevel::Warning).empty());  // the file itself is sound JSON

  // The third argument is the lower bound, not a fallback: the read gives nullopt rather than 0,
  // and the warning quotes the bound as "from 0".
  EXPECT_EQ(ReadStoredInt32(&store, "LevelIndex", 0), std::nullopt);
  EXPECT_EQ(ReadStoredInt32(&store, "LevelIndex", 0), std::nullopt);  // warned once, not per read
  EXPECT_EQ(ReadStoredInt32(&store, "CoinsCount", 0), 5);
  const auto warnings = LinesAt(sim, LogLevel::Warning);
  // An assertion that ends the test here, because the checks below index warnings[0].
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("save store \"ZUT_MainDatas\""), std::string::npos) << warnings[0];
  // The closing parenthesis is part of the match, so "-1" cannot pass on a longer number such as
  // "-12".
  EXPECT_NE(warnings[0].find("under \"LevelIndex\" (expected a whole number from 0 to 2147483647, " +
                             std::string(GetParam().got) + ")"),
            std::string::npos)
      << warnings[0];

  // Overwriting the bad entry must not drop its neighbour: CoinsCount keeps its value 5 and its
  // place in the saved text.
  store.SetData("LevelIndex", 1);
  store.SaveData();
  EXPECT_EQ(ReadFile(path), R"({"LevelIndex":1,"CoinsCount":5})");
  EXPECT_EQ(ReadFile(path.string() + ".corrupt"), text);  // nothing lost
  store.SaveData();  // one copy per damage, not one per save
  // The whole folder is compared, so a second copy under a numbered name or a leftover temporary
  // file would fail here too.
  EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{"ZUT_MainDatas.data", "ZUT_MainDatas.data.corrupt"}));
}

// Test names may hold just letters, digits and underscores, so "2^31" becomes "2_31" and "1.5"
// becomes "1_5". Names must still differ after this replacement, or registration fails.
INSTANTIATE_TEST_SUITE_P(Values, StoredValueWrongKind, testing::ValuesIn(kWrongKinds),
                         [](const auto& info) {
                           std::string name;
                           // The cast matters because isalnum is undefined for a negative char.
                           for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(StoredValueTest, SoundValuesReadQuietlyAndLeaveNoCopy) {
  Engine::Testing::Simulation sim;
  const auto path = sim.dataFolder() / "s.data";
  // Values at the edge of what is accepted: the largest 32-bit integer, a real with no fraction
  // read as an integer, a false that must not be confused with a missing entry, and a whole 0 read
  // as a real at its inclusive bound.
  WriteFile(path, R"({"i":2147483647,"whole":3.0,"f":12.5,"b":false,"t":0})");
  DataManagerImpl store("s");
  EXPECT_EQ(ReadStoredInt32(&store, "i"), 2147483647);
  EXPECT_EQ(ReadStoredInt32(&store, "whole"), 3);
  EXPECT_EQ(ReadStoredFloat(&store, "f", 0.0f), 12.5f);
  EXPECT_EQ(ReadStoredBool(&store, "b"), false);
  EXPECT_EQ(ReadStoredFloat(&store, "t", 0.0f), 0.0f);
  // A missing key and a null store also give nullopt, but without a warning, unlike an entry of
  // the wrong kind.
  EXPECT_EQ(ReadStoredInt32(&store, "absent"), std::nullopt);
  EXPECT_EQ(ReadStoredInt32(nullptr, "i"), std::nullopt);
  store.SaveData();
  EXPECT_TRUE(LinesAt(sim, LogLevel::Warning).empty());
  EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{"s.data"}));
}

TEST(StoredValueTest, RealsAndBooleansRefuseOtherKinds) {
  Engine::Testing::Simulation sim;
  // 1e39 is a valid JSON number but exceeds the float maximum of about 3.4e38, so it is refused
  // even without a lower bound. The number 1 does not pass for true.
  WriteFile(sim.dataFolder() / "s.data", R"({"neg":-3.5,"big":1e39,"one":1,"txt":"yes"})");
  DataManagerImpl store("s");
  EXPECT_EQ(ReadStoredFloat(&store, "neg", 0.0f), std::nullopt);
  EXPECT_EQ(ReadStoredFloat(&store, "big"), std::nullopt);
  EXPECT_EQ(ReadStoredBool(&store, "one"), std::nullopt);
  EXPECT_EQ(ReadStoredBool(&store, "txt"), std::nullopt);
  const auto warnings = LinesAt(sim, LogLevel::Warning);
  // One warning for each of the four keys, in the order of the reads: index 0 belongs to "neg" and
  // index 2 to "one".
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_NE(warnings[0].find("expected a finite real number of at least 0.0, got the real number -3.5"), std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[2].find("under \"one\" (expected true or false, got the whole number 1)"), std::string::npos)
      << warnings[2];
}

// A second damage later on gets its own copy; the first one stays.
TEST(StoredValueTest, EachDamageKeepsItsOwnCopy) {
  // The simulation lives outside the loop so that its data folder, with the first copy in it, is
  // still there when the second store runs.
  Engine::Testing::Simulation sim;
  const auto path = sim.dataFolder() / "s.data";
  for (const char* text : {R"({"n":"first"})", R"({"n":"second"})"}) {
    WriteFile(path, text);
    // A new store in each pass reads the newly written file, so the second damage counts as a
    // separate one.
    DataManagerImpl store("s");
    EXPECT_EQ(ReadStoredInt32(&store, "n"), std::nullopt);
    store.SetData("n", 1);
    store.SaveData();
  }
  // The first copy keeps the plain suffix and the later one takes ".1", so neither overwrites the
  // other.
  EXPECT_EQ(ReadFile(path.string() + ".corrupt"), R"({"n":"first"})");
  EXPECT_EQ(ReadFile(path.string() + ".corrupt.1"), R"({"n":"second"})");
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
