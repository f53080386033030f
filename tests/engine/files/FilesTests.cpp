#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/log/Log.h"
#include "engine/testing/Simulation.h"
#include "tests/support/FileSizeLimit.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets an environment variable for the scope of a test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before the change, since setenv or unsetenv may
  // invalidate the pointer getenv returned. A null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // An empty _old means the variable did not exist, so it is removed again; setting it to "" would
  // leave a different state behind.
  ~ScopedEnv() {
    if (_old)
      ::setenv(_name, _old->c_str(), 1);
    else
      ::unsetenv(_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* _name;
  std::optional<std::string> _old;
};

class FilesTest : public testing::Test {
 protected:
  TempFolder temp;
};

TEST_F(FilesTest, TextAndBytesRoundTrip) {
  // The length is given because construction from a plain literal would stop at the NUL after 11
  // characters. The 22 bytes are 7 for the first line, 4 before the NUL, the NUL itself, 8 up to
  // and including the second newline, and 2 for the UTF-8 letter.
  const std::string text = std::string("line 1\nnul \0 inside\n\xC3\xA9", 22);
  Files::WriteAllTextAtomic(temp / "a.txt", text);
  EXPECT_EQ(Files::ReadAllText(temp / "a.txt"), text);
  const auto bytes = Files::ReadAllBytes(temp / "a.txt");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);

  Files::WriteAllTextAtomic(temp / "a.txt", "");  // replacing with nothing is a real, empty file
  EXPECT_EQ(Files::ReadAllText(temp / "a.txt"), "");
  // Two writes have happened by now, and neither may leave a helper file beside the target.
  EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"a.txt"});
}

TEST_F(FilesTest, LargeContentRoundTrips) {
  std::string text;
  // The repeating alphabet makes a misplaced piece visible, which a run of one letter would not.
  for (int i = 0; i < 200000; ++i) text += static_cast<char>('a' + i % 26);
  Files::WriteAllTextAtomic(temp / "big.txt", text);
  EXPECT_EQ(Files::ReadAllText(temp / "big.txt"), text);
}

TEST_F(FilesTest, MissingFileIsNulloptNotAnError) {
  EXPECT_EQ(Files::ReadAllText(temp / "none.json"), std::nullopt);
  EXPECT_EQ(Files::ReadAllBytes(temp / "none.bin"), std::nullopt);
  // A missing parent folder counts as a missing file too, not as an error.
  EXPECT_EQ(Files::ReadAllText(temp / "no-folder" / "none.json"), std::nullopt);
  EXPECT_FALSE(Files::Exists(temp / "none.json"));
  EXPECT_FALSE(Files::Delete(temp / "none.json"));
}

TEST_F(FilesTest, ReadingAFolderIsAnErrorNotMissing) {
  Files::CreateDirectories(temp / "dir");
  try {
    Files::ReadAllText(temp / "dir");
    // FAIL records the failure and returns from the test, so the handler below sees only what the
    // read throws.
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_THAT(e.what(), HasSubstr((temp / "dir").string()));
    EXPECT_THAT(e.what(), HasSubstr("a folder, not a regular file"));
  }
}

// What a hostile data folder can hold in place of a file: each is refused at once, without
// blocking (a FIFO) or reading without end (/dev/zero).
struct NotAFileCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing. They
  // return void, as ASSERT_EQ requires of the function it is used in.
  void (*make)(const fs::path& where);
  // Text that the error message must contain.
  const char* kind;
};

// The links show that the check looks at the target: a link to /dev/zero is reported as a
// character device, not as a link.
const NotAFileCase kNotAFile[] = {
    {"Folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
    {"SymlinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "a character device"},
    {"SymlinkToFolder", [](const fs::path& p) { fs::create_directory_symlink("/", p); }, "a folder"},
};

class FilesRefuseTest : public FilesTest, public testing::WithParamInterface<NotAFileCase> {};

TEST_P(FilesRefuseTest, OnlyRegularFilesAreRead) {
  const fs::path path = temp / "save.data";
  GetParam().make(path);
  for (int bytes = 0; bytes < 2; ++bytes) {
    try {
      if (bytes)
        Files::ReadAllBytes(path);
      else
        Files::ReadAllText(path);
      FAIL() << "no error";
    } catch (const RefusedFileError& e) {
      EXPECT_THAT(e.what(), HasSubstr(path.string()));
      EXPECT_THAT(e.what(), HasSubstr(GetParam().kind));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FilesRefuseTest, testing::ValuesIn(kNotAFile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, AFileOverTheCapIsRefusedAndOneAtTheCapIsRead) {
  Files::WriteAllTextAtomic(temp / "big", std::string(1000, 'x'));
  // The cap is inclusive: 1000 bytes pass a cap of 1000 and are refused at 999.
  EXPECT_EQ(Files::ReadAllText(temp / "big", 1000)->size(), 1000u);
  try {
    Files::ReadAllText(temp / "big", 999);
    FAIL() << "no error";
  } catch (const RefusedFileError& e) {
    EXPECT_THAT(e.what(), HasSubstr("1000 bytes, more than the 999 allowed"));
  }
}

TEST_F(FilesTest, KeptAsideCopiesAreNumberedAndNeverOverwritten) {
  const fs::path path = temp / "save.data";
  std::vector<fs::path> asides;
  for (int round = 0; round < 3; ++round) {
    Files::WriteAllTextAtomic(path, "damage " + std::to_string(round));
    asides.push_back(Files::KeepAside(path));
  }
  EXPECT_FALSE(Files::Exists(path));
  EXPECT_EQ(asides[0], temp / "save.data.corrupt");
  EXPECT_EQ(asides[1], temp / "save.data.corrupt.1");
  EXPECT_EQ(asides[2], temp / "save.data.corrupt.2");
  for (int round = 0; round < 3; ++round)
    EXPECT_EQ(Files::ReadAllText(asides[round]), "damage " + std::to_string(round));

  // A folder or a FIFO in the file's place moves aside just as well.
  fs::create_directory(path);
  EXPECT_EQ(Files::KeepAside(path), temp / "save.data.corrupt.3");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(Files::KeepAside(path), temp / "save.data.corrupt.4");

  // A copy leaves the file where it is, and the replacement does not touch the copy.
  Files::WriteAllTextAtomic(path, "old");
  const fs::path copy = Files::KeepCopyAside(path);
  EXPECT_EQ(copy, temp / "save.data.corrupt.5");
  Files::WriteAllTextAtomic(path, "new");
  EXPECT_EQ(Files::ReadAllText(copy), "old");
  EXPECT_EQ(Files::ReadAllText(path), "new");
}

TEST_F(FilesTest, AnUnusableDataFolderIsNamedWithTheReason) {
  Files::WriteAllTextAtomic(temp / "file", "x");
  struct Case {
    fs::path folder;
    const char* reason;
  };
  // Two ways to be too long: this path has a single name of 5000 characters, while deepPath uses
  // names of 200, each acceptable alone, until the whole path reaches 5000 and passes Linux's
  // limit of 4096.
  const std::string longPath = (temp / std::string(5000, 'a')).string();
  std::string deepPath = temp.Path().string();
  while (deepPath.size() < 5000) deepPath += "/" + std::string(200, 'b');
  for (const Case& c : {Case{temp / "file", "Not a directory"}, Case{temp / "file" / "sub", "Not a directory"},
                        Case{longPath, "File name too long"}, Case{deepPath, "File name too long"}}) {
    try {
      Files::CheckWritableFolder(c.folder);
      // Unlike FAIL this does not return, so the remaining cases still run. The path is cut to 80
      // characters to keep the message readable.
      ADD_FAILURE() << "no error for " << c.folder.string().substr(0, 80);
    } catch (const FileError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.folder.string().substr(0, 80);
    }
  }
  // Neither level exists yet, so the check has to create both before it can try writing.
  Files::CheckWritableFolder(temp / "fresh" / "data");
  EXPECT_TRUE(fs::is_directory(temp / "fresh" / "data"));
  EXPECT_TRUE(Entries(temp / "fresh" / "data").empty());  // the probe file is gone
}

// A file cannot take the place of a folder, so the write must fail and leave the folder and its
// content as they were.
TEST_F(FilesTest, ReplaceKeepsOldContentWhenTargetIsAFolder) {
  Files::CreateDirectories(temp / "save.json");
  Files::WriteAllTextAtomic(temp / "save.json" / "inner.txt", "old");
  try {
    Files::WriteAllTextAtomic(temp / "save.json", "new");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_THAT(e.what(), HasSubstr((temp / "save.json").string()));
    EXPECT_THAT(e.what(), HasSubstr("Is a directory"));
  }
  EXPECT_EQ(Files::ReadAllText(temp / "save.json" / "inner.txt"), "old");
  EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"save.json"});  // no temp file left
  EXPECT_EQ(Entries(temp / "save.json"), std::vector<std::string>{"inner.txt"});
}

// Writing does not create parent folders; a caller has to do that first with CreateDirectories.
TEST_F(FilesTest, ReplaceIntoMissingFolderFailsWithPathAndReason) {
  try {
    Files::WriteAllTextAtomic(temp / "missing" / "save.json", "new");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_THAT(e.what(), HasSubstr((temp / "missing").string()));
    EXPECT_THAT(e.what(), HasSubstr("No such file or directory"));
  }
  EXPECT_TRUE(Entries(temp.Path()).empty());
}

TEST_F(FilesTest, ReplaceOverwritesAndLeavesNoTempFiles) {
  const fs::path file = temp / "save.json";
  // Many rounds, so that even one leftover per write would show in the listing.
  for (int i = 0; i < 20; ++i) Files::WriteAllTextAtomic(file, "version " + std::to_string(i));
  EXPECT_EQ(Files::ReadAllText(file), "version 19");
  EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, ReplaceKeepsTheFilesPermissions) {
  const fs::path file = temp / "private.json";
  Files::WriteAllTextAtomic(file, "a");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  // The file was narrowed to 0600 after its first write, so this replacement has to carry the mode
  // over; a newly made file would get the default one.
  Files::WriteAllTextAtomic(file, "b");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the nine permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, AppendAddsLinesAndCreatesTheFile) {
  const fs::path log = temp / "calls.jsonl";
  Files::AppendText(log, "{\"a\":1}\n");
  Files::AppendText(log, "{\"b\":2}\n");
  EXPECT_EQ(Files::ReadAllText(log), "{\"a\":1}\n{\"b\":2}\n");
  // Append creates a missing file but not a missing folder.
  EXPECT_THROW(Files::AppendText(temp / "missing" / "x.jsonl", "x"), FileError);
}

TEST_F(FilesTest, StreamsOpenOrRaise) {
  {
    // The block closes the stream, which flushes the text before it is read back.
    auto out = Files::OpenWrite(temp / "s.txt");
    out << "hello " << 42;
  }
  auto in = Files::OpenRead(temp / "s.txt");
  std::string word;
  int number = 0;
  in >> word >> number;
  EXPECT_EQ(word, "hello");
  EXPECT_EQ(number, 42);
  EXPECT_THROW(Files::OpenRead(temp / "none.txt"), FileError);
  EXPECT_THROW(Files::OpenWrite(temp / "missing" / "x.txt"), FileError);
}

TEST_F(FilesTest, DeleteAndCreateDirectories) {
  Files::CreateDirectories(temp / "a" / "b" / "c");
  Files::CreateDirectories(temp / "a" / "b" / "c");  // existing is fine
  EXPECT_TRUE(Files::Exists(temp / "a" / "b" / "c"));
  Files::WriteAllTextAtomic(temp / "a" / "f.txt", "x");
  EXPECT_TRUE(Files::Delete(temp / "a" / "f.txt"));
  EXPECT_FALSE(Files::Exists(temp / "a" / "f.txt"));
  EXPECT_THROW(Files::Delete(temp / "a"), FileError);  // not empty: refused, nothing lost
  EXPECT_TRUE(Files::Exists(temp / "a" / "b" / "c"));
  Files::WriteAllTextAtomic(temp / "file", "x");
  // A regular file stands where a parent folder is needed.
  EXPECT_THROW(Files::CreateDirectories(temp / "file" / "sub"), FileError);
}

// The name this test program was started by: the default folder of code that names no program.
std::string ThisProgram() { return fs::read_symlink("/proc/self/exe").filename().string(); }

TEST_F(FilesTest, PersistentPathFromXdgDataHome) {
  ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").c_str());
  ScopedEnv home("HOME", (temp / "home").c_str());
  EXPECT_EQ(Files::PersistentDataPath(), temp / "xdg" / ThisProgram());
  Runtime game;
  RuntimeScope scope(game);
  Files::SetProgramName("monster-run");
  EXPECT_EQ(Files::PersistentDataPath(), temp / "xdg" / "monster-run");
  EXPECT_TRUE(fs::is_directory(temp / "xdg" / "monster-run"));  // created on demand
}

TEST_F(FilesTest, PersistentPathFallsBackToHome) {
  ScopedEnv home("HOME", (temp / "home").c_str());
  Runtime game;
  RuntimeScope scope(game);
  Files::SetProgramName("monster-run");
  for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    SCOPED_TRACE(xdgValue ? xdgValue : "(unset)");
    ScopedEnv xdg("XDG_DATA_HOME", xdgValue);
    EXPECT_EQ(Files::PersistentDataPath(), temp / "home" / ".local" / "share" / "monster-run");
  }
  EXPECT_TRUE(fs::is_directory(temp / "home" / ".local" / "share" / "monster-run"));
}

// Two programs on one machine, their frames interleaved in one process: each keeps its saves in
// the folder named after it, and neither sees the other's file.
TEST_F(FilesTest, TwoProgramsKeepTheirOwnDataFoldersSideBySide) {
  ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").c_str());
  Runtime game, sample;
  for (int round = 0; round < 2; ++round) {
    {
      RuntimeScope scope(game);
      if (round == 0) Files::SetProgramName("monster-run");
      Files::WriteAllTextAtomic(Files::PersistentDataPath() / "save.data", "game " + std::to_string(round));
    }
    RuntimeScope scope(sample);
    if (round == 0) Files::SetProgramName("template-sample");
    Files::WriteAllTextAtomic(Files::PersistentDataPath() / "save.data", "sample " + std::to_string(round));
  }
  EXPECT_EQ(Files::ReadAllText(temp / "xdg" / "monster-run" / "save.data"), "game 1");
  EXPECT_EQ(Files::ReadAllText(temp / "xdg" / "template-sample" / "save.data"), "sample 1");
  EXPECT_EQ(Files::DefaultPersistentDataPath("new-game"), temp / "xdg" / "new-game");
}

TEST_F(FilesTest, AProgramNameThatIsNotOneFolderIsRefused) {
  ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").c_str());
  Runtime runtime;
  RuntimeScope scope(runtime);
  for (const char* bad : {"", ".", "..", "../escape", "a/b", "/abs"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Files::SetProgramName(bad), FileError);
    EXPECT_THROW(Files::DefaultPersistentDataPath(bad), FileError);
  }
  EXPECT_EQ(Files::PersistentDataPath(), temp / "xdg" / ThisProgram());
  EXPECT_FALSE(fs::exists(temp / "escape"));
}

TEST_F(FilesTest, PersistentPathWithoutHomeIsAClearError) {
  ScopedEnv home("HOME", nullptr);
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  EXPECT_THROW(Files::DefaultPersistentDataPath(), FileError);
}

// The path a runtime is given is that runtime's: another one, current inside it, and code outside
// any runtime see the default; it cannot be set for a thread that runs no runtime.
TEST_F(FilesTest, ASetPathWinsOverTheEnvironmentForItsRuntimeAlone) {
  ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").c_str());
  EXPECT_THROW(Files::SetPersistentDataPath(temp / "nobody"), std::logic_error);
  Runtime chosen;
  Runtime other;
  {
    RuntimeScope scope(chosen);
    Files::SetPersistentDataPath(temp / "chosen" / "data");
    EXPECT_EQ(Files::PersistentDataPath(), temp / "chosen" / "data");
    EXPECT_TRUE(fs::is_directory(temp / "chosen" / "data"));
    RuntimeScope inner(other);
    EXPECT_EQ(Files::PersistentDataPath(), temp / "xdg" / ThisProgram());
  }
  EXPECT_EQ(Files::PersistentDataPath(), temp / "xdg" / ThisProgram());
  RuntimeScope again(chosen);
  EXPECT_EQ(Files::PersistentDataPath(), temp / "chosen" / "data");
  EXPECT_FALSE(fs::exists(temp / "nobody"));
}

TEST(TempFolderTest, RemovesEverythingOnScopeExit) {
  // Declared outside the block so the path can still be checked once the folder object is gone.
  fs::path path;
  {
    TempFolder folder("files-test");
    path = folder.Path();
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_THAT(path.filename().string(), testing::StartsWith("files-test-"));
    Files::CreateDirectories(folder / "a" / "b");
    Files::WriteAllTextAtomic(folder / "a" / "b" / "c.txt", "x");
    // Made while the first is alive: the same prefix must still give a different folder.
    TempFolder other("files-test");
    EXPECT_NE(other.Path(), path);
  }
  EXPECT_FALSE(fs::exists(path));
}

// The program is told once, with the reason, when its durable writes start failing; every
// failure is counted on the runtime that made it and still raised to the caller.
TEST(FilesWriteFailureTest, TheFirstFailedWriteIsToldOnceAndEveryOneIsCounted) {
  TempFolder folder;
  const int code = TestSupport::RunWithFileSizeLimit(0, [&] {
    Runtime runtime;
    Runtime other;
    RuntimeScope scope(runtime);
    std::vector<std::string> told;
    Files::SetFirstWriteFailureListener([&](const std::string& reason) { told.push_back(reason); });
    int raised = 0;
    for (int i = 0; i < 3; ++i) {
      try {
        Files::WriteAllTextAtomic(folder.Path() / "save.data", "x");
      } catch (const FileError&) {
        ++raised;
      }
    }
    try {
      Files::AppendText(folder.Path() / "calls.jsonl", "y");
    } catch (const FileError&) {
      ++raised;
    }
    if (raised != 4 || Files::WriteFailureCount() != 4) return 1;
    if (told.size() != 1 || told[0].find("File too large") == std::string::npos) return 2;
    if (told[0] != Files::FirstWriteFailure()) return 3;
    // Another runtime, even one running inside this one, has its own count and listener.
    RuntimeScope inner(other);
    if (Files::WriteFailureCount() != 0 || Files::ReportFailedWrites("other")) return 4;
    std::vector<std::string> toldOther;
    Files::SetFirstWriteFailureListener([&](const std::string& reason) { toldOther.push_back(reason); });
    try {
      Files::WriteAllTextAtomic(folder.Path() / "other.data", "x");
    } catch (const FileError&) {
    }
    if (Files::WriteFailureCount() != 1 || toldOther.size() != 1 || told.size() != 1) return 5;
    return 0;
  });
  EXPECT_EQ(code, 0);
  // Outside any runtime there is nobody to tell.
  EXPECT_THROW(Files::SetFirstWriteFailureListener({}), std::logic_error);
  // A write that succeeds counts nothing.
  Runtime runtime;
  RuntimeScope scope(runtime);
  Files::WriteAllTextAtomic(folder.Path() / "save.data", "x");
  EXPECT_EQ(Files::WriteFailureCount(), 0u);
  EXPECT_FALSE(Files::ReportFailedWrites("test"));
}

// The fresh log of a run replaces the last run's once its first line is written; a disk that takes
// no write leaves the last run's log whole (it used to be emptied at the start) and no stray file.
TEST(FileSinkTest, AFreshLogReplacesTheOldOneOnlyOnceALineIsWritten) {
  TempFolder folder;
  const fs::path path = folder.Path() / "run.log";
  {
    FileSink first(path.string());
    first.Write({LogLevel::Normal, "first run"});
  }
  EXPECT_EQ(Files::ReadAllText(path).value_or(""), "first run\n");
  const int code = TestSupport::RunWithFileSizeLimit(0, [&] {
    FileSink blocked(path.string());
    blocked.Write({LogLevel::Warning, "second run"});
    return blocked.ok() ? 1 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Files::ReadAllText(path).value_or(""), "first run\n");
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"run.log"});
  {
    FileSink third(path.string());
    EXPECT_EQ(Files::ReadAllText(path).value_or(""), "first run\n");  // nothing written yet
    third.Write({LogLevel::Error, "third run"});
    EXPECT_EQ(Files::ReadAllText(path).value_or(""), "error: third run\n");
    third.Write({LogLevel::Normal, "more"});
  }
  EXPECT_EQ(Files::ReadAllText(path).value_or(""), "error: third run\nmore\n");
  { FileSink quiet(path.string()); }  // a run that logs nothing still starts afresh
  EXPECT_EQ(Files::ReadAllText(path).value_or("<none>"), "");
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"run.log"});
}

// Writes off the frame: the writer thread replaces files as WriteAllTextAtomic does, this process
// always reads what it wrote, and what a write came to reaches its runtime at the start of a later
// frame (or when flushed), never inside the call that asked for it.
TEST(BackgroundWriteTest, WritesLandInOrderAndAreReadBackAtOnce) {
  Testing::Simulation sim;
  const fs::path save = sim.dataFolder() / "save.data";
  std::vector<std::string> heard;
  for (int i = 1; i <= 20; ++i)
    Files::WriteAllTextAtomicInBackground(save, "version " + std::to_string(i), [&heard, i](const std::string& error) {
      heard.push_back(std::to_string(i) + (error.empty() ? " ok" : " " + error));
    });
  // Whatever the writer thread has done by now, a read waits for the last version.
  EXPECT_EQ(Files::ReadAllText(save), "version 20");
  EXPECT_TRUE(heard.empty()) << "outcomes wait for a frame";
  sim.Step();
  ASSERT_EQ(heard.size(), 20u);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(heard[i - 1], std::to_string(i) + " ok");
  EXPECT_EQ(Entries(sim.dataFolder()), std::vector<std::string>{"save.data"}) << "no temp file is left";
  // A write at once after background ones lands after them.
  Files::WriteAllTextAtomicInBackground(save, "queued");
  Files::WriteAllTextAtomic(save, "at once");
  EXPECT_EQ(Files::ReadAllText(save), "at once");
  EXPECT_EQ(Files::WriteFailureCount(), 0u);
}

// The save path is a folder that holds a file, so the rename over it fails (root included).
TEST(BackgroundWriteTest, AFailureIsCountedAndToldAtTheNextFrameNotInTheCall) {
  Testing::Simulation sim;
  const fs::path save = sim.dataFolder() / "save.data";
  Files::CreateDirectories(save);
  Files::WriteAllTextAtomic(save / "inside", "x");
  std::vector<std::string> told;
  Files::SetFirstWriteFailureListener([&](const std::string& reason) { told.push_back(reason); });
  std::vector<std::string> heard;
  Files::WriteAllTextAtomicInBackground(save, "lost", [&](const std::string& error) { heard.push_back(error); });
  Files::WriteAllTextAtomicInBackground(sim.dataFolder() / "missing" / "other.data", "lost too");
  // Both have failed once the paths are free; nothing is told until a frame starts.
  EXPECT_TRUE(Files::Exists(save));
  EXPECT_FALSE(Files::Exists(sim.dataFolder() / "missing" / "other.data"));
  EXPECT_EQ(Files::WriteFailureCount(), 0u);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(told.empty());
  sim.Step();
  EXPECT_EQ(Files::WriteFailureCount(), 2u);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_THAT(heard[0], HasSubstr("cannot replace \"" + save.string() + "\""));
  EXPECT_THAT(told, ElementsAre(heard[0]));
  // The write nobody asked to hear of is logged; the other is its caller's to log.
  EXPECT_TRUE(sim.log().Contains("a background write failed: cannot create"));
  EXPECT_FALSE(sim.log().Contains("a background write failed: cannot replace"));
  EXPECT_EQ(Entries(sim.dataFolder()), std::vector<std::string>{"save.data"}) << "no temp file is left";
  EXPECT_TRUE(fs::is_directory(save));
}

TEST(BackgroundWriteTest, FlushDeliversAtOnceAndARuntimeThatEndsLetsItsWritesLand) {
  TempFolder folder;
  std::vector<std::string> heard;
  {
    Testing::SimulationOptions options;
    options.dataFolder = folder.Path();
    Testing::Simulation sim(options);
    Files::WriteAllTextAtomicInBackground(folder.Path() / "flushed.data", "a",
                                          [&](const std::string& error) { heard.push_back("flushed " + error); });
    Files::FlushWrites();
    EXPECT_THAT(heard, ElementsAre("flushed "));
    Files::WriteAllTextAtomicInBackground(folder.Path() / "last.data", std::string(1 << 20, 'z'),
                                          [&](const std::string&) { heard.push_back("too late"); });
  }
  // Gone with its runtime, the listener is not called; the file is whole.
  EXPECT_THAT(heard, ElementsAre("flushed "));
  EXPECT_EQ(Files::ReadAllText(folder.Path() / "last.data"), std::string(1 << 20, 'z'));
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"flushed.data", "last.data"}));
}

}  // namespace
}  // namespace Engine
