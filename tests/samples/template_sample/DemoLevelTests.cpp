// The sample level played through the screen: cubes drop in, taps start and end levels that the
// coordinator reports, the counters advance and the windows chain.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/console/DebugConsole.h"
#include "engine/console/DebugConsoleOverlay.h"
#include "engine/files/Files.h"
#include "engine/haptics/Haptics.h"
#include "engine/tween/Tweens.h"
#include "samples/template_sample/DemoCameraManager.h"
#include "samples/template_sample/DemoPoolManager.h"
#include "template/services/ICurrency.h"
#include "template/services/ILevel.h"
#include "template/services/PoolImpl.h"
#include "tests/samples/template_sample/DemoFixture.h"

namespace DemoTests {
namespace {

using LC = GameCoordinatorLifeCycle;

// Plays the sample level by tapping cubes in a headless, offline simulation and compares what the
// coordinator, counters, windows, pools and saved store show afterwards. A tap on a fully landed
// cube starts the level if needed, takes the cube off the board and raises the progression; the
// wrong cube or the fourth right one ends the level. The end window then opens, and its closing
// advances the counters, saves them and lays out a new board. Tests must therefore wait for the
// board before tapping and for the window before reading the store. The last test covers the order
// in which the graphs are set up.
std::string SavedStore(const Engine::Testing::Simulation& sim) {
  return Engine::Files::ReadAllText(sim.dataFolder() / "proto_demo_data.data").value_or("<none>");
}

TEST_F(DemoLevelTest, TheBoardHoldsFiveCubesInARowWithExactlyOneWrongAndTheMenuOpen) {
  WaitForBoard();
  const auto cubes = parts.game->Cubes();
  ASSERT_EQ(cubes.size(), 5u);
  EXPECT_EQ(std::count_if(cubes.begin(), cubes.end(), [](DemoCube* c) { return c->IsWrongCube(); }), 1);
  for (std::size_t i = 0; i < cubes.size(); ++i) {
    const glm::vec3 p = cubes[i]->transform().position();
    EXPECT_NEAR(p.x, DemoGameManager::CubeX[i], 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(cubes[i]->transform().localScale().x, 1.0f, 1e-4f);
    // Materials are compared by identity, so a cube must use the shared red or green one itself
    // and not a copy.
    EXPECT_EQ(cubes[i]->_rend->sharedMaterial(), cubes[i]->IsWrongCube() ? cubes[i]->_redMat : cubes[i]->_greenMat);
  }
  EXPECT_EQ(parts.ui->_currencyWindow->VisibilityStatus(), WindowVisibilityStatus::Opened);
  EXPECT_EQ(parts.ui->_tutoWindow->VisibilityStatus(), WindowVisibilityStatus::Opened);
  EXPECT_EQ(parts.ui->_levelWindow->VisibilityStatus(), WindowVisibilityStatus::Opened);
  EXPECT_EQ(parts.ui->_winWindow->VisibilityStatus(), WindowVisibilityStatus::Closed);
  EXPECT_EQ(parts.ui->_loseWindow->VisibilityStatus(), WindowVisibilityStatus::Closed);
  EXPECT_TRUE(lifeCycles.empty()) << "nothing reported before the first tap";
  // The fixture is offline, so sent events stay in the sender's store and can be read there. The
  // start of the application is the first of them in every test of this fixture.
  EXPECT_EQ(StoredEventTypes(), (std::vector<std::string>{"application_start"}));
}

TEST_F(DemoLevelTest, TheWrongCubeFirstStartsAndEndsTheLevelInOneTapWithALoss) {
  WaitForBoard();
  DemoCube* wrong = WrongCube();
  ASSERT_NE(wrong, nullptr);
  TapCube(wrong);
  // No level was running, so this one tap has to report the start before the end.
  EXPECT_EQ(lifeCycles, (std::vector<LC>{LC::LevelStarted, LC::LevelEnd}));
  const auto events = StoredEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].first, "start_level");
  // The event's value is JSON text searched for a fragment, so other fields may stand around it.
  EXPECT_NE(events[1].second.find(R"("levelId":0)"), std::string::npos) << events[1].second;
  EXPECT_EQ(events[2].first, "end_level");
  EXPECT_NE(events[2].second.find(R"("levelId":0,"win":false)"), std::string::npos) << events[2].second;
  EXPECT_EQ(parts.game->Count(), 1);
  // Any tapped cube counts for the progression, one of four steps, but the wrong one pays no coin:
  // 0.25 and 0.
  EXPECT_FLOAT_EQ(DemoGraph::Level().Progression(), 0.25f);
  EXPECT_EQ(DemoGraph::Currency().Value(), 0);
  EXPECT_EQ(parts.game->Cubes().size(), 4u);
  // The wrong cube's explosion: a continuous haptic, no effect.
  const auto& played = Engine::Haptics::Current().played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].kind, Engine::PlayedHaptic::Kind::Continuous);
  EXPECT_FLOAT_EQ(played[0].intensity, 0.5f);
  EXPECT_FLOAT_EQ(played[0].sharpness, 0.5f);
  EXPECT_FLOAT_EQ(played[0].duration, 0.5f);
  // The counts belong to `PoolImpl`, not to the interface the scene holds. Casting to a reference
  // throws if the pool is of another kind, so no null check is needed.
  auto& effects = dynamic_cast<PoolImpl<Engine::ParticleEffect>&>(*parts.pools->ExplosionFXPool);
  EXPECT_EQ(effects.PickedCount(), 0u);
  // The lose window replaces the level window; the tutorial closed at the start; the camera zooms.
  EXPECT_NE(parts.ui->_loseWindow->VisibilityStatus(), WindowVisibilityStatus::Closed);
  EXPECT_EQ(parts.ui->_winWindow->VisibilityStatus(), WindowVisibilityStatus::Closed);
  // Two frames after the tap the windows are still moving, so the checks ask whether a window has
  // left its old state, not whether it has reached the new one.
  EXPECT_NE(parts.ui->_levelWindow->VisibilityStatus(), WindowVisibilityStatus::Opened);
  EXPECT_NE(parts.ui->_tutoWindow->VisibilityStatus(), WindowVisibilityStatus::Opened);
  EXPECT_TRUE(parts.cameras->Zoomed());
}

TEST_F(DemoLevelTest, FourRightCubesRaiseTheProgressionByAQuarterEachAndTheCurrencyByFourAndWin) {
  WaitForBoard();
  // Taken once before the taps: each tap removes a cube from the board, so a fresh list would
  // shift the indexes.
  const auto right = RightCubes();
  ASSERT_EQ(right.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    TapCube(right[i]);
    // Progression goes 0.25, 0.5, 0.75, 1.0 and the coins 1, 2, 3, 4. The second report and the
    // win window must come with the fourth tap and not before.
    EXPECT_FLOAT_EQ(DemoGraph::Level().Progression(), 0.25f * static_cast<float>(i + 1)) << "tap " << i + 1;
    EXPECT_EQ(DemoGraph::Currency().Value(), i + 1) << "tap " << i + 1;
    EXPECT_EQ(lifeCycles.size(), i < 3 ? 1u : 2u) << "tap " << i + 1;
    EXPECT_EQ(parts.ui->_winWindow->VisibilityStatus() == WindowVisibilityStatus::Closed, i < 3) << "tap " << i + 1;
  }
  EXPECT_EQ(lifeCycles, (std::vector<LC>{LC::LevelStarted, LC::LevelEnd}));
  const auto events = StoredEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].first, "start_level");
  EXPECT_EQ(events[2].first, "end_level");
  EXPECT_NE(events[2].second.find(R"("levelId":0,"win":true)"), std::string::npos) << events[2].second;
  ASSERT_EQ(parts.game->Cubes().size(), 1u);
  EXPECT_TRUE(parts.game->Cubes()[0]->IsWrongCube());
  EXPECT_EQ(parts.ui->_loseWindow->VisibilityStatus(), WindowVisibilityStatus::Closed);
  EXPECT_TRUE(parts.cameras->Zoomed());
  // Each right cube: the medium impact and a pooled effect, returned after its own duration.
  const auto& played = Engine::Haptics::Current().played();
  // Counts the presets of this one kind, so any other haptic played on the way to the win does not
  // disturb the result.
  EXPECT_EQ(std::count_if(played.begin(), played.end(),
                          [](const Engine::PlayedHaptic& h) {
                            return h.kind == Engine::PlayedHaptic::Kind::Preset &&
                                   h.preset == Engine::HapticPreset::MediumImpact;
                          }),
            4);
}

TEST_F(DemoLevelTest, ARightCubesEffectGoesBackToItsPoolAfterItsOwnDuration) {
  WaitForBoard();
  auto& effects = dynamic_cast<PoolImpl<Engine::ParticleEffect>&>(*parts.pools->ExplosionFXPool);
  DemoCube* cube = RightCubes().at(0);
  // Read before the tap, because the tap takes the cube off the board and the effect must appear
  // where the cube stood.
  const glm::vec3 where = cube->transform().position();
  TapCube(cube);
  ASSERT_EQ(effects.PickedCount(), 1u);
  // Exactly one effect is picked, as just asserted, so the first child of the picked parent is
  // that effect.
  Engine::ParticleEffect* effect =
      effects.PickedParent()->transform().GetChild(0)->gameObject().GetComponent<Engine::ParticleEffect>();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->playCount(), 1);
  EXPECT_NEAR(glm::distance(effect->transform().position(), where), 0.0f, 1e-4f);
  // Stops 0.1 s short of the effect's duration, less the two frames `TapCube` has already run,
  // then goes on 0.15 s, which is past the end. The pair pins the return from both sides.
  sim.RunSeconds(effect->duration - 0.1);
  EXPECT_EQ(effects.PickedCount(), 1u) << "returned before its duration";
  sim.RunSeconds(0.15);
  EXPECT_EQ(effects.PickedCount(), 0u);
  EXPECT_EQ(effects.AvailableCount(), 1u);
}

TEST_F(DemoLevelTest, ATapDuringTheAppearingAnimationDoesNothing) {
  // Still dropping, then paused at a quarter size, then popping: no tap counts in any phase.
  for (double at : {0.2, 0.75, 1.1}) {
    // `at` is a point on the engine's clock and not a wait, so the three values follow one another
    // on the same timeline: 0.2, then 0.75, then 1.1.
    sim.RunUntil([&] { return Engine::Time::time() >= at; }, 200);
    DemoCube* cube = parts.game->Cubes().at(2);
    // Without this a cube that had already landed would take the tap, and the test would be
    // looking at the wrong phase.
    ASSERT_FALSE(cube->InitDone()) << "at " << at;
    // A still-shrunk cube may be missed by the ray; its own press and the console's are refused too.
    TapCube(cube);
    cube->OnMouseDown();
    Engine::DebugConsole& console = sim.runtime().Service<Engine::DebugConsole>();
    console.Invoke(cube->ContainerName(), DemoCube::ConsoleAction);
    EXPECT_EQ(parts.game->Cubes().size(), 5u) << "at " << at;
    EXPECT_EQ(parts.game->Count(), 0) << "at " << at;
    EXPECT_TRUE(lifeCycles.empty()) << "at " << at;
    EXPECT_EQ(DemoGraph::Currency().Value(), 0) << "at " << at;
    EXPECT_TRUE(Engine::Haptics::Current().played().empty()) << "at " << at;
  }
  // The ignored taps must leave no trace: once landed, the first accepted tap makes the count 1.
  WaitForBoard();
  TapCube(RightCubes().at(0));
  EXPECT_EQ(parts.game->Count(), 1);
}

TEST_F(DemoLevelTest, APressThroughAnOpenEndWindowDoesNotReachTheCubesBehindIt) {
  WaitForBoard();
  const auto right = RightCubes();
  TapCube(WrongCube());
  ASSERT_TRUE(
      sim.RunUntil([&] { return parts.ui->_loseWindow->VisibilityStatus() == WindowVisibilityStatus::Opened; }, 300));
  // The zoom may push the outer cubes off the screen: the one nearest the middle is still on it.
  DemoCube* middle = *std::min_element(right.begin(), right.end(), [](DemoCube* a, DemoCube* b) {
    // Compares distance from the middle by absolute x, so a cube at -1 ranks with one at 1 and
    // before one at 2.
    return std::abs(a->transform().position().x) < std::abs(b->transform().position().x);
  });
  const glm::vec2 at = ScreenPointOf(*middle);
  // The tap has to fall on the 1080 by 1920 screen, or the unchanged counts below would prove
  // nothing.
  ASSERT_TRUE(at.x > 0 && at.x < 1080 && at.y > 0 && at.y < 1920);
  TapCube(middle);
  // Five cubes less the wrong one: the tap behind the window took none away.
  EXPECT_EQ(parts.game->Cubes().size(), 4u);
  EXPECT_EQ(parts.game->Count(), 1);
  EXPECT_EQ(lifeCycles.size(), 2u);
}

struct EndCase {
  const char* name;
  bool win;
};

class DemoLevelEndTest : public DemoLevelTest, public ::testing::WithParamInterface<EndCase> {
 protected:
  /// A win taps the four right cubes; a loss one right cube, then the wrong one.
  void EndTheLevel(bool win) {
    if (win) {
      // The range is evaluated once, so the loop goes over the four cubes found before the first
      // tap although the board shrinks meanwhile.
      for (DemoCube* cube : RightCubes()) TapCube(cube);
    } else {
      // The right cube has to come first, since the wrong one ends the level at once. It makes a
      // loss earn one coin, so the tests can see that coins survive losing.
      TapCube(RightCubes().at(0));
      TapCube(WrongCube());
    }
  }
};

TEST_P(DemoLevelEndTest, TheLevelCounterAndCurrencyAreSavedOnceTheEndWindowHasClosed) {
  const bool win = GetParam().win;
  // Start from level 2 with 7 coins, as a saved game would.
  DemoGraph::Level().SetLevel(2);
  DemoGraph::Currency().SetCurrency(7);
  DemoGraph::ProtoDataManager().SaveData();
  // Holds level 2 and 7 coins. The comparison after the end shows that the taps changed the
  // counters in memory and not on disk.
  const std::string before = SavedStore(sim);
  WaitForBoard();
  EndTheLevel(win);
  EXPECT_EQ(SavedStore(sim), before) << "nothing is saved before the window closes";
  if (win)
    CloseThroughButton(*parts.ui->_winWindow, *parts.ui->_winWindow->_nextButton);
  else
    CloseThroughButton(*parts.ui->_loseWindow, *parts.ui->_loseWindow->_retryButton);

  // A win adds one level and four coins, 2 to 3 and 7 to 11. A loss keeps level 2 for the retry
  // and adds the single coin, 7 to 8.
  const int level = win ? 3 : 2;
  const int coins = win ? 11 : 8;
  EXPECT_EQ(DemoGraph::Level().Level(), level);
  EXPECT_FLOAT_EQ(DemoGraph::Level().Progression(), 0.0f);
  // The text is compared whole, so the order of the keys counts. The level was set first here and
  // comes first; in the next test play changes the currency first, and it leads.
  EXPECT_EQ(SavedStore(sim), R"({"Level_demo_level_level":)" + std::to_string(level) +
                                 R"(,"Currency_demo_currency_value":)" + std::to_string(coins) + "}");
  ASSERT_EQ(levels.size(), 1u);
  // `levelId` is the level that was played, while `levelAfter` is the counter once the window has
  // closed, so after a win they differ: 2 and 3.
  EXPECT_EQ(levels[0].levelId, 2);
  EXPECT_EQ(levels[0].result, win ? GameResultState::Win : GameResultState::Lose);
  EXPECT_EQ(levels[0].levelAfter, level);
  EXPECT_EQ(levels[0].currencyAfter, coins);
  EXPECT_FALSE(parts.cameras->Zoomed()) << "the zoom ends as the window starts closing";
  // A new board, the menu open again, and the next level reports the new counter.
  EXPECT_EQ(parts.game->Count(), 0);
  EXPECT_FALSE(parts.game->GameStarted());
  EXPECT_EQ(parts.game->Cubes().size(), 5u);
  WaitForBoard();
  EXPECT_EQ(parts.ui->_levelWindow->VisibilityStatus(), WindowVisibilityStatus::Opened);
  EXPECT_EQ(parts.ui->_tutoWindow->VisibilityStatus(), WindowVisibilityStatus::Opened);
  // One tap on the new board starts the next level, so the newest stored event is its start and
  // carries the counter as saved.
  TapCube(RightCubes().at(0));
  const auto events = StoredEvents();
  EXPECT_EQ(events.back().first, "start_level");
  EXPECT_NE(events.back().second.find("\"levelId\":" + std::to_string(level)), std::string::npos)
      << events.back().second;
}

// Once a level has ended, the cubes left on the board take no tap, whatever the route (the screen,
// the cube's own press, its "Cube Clic" in the console, a direct tap) and whether the end window
// is opening, open or closing: one end per level, one end window, one new board, and the counters
// and the saved store as the end left them.
TEST_P(DemoLevelEndTest, CubesLeftOnTheBoardTakeNoTapAfterTheLevelEnded) {
  const bool win = GetParam().win;
  WaitForBoard();
  EndTheLevel(win);
  ASSERT_EQ(lifeCycles.size(), 2u);
  // Four right cubes pay 4; the loss pays 1 for its right cube and nothing for the wrong one.
  const int coins = win ? 4 : 1;
  ASSERT_EQ(DemoGraph::Currency().Value(), coins);
  // The cast gives both branches the common type `WindowImpl`; two different window classes would
  // not combine in one conditional expression.
  WindowImpl& ending = win ? static_cast<WindowImpl&>(*parts.ui->_winWindow) : *parts.ui->_loseWindow;
  WindowImpl& other = win ? static_cast<WindowImpl&>(*parts.ui->_loseWindow) : *parts.ui->_winWindow;
  std::vector<WindowVisibilityStatus> otherSeen;
  // The connection lasts until the end of the test, so even a brief opening of the other window is
  // recorded. A check of its final state would miss that.
  Engine::ScopedConnection watch =
      other.OnVisibilityStatusChanged([&](IWindow& w) { otherSeen.push_back(w.VisibilityStatus()); });
  Engine::DebugConsole& console = sim.runtime().Service<Engine::DebugConsole>();
  // A copy, to be compared later with the board. A win took four of the five cubes and leaves 1; a
  // loss took two and leaves 3.
  const std::vector<DemoCube*> left = parts.game->Cubes();
  ASSERT_EQ(left.size(), win ? 1u : 3u);
  // The screen route runs two frames per cube, while the other three act without advancing time.
  // Passing false therefore keeps a window that is closing in that state through all the taps.
  auto tapEveryWay = [&](bool throughTheScreen) {
    for (DemoCube* cube : left) {
      if (throughTheScreen) TapCube(cube);
      cube->OnMouseDown();
      cube->Tap();
      console.Invoke(cube->ContainerName(), DemoCube::ConsoleAction);
    }
  };
  ASSERT_EQ(ending.VisibilityStatus(), WindowVisibilityStatus::Opening);
  tapEveryWay(true);
  ASSERT_TRUE(sim.RunUntil([&] { return ending.VisibilityStatus() == WindowVisibilityStatus::Opened; }, 300));
  tapEveryWay(true);
  ending.Close();  // what its button does
  ASSERT_EQ(ending.VisibilityStatus(), WindowVisibilityStatus::Closing);
  tapEveryWay(false);
  EXPECT_EQ(parts.game->Cubes(), left) << "the cubes left stay on the board until it is laid out again";
  EXPECT_EQ(DemoGraph::Currency().Value(), coins);
  // The bar keeps the value from the end of the level, four quarters or two, until the window has
  // closed; the ignored taps add nothing.
  EXPECT_FLOAT_EQ(DemoGraph::Level().Progression(), win ? 1.0f : 0.5f);
  ASSERT_TRUE(sim.RunUntil([&] { return ending.VisibilityStatus() == WindowVisibilityStatus::Closed; }, 300));
  // Leaves room for a second reset or a late report to show up before the totals are checked.
  sim.RunFrames(5);

  EXPECT_EQ(lifeCycles, (std::vector<LC>{LC::LevelStarted, LC::LevelEnd}));
  EXPECT_EQ(StoredEventTypes(), (std::vector<std::string>{"application_start", "start_level", "end_level"}));
  EXPECT_TRUE(otherSeen.empty()) << "the other end window opened";
  ASSERT_EQ(levels.size(), 1u) << "the board was reset more than once";
  EXPECT_EQ(levels[0].result, win ? GameResultState::Win : GameResultState::Lose);
  // Accepted taps are counted, 4 for a win and 2 for a loss, so none of the refused ones may be in
  // the report.
  EXPECT_EQ(levels[0].taps, win ? 4 : 2);
  // A loss leaves the level counter at 0, which is never written.
  EXPECT_EQ(SavedStore(sim), R"({"Currency_demo_currency_value":)" + std::to_string(coins) +
                                 (win ? R"(,"Level_demo_level_level":1})" : "}"));
  // The new board takes taps again.
  EXPECT_EQ(parts.game->Cubes().size(), 5u);
  WaitForBoard();
  TapCube(RightCubes().at(0));
  EXPECT_EQ(parts.game->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(WinOrLoss, DemoLevelEndTest, ::testing::Values(EndCase{"Win", true}, EndCase{"Loss", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoLevelTest, EachCubeOnTheBoardHasItsCubeClicOptionInTheConsoleUntilItGoesBack) {
  WaitForBoard();
  Engine::DebugConsole& console = sim.runtime().Service<Engine::DebugConsole>();
  auto cubeEntries = [&] {
    int n = 0;
    // Matches on action and category, because each cube is listed under its own container name and
    // other entries may share the console.
    for (const Engine::ConsoleEntry& entry : console.Listing())
      if (entry.action == "Cube Clic" && entry.category == "Cube") ++n;
    return n;
  };
  EXPECT_EQ(cubeEntries(), 5);
  parts.console->Show(true);
  // The rows are counted after a frame has run with the console shown.
  sim.Step();
  EXPECT_EQ(parts.console->rows().size(), 5u) << "one row per cube in the on-screen console";
  DemoCube* right = RightCubes().at(0);
  // Goes by the cube's container name and has to act as a tap on the screen does: one tap counted,
  // one coin paid.
  ASSERT_TRUE(console.Invoke(right->ContainerName(), DemoCube::ConsoleAction));
  EXPECT_EQ(parts.game->Count(), 1);
  EXPECT_EQ(DemoGraph::Currency().Value(), 1);
  // The tapped cube left the board and its entry went with it, 5 to 4; an entry that stayed would
  // point at a cube back in its pool.
  EXPECT_EQ(cubeEntries(), 4);
}

TEST_F(DemoLevelTest, CubesAndEffectsComeBackFromTheirPoolsLevelAfterLevel) {
  auto& cubes = dynamic_cast<PoolImpl<DemoCube>&>(*parts.pools->DemoCubePool);
  for (int level = 0; level < 3; ++level) {
    // The retry lays out a new board whose cubes must land before one can be tapped, so the wait
    // belongs inside the loop.
    WaitForBoard();
    TapCube(WrongCube());
    CloseThroughButton(*parts.ui->_loseWindow, *parts.ui->_loseWindow->_retryButton);
  }
  // Five on the board at a time, so five were ever made.
  EXPECT_EQ(cubes.PickedCount() + cubes.AvailableCount(), 5u);
  EXPECT_EQ(levels.size(), 3u);
}

TEST(DemoGraphTest, GetNamesWhatIsMissingAndASecondInitIsRefused) {
  Engine::Testing::Simulation sim;
  try {
    // Nothing has created a graph yet, so the message must tell the user to attach one.
    DemoGraph::Get();
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(),
                 "DemoGraph not instanciated. The DemoGraph must be attached to a game object of the very first scene "
                 "of the app.");
  }
  ORV::PrototypeTemplate::DeploymentSettings::Install(sim.runtime(), TemplateTests::TestSettings());
  auto& bootstrap = TemplateStartup::CreateBootstrap(sim.scene());
  (void)bootstrap;
  // Attaching the component makes the graph exist but not ready, so `Get` must now fail with the
  // other message.
  auto& graph = sim.scene().CreateGameObject("DemoGraph").AddComponent<DemoGraph>();
  try {
    DemoGraph::Get();
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "DemoGraph not ready. You should init the DemoGraph first.");
  }
  // The template graph is set up first, on the settings and bootstrap made above, and the demo
  // graph after it. From then on `Get` returns the attached component.
  TemplateGraph::Init();
  DemoGraph::Init();
  EXPECT_EQ(&DemoGraph::Get(), &graph);
  try {
    DemoGraph::Init();
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "DemoGraph already Init");
  }
  // A second graph destroys its own object; the first stays the instance.
  Engine::Ref<Engine::GameObject> second = &sim.scene().CreateGameObject("SecondDemoGraph");
  second->AddComponent<DemoGraph>();
  // The second object is checked after a frame has run. The `Ref` then reads as false, which shows
  // that the whole object is gone and not just its component.
  sim.Step();
  EXPECT_EQ(&DemoGraph::Get(), &graph);
  EXPECT_FALSE(second);
}

}  // namespace
}  // namespace DemoTests
