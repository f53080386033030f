/*
 * Checks that an installation id is made once, stored in a file and read back by later launches,
 * and what happens when that file is missing, damaged, not a regular file or cannot be written. A
 * new provider object stands for a new launch, so two of them can agree only through the file.
 * Most tests put something at the file's path, ask for the id, then look at the file, at what was
 * set aside under a `.corrupt` name and at the log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/testing/Simulation.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "tests/support/FileSizeLimit.h"

namespace ORV::Kit::BaseKit {
namespace {

// A file that cannot be read gives a text that no id equals, so the comparison fails with a
// readable message.
std::string ReadFile(const std::filesystem::path& file) { return Engine::Files::ReadAllText(file).value_or("(none)"); }

// Opening the stream empties an existing file, so the loop over damaged contents can write over
// the good id of the round before.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

class InstallationIdTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return sim.dataFolder() / "game_event_iid.dat"; }
  Engine::Testing::Simulation sim;  // a fresh persistent data folder per test
};

TEST_F(InstallationIdTest, FileLivesInThePersistentFolder) {
  EXPECT_EQ(InstallationIdProvider::InstallationIdFilePath(),
            Engine::Files::PersistentDataPath().string() + "/game_event_iid.dat");
  EXPECT_EQ(std::filesystem::path(InstallationIdProvider::InstallationIdFilePath()).filename(), "game_event_iid.dat");
}

TEST_F(InstallationIdTest, FirstLaunchMakesAVersion4IdAndLaterRunsReadIt) {
  // With a file already there, the id would be read and not made.
  ASSERT_FALSE(std::filesystem::exists(File()));
  const std::string id = InstallationIdProvider().GetInstallationId();
  EXPECT_TRUE(InstallationIdProvider::IsWellFormedId(id)) << id;
  // The groups have 8, 4, 4, 4 and 12 characters with hyphens between them, so index 14 starts the
  // third group and index 19 the fourth.
  EXPECT_EQ(id[14], '4');                                          // version 4
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);  // RFC 4122 variant
  EXPECT_EQ(ReadFile(File()), id);
  // A later launch, or another user of the id, agrees.
  EXPECT_EQ(InstallationIdProvider().GetInstallationId(), id);
  EXPECT_EQ(InstallationIdProvider(File()).GetInstallationId(), id);
  // Clearing the application's data gives a new id on the next launch.
  std::filesystem::remove(File());
  const std::string next = InstallationIdProvider().GetInstallationId();
  EXPECT_NE(next, id);
  EXPECT_EQ(ReadFile(File()), next);
}

TEST_F(InstallationIdTest, IdsAreRandom) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) seen.insert(InstallationIdProvider::NewRandomId());
  // The set drops duplicates, so a single repeated id would leave fewer than 200.
  EXPECT_EQ(seen.size(), 200u);
}

TEST_F(InstallationIdTest, StoredIdWithATrailingLineBreakIsKept) {
  const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  WriteFile(File(), id + "\n");
  EXPECT_EQ(InstallationIdProvider().GetInstallationId(), id);
  // The line break must not count as damage: no copy may be set aside.
  EXPECT_FALSE(std::filesystem::exists(File().string() + ".corrupt"));
}

TEST_F(InstallationIdTest, DamagedFileIsKeptAsideAndReplacedWithAWarning) {
  // The NUL is appended as a character because a string built from a literal would end there. The
  // last entry starts with a whole valid id, so a match on the beginning alone is not enough.
  const std::vector<std::string> damaged = {
      "",
      "not an id",
      "0F8FAD5B-D9CB-469F-A165-70867728950E",                                   // upper case
      "0f8fad5b-d9cb-469f-a165-70867728950",                                    // 35 characters
      "0f8fad5bd9cb469fa16570867728950e0000",                                   // 36 characters, no hyphens
      std::string("0f8fad5b-d9cb-469f-a165-70867728") + '\0' + "\xff\xfe\x01",  // 36 bytes, binary
      "0f8fad5b-d9cb-469f-a165-70867728950e0f8fad5b",
  };
  // The index also gives the name of the copy: round 0 leaves `.corrupt`, round 1 `.corrupt.1`,
  // and so on to `.corrupt.6`. Each round must therefore set aside exactly one file.
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    const std::string& content = damaged[i];
    SCOPED_TRACE("content '" + content + "'");
    WriteFile(File(), content);
    // Cleared so that the warning found below belongs to this content and not to an earlier one.
    sim.ClearLog();
    const std::string id = InstallationIdProvider().GetInstallationId();
    EXPECT_TRUE(InstallationIdProvider::IsWellFormedId(id));
    EXPECT_EQ(ReadFile(File()), id);
    // Nothing lost: each damage has its own numbered copy.
    EXPECT_EQ(ReadFile(File().string() + (i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i))), content);
    EXPECT_TRUE(sim.log().Contains("is damaged"));
    EXPECT_EQ(InstallationIdProvider().GetInstallationId(), id);  // and it sticks
  }
}

TEST_F(InstallationIdTest, AnythingButAFileIsSetAsideAndReplacedWithAWarning) {
  struct Case {
    const char* name;
    // A plain function pointer, so the makers capture nothing and get the path as an argument.
    // They return void, which ASSERT_EQ requires.
    void (*make)(const std::filesystem::path&);
  };
  // Simply opening and reading would hang on two of these: a FIFO without a writer blocks the
  // reader, and /dev/zero never ends.
  const Case cases[] = {
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p / "inner"); }},
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"1 MB file", [](const std::filesystem::path& p) { WriteFile(p, std::string(1 << 20, 'a')); }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    sim.ClearLog();
    cases[i].make(File());
    const std::string id = InstallationIdProvider().GetInstallationId();
    EXPECT_TRUE(InstallationIdProvider::IsWellFormedId(id));
    EXPECT_EQ(ReadFile(File()), id);
    const std::string aside = File().string() + (i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i));
    // `symlink_status` looks at the entry itself, so the link is checked and not the device it
    // points to.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside))) << aside;
    EXPECT_TRUE(sim.log().Contains("is damaged"));
    EXPECT_EQ(InstallationIdProvider().GetInstallationId(), id);  // the next run reads the new one
    // The next maker needs a free path: mkfifo and create_symlink both fail where a file already
    // exists.
    std::filesystem::remove(File());
  }
  // The folder was moved as a whole, with its contents.
  EXPECT_TRUE(std::filesystem::is_directory(File().string() + ".corrupt/inner"));
}

// A full disk: the id is used for this run without being kept (a warning gives the reason) and no
// file is left, so the next run tries again; the game still starts. A damaged file is kept aside
// first and stays kept.
TEST_F(InstallationIdTest, AnIdThatCannotBeWrittenServesThisRunAndKeepsWhatWasThere) {
  // Failures are thrown because the helper that runs this under the limit hands back the error's
  // text.
  auto madeInMemory = [this] {
    if (!InstallationIdProvider::IsWellFormedId(InstallationIdProvider().GetInstallationId()))
      throw std::runtime_error("no id");
    for (const char* part : {"Installation id could not be saved (cannot write", "File too large"})
      if (!sim.log().Contains(part)) throw std::runtime_error(std::string("no warning with: ") + part);
  };
  EXPECT_EQ(TestSupport::ErrorUnderFileSizeLimit(0, madeInMemory), "(no error)");
  // Nothing at all may remain, not even an empty or half-written file.
  EXPECT_TRUE(std::filesystem::is_empty(sim.dataFolder()));

  WriteFile(File(), "damaged");
  EXPECT_EQ(TestSupport::ErrorUnderFileSizeLimit(0, madeInMemory), "(no error)");
  // With a limit of 0 bytes no copy could be written, so the damaged file can only have been
  // moved.
  EXPECT_EQ(ReadFile(File().string() + ".corrupt"), "damaged");
  EXPECT_FALSE(std::filesystem::exists(File()));

  const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  WriteFile(File(), id);
  // A good stored id only has to be read, so the limit makes no difference.
  EXPECT_EQ(TestSupport::ErrorUnderFileSizeLimit(0,
                                                 [&] {
                                                   if (InstallationIdProvider().GetInstallationId() != id)
                                                     throw std::runtime_error("another id");
                                                 }),
            "(no error)");
  EXPECT_EQ(ReadFile(File()), id);
}

}  // namespace
}  // namespace ORV::Kit::BaseKit
