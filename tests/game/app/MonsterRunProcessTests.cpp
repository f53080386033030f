// The monster-run program as a player's machine runs it: headless, with the bot, twice on the same
// data folder.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"

namespace {

struct RunResult {
  int exitCode;
  std::string output;
};

// Runs the game and collects its standard output (and its error output when `withErrors`).
RunResult RunGame(const std::string& arguments, bool withErrors = false) {
  const std::string command =
      std::string(MONSTER_RUN_BINARY) + " --headless " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
  RunResult result{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 512> buffer;
  while (fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(MonsterRunProcessTest, ProgressSurvivesARestart) {
  Engine::TempFolder data;
  const std::string folder = " --seed 5 --data-dir " + data.Path().string();
  RunResult first = RunGame("--levels 1" + folder);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("prepared: \"First steps\""), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("level 1 finish reached"), std::string::npos) << first.output;
  // A level is played from drag to claim: its coins are banked and the next level is prepared.
  EXPECT_NE(first.output.find("level 1 claimed 3 | coins 3 x1, banked 0"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("2 levels prepared, 1 started, 1 finished, 1 ended (1 won, 0 lost), 1 claimed, 1 banked"),
            std::string::npos) << first.output;
  EXPECT_EQ(Engine::Files::ReadAllText(data.Path() / "ZUT_MainDatas.data").value_or(""), R"({"LevelIndex":1,"CoinsCount":3})");

  RunResult second = RunGame("--levels 1" + folder);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("prepared: \"Coins everywhere\", goal Crab | coins 0 x1, banked 3"), std::string::npos)
      << second.output;
  EXPECT_EQ(Engine::Files::ReadAllText(data.Path() / "ZUT_MainDatas.data").value_or(""), R"({"LevelIndex":2,"CoinsCount":45})");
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

}  // namespace
