/*
 * Checks a console of named action containers: adding, listing, invoking and removing entries
 * directly, then through an on-screen overlay driven by a simulated key and taps. The actions
 * write into captured locals, so which ones ran, and how often, can be compared afterwards. The
 * overlay is not handed a console, so its test adds containers to the one that the simulation's
 * runtime provides as a service.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/console/DebugConsole.h"
#include "engine/console/DebugConsoleOverlay.h"
#include "engine/testing/Simulation.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Tests {
namespace {

TEST(DebugConsoleTest, ContainersAreAddedListedInvokedAndRemovedAtRunTime) {
  DebugConsole console;
  std::vector<std::string> ran;
  auto cube = std::make_shared<OptionContainer>("Cube 2");
  cube->AddAction("Cube Clic", "Cube", [&] { ran.push_back("cube2 clic"); });
  console.AddOptionContainer(cube);
  console.AddOptionContainer(cube);  // already there
  auto level = console.AddContainer("Level");
  level->AddAction("Win", "Flow", [&] { ran.push_back("win"); });
  level->AddAction("Reset", [&] { ran.push_back("reset"); });
  level->AddAction("Lose", "Flow", [&] { ran.push_back("lose"); });

  // Adding the same container pointer twice leaves one registration, so the two containers are the
  // cube and the level.
  EXPECT_EQ(console.containers().size(), 2u);
  // Reset was added between Win and Lose but is listed after both: entries of one category stay
  // together, and here the entry without a category comes last.
  EXPECT_EQ(console.Listing(), (std::vector<ConsoleEntry>{{"Cube 2", "Cube", "Cube Clic"},
                                                          {"Level", "Flow", "Win"},
                                                          {"Level", "Flow", "Lose"},
                                                          {"Level", "", "Reset"}}));

  EXPECT_TRUE(console.Invoke("Cube 2", "Cube Clic"));
  // The index counts from zero over the listing: 0 is Cube Clic, 1 is Win, 2 is Lose.
  EXPECT_TRUE(console.InvokeEntry(2));
  EXPECT_FALSE(console.Invoke("Cube 2", "Missing"));
  EXPECT_FALSE(console.Invoke("Nobody", "Win"));
  EXPECT_FALSE(console.InvokeEntry(9));
  EXPECT_EQ(ran, (std::vector<std::string>{"cube2 clic", "lose"}));

  EXPECT_TRUE(console.RemoveOptionContainer(cube));
  EXPECT_FALSE(console.RemoveOptionContainer(cube));
  EXPECT_FALSE(console.Invoke("Cube 2", "Cube Clic"));
  EXPECT_EQ(console.RemoveContainer("Level"), 1);
  EXPECT_TRUE(console.Listing().empty());
  EXPECT_THROW(console.AddOptionContainer(nullptr), std::invalid_argument);
  // The local pointer keeps the level usable after its removal from the console.
  EXPECT_THROW(level->AddAction("Empty", nullptr), std::invalid_argument);
}

TEST(DebugConsoleTest, AnActionMayRemoveItsOwnContainerWhileRunning) {
  Testing::Simulation sim;
  DebugConsole& console = sim.runtime().Service<DebugConsole>();
  int clicks = 0;
  std::shared_ptr<OptionContainer> cube = std::make_shared<OptionContainer>("Cube");
  // The action is stored inside the container, so capturing a shared pointer would make the
  // container own itself and keep it alive for good.
  std::weak_ptr<OptionContainer> watch = cube;
  cube->AddAction("Cube Clic", "Cube", [&console, &clicks, watch] {
    ++clicks;
    console.RemoveOptionContainer(watch.lock());  // the cube returns to its pool
  });
  console.AddOptionContainer(cube);
  cube.reset();  // the console holds the only owner now
  // Removal drops the console's ownership while the action still runs, so Invoke has to keep the
  // action alive until it returns.
  EXPECT_TRUE(console.Invoke("Cube", "Cube Clic"));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(console.containers().empty());
}

TEST(DebugConsoleTest, AThrowingActionIsLogged) {
  Testing::Simulation sim;
  DebugConsole console;
  console.AddContainer("Bad")->AddAction("Throw", [] { throw std::runtime_error("kaput"); });
  // True means the action was found and run, even though it threw.
  EXPECT_TRUE(console.Invoke("Bad", "Throw"));
  ASSERT_FALSE(sim.log().lines.empty());
  EXPECT_NE(sim.log().lines.back().text.find("kaput"), std::string::npos);
}

TEST(DebugConsoleTest, SameNameInTwoCategoriesAreTwoActionsAndReAddingReplaces) {
  DebugConsole console;
  int a = 0, b = 0;
  auto c = console.AddContainer("C");
  c->AddAction("Go", "One", [&] { ++a; });
  c->AddAction("Go", "Two", [&] { ++b; });
  // Same name and same category replace the first action, so a single run leaves a at 10, not 1 or
  // 11.
  c->AddAction("Go", "One", [&] { a += 10; });
  ASSERT_EQ(c->actions().size(), 2u);
  std::string two = "Two";
  // A category pointer narrows the match to that category. Without one, as in the next call, the
  // action in "One" runs although "Two" also has a "Go".
  EXPECT_TRUE(console.Invoke("C", "Go", &two));
  EXPECT_TRUE(console.Invoke("C", "Go"));
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(c->RemoveAction("Go", &two));
  EXPECT_EQ(c->actions().size(), 1u);
}

TEST(DebugConsoleOverlayTest, KeyTogglesTheListAndClickingARowRunsIt) {
  Testing::Simulation sim;
  DebugConsole& console = sim.runtime().Service<DebugConsole>();
  int clics = 0;
  auto cube = console.AddContainer("Cube 0");
  cube->AddAction("Cube Clic", "Cube", [&] { ++clics; });
  auto& overlay = sim.scene().CreateGameObject("Console").AddComponent<DebugConsoleOverlay>();
  sim.Step();
  EXPECT_FALSE(overlay.shown());

  sim.PressKey(overlay.toggleKey);
  sim.RunFrames(2);
  ASSERT_TRUE(overlay.shown());
  ASSERT_EQ(overlay.rows().size(), 1u);
  // The rectangle is copied because the same spot is tapped again once the list is hidden.
  Rect row = overlay.rows()[0]->GetComponent<RectTransform>()->screenRect();
  EXPECT_GT(row.width, 0);
  sim.Tap(row.center());
  sim.RunFrames(3);
  EXPECT_EQ(clics, 1);

  console.AddContainer("Cube 1")->AddAction("Cube Clic", "Cube", [] {});
  sim.Step();
  EXPECT_EQ(overlay.rows().size(), 2u) << "the list follows the console";
  console.RemoveOptionContainer(cube);
  sim.RunFrames(2);
  EXPECT_EQ(overlay.rows().size(), 1u);

  sim.PressKey(overlay.toggleKey);
  sim.RunFrames(2);
  EXPECT_FALSE(overlay.shown());
  sim.Tap(row.center());
  sim.RunFrames(3);
  EXPECT_EQ(clics, 1) << "a hidden list catches nothing";
  // Besides running nothing, the hidden list must not count as UI under the pointer.
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

}  // namespace
}  // namespace Engine::Tests
