// The designer's loop on a running game: an edit of the designer data is read within a second and
// the level rebuilt in place, with the player's progress; a bad edit is shown on screen with its
// file and field while the game plays on with the data it had; the framework starts only once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/json/Utf8.h"
#include "engine/testing/Simulation.h"
#include "engine/ui/Text.h"
#include "game/app/LiveGame.h"
#include "game/scene/SceneAssets.h"

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class DesignerWatchTest : public ::testing::Test {
 protected:
  DesignerWatchTest() {
    std::filesystem::copy(GameAssets::DefaultFolder(), assets, std::filesystem::copy_options::recursive);
    levels = Engine::Files::ReadAllText(assets / "levels.json").value();
  }
  void WriteLevels(const std::string& text) { Engine::Files::WriteAllTextAtomic(assets / "levels.json", text); }

  Engine::TempFolder temp;
  std::filesystem::path assets = temp / "assets";
  std::string levels;
};

TEST_F(DesignerWatchTest, AnEditRebuildsTheLevelInPlaceAndABadOneIsShownWhileTheGameKeepsItsData) {
  Engine::Testing::Simulation sim;
  // The player is on the second level with 15 coins banked.
  Engine::Files::WriteAllTextAtomic(sim.dataFolder() / "ZUT_MainDatas.data", R"({"LevelIndex":1,"CoinsCount":15})");
  int frameworkStarts = 0;
  GameSceneOptions options;
  options.startFramework = [&frameworkStarts](MyGameManager& manager) {
    ++frameworkStarts;
    manager.GameCoordinatorStatusChanged(ORV::PrototypeTemplate::GameCoordinatorInitializationStatus::Ready);
    return Engine::Connection{};
  };
  LiveGame live(sim.runtime(), assets, LoadSceneAssets(assets), options);
  live.Watch();
  const auto levelName = [&] { return live.parts().manager->CurrentLevel.LevelName; };
  const auto title = [&] { return live.parts().hud->levelTitle->text; };
  ASSERT_TRUE(sim.RunUntil([&] { return levelName() == "Coins everywhere"; }, 30));
  sim.RunSeconds(1.0);
  EXPECT_EQ(live.rebuilds(), 0);  // nothing changed, nothing rebuilt

  // An edit: the level renamed and one chunk longer.
  WriteLevels(Replace(Replace(levels, "Coins everywhere", "Coins all over"), "\"numberOfSpawnedChunk\": 2",
                      "\"numberOfSpawnedChunk\": 3"));
  ASSERT_TRUE(sim.RunUntil([&] { return live.rebuilds() == 1; }, 60)) << "not rebuilt within a second";
  ASSERT_TRUE(sim.RunUntil([&] { return levelName() == "Coins all over"; }, 30));
  EXPECT_NE(title().find("Coins all over"), std::string::npos) << title();
  EXPECT_EQ(live.parts().manager->TotalCoins, 15);
  EXPECT_EQ(live.parts().manager->LevelNumber, 2);
  EXPECT_EQ(live.error(), "");
  ASSERT_NE(live.errorText(), nullptr);
  EXPECT_FALSE(live.errorText()->gameObject().activeInHierarchy());

  // Bad edits: a value out of range, then a file that is no JSON. Each is shown with its file (and
  // field); the game plays on with the data it had.
  struct Bad {
    std::string text;
    const char* shown;
  };
  const Bad bad[] = {
      {Replace(levels, "\"Weight\": 1", "\"Weight\": -1"),
       "levels.json: Levels[0].RandomPoolDifficulties[0].Weight: must be at least 0 (got -1)"},
      {levels.substr(0, levels.size() / 2), "levels.json"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.shown);
    WriteLevels(b.text);
    ASSERT_TRUE(sim.RunUntil([&] { return live.error().find(b.shown) != std::string::npos; }, 60)) << live.error();
    EXPECT_EQ(live.rebuilds(), 1);
    EXPECT_TRUE(live.errorText()->gameObject().activeInHierarchy());
    std::string shown = live.errorText()->text;
    for (char& c : shown)
      if (c == '\n') c = ' ';
    EXPECT_NE(shown.find(b.shown), std::string::npos) << shown;
    EXPECT_NE(shown.find("the game keeps the data it had"), std::string::npos) << shown;
    const int frame = static_cast<int>(sim.runtime().clock().frameCount());
    sim.RunSeconds(0.5);
    EXPECT_GT(static_cast<int>(sim.runtime().clock().frameCount()), frame);
    EXPECT_EQ(levelName(), "Coins all over");
  }

  // Put right again: rebuilt, the banner gone.
  WriteLevels(levels);
  ASSERT_TRUE(sim.RunUntil([&] { return live.rebuilds() == 2; }, 60));
  ASSERT_TRUE(sim.RunUntil([&] { return levelName() == "Coins everywhere"; }, 30));
  EXPECT_EQ(live.error(), "");
  EXPECT_FALSE(live.errorText()->gameObject().activeInHierarchy());
  EXPECT_EQ(frameworkStarts, 1);
  EXPECT_EQ(live.parts().manager->TotalCoins, 15);
}

// A rebuilt scene plays like the first one: the bot takes the rebuilt level to its end screen.
// A FIFO named like designer data (a shell's leftover, a tool's pipe) is no designer data: the
// watch leaves it out, never blocks on it, shows no error and still sees an edit.
TEST_F(DesignerWatchTest, AFifoAmongTheDataIsLeftOutAndTheWatchGoesOn) {
  ASSERT_EQ(::mkfifo((assets / "pipe.json").c_str(), 0644), 0);
  Engine::Testing::Simulation sim;
  GameSceneOptions options;
  LiveGame live(sim.runtime(), assets, LoadSceneAssets(assets), options);
  live.Watch();
  sim.RunSeconds(1.0);
  EXPECT_EQ(live.error(), "");
  WriteLevels(Replace(levels, "First steps", "First stops"));
  ASSERT_TRUE(sim.RunUntil([&] { return live.rebuilds() == 1; }, 60)) << live.error();
  EXPECT_EQ(live.error(), "");
}

TEST_F(DesignerWatchTest, ARebuiltLevelPlaysToItsEnd) {
  Engine::Testing::Simulation sim;
  GameSceneOptions options;
  options.bot = true;
  LiveGame live(sim.runtime(), assets, LoadSceneAssets(assets), options);
  live.Watch();
  sim.RunSeconds(2.0);
  WriteLevels(Replace(levels, "First steps", "First strides"));
  ASSERT_TRUE(sim.RunUntil([&] { return live.rebuilds() == 1; }, 60));
  ASSERT_TRUE(
      sim.RunUntil([&] { return live.parts().manager->state() == MyGameManager::GameState::EndScreen; }, 60 * 120));
  EXPECT_EQ(live.parts().manager->CurrentLevel.LevelName, "First strides");
}

// Data the loaders take but the scene cannot be built of: the error is shown and the scene is built
// again of the data it had; the game plays on.
TEST_F(DesignerWatchTest, ASceneThatCannotBeBuiltOfNewDataIsBuiltAgainOfTheOld) {
  Engine::Testing::Simulation sim;
  bool refuse = false;
  GameSceneOptions options;
  options.addFight = [&refuse](Engine::GameObject& object) -> FightManager& {
    if (std::exchange(refuse, false)) throw std::runtime_error("no fight for this data");  // once: the new data
    return object.AddComponent<FightManager>();
  };
  LiveGame live(sim.runtime(), assets, LoadSceneAssets(assets), options);
  live.Watch();
  ASSERT_TRUE(sim.RunUntil([&] { return live.parts().manager->CurrentLevel.LevelName == "First steps"; }, 30));
  refuse = true;
  WriteLevels(Replace(levels, "First steps", "First strides"));
  ASSERT_TRUE(sim.RunUntil([&] { return live.rebuilds() == 1; }, 60));
  EXPECT_EQ(live.error(), "the scene could not be built: no fight for this data");
  EXPECT_TRUE(live.errorText()->gameObject().activeInHierarchy());
  ASSERT_TRUE(sim.RunUntil([&] { return live.parts().manager->CurrentLevel.LevelName == "First steps"; }, 30));
  EXPECT_EQ(sim.scene().FindObjectsOfType<MyGameManager>().size(), 1u);
  sim.RunSeconds(1.0);
  EXPECT_EQ(live.rebuilds(), 1);  // the same files: not tried again
  // The next edit builds.
  WriteLevels(Replace(levels, "First steps", "First paces"));
  ASSERT_TRUE(sim.RunUntil([&] { return live.rebuilds() == 2; }, 60));
  EXPECT_EQ(live.error(), "");
  ASSERT_TRUE(sim.RunUntil([&] { return live.parts().manager->CurrentLevel.LevelName == "First paces"; }, 30));
}

// What editors and checkouts do to a watched file: delete it, write a temporary file and rename it
// over, write bytes that are no UTF-8, save several times between two looks. Each missing or bad
// state is shown and the game plays on; the last good save is what plays.
TEST_F(DesignerWatchTest, DeletedRenamedOverNotUtf8AndRapidEditsAreEachHandled) {
  Engine::Testing::Simulation sim;
  LiveGame live(sim.runtime(), assets, LoadSceneAssets(assets), GameSceneOptions{});
  live.Watch();
  const auto levelName = [&] { return live.parts().manager->CurrentLevel.LevelName; };
  ASSERT_TRUE(sim.RunUntil([&] { return levelName() == "First steps"; }, 30));

  std::filesystem::remove(assets / "levels.json");
  ASSERT_TRUE(sim.RunUntil([&] { return !live.error().empty(); }, 60));
  EXPECT_NE(live.error().find("levels.json"), std::string::npos) << live.error();
  EXPECT_TRUE(live.errorText()->gameObject().activeInHierarchy());
  sim.RunSeconds(0.5);
  EXPECT_EQ(levelName(), "First steps");

  // An editor's save: a temporary file beside it, renamed over the file.
  Engine::Files::WriteAllTextAtomic(assets / ".levels.json.swp", Replace(levels, "First steps", "First hops"));
  std::filesystem::rename(assets / ".levels.json.swp", assets / "levels.json");
  ASSERT_TRUE(sim.RunUntil([&] { return levelName() == "First hops"; }, 90)) << live.error();
  EXPECT_EQ(live.error(), "");

  // Bytes that are no UTF-8 in a name: refused and shown, the banner's text itself valid UTF-8.
  WriteLevels(Replace(levels, "First steps", "First \xff\xfe steps"));
  ASSERT_TRUE(sim.RunUntil([&] { return !live.error().empty() || levelName() != "First hops"; }, 60));
  EXPECT_EQ(levelName(), "First hops");
  EXPECT_NE(live.error().find("levels.json"), std::string::npos) << live.error();
  const std::string shown = live.errorText()->text;
  EXPECT_TRUE(Engine::Json::IsValidUtf8(shown));
  EXPECT_TRUE(Engine::Json::IsValidUtf8(live.error()));

  // Five saves within one look: the last one plays.
  for (int i = 1; i <= 5; ++i) WriteLevels(Replace(levels, "First steps", "First steps " + std::to_string(i)));
  ASSERT_TRUE(sim.RunUntil([&] { return levelName() == "First steps 5"; }, 90)) << live.error();
  sim.RunSeconds(1.0);
  EXPECT_EQ(levelName(), "First steps 5");
  EXPECT_EQ(live.error(), "");
}

}  // namespace
