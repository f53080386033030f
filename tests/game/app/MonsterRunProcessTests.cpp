// The monster-run program as a player's machine runs it: headless, with the bot, twice on the same
// data folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "game/app/MonsterRunApp.h"
#include "tests/support/EarlyExits.h"
#include "tests/support/ProgramRun.h"

namespace {

using RunResult = TestSupport::ProgramRun;

// Runs the game and collects its standard output (and its error output when `withErrors`).
RunResult RunGame(const std::string& arguments, bool withErrors = false, const std::string& shellPrefix = "") {
  return TestSupport::RunProgram(
      shellPrefix + "timeout 60 " + std::string(MONSTER_RUN_BINARY) + " --headless " + arguments,
      withErrors ? TestSupport::ErrorStream::Folded : TestSupport::ErrorStream::Dropped);
}

int Count(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

TEST(MonsterRunProcessTest, ProgressSurvivesARestart) {
  Engine::TempFolder data;
  const std::string folder = " --seed 5 --data-dir " + data.Path().string();
  RunResult first = RunGame("--levels 1" + folder);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("prepared: \"First steps\""), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("level 1 finish reached"), std::string::npos) << first.output;
  // A level is played from drag to claim: its coins are banked and the next level is prepared.
  EXPECT_NE(first.output.find("level 1 claimed 15 | coins 3 x5, banked 0"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("2 levels prepared, 1 started, 1 finished, 1 ended (1 won, 0 lost), 1 claimed, 1 banked"),
            std::string::npos)
      << first.output;
  EXPECT_EQ(Engine::Files::ReadAllText(data.Path() / "ZUT_MainDatas.data").value_or(""),
            R"({"LevelIndex":1,"CoinsCount":15})");
  // The game never reports a level to the play-time tracker: its time is saved when the game quits.
  const std::string times = Engine::Files::ReadAllText(data.Path() / "protoTimeManager_data.data").value_or("");
  EXPECT_EQ(times.rfind(R"({"total_app_time":)", 0), 0u) << times;
  EXPECT_EQ(times.find(R"({"total_app_time":0.0,)"), std::string::npos) << times;

  // The resumed run goes on with the player's second level, by number and name.
  RunResult second = RunGame("--levels 1" + folder);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("prepared: \"Coins everywhere\", goal Crab | coins 0 x1, banked 15"), std::string::npos)
      << second.output;
  EXPECT_EQ(Engine::Files::ReadAllText(data.Path() / "ZUT_MainDatas.data").value_or(""),
            R"({"LevelIndex":2,"CoinsCount":71})");
  EXPECT_NE(second.output.find("level 2 prepared: \"Coins everywhere\""), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("level 2 ended"), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("level 1 "), std::string::npos) << second.output;
}

// By default the terminal gets the level lines, one analytics line and the summary; the framework's
// tagged lines and the sender's warnings go to the log file, and with --verbose to the terminal too.
TEST(MonsterRunProcessTest, TheTerminalShowsTheLevelsAndTheLogFileHoldsEverything) {
  Engine::TempFolder data;
  const std::string folder = " --seed 5 --data-dir " + data.Path().string();
  RunResult quiet = RunGame("--levels 1" + folder, true);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  const auto lines = std::count(quiet.output.begin(), quiet.output.end(), '\n');
  EXPECT_LE(lines, 12) << quiet.output;
  EXPECT_EQ(quiet.output.find("[ORV]"), std::string::npos) << quiet.output;
  EXPECT_EQ(quiet.output.find("warning:"), std::string::npos) << quiet.output;
  EXPECT_NE(quiet.output.find("\nanalytics: "), std::string::npos) << quiet.output;
  EXPECT_NE(quiet.output.find("full log: "), std::string::npos) << quiet.output;

  const std::string log = Engine::Files::ReadAllText(data.Path() / "monster-run.log").value_or("");
  for (const char* fragment :
       {"[ORV][DataManager] File saved at ", "[ORV][Session] ", "[ORV][GameCoordinator] application_start",
        "level 1 ended", "analytics: ", "monster-run: 2 levels prepared"})
    EXPECT_NE(log.find(fragment), std::string::npos) << fragment << "\n" << log;
  EXPECT_EQ(log.find("<color="), std::string::npos) << log;

  RunResult verbose = RunGame("--levels 1 --verbose" + folder, true);
  ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("[ORV][DataManager] File saved at "), std::string::npos) << verbose.output;
  EXPECT_NE(verbose.output.find("level 2 ended"), std::string::npos) << verbose.output;
}

TEST(MonsterRunProcessTest, BadSettingsStopWithAMessageNamingTheField) {
  Engine::TempFolder data;
  const auto settings = data.Path() / "bad.json";
  Engine::Files::WriteAllTextAtomic(settings, R"({"nope": 1})");
  RunResult run = RunGame("--seconds 1 --data-dir " + data.Path().string() + " --config " + settings.string(), true);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("bad deployment settings"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("nope"), std::string::npos) << run.output;
}

// Settings errors end the run within milliseconds, while the HTTP library is still being mapped on
// its helper thread: hundreds of such exits, none ends by a signal.
TEST(MonsterRunProcessTest, EarlyExitsEndWithTheSettingsErrorEveryTime) {
  Engine::TempFolder folder;
  EXPECT_EQ(TestSupport::RunBadSettingsExits(MONSTER_RUN_BINARY, folder.Path()),
            (std::map<int, int>{{2, 3 * TestSupport::kBadSettingsRounds}}));
}

// The level index at its limit stays there after a level instead of wrapping to -2147483648; a
// number in another form is read as the nearest whole number in range and said in one line; what
// is no number is named in a warning and the file is kept before the level's save replaces it.
TEST(MonsterRunProcessTest, ALevelIndexAtTheLimitOrInAnotherFormLosesNothing) {
  struct Case {
    const char* stored;
    const char* saved;
    bool warned;
    const char* said;  // the terminal's line about it, "" for none
  };
  // `saved` is how the file starts after the level (the banked coins follow it).
  for (
      const Case& c :
      {Case{R"({"LevelIndex":2147483647})", R"({"LevelIndex":2147483647,)", false, ""},
       Case{
           R"({"LevelIndex":"seven"})", R"({"LevelIndex":1,)", true,
           R"(monster-run: save file ZUT_MainDatas.data: LevelIndex "seven" is not a number, read as 0; the file is kept aside as damaged)"},
       Case{R"({"LevelIndex":-3})", R"({"LevelIndex":1,)", false,
            "monster-run: save file ZUT_MainDatas.data: LevelIndex -3 read as 0\n"},
       Case{R"({"LevelIndex":5.7,"CoinsCount":1e20})", R"({"LevelIndex":7,"CoinsCount":2147483647})", false,
            "monster-run: save file ZUT_MainDatas.data: LevelIndex 5.7 read as 6; CoinsCount "}}) {
    SCOPED_TRACE(c.stored);
    Engine::TempFolder data;
    const auto save = data.Path() / "ZUT_MainDatas.data";
    Engine::Files::WriteAllTextAtomic(save, c.stored);
    RunResult run = RunGame("--levels 1 --verbose --seed 5 --data-dir " + data.Path().string(), true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = Engine::Files::ReadAllText(save).value_or("");
    EXPECT_EQ(text.rfind(c.saved, 0), 0u) << text;
    const bool warned = run.output.find("save store \"ZUT_MainDatas\" holds an unusable value under \"LevelIndex\"") !=
                        std::string::npos;
    EXPECT_EQ(warned, c.warned) << run.output;
    EXPECT_EQ(Engine::Files::ReadAllText(save.string() + ".corrupt").value_or("<none>"),
              c.warned ? c.stored : "<none>");
    EXPECT_EQ(run.output.find("level -"), std::string::npos) << run.output;
    if (*c.said) {
      EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    } else {
      EXPECT_EQ(run.output.find("monster-run: save file"), std::string::npos) << run.output;
    }
  }
}

// A clean quit while "Claim 40" waits keeps the claim with the level index, in the one save the
// level's end makes; the next start banks it once and goes on with level 2.
TEST(MonsterRunProcessTest, AQuitWhileTheClaimWaitsBanksItAtTheNextStart) {
  Engine::TempFolder data;
  const std::string folder = " --data-dir " + data.Path().string();
  const auto save = data.Path() / "ZUT_MainDatas.data";
  RunResult first = RunGame("--seconds 13.5 --seed 1" + folder);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("level 1 ended"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("0 claimed, 0 banked"), std::string::npos) << first.output;
  EXPECT_EQ(Engine::Files::ReadAllText(save).value_or(""), R"({"LevelIndex":1,"PendingClaim":40})");

  RunResult second = RunGame("--levels 1 --seed 1" + folder);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.output.rfind("monster-run: save file ZUT_MainDatas.data: the claim of 40 coins left on the last end "
                                "screen is banked (0 -> 40 coins)\n",
                                0),
            0u)
      << second.output;
  EXPECT_NE(second.output.find("level 2 prepared: \"Coins everywhere\", goal Crab | coins 0 x1, banked 40"),
            std::string::npos)
      << second.output;
  EXPECT_NE(second.output.find("level 2 claimed 64 | coins 16 x4, banked 40"), std::string::npos) << second.output;
  EXPECT_EQ(Engine::Files::ReadAllText(save).value_or(""), R"({"LevelIndex":2,"CoinsCount":104})");
}

// A full disk (no file may grow): every save fails, the old files stay whole (the log included),
// the level still ends and its claim is banked in memory; the terminal says so once, and the exit
// code says that nothing of the run was kept. The process is not killed by SIGXFSZ.
TEST(MonsterRunProcessTest, OnAFullDiskSavesFailClearlyAndKeepTheOldFiles) {
  Engine::TempFolder data;
  const std::string folder = " --seed 5 --data-dir " + data.Path().string();
  ASSERT_EQ(RunGame("--levels 1" + folder).exitCode, 0);
  const auto save = data.Path() / "ZUT_MainDatas.data";
  const auto id = data.Path() / "game_event_iid.dat";
  const auto log = data.Path() / "monster-run.log";
  const std::string idBefore = Engine::Files::ReadAllText(id).value_or("");
  const std::string saveBefore = Engine::Files::ReadAllText(save).value_or("");
  const std::string logBefore = Engine::Files::ReadAllText(log).value_or("");
  ASSERT_EQ(saveBefore.rfind(R"({"LevelIndex":1,)", 0), 0u) << saveBefore;
  ASSERT_NE(logBefore.find("level 1 ended"), std::string::npos) << logBefore;

  RunResult full = RunGame("--levels 1" + folder, true, "ulimit -f 0; ");
  EXPECT_EQ(full.exitCode, 1) << full.output;
  EXPECT_EQ(full.output.rfind("monster-run: progress cannot be saved (cannot ", 0), 0u) << full.output;
  EXPECT_NE(full.output.find("File too large); the game plays on and keeps it in memory only\n"), std::string::npos)
      << full.output;
  EXPECT_EQ(Count(full.output, "progress cannot be saved"), 1) << full.output;
  EXPECT_EQ(full.output.find("error: "), std::string::npos) << full.output;
  EXPECT_NE(full.output.find("1 ended (1 won, 0 lost), 1 claimed, 1 banked"), std::string::npos) << full.output;
  EXPECT_EQ(full.output.find("full log: "), std::string::npos) << full.output;
  EXPECT_EQ(Engine::Files::ReadAllText(save).value_or(""), saveBefore);
  EXPECT_EQ(Engine::Files::ReadAllText(id).value_or(""), idBefore);
  EXPECT_EQ(Engine::Files::ReadAllText(log).value_or(""), logBefore);
  for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
  }
}

// A first start on a disk that takes no write at all: the levels play and their claims are
// banked in memory, the terminal says once why nothing is kept, and the run ends in its normal
// time (it used to spin for ever once the installation id could not be written).
TEST(MonsterRunProcessTest, AFirstStartOnADiskThatTakesNoWritePlaysAndSaysSoOnce) {
  Engine::TempFolder data;
  RunResult run = RunGame("--levels 2 --seed 5 --data-dir " + (data.Path() / "new").string(), true, "ulimit -f 0; ");
  EXPECT_EQ(run.exitCode, 1) << run.output.substr(0, 3000);
  EXPECT_EQ(Count(run.output, "progress cannot be saved"), 1) << run.output.substr(0, 3000);
  EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output.substr(0, 3000);
  EXPECT_NE(run.output.find("2 ended (2 won, 0 lost), 2 claimed, 2 banked"), std::string::npos)
      << run.output.substr(0, 3000);
  EXPECT_NE(run.output.find("level 3 prepared: \"Choose a door\""), std::string::npos) << run.output.substr(0, 3000);
}

// A data folder the game cannot use stops it at once with one line naming the folder and the
// reason, and a non-zero exit; it never plays on without saves (or spins).
TEST(MonsterRunProcessTest, AnUnusableDataFolderStopsAtOnceWithTheReason) {
  Engine::TempFolder data;
  Engine::Files::WriteAllTextAtomic(data.Path() / "file", "x");
  struct Case {
    const char* name;
    std::string folder;
    const char* reason;
  };
  std::string deep = data.Path().string();
  while (deep.size() < 5000) deep += "/" + std::string(200, 'd');
  const Case cases[] = {
      {"a file", (data.Path() / "file").string(), "Not a directory"},
      {"a folder under a file", (data.Path() / "file" / "data").string(), "Not a directory"},
      {"a 5,000-character path", deep, "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `timeout` turns the old behaviour (spinning for ever) into a failure instead of a hung test.
    RunResult run = RunGame("--levels 1 --data-dir '" + c.folder + "'", true);
    EXPECT_EQ(run.exitCode, 1) << run.output.substr(0, 2000);
    EXPECT_EQ(run.output.rfind("monster-run: unusable data folder: ", 0), 0u) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output.substr(0, 2000);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output.substr(0, 2000);
  }
}

// Missing or not a file: a settings error like any other, exit 2 with the path and the problem.
TEST(MonsterRunProcessTest, AMissingSettingsFileOrAFolderInItsPlaceIsASettingsError) {
  Engine::TempFolder data;
  Engine::Files::CreateDirectories(data.Path() / "folder.json");
  struct Case {
    std::string config;
    const char* problem;
  };
  for (const Case& c : {Case{(data.Path() / "missing.json").string(), "no such deployment settings file"},
                        Case{(data.Path() / "folder.json").string(), "a folder, not a regular file"}}) {
    SCOPED_TRACE(c.config);
    RunResult run = RunGame("--seconds 1 --data-dir " + data.Path().string() + " --config " + c.config, true);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("bad deployment settings: " + c.config), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.problem), std::string::npos) << run.output;
  }
}

}  // namespace
