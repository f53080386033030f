/*
 * Drives the game manager through a level's life in a small simulated scene and checks its state,
 * the journal of calls made to its neighbours, the panels and the exact text of the save file. A
 * test prepares a scene, moves the manager from PreGame through Game and EndGame to EndScreen, and
 * reads the results between steps. Some tests play the run to the finish, others set the state to
 * EndGame directly. A save under test has to be on disk before the scene is built. Two value
 * tables cover the reading of stored numbers and the choice of limb families.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../support/GameFixture.h"
#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "game/scene/LevelReport.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

class GameManagerTest : public GameFixture {
 protected:
  // Matches a whole journal line, so the outcome and the level name in a line such as
  // "end.EndLevel win A" are both checked.
  bool Journaled(const std::string& line) const {
    return std::find(journal.begin(), journal.end(), line) != journal.end();
  }
  // Call this before the scene is built, since the stored index decides which level is prepared
  // first.
  void WriteSave(const std::string& json) {
    Engine::Files::WriteAllTextAtomic(sim.dataFolder() / "ZUT_MainDatas.data", json);
  }
};

TEST_F(GameManagerTest, FrameworkStartsInTheFifthFrameAndReadyPreparesTheFirstLevel) {
  Build();  // the frame of creation: the scene is built before frame 1
  sim.RunFrames(3);
  EXPECT_EQ(frameworkStarts, 0);
  sim.Step();
  EXPECT_EQ(frameworkStarts, 1);
  // Counting the creation frame as 0, three frames and one step make this frame 4, the fifth.
  EXPECT_EQ(frameworkStartFrame, 4u);
  EXPECT_EQ(parts.manager->CurrentLevel.LevelName, "A");
  EXPECT_EQ(parts.manager->state(), State::PreGame);
  EXPECT_EQ(parts.manager->currentGoodLimbs, std::vector<LimbType>{LimbType::Plant});
  EXPECT_EQ(parts.manager->currentBadLimbs, (std::vector<LimbType>{LimbType::Scorpio, LimbType::Crab}));
  EXPECT_EQ(parts.hud->limbGoal->text, "Goal : Plant");
  EXPECT_EQ(SaveFileText(), "");  // nothing saved before a level ends
}

TEST_F(GameManagerTest, ResetFillsTheFamiliesBeforeTheFightAndThePlayerAreRefreshed) {
  BuildAndPrepare();
  // The value was captured during the fight's own refresh. Reading the manager here instead would
  // only show that the families were filled at some point, not that they were filled first.
  EXPECT_EQ(fight->goodSeenAtRefresh, std::vector<LimbType>{LimbType::Plant});
  EXPECT_EQ(fight->playerLegsAtRefresh, 0u);  // the player's monster is reset after the fight
  EXPECT_EQ(monster().fullyGrowedLegs.size(), 2u);
  for (const auto& leg : monster().fullyGrowedLegs) EXPECT_EQ(leg->currentType, LimbType::Plant);
  const auto& shown = parts.monster.body->_bodysSorted().at(LimbType::Plant);
  EXPECT_TRUE(shown->gameObject().activeSelf());
}

TEST_F(GameManagerTest, StatusOtherThanReadyIsIgnoredAndEveryReadyRebuilds) {
  // With false passed here nothing is prepared during the five frames, as the empty journal below
  // confirms, so both counted refreshes come from the two Ready calls made by hand.
  Build(SmallAssets(), false);
  sim.RunFrames(5);
  using Status = ORV::PrototypeTemplate::GameCoordinatorInitializationStatus;
  parts.manager->GameCoordinatorStatusChanged(Status::Loading);
  EXPECT_TRUE(journal.empty());
  parts.manager->GameCoordinatorStatusChanged(Status::Ready);
  parts.manager->GameCoordinatorStatusChanged(Status::Ready);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "fight.OnRefreshLevel"), 2);
}

TEST_F(GameManagerTest, FirstLevelEndStoresIndexOneAndWritesTheFile) {
  BuildAndPrepare();
  ASSERT_TRUE(RunToFinish());
  EXPECT_EQ(parts.manager->state(), State::EndGame);
  EXPECT_TRUE(Journaled("fight.StartFight"));
  parts.manager->Success();
  EXPECT_EQ(parts.manager->state(), State::EndScreen);
  // CoinsCount is missing from the text because no coin has been added to the total yet.
  EXPECT_EQ(SaveFileText(), R"({"LevelIndex":1})");
  EXPECT_TRUE(Journaled("end.EndLevel win A"));
}

// The level's end saves off the frame: the call returns before the disk is done, and a failure is
// told at the start of the frame after it landed. The save file's place is taken by a folder that
// holds a file, so the write fails (root included); once it is free, the quit saves again.
TEST_F(GameManagerTest, AFailedSaveIsToldAtTheNextFrameAndTheQuitSavesAgain) {
  BuildAndPrepare();
  ASSERT_TRUE(RunToFinish());
  const std::filesystem::path save = sim.dataFolder() / "ZUT_MainDatas.data";
  Engine::Files::CreateDirectories(save);
  Engine::Files::WriteAllTextAtomic(save / "in the way", "x");
  parts.manager->Success();
  EXPECT_TRUE(Engine::Files::Exists(save));  // waits for the save to land
  EXPECT_TRUE(parts.manager->progressKept()) << "told inside the save";
  // The write has already failed here, yet the count and the log stay untouched until a frame
  // begins. These checks must therefore come before the step below.
  EXPECT_EQ(Engine::Files::WriteFailureCount(), 0u);
  EXPECT_FALSE(sim.log().Contains("Progress could not be saved"));
  sim.Step();
  EXPECT_FALSE(parts.manager->progressKept());
  EXPECT_EQ(Engine::Files::WriteFailureCount(), 1u);
  EXPECT_TRUE(sim.log().Contains("Progress could not be saved: cannot replace \"" + save.string() + "\""));

  // The folder has to go before the quit, or the second save would meet the same obstacle.
  std::filesystem::remove_all(save);
  Engine::Application::Quit();
  // No frame is stepped after the quit, so the outcome of this write must be in by the time the
  // flush returns.
  Engine::Files::FlushWrites();
  EXPECT_TRUE(parts.manager->progressKept());
  EXPECT_EQ(SaveFileText(), R"({"LevelIndex":1})");
}

TEST_F(GameManagerTest, StoredIndexIsTakenModuloTheCatalogueAndALossAdvancesLikeAWin) {
  WriteSave(R"({"LevelIndex":7,"CoinsCount":40})");
  BuildAndPrepare();
  EXPECT_EQ(parts.manager->CurrentLevel.LevelName, "B");  // 7 mod 3 = 1
  EXPECT_EQ(parts.manager->TotalCoins, 40);
  // Fail acts only in EndGame, so setting the state directly replaces playing the run.
  parts.manager->_GameState = State::EndGame;
  parts.manager->Fail();
  // The stored index grows without being wrapped: 7 becomes 8, although the level played was entry
  // 1 of the catalogue. Only the lookup takes the modulo.
  EXPECT_EQ(SaveFileText(), R"({"LevelIndex":8,"CoinsCount":40})");
  EXPECT_TRUE(Journaled("end.EndLevel loss B"));
}

TEST_F(GameManagerTest, TransitionsOutOfTurnDoNothing) {
  BuildAndPrepare();
  MyGameManager& m = *parts.manager;
  m.ReachEndGame();
  m.Success();
  m.Fail();
  EXPECT_EQ(m.state(), State::PreGame);
  m.StartPlaying();
  m.StartPlaying();
  EXPECT_EQ(m.state(), State::Game);
  m.Success();
  EXPECT_EQ(m.state(), State::Game);
  m.ReachEndGame();
  m.Fail();
  m.Success();  // after Fail: nothing
  // Counts ends of either outcome, so a Success that got through after Fail would make this 2.
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](auto& l) { return l.starts_with("end.EndLevel"); }), 1);
  EXPECT_TRUE(Journaled("end.EndLevel loss A"));
}

TEST_F(GameManagerTest, CoinsAreBankedInMemoryUntilTheNextLevelEnd) {
  BuildAndPrepare();
  for (int i = 0; i < 10; ++i) parts.manager->AddCoinToTotal(1);
  EXPECT_EQ(parts.manager->TotalCoins, 10);
  // The data store already holds the new total while the file does not exist yet: adding coins
  // updates memory only.
  EXPECT_EQ(parts.manager->_dataManager->GetData("CoinsCount").AsInt32(), 10);
  EXPECT_EQ(SaveFileText(), "");
  parts.manager->_GameState = State::EndGame;
  parts.manager->Success();
  // CoinsCount comes first here because it was stored before LevelIndex; the comparison is on
  // exact text, so key order matters.
  EXPECT_EQ(SaveFileText(), R"({"CoinsCount":10,"LevelIndex":1})");
}

struct SavedFormCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* label;
  const char* file;
  const char* level;  // prepared from the index read, modulo the catalogue's three
  int coins;
  const char* note;   // a fragment of the one line that says what was read; "" for none
  const char* saved;  // the file after the first level ends
  bool keptAside;     // only what is no number is damage
};
// Makes a failing case print its label instead of the struct's raw bytes.
void PrintTo(const SavedFormCase& c, std::ostream* os) { *os << c.label; }

class SavedFormTest : public GameFixture, public ::testing::WithParamInterface<SavedFormCase> {};

// The two keys are read as numbers in whatever form a file has them: rounded, clamped to their
// range (never below 0), and said in one line; only what is no number is damage, kept aside.
TEST_P(SavedFormTest, AnyNumberFormIsReadAsTheNearestWholeNumberInRange) {
  const SavedFormCase& c = GetParam();
  Engine::Files::WriteAllTextAtomic(sim.dataFolder() / "ZUT_MainDatas.data", c.file);
  Build();
  // Attached after the build but before the first frame, so that it hears the line about the first
  // level, which is prepared a few frames later.
  LevelReport report(*parts.manager, nullptr);
  std::vector<std::string> lines;
  // The handler holds a reference to the vector, which is declared first and so outlives the
  // connection.
  Engine::ScopedConnection printed = report.OnLine.Connect([&](const std::string& line) { lines.push_back(line); });
  sim.RunFrames(5);
  EXPECT_EQ(parts.manager->CurrentLevel.LevelName, c.level);
  EXPECT_EQ(parts.manager->TotalCoins, c.coins);
  if (*c.note) {
    EXPECT_NE(parts.manager->progressNote.find(c.note), std::string::npos) << parts.manager->progressNote;
    EXPECT_EQ(parts.manager->progressNote.find('\n'), std::string::npos);
    EXPECT_TRUE(sim.log().Contains(parts.manager->progressNote));
  } else {
    EXPECT_EQ(parts.manager->progressNote, "");
  }
  ASSERT_FALSE(lines.empty());
  // A negative stored index such as -2 must not surface as a negative level number in the first
  // line printed.
  EXPECT_EQ(lines.front().find("level -"), std::string::npos) << lines.front();
  parts.manager->_GameState = State::EndGame;
  parts.manager->Fail();
  EXPECT_EQ(SaveFileText(), c.saved);
  const auto aside = sim.dataFolder() / "ZUT_MainDatas.data.corrupt";
  // The placeholder stands for a file that does not exist, so one comparison covers both outcomes:
  // damaged input kept byte for byte, or no copy made.
  EXPECT_EQ(Engine::Files::ReadAllText(aside).value_or("<none>"), c.keptAside ? c.file : "<none>");
}

// Each saved index is the one read plus one, except at the upper limit. 5.7 rounds to 6, which is
// entry 0 of three, "A", and 7 is saved. 3000000000 is clamped to 2147483647, which leaves 1
// modulo 3, "B", and stays there instead of overflowing. A null counts as no entry: it reads as 0
// with neither a note nor a copy set aside.
INSTANTIATE_TEST_SUITE_P(
    Table, SavedFormTest,
    ::testing::Values(
        SavedFormCase{"plain", R"({"LevelIndex":4,"CoinsCount":9})", "B", 9, "", R"({"LevelIndex":5,"CoinsCount":9})",
                      false},
        SavedFormCase{"real_and_huge", R"({"LevelIndex":5.7,"CoinsCount":1e20})", "A", 2147483647,
                      "LevelIndex 5.7 read as 6; CoinsCount ", R"({"LevelIndex":7,"CoinsCount":2147483647})", false},
        SavedFormCase{"numeric_texts", R"({"LevelIndex":"4","CoinsCount":"12.4"})", "B", 12,
                      R"(LevelIndex "4" read as 4; CoinsCount "12.4" read as 12)",
                      R"({"LevelIndex":5,"CoinsCount":12})", false},
        SavedFormCase{"beyond_32_bits", R"({"LevelIndex":3000000000,"CoinsCount":99999999999999999999999})", "B",
                      2147483647, "LevelIndex 3000000000 read as 2147483647; CoinsCount 1e+23 read as 2147483647",
                      R"({"LevelIndex":2147483647,"CoinsCount":2147483647})", false},
        SavedFormCase{"negative", R"({"LevelIndex":-2,"CoinsCount":-40})", "A", 0,
                      "LevelIndex -2 read as 0; CoinsCount -40 read as 0", R"({"LevelIndex":1,"CoinsCount":0})", false},
        SavedFormCase{
            "no_number", R"({"LevelIndex":"seven","CoinsCount":true})", "A", 0,
            R"(LevelIndex "seven" is not a number, read as 0; CoinsCount true is not a number, read as 0; the file is kept aside)",
            R"({"LevelIndex":1,"CoinsCount":0})", true},
        SavedFormCase{"null_is_no_data", R"({"LevelIndex":null,"CoinsCount":3})", "A", 3, "",
                      R"({"LevelIndex":1,"CoinsCount":3})", false}),
    [](const auto& info) { return std::string(info.param.label); });

struct GoalCase {
  const char* label;
  // One digit per limb type, each being the numeric value of the enum; repeats are allowed.
  const char* limbs;  // LimbsInGame
  const char* level;  // catalogue entry
  // Every family the manager may pick; more than one where the choice is drawn at random.
  std::vector<LimbType> possibleGood;
  std::size_t badCount;
};
void PrintTo(const GoalCase& c, std::ostream* os) { *os << c.label; }

class GoalChoiceTest : public GameFixture, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(GoalChoiceTest, GoodFamilyAndBadList) {
  const GoalCase& c = GetParam();
  // The entry is the catalogue's only level, so it is the one prepared whatever the index.
  GameAssets assets = SmallAssets(std::string(R"({"Levels": [)") + c.level + "]}");
  assets.settings.LimbsInGame.clear();
  for (const char* p = c.limbs; *p; ++p) assets.settings.LimbsInGame.push_back(static_cast<LimbType>(*p - '0'));
  BuildAndPrepare(std::move(assets));
  MyGameManager& m = *parts.manager;
  ASSERT_EQ(m.currentGoodLimbs.size(), 1u);
  const LimbType good = m.currentGoodLimbs[0];
  EXPECT_NE(std::find(c.possibleGood.begin(), c.possibleGood.end(), good), c.possibleGood.end());
  EXPECT_EQ(m.currentBadLimbs.size(), c.badCount);
  // Exactly one occurrence of the good family leaves the list. For "0110" with Plant as the goal,
  // Plant is listed twice, so one stays among the bad limbs and three of the four entries remain.
  EXPECT_EQ(std::count(m.currentBadLimbs.begin(), m.currentBadLimbs.end(), good),
            std::count(m.LimbsInGame.begin(), m.LimbsInGame.end(), good) - 1);
  // A leftover duplicate of the good family is skipped, because a type is not its own opposite, as
  // the last check states.
  for (LimbType bad : m.currentBadLimbs)
    if (bad != good) {
      EXPECT_TRUE(m.AreOppositesTypes(good, bad));
    }
  EXPECT_FALSE(m.AreOppositesTypes(good, good));
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoalChoiceTest,
    ::testing::Values(
        GoalCase{"target_in_game",
                 "012",
                 R"({"RandomTargetLimbs": false, "targetLimbsTypes": "Plant"})",
                 {LimbType::Plant},
                 2},
        GoalCase{"target_not_in_game_draws",
                 "012",
                 R"({"RandomTargetLimbs": false, "targetLimbsTypes": "Spider"})",
                 {LimbType::Scorpio, LimbType::Plant, LimbType::Slug},
                 2},
        GoalCase{"random_target", "35", R"({"RandomTargetLimbs": true})", {LimbType::Crab, LimbType::Spider}, 1},
        GoalCase{"good_listed_twice",
                 "0110",
                 R"({"RandomTargetLimbs": false, "targetLimbsTypes": "Plant"})",
                 {LimbType::Plant},
                 3}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(GameManagerTest, PanelsFollowTheLevelState) {
  BuildAndPrepare();
  GameUIManager& hud = *parts.hud;
  EXPECT_TRUE(hud.UI_Pre_Game->activeSelf());
  EXPECT_TRUE(hud.UI_Game->activeSelf());
  EXPECT_FALSE(hud.UI_EndGame->activeSelf());
  // Checks both directions: the Plant image is on and the image of any other family is off.
  for (auto& goal : hud.LimbGoals) EXPECT_EQ(goal.Image->enabled(), goal.LimbType == LimbType::Plant);
  parts.manager->StartPlaying();
  EXPECT_FALSE(hud.UI_Pre_Game->activeSelf());
  parts.manager->ReachEndGame();
  EXPECT_FALSE(hud.UI_Game->activeSelf());
  EXPECT_TRUE(hud.UI_EndGame->activeSelf());
  EXPECT_TRUE(parts.registry->SetupCameraFight->activeSelf());
  parts.manager->AddCoinToTotal(3);
  parts.manager->CoinsThisLevel = 5;
  // The counters are read after a frame has run; the differing values 3 and 5 would reveal a
  // mix-up of total and level coins.
  sim.Step();
  EXPECT_EQ(hud.TotalCoins->text, "3");
  EXPECT_EQ(hud.currentCoins->text, "Coins = 5");
  // Called directly, so the panel's closing is checked without deciding the level.
  hud.OnEndScreen();
  EXPECT_FALSE(hud.UI_EndGame->activeSelf());
}

TEST_F(GameManagerTest, WKeyLogsDebugWin) {
  BuildAndPrepare();
  sim.PressKey(Engine::KeyCode::W);
  sim.RunFrames(2);
  EXPECT_TRUE(sim.log().Contains("Debug Win"));
  // Despite the logged text, the key does not win the level or even start it.
  EXPECT_EQ(parts.manager->state(), State::PreGame);
}

}  // namespace
}  // namespace GameTests
