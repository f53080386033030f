/*
 * Checks how a store copes with a bad state on disk: damaged content, things that are no regular
 * file, leftover temp files and a disk that refuses the write. Loading happens in the constructor
 * of DataManagerImpl, so a test prepares the folder first and then builds the store. Damage is
 * expected to end with the file renamed to a ".corrupt" name, a warning in the log and an empty
 * store that can save again. Odd but valid members, by contrast, must survive a load and save
 * unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "engine/testing/Simulation.h"
#include "template/services/DataManagerImpl.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/template/services/StoreTestSupport.h"

namespace ORV::PrototypeTemplate {
namespace {

using namespace Testing;
using Engine::LogLevel;

// The bytes are the whole file content and may include NULs, so they are held as a string with its
// own length and compared with the kept copy afterwards.
struct DamageCase {
  const char* name;
  std::string bytes;
};

// The fixed seed gives the same bytes on each run. The count must be at least 1, because the first
// byte is overwritten.
std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  bytes[0] = '\x9C';  // never a valid start of JSON, whatever the seed
  return bytes;
}

std::vector<DamageCase> DamageCases() {
  // The array and the number are valid JSON but no object. The 17 MiB case is a well-formed
  // object, so only its size can make it damaged. Ten million open brackets would exhaust the
  // stack of a parser that recurses per level. The length 26 is 16 bytes of object, 3 NULs and 7
  // of "garbage"; without it the string would end at the first NUL.
  return {
      {"empty file", ""},
      {"truncated JSON", R"({"LevelIndex":2,"CoinsCou)"},
      {"a JSON array", R"([{"LevelIndex":2}])"},
      {"a JSON number", "42"},
      {"random bytes", RandomBytes(4096, 7)},
      {"10 MB of nesting", std::string(10 * 1024 * 1024, '[')},
      {"10 MB unterminated text", "{\"k\":\"" + std::string(10 * 1024 * 1024, 'a')},
      {"invalid UTF-8 in a key", "{\"\xFF\xFE\":1}"},
      {"NUL bytes and garbage after the object", std::string("{\"LevelIndex\":2}\0\0\0garbage", 26)},
      {"a second object after the first", R"({"LevelIndex":2}{"LevelIndex":9})"},
      {"over 16 MiB", "{\"k\":\"" + std::string(17 * 1024 * 1024, 'a') + "\"}"},
  };
}

TEST(DataManagerDamageTest, DamagedFileLoadsEmptyIsKeptAsideWithOneWarning) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    // A new simulation for each case, so the folder listing and the count of warnings cover this
    // case alone.
    Engine::Testing::Simulation sim;
    const auto path = sim.dataFolder() / "ZUT_MainDatas.data";
    WriteFile(path, c.bytes);

    DataManagerImpl store("ZUT_MainDatas");
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_FALSE(store.HasData("LevelIndex"));
    const auto warnings = LinesAt(sim, LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // A search from the end that may only match at position 0 is a test for the prefix; the reason
    // in the brackets is left open because it differs by case.
    EXPECT_EQ(warnings[0].rfind("[ORV][DataManager] The save file " + path.string() + " is damaged (", 0), 0u)
        << warnings[0];
    EXPECT_NE(warnings[0].find("it is kept at " + path.string() + ".corrupt"), std::string::npos) << warnings[0];
    EXPECT_TRUE(LinesAt(sim, LogLevel::Normal, "File loaded").empty());
    // The damaged file was moved, not copied: its old name is free again.
    EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{"ZUT_MainDatas.data.corrupt"}));
    // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of content.
    EXPECT_TRUE(ReadFile(path.string() + ".corrupt") == c.bytes);

    // The store works on; its first save writes a clean file beside the kept damaged one.
    store.SetData("LevelIndex", 1);
    store.SaveData();
    EXPECT_EQ(ReadFile(path), R"({"LevelIndex":1})");
    EXPECT_TRUE(ReadFile(path.string() + ".corrupt") == c.bytes);
  }
}

TEST(DataManagerDamageTest, ASecondDamageKeepsTheFirstCopy) {
  Engine::Testing::Simulation sim;
  const auto path = sim.dataFolder() / "s.data";
  WriteFile(path, "first damage");
  DataManagerImpl first("s");
  // Building the first store already moved the file aside, so this creates a new one under the
  // same name.
  WriteFile(path, "second damage");
  DataManagerImpl second("s");
  EXPECT_EQ(ReadFile(path.string() + ".corrupt"), "first damage");
  // A kept copy is not overwritten; the next free name gets a number.
  EXPECT_EQ(ReadFile(path.string() + ".corrupt.1"), "second damage");
  EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{"s.data.corrupt", "s.data.corrupt.1"}));
  // Looks at the last warning, which belongs to the second store, and includes the ".1", since the
  // shorter name would match as a prefix.
  EXPECT_NE(LinesAt(sim, LogLevel::Warning).back().find("it is kept at " + path.string() + ".corrupt.1"),
            std::string::npos);
}

// Things that are not a save file at all: each is moved aside at once, without blocking or reading
// without end, and the store starts empty.
TEST(DataManagerDamageTest, AFifoOrALinkToADeviceIsSetAsideNotRead) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. A failed assertion
    // inside one leaves only that lambda, not the test.
    void (*make)(const std::filesystem::path&);
  };
  for (const Case& c : {Case{"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
                        Case{"link to /dev/zero", [](const std::filesystem::path& p) {
                               std::filesystem::create_symlink("/dev/zero", p);
                             }}}) {
    SCOPED_TRACE(c.name);
    Engine::Testing::Simulation sim;
    const auto path = sim.dataFolder() / "ZUT_MainDatas.data";
    c.make(path);
    DataManagerImpl store("ZUT_MainDatas");
    EXPECT_TRUE(store.Keys().empty());
    const auto warnings = LinesAt(sim, LogLevel::Warning, "not a regular file");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{"ZUT_MainDatas.data.corrupt"}));
    store.SetData("LevelIndex", 3);
    store.SaveData();
    // The FIFO or link was renamed away, so the save creates a regular file and does not write
    // through to the device.
    EXPECT_EQ(ReadFile(path), R"({"LevelIndex":3})");
  }
}

TEST(DataManagerDamageTest, MembersOfUnexpectedKindsAreKeptAndWrittenBack) {
  Engine::Testing::Simulation sim;
  const auto path = sim.dataFolder() / "odd.data";
  // "huge" is the largest unsigned 64-bit number and "far" is beyond the range of a float;
  // narrowing either on load would change the text written back.
  const std::string text = R"({"list":[1,2],"obj":{"a":true},"huge":18446744073709551615,"far":1e+300,"n":null})";
  WriteFile(path, text);
  DataManagerImpl store("odd");
  EXPECT_TRUE(LinesAt(sim, LogLevel::Warning).empty());
  EXPECT_EQ(store.GetData("list").AsInt32(), std::nullopt);
  EXPECT_EQ(store.GetData("huge").AsInt32(), std::nullopt);
  // The null member counts as absent for readers, yet the save below still writes it.
  EXPECT_FALSE(store.HasData("n"));
  store.SaveData();
  EXPECT_EQ(ReadFile(path), text);
}

TEST(DataManagerDamageTest, UnreadableFileIsKeptAsideToo) {
  Engine::Testing::Simulation sim;
  const auto path = sim.dataFolder() / "dir.data";
  std::filesystem::create_directory(path);  // reading a folder fails
  DataManagerImpl store("dir");
  EXPECT_TRUE(store.Keys().empty());
  EXPECT_EQ(LinesAt(sim, LogLevel::Warning).size(), 1u);
  // The folder itself is renamed, which frees the name for the real file.
  EXPECT_TRUE(std::filesystem::is_directory(path.string() + ".corrupt"));
  store.SetData("a", 1);
  store.SaveData();
  EXPECT_EQ(ReadFile(path), R"({"a":1})");
}

TEST(DataManagerDamageTest, LeftoverTempFilesOfDeadWritersAreSweptOthersKept) {
  Engine::Testing::Simulation sim;
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  // _exit leaves without running the test framework's or the parent's cleanup in the child.
  if (dead == 0) _exit(0);
  // Until it is waited for, an ended child still holds its process id; only after this does the id
  // belong to no process.
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string deadTemp = ".s.data.tmp-" + std::to_string(dead) + "-0-123";
  // The parent of the test process is another process that is still running, so its temp file must
  // be taken for a save in progress.
  const std::string liveTemp = ".s.data.tmp-" + std::to_string(getppid()) + "-0-123";
  const std::string otherStore = ".t.data.tmp-" + std::to_string(dead) + "-0-123";
  for (const auto& name : {deadTemp, liveTemp, otherStore}) WriteFile(sim.dataFolder() / name, "{\"half");
  WriteFile(sim.dataFolder() / "s.data", R"({"a":1})");
  DataManagerImpl store("s");
  EXPECT_EQ(store.GetData("a").AsInt32(), 1);
  // Only the temp file that carries both this store's name and a dead process id is gone; the
  // other store's file stays although its writer is dead.
  EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{liveTemp, otherStore, "s.data"}));
}

// A full disk: the save fails with the file system's reason, the old file stays whole and no temp
// file is left behind.
TEST(DataManagerDamageTest, ASaveOnAFullDiskFailsClearlyAndKeepsTheOldFile) {
  Engine::Testing::Simulation sim;
  const auto path = sim.dataFolder() / "ZUT_MainDatas.data";
  WriteFile(path, R"({"LevelIndex":4})");
  // The new content would be {"LevelIndex":5,"CoinsCount":120}, 33 bytes against a limit of 8, so
  // the write cannot complete.
  const std::string error = TestSupport::ErrorUnderFileSizeLimit(8, [] {
    DataManagerImpl store("ZUT_MainDatas");
    store.SetData("LevelIndex", 5);
    store.SetData("CoinsCount", 120);
    store.SaveData();
  });
  // The error names the temp file, because the content goes there first and the real file is
  // untouched until that write succeeds.
  EXPECT_EQ(error.rfind("cannot write \"" + sim.dataFolder().string() + "/.ZUT_MainDatas.data.tmp-", 0), 0u) << error;
  // This is the system's text for exceeding a file-size limit; a disk that is really full reports
  // a different reason.
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), R"({"LevelIndex":4})");
  EXPECT_EQ(FolderEntries(sim.dataFolder()), (std::set<std::string>{"ZUT_MainDatas.data"}));
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
