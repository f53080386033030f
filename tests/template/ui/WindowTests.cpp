/*
 * Drives the template's windows through a simulated engine and checks what a player would meet:
 * status, panel position, button scale, input flags and the order of notifications. The
 * parameterised suite runs the same test bodies over four windows; a build function adds and
 * initialises each one and hands back closures that read its moving values. The tests advance time
 * themselves through the simulation, so a check can fall at a chosen moment of an animation. The
 * remaining tests build their own simulation and cover calls before Init, refused arguments and
 * links, button presses, the tutorial window and the factory's windows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/Simulation.h"
#include "engine/tween/Tweens.h"
#include "kit/base/utils/Precondition.h"
#include "template/services/CurrencyImpl.h"
#include "template/services/LevelImpl.h"
#include "template/ui/WindowFactory.h"
#include "tests/support/MessageOf.h"
#include "tests/template/ui/WindowScenes.h"

namespace ORV::PrototypeTemplate::Tests {
namespace {

using ::testing::ElementsAre;
using S = WindowVisibilityStatus;

// One animated window, built and initialised, with the value its animation moves.
struct AnimatedWindow {
  // Address of a window that the scene-building call returned by reference; nothing here deletes
  // it, so it is good only while the simulation lives.
  WindowImpl* window = nullptr;
  // Reads the live coordinate at each call: x for the currency window, y for the others. Zero is
  // the opened place.
  std::function<float()> position;
  std::function<float()> buttonScale;  // empty when the window has no button
};

// The two hidden offsets are separate because a window need not return to where Init put it: the
// currency window starts at 350 and closes to 300.
struct AnimatedCase {
  const char* name;
  std::function<AnimatedWindow(Engine::Scene&, CurrencyImpl&, LevelImpl&)> build;
  // Also the upper bound for a panel on its way: the tests compare its absolute position with
  // this.
  float hiddenAfterInit;
  float hiddenAfterClose;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnimatedCase; a failure then prints the window's name instead of raw bytes.
void PrintTo(const AnimatedCase& c, std::ostream* os) { *os << c.name; }

// All builders share one signature so that they fit the table, hence the unused level. The closure
// copies the rect pointer, not the local reference, and so stays usable after the return. The
// empty last member tells the tests to skip their button checks.
AnimatedWindow BuildCurrency(Engine::Scene& scene, CurrencyImpl& coins, LevelImpl&) {
  CurrencyWindow& w = AddCurrencyWindow(scene);
  w.Init(&coins);
  Engine::RectTransform* rect = w._currencyUI->Rect();
  return {&w, [rect] { return rect->anchoredPosition.x; }, {}};
}

AnimatedWindow BuildLevel(Engine::Scene& scene, CurrencyImpl&, LevelImpl& level) {
  LevelWindow& w = AddLevelWindow(scene);
  w.Init(&level);
  Engine::RectTransform* rect = w._levelProgressUI->Rect();
  return {&w, [rect] { return rect->anchoredPosition.y; }, {}};
}

// Reports two animated values: the panel's y and the button's x scale, which the tests expect to
// go from 0 to 1 and back to 0.
AnimatedWindow BuildWin(Engine::Scene& scene, CurrencyImpl&, LevelImpl&) {
  WinWindow& w = AddWinWindow(scene);
  w.Init();
  Engine::RectTransform* rect = w._winRect.Get();
  Engine::Transform* button = &w._nextButton->transform();
  return {&w, [rect] { return rect->anchoredPosition.y; }, [button] { return button->localScale().x; }};
}

AnimatedWindow BuildLose(Engine::Scene& scene, CurrencyImpl&, LevelImpl&) {
  LoseWindow& w = AddLoseWindow(scene);
  w.Init();
  Engine::RectTransform* rect = w._loseRect.Get();
  Engine::Transform* button = &w._retryButton->transform();
  return {&w, [rect] { return rect->anchoredPosition.y; }, [button] { return button->localScale().x; }};
}

// Each row gives the offsets after Init and after Close. LevelWindow, for example, is expected at
// 350, then 0 once opened, then 300 once closed; the end windows use 700 for both.
const AnimatedCase kAnimatedWindows[] = {
    {"CurrencyWindow", BuildCurrency, 350, 300},
    {"LevelWindow", BuildLevel, 350, 300},
    {"WinWindow", BuildWin, 700, 700},
    {"LoseWindow", BuildLose, 700, 700},
};

class AnimatedWindowTest : public ::testing::TestWithParam<AnimatedCase> {
 protected:
  void SetUp() override {
    built = GetParam().build(sim.scene(), coins, level);
    // The build function has already called Init, so its Closed notification is missed and the
    // recorded lists begin with Opening.
    recorder = std::make_unique<StatusRecorder>(*built.window);
  }
  // Declared first and therefore destroyed last, after the recorder and the closures that refer to
  // objects in its scene.
  Engine::Testing::Simulation sim;
  CurrencyImpl coins{"coins"};
  LevelImpl level{"level"};
  AnimatedWindow built;
  // Held by pointer because a recorder needs its window, which does not exist until SetUp has
  // built it.
  std::unique_ptr<StatusRecorder> recorder;
};

// The checks bracket each duration. Opening is still running at 0.3 s and done at 0.4 s, around
// 0.35; closing is still running at 0.15 s and done at 0.25 s, around 0.2.
TEST_P(AnimatedWindowTest, OpensIn035SecondsAndClosesIn02ToItsClosedPlace) {
  WindowImpl& w = *built.window;
  EXPECT_EQ(w.VisibilityStatus(), S::Closed);
  EXPECT_FLOAT_EQ(built.position(), GetParam().hiddenAfterInit);
  EXPECT_FALSE(w._canvas->enabled());
  EXPECT_TRUE(w._canvasGroup->enabled()) << "a disabled group would have no effect";
  EXPECT_FALSE(w._canvasGroup->interactable);
  EXPECT_FALSE(w._canvasGroup->blocksRaycasts);
  if (built.buttonScale) {
    EXPECT_FLOAT_EQ(built.buttonScale(), 0.0f);
  }

  w.Open();
  EXPECT_EQ(w.VisibilityStatus(), S::Opening);
  EXPECT_TRUE(w._canvas->enabled());
  EXPECT_FALSE(w._canvasGroup->interactable) << "inert until it has opened";
  // The two flags change at different moments: raycasts are blocked from Open on, interaction
  // waits for Opened, and both end as soon as Close is called.
  EXPECT_TRUE(w._canvasGroup->blocksRaycasts);
  sim.RunSeconds(0.3);
  EXPECT_EQ(w.VisibilityStatus(), S::Opening);
  // The absolute value lets one check serve panels that hide on either side of zero.
  EXPECT_LT(std::abs(built.position()), GetParam().hiddenAfterInit) << "on its way";
  sim.RunSeconds(0.1);
  EXPECT_EQ(w.VisibilityStatus(), S::Opened);
  EXPECT_FLOAT_EQ(built.position(), 0.0f);
  if (built.buttonScale) {
    EXPECT_FLOAT_EQ(built.buttonScale(), 1.0f);
  }
  EXPECT_TRUE(w._canvasGroup->interactable);
  EXPECT_TRUE(w._canvasGroup->blocksRaycasts);

  w.Close();
  EXPECT_EQ(w.VisibilityStatus(), S::Closing);
  EXPECT_FALSE(w._canvasGroup->interactable);
  EXPECT_FALSE(w._canvasGroup->blocksRaycasts);
  sim.RunSeconds(0.15);
  EXPECT_EQ(w.VisibilityStatus(), S::Closing);
  sim.RunSeconds(0.1);
  EXPECT_EQ(w.VisibilityStatus(), S::Closed);
  EXPECT_FLOAT_EQ(built.position(), GetParam().hiddenAfterClose);
  if (built.buttonScale) {
    EXPECT_FLOAT_EQ(built.buttonScale(), 0.0f);
  }
  EXPECT_FALSE(w._canvas->enabled());
  EXPECT_THAT(recorder->seen, ElementsAre(S::Opening, S::Opened, S::Closing, S::Closed));
}

// Closes 0.15 s into the 0.35 s opening, then checks that the opening neither finishes its move
// nor reports its end.
TEST_P(AnimatedWindowTest, CloseDuringOpeningTakesOverFromWhereThePanelIsAndNeverReportsOpened) {
  WindowImpl& w = *built.window;
  w.Open();
  sim.RunSeconds(0.15);
  const float halfway = built.position();
  // These two must stop the test: with the panel at either end, the rest would say nothing about
  // taking over midway.
  ASSERT_GT(std::abs(halfway), 0.0f);
  ASSERT_LT(std::abs(halfway), GetParam().hiddenAfterInit);
  w.Close();
  // Two steps give an opening animation that was still alive the chance to write the position
  // again.
  sim.Step();
  sim.Step();
  EXPECT_NE(built.position(), 0.0f) << "the opening animation was stopped";
  // Longer than both animations together, so a leftover completion of the opening would have had
  // time to add Opened to the list.
  sim.RunSeconds(1.0);
  EXPECT_EQ(w.VisibilityStatus(), S::Closed);
  EXPECT_FLOAT_EQ(built.position(), GetParam().hiddenAfterClose);
  if (built.buttonScale) {
    EXPECT_FLOAT_EQ(built.buttonScale(), 0.0f);
  }
  EXPECT_THAT(recorder->seen, ElementsAre(S::Opening, S::Closing, S::Closed));
}

TEST_P(AnimatedWindowTest, OpenWhileClosingOrOpenAndCloseWhileClosedAreIgnored) {
  WindowImpl& w = *built.window;
  w.Close();  // closed already
  w.Open();
  w.Open();  // opening
  sim.RunSeconds(0.5);
  w.Open();  // opened
  w.Close();
  // Half of the 0.2 s closing, so the next two calls arrive while it is still running.
  sim.RunSeconds(0.1);
  w.Open();  // closing
  w.Close();
  sim.RunSeconds(0.5);
  EXPECT_EQ(w.VisibilityStatus(), S::Closed);
  EXPECT_FLOAT_EQ(built.position(), GetParam().hiddenAfterClose);
  // No tween may stay registered for the window once it is closed, whatever the ignored calls did.
  EXPECT_EQ(Engine::Tweens::CountTweens(&w), 0);
  // Seven calls, four notifications: just the first Open and the Close after Opened take effect,
  // each giving a start and an end.
  EXPECT_THAT(recorder->seen, ElementsAre(S::Opening, S::Opened, S::Closing, S::Closed));
}

// The second round starts from the place Close left, not the one Init set: 300 instead of 350 for
// the two counters.
TEST_P(AnimatedWindowTest, ReopensFromTheClosedPlace) {
  WindowImpl& w = *built.window;
  for (int round = 0; round < 2; ++round) {
    w.Open();
    sim.RunSeconds(0.5);
    ASSERT_EQ(w.VisibilityStatus(), S::Opened) << "round " << round;
    EXPECT_FLOAT_EQ(built.position(), 0.0f);
    w.Close();
    sim.RunSeconds(0.5);
    ASSERT_EQ(w.VisibilityStatus(), S::Closed);
  }
  // Two rounds of Opening, Opened, Closing and Closed.
  EXPECT_EQ(recorder->seen.size(), 8u);
}

// The lambda supplies the last part of each test's name, such as "WinWindow". GoogleTest needs
// these to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Windows, AnimatedWindowTest, ::testing::ValuesIn(kAnimatedWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowTest, OpenBeforeInitDoesNothing) {
  Engine::Testing::Simulation sim;
  WinWindow& w = AddWinWindow(sim.scene());
  StatusRecorder recorder(w);
  // Taken before Open as the reference, since no Init has yet moved the panel to its hidden place.
  const float y = w._winRect->anchoredPosition.y;
  w.Open();
  sim.RunSeconds(1.0);
  EXPECT_EQ(w.VisibilityStatus(), S::Opening) << "the status before Init";
  EXPECT_TRUE(recorder.seen.empty());
  EXPECT_FLOAT_EQ(w._winRect->anchoredPosition.y, y);
  // Init would have brought this scale to 0, as the parameterised tests check, so 1 shows the
  // button untouched.
  EXPECT_FLOAT_EQ(w._nextButton->transform().localScale().x, 1.0f);
}

TEST(WindowTest, InitNotifiesClosedAndANullModelIsRefusedBeforeAnythingChanges) {
  Engine::Testing::Simulation sim;
  CurrencyWindow& currencyWindow = AddCurrencyWindow(sim.scene());
  LevelWindow& levelWindow = AddLevelWindow(sim.scene());
  // Attached before Init, unlike the fixture's recorder, so that a notification from Init itself
  // is seen.
  StatusRecorder currencySeen(currencyWindow), levelSeen(levelWindow);
  using Kit::BaseKit::Utils::ArgumentNullException;
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { currencyWindow.Init(nullptr); }), "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { levelWindow.Init(nullptr); }), "Object is null");
  EXPECT_TRUE(currencySeen.seen.empty());
  EXPECT_TRUE(levelSeen.seen.empty());

  CurrencyImpl coins("coins");
  // The same window that refused null now accepts a model and notifies exactly once: the refusal
  // left nothing half done.
  currencyWindow.Init(&coins);
  EXPECT_THAT(currencySeen.seen, ElementsAre(S::Closed));
}

TEST(WindowTest, ListenersRunInSubscriptionOrderAndADisconnectedOneIsNotCalled) {
  Engine::Testing::Simulation sim;
  WinWindow& w = AddWinWindow(sim.scene());
  std::vector<std::string> calls;
  Engine::ScopedConnection first = w.OnVisibilityStatusChanged([&](IWindow&) { calls.push_back("first"); });
  Engine::ScopedConnection second = w.OnVisibilityStatusChanged([&](IWindow&) { calls.push_back("second"); });
  w.Init();
  first.Disconnect();
  w.Open();
  // Init notifies Closed to both listeners; after the disconnect, Open notifies Opening to the
  // second alone. No time is run, so Opened never adds an entry.
  EXPECT_THAT(calls, ElementsAre("first", "second", "second"));
}

TEST(WindowTest, TheNextButtonOfTheOpenedWinWindowClosesItWhenTapped) {
  Engine::Testing::Simulation sim;
  WinWindow& w = AddWinWindow(sim.scene());
  w.Init();
  w.Open();
  sim.RunSeconds(0.5);
  ASSERT_EQ(w.VisibilityStatus(), S::Opened);
  // Read after the opening has ended, because until then the panel is moving and the button is not
  // at full scale.
  const Engine::Rect button = w._nextButton->Rect()->screenRect();
  sim.Tap(button.center());
  // Enough frames for the tap to be handled, yet fewer than the 0.2 s closing takes, so Closing
  // can still be observed.
  sim.RunFrames(3);
  EXPECT_EQ(w.VisibilityStatus(), S::Closing);
  sim.RunSeconds(0.3);
  EXPECT_EQ(w.VisibilityStatus(), S::Closed);
}

// An end window's button takes a click only while the window is open: a second press while it
// closes, once it has closed, or while it opens again is not a click (no second "Next" or claim).
TEST(WindowTest, TheButtonOfAClosingClosedOrOpeningWindowTakesNoClick) {
  Engine::Testing::Simulation sim;
  // Both windows are added to the same simulation; each pass ends with its window closed, so the
  // first does not stay open during the second.
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "WinWindow" : "LoseWindow");
    EndPanelWindow* w = nullptr;
    ButtonUI* widget = nullptr;
    if (win) {
      WinWindow& window = AddWinWindow(sim.scene());
      w = &window;
      widget = window._nextButton.Get();
    } else {
      LoseWindow& window = AddLoseWindow(sim.scene());
      w = &window;
      widget = window._retryButton.Get();
    }
    w->Init();
    Engine::Button& button = *widget->_button;
    int clicks = 0;
    // Counts beside the window's own reaction to the button, so accepted clicks can be told apart
    // from status changes.
    Engine::ScopedConnection counted = button.AddListener([&clicks] { ++clicks; });
    // Captured by reference below, so pressTwice uses the point assigned once the window has
    // opened.
    glm::vec2 centre{};
    // Tries both ways in: two taps through simulated input, then a direct Click() whose result
    // says whether it was taken. The direct call matters because the panel may have moved away
    // from the tapped point.
    auto pressTwice = [&] {
      sim.Tap(centre);
      sim.Tap(centre);
      sim.RunFrames(3);
      return button.Click();
    };

    w->Open();
    sim.RunSeconds(0.5);
    ASSERT_EQ(w->VisibilityStatus(), S::Opened);
    centre = widget->Rect()->screenRect().center();
    sim.Tap(centre);
    sim.RunFrames(3);
    ASSERT_EQ(w->VisibilityStatus(), S::Closing) << "the first press is a click";
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_FALSE(pressTwice()) << "while closing";
    sim.RunSeconds(0.3);
    ASSERT_EQ(w->VisibilityStatus(), S::Closed);
    EXPECT_FALSE(pressTwice()) << "once closed";
    w->Open();
    EXPECT_FALSE(pressTwice()) << "while opening";
    EXPECT_EQ(clicks, 1);
    sim.RunSeconds(0.5);
    ASSERT_EQ(w->VisibilityStatus(), S::Opened);
    EXPECT_TRUE(button.Click());
    // One click from the first tap and one from the direct Click(); the six taps and three direct
    // calls in between added none.
    EXPECT_EQ(clicks, 2);
    // The click may already have started the closing, in which case this call is ignored; either
    // way the window is closed after the wait.
    w->Close();
    sim.RunSeconds(0.3);
  }
}

TEST(TutoWindowTest, OpenReportsOpeningAndOpenedInOneCallWithTheCameraOnWholePixels) {
  Engine::Testing::SimulationOptions options;
  // Odd sizes make the halves fractional: 1081 / 2 is 540.5 and 1921 / 2 is 960.5. The camera is
  // expected at 540 and 960, and its orthographic size is likewise 960, not 960.5.
  options.screenWidth = 1081;
  options.screenHeight = 1921;
  Engine::Testing::Simulation sim(options);
  TutoWindow& w = AddTutoWindow(sim.scene(), true);
  w.Init();
  ASSERT_NE(w.Tuto(), nullptr);
  StatusRecorder recorder(w);
  w.Open();
  // No simulated time passes between Open and this check, so both notifications came from within
  // the call; Close is checked in the same way.
  EXPECT_THAT(recorder.seen, ElementsAre(S::Opening, S::Opened));
  EXPECT_TRUE(w._camera->enabled());
  EXPECT_EQ(w._camera->transform().position(), glm::vec3(540, 960, -10));
  EXPECT_FLOAT_EQ(w._camera->orthographicSize, 960.0f);
  auto* swerve = dynamic_cast<TutoSwerveUI*>(w.Tuto());
  ASSERT_NE(swerve, nullptr);
  EXPECT_TRUE(swerve->_trail->_trail->visible());
  EXPECT_TRUE(Engine::Tweens::IsTweening(swerve->_rect.Get())) << "the hand moves";

  w.Close();
  EXPECT_THAT(recorder.seen, ElementsAre(S::Opening, S::Opened, S::Closing, S::Closed));
  EXPECT_FALSE(w._camera->enabled());
  EXPECT_FALSE(swerve->_trail->_trail->visible());
}

// The false argument leaves the window with no tutorial view, so Tuto() is null; the camera and
// the four statuses must behave as they do with one.
TEST(TutoWindowTest, WithoutAViewItOpensAndClosesAllTheSame) {
  Engine::Testing::Simulation sim;
  TutoWindow& w = AddTutoWindow(sim.scene(), false);
  w.Init();
  EXPECT_EQ(w.Tuto(), nullptr);
  StatusRecorder recorder(w);
  w.Open();
  EXPECT_EQ(w.VisibilityStatus(), S::Opened);
  EXPECT_TRUE(w._camera->enabled());
  w.Close();
  sim.RunFrames(2);
  EXPECT_EQ(w.VisibilityStatus(), S::Closed);
  EXPECT_FALSE(w._camera->enabled());
  EXPECT_THAT(recorder.seen, ElementsAre(S::Opening, S::Opened, S::Closing, S::Closed));
}

// A window built with one link left empty refuses its Init with one line naming the window, its
// object and the link, and changes nothing: the mistake shows at start-up, not at the first Open.
TEST(WindowTest, AnEmptyLinkFailsAtInitNamingTheLink) {
  struct LinkCase {
    const char* link;
    std::function<WindowImpl&(Engine::Scene&)> build;  // built with that link emptied
    // Each window has its own Init signature, so the row supplies the call along with the window.
    std::function<void(WindowImpl&)> init;
    // Expected twice in the message, as the window's type and as its object's name, because the
    // factory's default name equals the type here.
    const char* kind;
  };
  CurrencyImpl coins("coins");
  LevelImpl level("level");
  // The unchecked downcast is valid only when the row's builder made a CurrencyWindow; pairing it
  // with another builder would be undefined behaviour.
  const auto initCurrency = [&](WindowImpl& w) { static_cast<CurrencyWindow&>(w).Init(&coins); };
  const auto initLevel = [&](WindowImpl& w) { static_cast<LevelWindow&>(w).Init(&level); };
  // Serves both WinWindow and LoseWindow rows through their common base.
  const auto initEnd = [](WindowImpl& w) { static_cast<EndPanelWindow&>(w).Init(); };
  // Each row takes a complete window from the factory and empties one link, so the message can
  // name no other cause.
  const LinkCase cases[] = {
      {"_canvas",
       [](Engine::Scene& s) -> WindowImpl& {
         auto& w = WindowFactory::CreateWinWindow(s);
         w._canvas = nullptr;
         return w;
       },
       initEnd, "WinWindow"},
      {"_canvasGroup",
       [](Engine::Scene& s) -> WindowImpl& {
         auto& w = WindowFactory::CreateTutoWindow(s, "hint");
         w._canvasGroup = nullptr;
         return w;
       },
       [](WindowImpl& w) { static_cast<TutoWindow&>(w).Init(); }, "TutoWindow"},
      {"_nextButton",
       [](Engine::Scene& s) -> WindowImpl& {
         auto& w = WindowFactory::CreateWinWindow(s);
         w._nextButton = nullptr;
         return w;
       },
       initEnd, "WinWindow"},
      {"_loseRect",
       [](Engine::Scene& s) -> WindowImpl& {
         auto& w = WindowFactory::CreateLoseWindow(s);
         w._loseRect = nullptr;
         return w;
       },
       initEnd, "LoseWindow"},
      {"_currencyUI",
       [](Engine::Scene& s) -> WindowImpl& {
         auto& w = WindowFactory::CreateCurrencyWindow(s);
         w._currencyUI = nullptr;
         return w;
       },
       initCurrency, "CurrencyWindow"},
      {"_currencyUI._text",
       [](Engine::Scene& s) -> WindowImpl& {
         auto& w = WindowFactory::CreateCurrencyWindow(s);
         // The counter itself stays linked; the gap is one level down, and the message must give
         // the whole path, "_currencyUI._text".
         w._currencyUI->_text = nullptr;
         return w;
       },
       initCurrency, "CurrencyWindow"},
      {"_levelProgressUI",
       [](Engine::Scene& s) -> WindowImpl& {
         auto& w = WindowFactory::CreateLevelWindow(s);
         w._levelProgressUI = nullptr;
         return w;
       },
       initLevel, "LevelWindow"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.link);
    // A new simulation per row keeps a window that failed its Init out of the next row's scene.
    Engine::Testing::Simulation sim;
    WindowImpl& w = c.build(sim.scene());
    StatusRecorder seen(w);
    try {
      c.init(w);
      // Reached only if Init returned normally. An exception that is not a std::logic_error leaves
      // the loop and fails the test.
      ADD_FAILURE() << "an empty link was taken";
    } catch (const std::logic_error& e) {
      // For the first row the text starts: WinWindow "WinWindow": the link _canvas is empty.
      EXPECT_EQ(std::string(e.what()), std::string(c.kind) + " \"" + c.kind + "\": the link " + c.link +
                                           " is empty; set it where the scene is built (the WindowFactory sets "
                                           "them all)");
    }
    EXPECT_TRUE(seen.seen.empty());
    EXPECT_FALSE(w.IsInitialised());
    w.Open();  // still ignored, as before any Init
    EXPECT_TRUE(seen.seen.empty());
  }
}

// Before its Init a window's status reads Opening (0), but nothing that shows the status says so.
TEST(WindowTest, BeforeInitTheStatusNameIsNotInitialisedNotOpening) {
  Engine::Testing::Simulation sim;
  WinWindow& w = WindowFactory::CreateWinWindow(sim.scene());
  // The raw status cannot tell an uninitialised window from an opening one; StatusName can, and
  // after Open it gives "Opening" for the same value.
  EXPECT_EQ(w.VisibilityStatus(), S::Opening);
  EXPECT_STREQ(w.StatusName(), "NotInitialised");
  w.Init();
  EXPECT_STREQ(w.StatusName(), "Closed");
  w.Open();
  EXPECT_STREQ(w.StatusName(), "Opening");
}

// The factories' windows take their Init, open with their animation and close again, the
// counters showing their models: no link left to set by hand.
TEST(WindowFactoryTest, EveryDefaultWindowIsReadyForItsInitAndRunsItsCycle) {
  Engine::Testing::Simulation sim;
  CurrencyImpl coins("coins");
  LevelImpl level("level");
  Engine::Scene& scene = sim.scene();
  CurrencyWindow& currency = WindowFactory::CreateCurrencyWindow(scene);
  LevelWindow& levelWindow = WindowFactory::CreateLevelWindow(scene);
  TutoWindow& tuto = WindowFactory::CreateTutoWindow(scene, "Tap to win");
  WinWindow& win = WindowFactory::CreateWinWindow(scene);
  LoseWindow& lose = WindowFactory::CreateLoseWindow(scene, {"Oops", "Again", {1, 0, 0, 1}});
  currency.Init(&coins);
  levelWindow.Init(&level);
  tuto.Init();
  win.Init();
  lose.Init();
  // Comes after Init, so the "12" checked below cannot be a value read at Init.
  coins.GainCurrency(12);
  WindowImpl* windows[] = {&currency, &levelWindow, &tuto, &win, &lose};
  for (WindowImpl* w : windows) w->Open();
  sim.RunSeconds(0.5);
  for (WindowImpl* w : windows) EXPECT_EQ(w->VisibilityStatus(), S::Opened) << w->gameObject().name();
  EXPECT_EQ(currency._currencyUI->_text->text, "12");
  EXPECT_FLOAT_EQ(currency._currencyUI->Rect()->anchoredPosition.x, 0.0f);
  EXPECT_EQ(lose.gameObject().GetComponentsInChildren<Engine::Text>().size(), 2u);  // title, button
  // The lose window's button closes it, as the scene editor's did.
  sim.Tap(lose._retryButton->Rect()->screenRect().center());
  sim.RunSeconds(0.4);
  EXPECT_EQ(lose.VisibilityStatus(), S::Closed);
  // The lose window is closed already and ignores this call; the other four run their closing.
  for (WindowImpl* w : windows) w->Close();
  sim.RunSeconds(0.4);
  for (WindowImpl* w : windows) EXPECT_EQ(w->VisibilityStatus(), S::Closed) << w->gameObject().name();
}

}  // namespace
}  // namespace ORV::PrototypeTemplate::Tests
