// The monster-run program records a run and plays it again: the replay ends in the recorded state
// and save file, from a save the recorded run began with; a recording of other data, a damaged one
// or one whose end the replay does not reach is refused or reported, with the reason.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "game/app/Recording.h"
#include "tests/support/ProgramRun.h"

namespace {

using RunResult = TestSupport::ProgramRun;

RunResult RunGame(const std::string& arguments, const std::string& environment = "") {
  return TestSupport::RunProgram(environment + " timeout 120 " + std::string(MONSTER_RUN_BINARY) + " --headless " +
                                 arguments);
}

std::string Save(const std::filesystem::path& folder) {
  return Engine::Files::ReadAllText(folder / "ZUT_MainDatas.data").value_or("(none)");
}

bool Has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

class ReplayProcessTest : public ::testing::Test {
 protected:
  Engine::TempFolder temp;
  std::string Folder(const char* name) { return (temp / name).string(); }
};

// Two runs on one data folder, each recorded: each replay, on a fresh folder, ends in the recorded
// state and writes the save file the recorded run wrote; the second began from the first's save.
TEST_F(ReplayProcessTest, ARecordedRunReplaysToTheSameStateAndSaveFile) {
  RunResult first = RunGame("--levels 2 --seed 11 --data-dir " + Folder("play") + " --record " + Folder("one.rec"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_TRUE(Has(first.output, "recording: " + Folder("one.rec"))) << first.output;
  const std::string firstSave = Save(temp / "play");
  RunResult second = RunGame("--levels 1 --data-dir " + Folder("play") + " --record " + Folder("two.rec"));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const std::string secondSave = Save(temp / "play");
  ASSERT_NE(firstSave, secondSave);

  const Recording one = Recording::Load(temp / "one.rec");
  EXPECT_EQ(one.header.seed, 11u);
  EXPECT_FALSE(one.header.startSave);
  EXPECT_EQ(one.end.save, firstSave);
  const Recording two = Recording::Load(temp / "two.rec");
  EXPECT_EQ(two.header.startSave, firstSave);  // no --seed: a seed of its own, kept in the file
  EXPECT_EQ(two.end.save, secondSave);

  for (const auto& [file, save] : {std::pair{"one.rec", firstSave}, std::pair{"two.rec", secondSave}}) {
    SCOPED_TRACE(file);
    const std::string folder = Folder((std::string(file) + ".data").c_str());
    RunResult replay = RunGame("--replay " + Folder(file) + " --data-dir " + folder);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_TRUE(Has(replay.output, "replay: the same final state as recorded")) << replay.output;
    EXPECT_EQ(Save(folder), save);
  }
  // On a folder with a save of its own (the player's, given with --data-dir), that save is kept
  // beside it before the replay starts from the recording's, and kept again on a second replay.
  const std::string playerSave = R"({"LevelIndex":7,"CoinsCount":300})";
  std::filesystem::create_directories(temp / "player");
  Engine::Files::WriteAllTextAtomic(temp / "player" / "ZUT_MainDatas.data", playerSave);
  for (const char* kept : {"ZUT_MainDatas.data.before-replay", "ZUT_MainDatas.data.before-replay.1"}) {
    SCOPED_TRACE(kept);
    RunResult onPlayers = RunGame("--replay " + Folder("two.rec") + " --data-dir " + Folder("player"));
    EXPECT_EQ(onPlayers.exitCode, 0) << onPlayers.output;
    EXPECT_TRUE(Has(onPlayers.output, "the save file there is kept at " + (temp / "player" / kept).string()))
        << onPlayers.output;
    EXPECT_EQ(Engine::Files::ReadAllText(temp / "player" / kept),
              std::string(kept).ends_with(".1") ? secondSave : playerSave);
    EXPECT_EQ(Save(temp / "player"), secondSave);
  }
  // Without --data-dir the replay plays on a folder of its own: the player's folder is not touched.
  RunResult again = RunGame("--replay " + Folder("one.rec"), "XDG_DATA_HOME=" + Folder("xdg"));
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_FALSE(std::filesystem::exists(temp / "xdg" / "monster-run" / "ZUT_MainDatas.data"));
}

// A recording run killed with SIGKILL leaves its file on disk, written up to its last batch: it
// replays as cut short, the frames it holds played, with exit code 3. The next recording into that
// folder removes what a run killed while writing a whole recording left there (and nothing else).
TEST_F(ReplayProcessTest, ARecordingRunKilledLeavesAFileThatReplaysAsCutShort) {
  const std::string file = Folder("killed.rec");
  RunResult killed =
      TestSupport::RunProgram(std::string(MONSTER_RUN_BINARY) + " --headless --levels 1000 --seed 5 --data-dir " +
                              Folder("play") + " --record " + file +
                              " >/dev/null 2>&1 & pid=$!; i=0; "
                              "while [ \"$(cat " +
                              file +
                              " 2>/dev/null | wc -l)\" -lt 200 ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done; "
                              "kill -9 $pid; wait $pid; echo \"status $?\"");
  ASSERT_TRUE(Has(killed.output, "status 137")) << killed.output;  // killed, not ended
  const Recording cut = Recording::Load(file);
  ASSERT_TRUE(cut.cutShort);
  EXPECT_GE(cut.frames.size(), 199u);
  EXPECT_EQ(cut.header.seed, 5u);
  RunResult replay = RunGame("--replay " + file);
  EXPECT_EQ(replay.exitCode, 3) << replay.output;
  EXPECT_TRUE(Has(replay.output, "replay: the recording stops at frame " + std::to_string(cut.frames.size()) +
                                     " without a final state to compare"))
      << replay.output;
  EXPECT_FALSE(Has(replay.output, "the same final state")) << replay.output;

  // Temp files of a whole-file write of a recording, their writer gone (pid 2^22+1 is above any
  // the kernel gives), go at the next record into the folder; another file's temp and a live
  // writer's stay.
  const std::string recording = Engine::Files::ReadAllText(file).value();
  const std::string dead = std::to_string((1 << 22) + 1);
  Engine::Files::WriteAllTextAtomic(temp / (".old.rec.tmp-" + dead + "-1"), recording);
  Engine::Files::WriteAllTextAtomic(temp / (".other.rec.tmp-" + dead + "-1"), "{\"LevelIndex\":1}");
  Engine::Files::WriteAllTextAtomic(temp / (".notes.txt.tmp-" + dead + "-1"), "a note");
  Engine::Files::WriteAllTextAtomic(temp / ".live.rec.tmp-1-1", recording);  // pid 1 lives
  RunResult next = RunGame("--levels 1 --seed 5 --data-dir " + Folder("play") + " --record " + Folder("next.rec"));
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_TRUE(Has(next.output, "removed 1 temp file of an unfinished recording")) << next.output;
  EXPECT_FALSE(std::filesystem::exists(temp / (".old.rec.tmp-" + dead + "-1")));
  EXPECT_TRUE(std::filesystem::exists(temp / (".other.rec.tmp-" + dead + "-1")));
  EXPECT_TRUE(std::filesystem::exists(temp / (".notes.txt.tmp-" + dead + "-1")));
  EXPECT_TRUE(std::filesystem::exists(temp / ".live.rec.tmp-1-1"));
  EXPECT_FALSE(Recording::Load(temp / "next.rec").cutShort);
}

TEST_F(ReplayProcessTest, ARecordingOfOtherDataOrDamagedIsRefusedAndAReplayThatEndsOtherwiseFails) {
  RunResult run = RunGame("--levels 1 --seed 3 --data-dir " + Folder("play") + " --record " + Folder("run.rec"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Other designer data: a copy of the assets with one level renamed.
  const std::filesystem::path assets = temp / "assets";
  std::filesystem::copy(std::filesystem::path(ORV_SOURCE_DIR) / "assets", assets,
                        std::filesystem::copy_options::recursive);
  // A FIFO named .json there is left out with a note: it blocks neither a record nor a replay.
  ASSERT_EQ(::mkfifo((assets / "pipe.json").c_str(), 0644), 0);
  RunResult piped = RunGame("--levels 1 --seed 3 --data-dir " + Folder("piped") + " --record " + Folder("piped.rec"),
                            "MONSTER_RUN_ASSETS=" + assets.string());
  EXPECT_EQ(piped.exitCode, 0) << piped.output;
  EXPECT_TRUE(Has(piped.output, (assets / "pipe.json").string() + " is not a regular file")) << piped.output;
  RunResult pipedReplay = RunGame("--replay " + Folder("piped.rec"), "MONSTER_RUN_ASSETS=" + assets.string());
  EXPECT_EQ(pipedReplay.exitCode, 0) << pipedReplay.output;
  EXPECT_TRUE(Has(pipedReplay.output, "replay: the same final state as recorded")) << pipedReplay.output;
  // Then the data itself changed.
  std::string levels = Engine::Files::ReadAllText(assets / "levels.json").value();
  levels.replace(levels.find("First steps"), 11, "First stops");
  Engine::Files::WriteAllTextAtomic(assets / "levels.json", levels);
  RunResult other = RunGame("--replay " + Folder("run.rec"), "MONSTER_RUN_ASSETS=" + assets.string());
  EXPECT_EQ(other.exitCode, 2) << other.output;
  EXPECT_TRUE(Has(other.output, "recorded on other designer data")) << other.output;
  EXPECT_TRUE(Has(other.output, "(levels.json differs)")) << other.output;

  // Cut inside a line: the whole lines play, and the replay says it has no end to compare.
  const std::string text = Engine::Files::ReadAllText(temp / "run.rec").value();
  Engine::Files::WriteAllTextAtomic(temp / "cut.rec", text.substr(0, text.size() / 2));
  const std::size_t cutFrames = Recording::Load(temp / "cut.rec").frames.size();
  RunResult cut = RunGame("--replay " + Folder("cut.rec"));
  EXPECT_EQ(cut.exitCode, 3) << cut.output;
  EXPECT_TRUE(Has(cut.output, "replay: " + Folder("cut.rec") + " ends after frame " + std::to_string(cutFrames) +
                                  " without its end line"))
      << cut.output;
  EXPECT_TRUE(Has(cut.output, "its last line, cut inside, is left out")) << cut.output;
  EXPECT_TRUE(Has(cut.output, "replay: the recording stops at frame " + std::to_string(cutFrames) +
                                  " without a final state to compare"))
      << cut.output;
  // A bad line before the cut is damage, still refused.
  std::string badLine = text.substr(0, text.size() / 2);
  badLine.replace(badLine.find('\n') + 1, 1, "z");
  Engine::Files::WriteAllTextAtomic(temp / "bad.rec", badLine);
  RunResult bad = RunGame("--replay " + Folder("bad.rec"));
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
  EXPECT_TRUE(Has(bad.output, "cannot replay " + Folder("bad.rec") + ": line 2: frame length")) << bad.output;
  RunResult missing = RunGame("--replay " + Folder("none.rec"));
  EXPECT_EQ(missing.exitCode, 2) << missing.output;
  EXPECT_TRUE(Has(missing.output, "none.rec: no such file")) << missing.output;

  // A recording that could not be written is said before the run, not after it.
  Engine::Files::WriteAllTextAtomic(temp / "a-file", "");
  RunResult unwritable = RunGame("--levels 1 --record " + Folder("a-file") + "/run.rec");
  EXPECT_EQ(unwritable.exitCode, 2) << unwritable.output;
  EXPECT_TRUE(Has(unwritable.output, "cannot record to " + Folder("a-file") + "/run.rec")) << unwritable.output;
  EXPECT_FALSE(Has(unwritable.output, "level 1 prepared")) << unwritable.output;
  std::filesystem::create_directories(temp / "a-folder");
  RunResult folder = RunGame("--levels 1 --record " + Folder("a-folder"));
  EXPECT_EQ(folder.exitCode, 2) << folder.output;
  EXPECT_TRUE(Has(folder.output, "cannot record to " + Folder("a-folder") + ": it is there and is not a file"))
      << folder.output;
  EXPECT_FALSE(Has(folder.output, "level 1 prepared")) << folder.output;
  // A disk that takes the save but not the recording (no file may grow past 8 KiB: the recording
  // of a level is far longer): the run's progress is kept, and only the recording is said lost.
  RunResult full =
      RunGame("--levels 1 --seed 3 --data-dir " + Folder("full") + " --record " + Folder("full.rec"), "ulimit -f 16;");
  EXPECT_EQ(full.exitCode, 1) << full.output;
  EXPECT_TRUE(Has(full.output, "monster-run: the recording could not be written: cannot write")) << full.output;
  EXPECT_TRUE(Has(full.output, "frames, cut short)")) << full.output;
  EXPECT_FALSE(Has(full.output, "progress cannot be saved")) << full.output;
  EXPECT_EQ(Save(temp / "full"), Save(temp / "play"));
  EXPECT_TRUE(Recording::Load(temp / "full.rec").cutShort);  // what was written before stays

  // Options a recording or a replay cannot honour are refused, not left out in silence.
  for (const std::string& options :
       {"--playtest 1 --record " + Folder("pt.rec"), "--playtest 1 --replay " + Folder("run.rec"),
        "--replay " + Folder("run.rec") + " --bot-skill 0.2", "--replay " + Folder("run.rec") + " --bot"}) {
    SCOPED_TRACE(options);
    RunResult refused = RunGame(options);
    EXPECT_NE(refused.exitCode, 0) << refused.output;
    EXPECT_TRUE(Has(refused.output, "excludes")) << refused.output;
    EXPECT_FALSE(Has(refused.output, "playtest:")) << refused.output;
    EXPECT_FALSE(Has(refused.output, "replay:")) << refused.output;
  }
  EXPECT_FALSE(std::filesystem::exists(temp / "pt.rec"));

  // A recording whose end says another state (a change of the game since it was made, say): the
  // replay plays it through and says that it ended otherwise.
  Recording changed = Recording::Load(temp / "run.rec");
  changed.end.stateHash ^= 1;
  Engine::Files::WriteAllTextAtomic(temp / "changed.rec", changed.Write());
  RunResult otherwise = RunGame("--replay " + Folder("changed.rec"));
  EXPECT_EQ(otherwise.exitCode, 1) << otherwise.output;
  EXPECT_TRUE(Has(otherwise.output, "replay: the run ended otherwise than recorded")) << otherwise.output;
  EXPECT_TRUE(Has(otherwise.output, "the save file is the same")) << otherwise.output;
}

}  // namespace
