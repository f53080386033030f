// The monster-run window under a virtual X server, driven by a real key press: Esc leaves at once,
// exit code 0, with the progress of the level just played on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "tests/support/ProgramRun.h"

namespace {

TEST(MonsterRunWindowTest, EscapeQuitsAtOnceAndKeepsTheProgress) {
  if (!TestSupport::OnPath("xvfb-run") || !TestSupport::OnPath("xdotool"))
    GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/install-deps installs them)";
  Engine::TempFolder folder("monster-window");
  const std::string data = (folder / "data").string(), out = (folder / "out.txt").string();
  // The bot plays the first level in the window; once it has ended the window gets the focus and an
  // Esc key press; the script reports the exit code (and kills a game still running 10 s later).
  const std::string script = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + std::string(MONSTER_RUN_BINARY) +
                             " --bot --seed 1 --data-dir " + data + " >" + out +
                             " 2>&1 & pid=$!\n"
                             "i=0; until grep -q 'level 1 ended' " +
                             out +
                             "; do sleep 0.1; i=$((i+1)); [ $i -gt 900 ] && break; done\n"
                             "win=$(xdotool search --sync --name '^Monster Run$' | head -1)\n"
                             "echo \"window=$win\"\n"
                             "xdotool windowfocus --sync \"$win\"\n"
                             "start=$(date +%s%N); xdotool key Escape\n"
                             "i=0; while kill -0 $pid 2>/dev/null && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                             "if kill -0 $pid 2>/dev/null; then echo 'still running'; kill $pid; fi\n"
                             "wait $pid; rc=$?; end=$(date +%s%N)\n"
                             "echo \"exit=$rc ms=$(( (end - start) / 1000000 ))\"\n";
  const std::string scriptPath = (folder / "press-escape.sh").string();
  Engine::Files::WriteAllTextAtomic(scriptPath, script);
  const TestSupport::ProgramRun run =
      TestSupport::RunProgram("xvfb-run -a -s '-screen 0 1280x1024x24' env -u SDL_VIDEODRIVER sh " + scriptPath);
  const std::string game = Engine::Files::ReadAllText(out).value_or("");
  if (game.find("No window") != std::string::npos) GTEST_SKIP() << "no OpenGL window under Xvfb: " << game;
  ASSERT_TRUE(run.Printed("level 1 ended") || game.find("level 1 ended") != std::string::npos) << run.output << game;
  EXPECT_FALSE(run.Printed("window=\n")) << "no window titled \"Monster Run\"\n" << run.output;
  EXPECT_FALSE(run.Printed("still running")) << run.output << game;
  EXPECT_TRUE(run.Printed("exit=0 ")) << run.output << game;
  // No frame runs after the key: the frame that reads it is the loop's last (the summary counts the
  // frames the loop ran). Wall time is no measure here: a loaded machine stretches the teardown.
  const std::string log = Engine::Files::ReadAllText(folder / "data" / "monster-run.log").value_or("");
  const auto escape = log.find("Escape: leaving after frame ");
  ASSERT_NE(escape, std::string::npos) << log;
  const std::string frames = std::to_string(std::stoull(log.substr(escape + 28)));
  EXPECT_NE(game.find("; " + frames + " frames, "), std::string::npos) << "Esc after frame " << frames << "\n" << game;

  // Quit on the end screen: the level's claim is kept with its index for the next start to bank.
  const std::string save = Engine::Files::ReadAllText(folder / "data" / "ZUT_MainDatas.data").value_or("");
  EXPECT_EQ(save.rfind(R"({"LevelIndex":1,"PendingClaim":)", 0), 0u) << save;
  // The event the sender still held went to the offline store at quit.
  EXPECT_TRUE(Engine::Files::Exists(folder / "data" / "event-storage-path-4.dat"));
  EXPECT_NE(game.find("monster-run: 1 level prepared"), std::string::npos) << game;
}

// The designer's loop in a real window: a run recorded in the window (its frames as long as the wall
// clock made them) replays headless to the same state; with --watch an edit of a level, made while
// the window runs, is played at once, and F3 shows the overlay.
TEST(MonsterRunWindowTest, ARecordedWindowRunReplaysHeadlessAndAWatchedEditRebuildsTheLevel) {
  if (!TestSupport::OnPath("xvfb-run") || !TestSupport::OnPath("xdotool"))
    GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/install-deps installs them)";
  Engine::TempFolder folder("monster-window");
  const std::string binary = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + std::string(MONSTER_RUN_BINARY);
  const std::string recording = (folder / "run.rec").string();
  const TestSupport::ProgramRun recorded =
      TestSupport::RunProgram("xvfb-run -a -s '-screen 0 1280x1024x24' env -u SDL_VIDEODRIVER " + binary +
                              " --bot --seconds 3 --data-dir " + (folder / "data").string() + " --record " + recording);
  if (recorded.Printed("No window")) GTEST_SKIP() << "no OpenGL window under Xvfb: " << recorded.output;
  ASSERT_TRUE(recorded.Printed("recording: " + recording)) << recorded.output;
  const TestSupport::ProgramRun replayed =
      TestSupport::RunProgram(binary + " --headless --replay " + recording + " 2>&1");
  EXPECT_TRUE(replayed.Printed("replay: the same final state as recorded")) << replayed.output;

  // --watch on a copy of the designer data; the script renames the first level once it is shown.
  const std::filesystem::path assets = folder / "assets";
  std::filesystem::copy(std::filesystem::path(ORV_SOURCE_DIR) / "assets", assets,
                        std::filesystem::copy_options::recursive);
  const std::string out = (folder / "watch.txt").string(), data = (folder / "watch-data").string();
  const std::string script = "MONSTER_RUN_ASSETS=" + assets.string() + " " + binary + " --watch --data-dir " + data +
                             " >" + out +
                             " 2>&1 & pid=$!\n"
                             "i=0; until grep -q 'level 1 prepared' " +
                             out +
                             "; do sleep 0.1; i=$((i+1)); [ $i -gt 300 ] && break; done\n"
                             "win=$(xdotool search --sync --name '^Monster Run$' | head -1)\n"
                             "xdotool windowfocus --sync \"$win\"; xdotool key F3\n"
                             "sed -i 's/First steps/Edited live/' " +
                             (assets / "levels.json").string() +
                             "\n"
                             "i=0; until grep -q 'Edited live' " +
                             out +
                             "; do sleep 0.1; i=$((i+1)); [ $i -gt 100 ] && break; done\n"
                             "xdotool key Escape\n"
                             "i=0; while kill -0 $pid 2>/dev/null && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                             "kill $pid 2>/dev/null; wait $pid; echo \"exit=$?\"\n";
  const std::string scriptPath = (folder / "watch.sh").string();
  Engine::Files::WriteAllTextAtomic(scriptPath, script);
  const TestSupport::ProgramRun run =
      TestSupport::RunProgram("xvfb-run -a -s '-screen 0 1280x1024x24' env -u SDL_VIDEODRIVER sh " + scriptPath);
  const std::string game = Engine::Files::ReadAllText(out).value_or("");
  EXPECT_TRUE(run.Printed("exit=0")) << run.output << game;
  EXPECT_NE(game.find("level 1 prepared: \"Edited live\""), std::string::npos) << game;
  const std::string log = Engine::Files::ReadAllText(folder / "watch-data" / "monster-run.log").value_or("");
  EXPECT_NE(log.find("Designer data reloaded from " + assets.string()), std::string::npos) << log;
  EXPECT_NE(log.find("Debug overlay shown"), std::string::npos) << log;
}

}  // namespace
