/*
 * Pins down the store's normal contract: the exact text of its file, what survives a restart, its
 * log lines, its change event, its error messages and the names it accepts. Changes stay in memory
 * until SaveData writes them, and a new store over the same name reads only the file, so tests
 * build a second store to see what was really saved. The last tests make a save fail and check
 * that neither memory nor the old file suffers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/testing/Simulation.h"
#include "kit/base/utils/Precondition.h"
#include "template/services/DataManagerImpl.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageOf.h"
#include "tests/template/services/StoreTestSupport.h"

namespace ORV::PrototypeTemplate {
namespace {

using namespace Testing;
using Engine::LogLevel;

// Each test gets its own simulation and with it its own data folder, so stores of the same name in
// different tests never meet.
class DataManagerTest : public ::testing::Test {
 protected:
  // Builds the path from the naming rule and does not ask the store, so a store that wrote
  // elsewhere would be noticed.
  std::filesystem::path FileOf(const std::string& name) const { return sim.dataFolder() / (name + ".data"); }
  Engine::Testing::Simulation sim;
};

// Each value kind, written by one store and read back by a new store over the same file.
struct FormatCase {
  // Also becomes part of the store's name, so it must be unique in the table and hold no path
  // separator.
  const char* name;
  DataValue written;
  // The complete file, compared byte for byte.
  const char* fileText;
  DataValue::Kind readKind;
  // In this and the following fields nullopt means that the reader refuses the value, which is
  // different from returning 0 or false.
  std::optional<std::int32_t> asInt32;
  std::optional<float> asFloat;
  std::optional<bool> asBool;
  std::optional<std::string> asText;
};

// Reals are written with the fewest digits that give the same float back. 123456789.0f is really
// 123456792 and is written as 123456790.0; read again it yields the integer 123456790, while as a
// float it rounds to the same 123456792. The ".0" in 3.0 keeps the value a real, though AsInt32
// still accepts it because it is whole.
const std::vector<FormatCase>& FormatCases() {
  // Static, so the table is built once and the returned reference stays valid after the call.
  static const std::vector<FormatCase> cases = {
      // Each reader takes only its own kind: true is no number, 1 no boolean, 12.5 no whole number.
      {"int", 7, R"({"k":7})", DataValue::Kind::Integer, 7, 7.0f, std::nullopt, std::nullopt},
      {"negative int", -42, R"({"k":-42})", DataValue::Kind::Integer, -42, -42.0f, std::nullopt, std::nullopt},
      {"int min", INT32_MIN, R"({"k":-2147483648})", DataValue::Kind::Integer, INT32_MIN, -2147483648.0f, std::nullopt,
       std::nullopt},
      {"zero", 0, R"({"k":0})", DataValue::Kind::Integer, 0, 0.0f, std::nullopt, std::nullopt},
      {"real", 12.5f, R"({"k":12.5})", DataValue::Kind::Real, std::nullopt, 12.5f, std::nullopt, std::nullopt},
      {"whole real", 3.0f, R"({"k":3.0})", DataValue::Kind::Real, 3, 3.0f, std::nullopt, std::nullopt},
      {"tenth", 0.1f, R"({"k":0.1})", DataValue::Kind::Real, std::nullopt, 0.1f, std::nullopt, std::nullopt},
      {"tiny real", 1e-7f, R"({"k":1e-07})", DataValue::Kind::Real, std::nullopt, 1e-7f, std::nullopt, std::nullopt},
      {"large real", 123456789.0f, R"({"k":123456790.0})", DataValue::Kind::Real, 123456790, 123456789.0f, std::nullopt,
       std::nullopt},
      {"play time", 3723.25f, R"({"k":3723.25})", DataValue::Kind::Real, std::nullopt, 3723.25f, std::nullopt,
       std::nullopt},
      {"true", true, R"({"k":true})", DataValue::Kind::Boolean, std::nullopt, std::nullopt, true, std::nullopt},
      {"false", false, R"({"k":false})", DataValue::Kind::Boolean, std::nullopt, std::nullopt, false, std::nullopt},
      {"text", "h\xC3\xA9llo \"q\"\n",
       R"({"k":"h)"
       "\xC3\xA9"
       R"(llo \"q\"\n"})",
       DataValue::Kind::Text, std::nullopt, std::nullopt, std::nullopt, "h\xC3\xA9llo \"q\"\n"},
      {"beyond 32 bits", std::int64_t{5000000000}, R"({"k":5000000000})", DataValue::Kind::Integer, std::nullopt, 5e9f,
       std::nullopt, std::nullopt},
  };
  return cases;
}

TEST_F(DataManagerTest, EachValueKindRoundTripsThroughTheFile) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("format_") + c.name;
    {
      // Lives in its own scope and is destroyed before the reload, so the second store can get the
      // value from the file only.
      DataManagerImpl store(name);
      store.SetData("k", c.written);
      store.SaveData();
    }
    EXPECT_EQ(ReadFile(FileOf(name)), c.fileText);

    DataManagerImpl reloaded(name);
    ASSERT_TRUE(reloaded.HasData("k"));
    const DataValue value = reloaded.GetData("k");
    EXPECT_EQ(value.kind(), c.readKind);
    // Comparing the optionals themselves keeps a refused value apart from a zero one.
    EXPECT_EQ(value.AsInt32(), c.asInt32);
    EXPECT_EQ(value.AsFloat(), c.asFloat);
    EXPECT_EQ(value.AsBool(), c.asBool);
    EXPECT_EQ(value.AsText(), c.asText);
    // Saving what was read writes the same text again.
    reloaded.SaveData();
    // Catches a drift that one pass would hide, such as a real 3.0 turning into the integer 3 or
    // 0.1 gaining digits.
    EXPECT_EQ(ReadFile(FileOf(name)), c.fileText);
  }
}

TEST_F(DataManagerTest, MainStoreExampleIsCompactInInsertionOrder) {
  DataManagerImpl store("ZUT_MainDatas");
  store.SetData("LevelIndex", 1);
  store.SetData("CoinsCount", 120);
  store.SetData("LevelIndex", 2);  // replacing keeps the first position
  store.SaveData();
  EXPECT_EQ(store.Path(), FileOf("ZUT_MainDatas"));
  // No spaces and no final newline; the replaced LevelIndex still stands before CoinsCount.
  EXPECT_EQ(ReadFile(store.Path()), R"({"LevelIndex":2,"CoinsCount":120})");
}

TEST_F(DataManagerTest, FirstStartHasNoDataAndNoFileUntilSaved) {
  DataManagerImpl store("fresh");
  EXPECT_FALSE(store.HasData("LevelIndex"));
  // Building a store creates no file, and a missing file is not reported as loaded.
  EXPECT_FALSE(Engine::Files::Exists(store.Path()));
  EXPECT_TRUE(LinesAt(sim, LogLevel::Normal, "File loaded").empty());
  store.SetData("LevelIndex", 0);
  // SetData touches memory only.
  EXPECT_FALSE(Engine::Files::Exists(store.Path()));
  store.SaveData();
  EXPECT_TRUE(Engine::Files::Exists(store.Path()));
}

TEST_F(DataManagerTest, RestartKeepsSavedValuesAndLosesUnsavedOnes) {
  {
    DataManagerImpl store("restart");
    store.SetData("saved", 7);
    store.SetData("time", 12.5f);
    store.SaveData();
    // Set after the save and then dropped with the store: destruction does not save.
    store.SetData("unsaved", 1);
  }
  DataManagerImpl store("restart");
  EXPECT_EQ(store.GetData("saved").kind(), DataValue::Kind::Integer);
  EXPECT_EQ(store.GetData("saved").AsInt64(), 7);
  EXPECT_EQ(store.GetData("saved").AsInt32(), 7);
  // 12.5 has an exact binary form, so float, text and double agree and plain equality is enough.
  EXPECT_EQ(store.GetData("time").AsDouble(), 12.5);
  EXPECT_FALSE(store.HasData("unsaved"));
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"saved", "time"}));
}

TEST_F(DataManagerTest, LogLinesNameThePathWithTheStoresTagAndColour) {
  DataManagerImpl store("logged");
  store.SetData("a", 1);
  store.SaveData();
  // Its constructor finds the file just saved and logs the load; the first store had no file and
  // logged none.
  DataManagerImpl again("logged");
  again.DeleteSave();
  // The file is already gone, so this second call logs that there is nothing to delete and does
  // not fail.
  again.DeleteSave();
  const std::string path = store.Path().string();
  const auto lines = LinesAt(sim, LogLevel::Normal, "[ORV][DataManager]");
  // The whole list is compared, so an extra line, for instance from SetData, would fail the test
  // too.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "<color=#18E6F1FF>[ORV][DataManager] File saved at " + path + "</color>",
                       "<color=#18E6F1FF>[ORV][DataManager] File loaded at " + path + "</color>",
                       "<color=#18E6F1FF>[ORV][DataManager] File deleted at " + path + "</color>",
                       "<color=#18E6F1FF>[ORV][DataManager] No save file to delete</color>",
                   }));
}

TEST_F(DataManagerTest, DeleteSaveLeavesMemorySoTheNextSaveRecreatesTheFile) {
  DataManagerImpl store("deleted");
  store.SetData("a", 1);
  store.SetData("b", true);
  store.SaveData();
  store.DeleteSave();
  EXPECT_FALSE(Engine::Files::Exists(store.Path()));
  // Deleting removes the file but not the entries, so a caller who wants a clean start must also
  // drop the values in memory.
  EXPECT_TRUE(store.HasData("a"));
  store.SaveData();
  EXPECT_EQ(ReadFile(store.Path()), R"({"a":1,"b":true})");
}

TEST_F(DataManagerTest, OnDataSetFiresAfterEverySetAndNotOnRemove) {
  DataManagerImpl store("events");
  std::vector<std::string> seen;
  Engine::ScopedConnection watch = store.OnDataSet().Subscribe([&](const std::string& key, const DataValue& value) {
    // Asks the store from inside the callback: "stored" shows that the value was already in place
    // when the event fired.
    seen.push_back(key + "=" + value.ToJson() + (store.HasData(key) ? " stored" : " missing"));
  });
  store.SetData("k", 3);
  store.SetData("k", 3);
  store.RemoveData("k");
  // Setting the same value twice fires twice, so the event means "was set", not "has changed". The
  // removal adds nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"k=3 stored", "k=3 stored"}));
  EXPECT_EQ(store.Keys().size(), 0u);
}

TEST_F(DataManagerTest, MisuseFailsWithTheStoresMessages) {
  DataManagerImpl store("ZUT_MainDatas");
  try {
    store.GetData("missing");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The message is compared in full, with the store's name directly in front of "DataManager".
    EXPECT_STREQ(
        e.what(),
        "The ZUT_MainDatasDataManager does not contains this key. Use HasData() method before calling GetData()");
  }
  store.SetData("k", 1);
  store.RemoveData("k");
  try {
    // A removed key behaves exactly like one that was never set.
    store.GetData("k");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(
        e.what(),
        "The ZUT_MainDatasDataManager does not contains this key. Use HasData() method before calling GetData()");
  }
  try {
    // Removing an absent key is an error as well, with a shorter message that does not mention
    // HasData().
    store.RemoveData("k");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The ZUT_MainDatasDataManager does not contains this key");
  }
}

TEST_F(DataManagerTest, NullNameKeyOrValueFailWithObjectIsNull) {
  using Kit::BaseKit::Utils::ArgumentNullException;
  DataManagerImpl store("nulls");
  const char* none = nullptr;
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { DataManagerImpl bad(none); }), "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { store.HasData(none); }), "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { store.GetData(none); }), "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { store.SetData(none, 1); }), "Object is null");
  // A default-built DataValue is the null value. The next check reaches the same refusal through a
  // null text pointer.
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { store.SetData("k", DataValue()); }), "Object is null");
  EXPECT_EQ(
      TestSupport::MessageOf<ArgumentNullException>([&] { store.SetData("k", static_cast<const char*>(nullptr)); }),
      "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { store.RemoveData(none); }), "Object is null");
  // The refused calls must leave no entry behind under the valid key.
  EXPECT_FALSE(store.HasData("k"));
}

TEST_F(DataManagerTest, NullMemberInTheFileCountsAsNoData) {
  WriteFile(FileOf("nullmember"), R"({"gone":null,"here":1})");
  DataManagerImpl store("nullmember");
  EXPECT_FALSE(store.HasData("gone"));
  // HasData and GetData agree: what counts as absent also throws when read.
  EXPECT_THROW(store.GetData("gone"), std::runtime_error);
  store.RemoveData("gone");  // present, though null
  EXPECT_TRUE(store.HasData("here"));
}

TEST_F(DataManagerTest, KeysAreCaseSensitiveAndStoresNeverShareKeys) {
  DataManagerImpl a("store_a");
  DataManagerImpl b("store_b");
  a.SetData("Key", 1);
  a.SaveData();
  // This store holds nothing, yet saving it still creates a file with an empty object.
  b.SaveData();
  EXPECT_FALSE(a.HasData("key"));
  EXPECT_FALSE(b.HasData("Key"));
  // A new store repeats the check on the file, so keys are separate on disk as well as in memory.
  EXPECT_FALSE(DataManagerImpl("store_b").HasData("Key"));
  EXPECT_EQ(ReadFile(FileOf("store_b")), "{}");
}

TEST_F(DataManagerTest, TheFileIsTheFolderSlashTheNameDotData) {
  EXPECT_EQ(DataManagerImpl("ZUT_MainDatas").Path().string(), sim.dataFolder().string() + "/ZUT_MainDatas.data");
  // Dots inside a plain name stay inside the folder.
  EXPECT_EQ(DataManagerImpl("v1..2").Path().string(), sim.dataFolder().string() + "/v1..2.data");
}

TEST_F(DataManagerTest, NamesThatWouldLeaveTheFolderAreRefused) {
  // A sibling of the data folder, unique to this test's folder.
  const std::string escaped = sim.dataFolder().filename().string() + "-escaped";
  const std::filesystem::path outside = sim.dataFolder().parent_path() / escaped;
  // Covers an absolute path, climbing directly and through a subfolder, the bare parent, a
  // subfolder, the empty name and an embedded NUL. "sub/store" would stay inside the folder but is
  // refused too. The length 6 keeps the NUL and the "../" behind it, where a C string would end
  // after "ok".
  const std::string names[] = {outside.string(),
                               "../" + escaped,
                               "sub/../../" + escaped,
                               "..",
                               "sub/store",
                               "",
                               std::string("ok\0../", 6) + escaped};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    try {
      // The test does not fix which of the three calls must throw, only that the sequence does not
      // complete.
      DataManagerImpl store(name);
      store.SetData("k", 1);
      store.SaveData();
      // Records the failure without leaving the test, so the remaining names are still tried.
      ADD_FAILURE() << "accepted, saved at " << store.Path();
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("store name"), std::string::npos) << error.what();
      EXPECT_EQ(std::string(error.what()).find('\0'), std::string::npos) << "raw NUL in the message";
    }
  }
  // The absolute path and both climbing names lead to this one file next to the data folder.
  EXPECT_FALSE(std::filesystem::exists(outside.string() + ".data"));
  EXPECT_TRUE(FolderEntries(sim.dataFolder()).empty());
}

// A full disk (a file-size limit in a child, which holds for root too): SaveData raises the file
// error, memory keeps every entry, the old file keeps its content and no temp file is left.
TEST_F(DataManagerTest, FailedSaveRaisesTheFileErrorAndKeepsMemoryAndTheOldFile) {
  DataManagerImpl store("blocked");
  store.SetData("a", 1);
  store.SaveData();
  // Removes the "File saved" line of the first save, because the check below searches the log for
  // that text.
  sim.ClearLog();
  store.SetData("b", std::string(200, 'b'));
  // The result has to cross a process border as a small number, so each way to go wrong gets its
  // own value.
  enum Outcome { Kept = 0, Saved = 1, MemoryLost = 2, LoggedSaved = 3 };
  // The new content is 214 bytes against a limit of 16, while the old file has only 7. Each return
  // is cast to int because the lambda's return type is deduced and must be the same throughout.
  const int outcome = TestSupport::RunWithFileSizeLimit(16, [&] {
    try {
      store.SaveData();
      return static_cast<int>(Saved);
    } catch (const Engine::FileError&) {
    }
    // Checked in the process where the save failed; the parent's copy of the store never went
    // through it.
    if (!store.HasData("a") || !store.HasData("b")) return static_cast<int>(MemoryLost);
    if (!LinesAt(sim, LogLevel::Normal, "File saved").empty()) return static_cast<int>(LoggedSaved);
    return static_cast<int>(Kept);
  });
  EXPECT_EQ(outcome, Kept);
  EXPECT_EQ(ReadFile(store.Path()), R"({"a":1})");
  EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{"blocked.data"}));  // no temp left
  // A new store over the old file finds only "a", so no part of the failed save reached it.
  EXPECT_EQ(DataManagerImpl("blocked").Keys(), std::vector<std::string>{"a"});
}

// A folder where the file goes: the rename over it fails, for root too; nothing is left behind.
TEST_F(DataManagerTest, AFolderInPlaceOfTheFileFailsTheSaveAndKeepsMemory) {
  DataManagerImpl store("blocked");
  store.SetData("a", 1);
  // Made after the store was built, because a folder present at load would be set aside. The inner
  // folder keeps it from being empty.
  std::filesystem::create_directories(store.Path() / "inside");
  EXPECT_THROW(store.SaveData(), Engine::FileError);
  EXPECT_TRUE(store.HasData("a"));
  EXPECT_TRUE(std::filesystem::is_directory(store.Path() / "inside"));
  // The temp file written before the failed rename has been removed again.
  EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{"blocked.data"}));
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
