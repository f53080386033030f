/*
 * Runs the template's widgets inside a simulated engine and reads their rects, fills and labels
 * directly. The builders from the scene headers create the wired objects, and a test then calls
 * the widget and advances the simulation. Animated values move only as frames run, so a check
 * straight after a call shows what is set at once, and a check after RunSeconds shows where an
 * animation ended. The percent text, the safe-area anchors and the figure-eight path are also
 * tested as plain static functions, without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/core/Screen.h"
#include "engine/testing/Simulation.h"
#include "engine/tween/Tweens.h"
#include "kit/base/utils/Precondition.h"
#include "template/services/CurrencyImpl.h"
#include "template/services/LevelImpl.h"
#include "template/ui/SafeAreaFitter.h"
#include "template/ui/TutoJoystickUI.h"
#include "tests/support/MessageOf.h"
#include "tests/template/ui/WindowScenes.h"

namespace ORV::PrototypeTemplate::Tests {
namespace {

using Kit::BaseKit::Utils::ArgumentNullException;

// The fill amounts of a bar's three images. The last is the complement of the other two: a bar at
// 0.25 reads 0.25, 0.25, 0.75.
struct Fills {
  float bar, transparentFill, transparentEmpty;
};

Fills FillsOf(const ProgressBarUI& bar) {
  return {bar._progressionImage->fillAmount(), bar._transparentImageFill->fillAmount(),
          bar._transparentImageEmpty->fillAmount()};
}

// `when` goes into each failure message, because a failure is reported at a line in this helper
// and not at the call that caused it.
void ExpectFills(const ProgressBarUI& bar, Fills want, const char* when) {
  const Fills got = FillsOf(bar);
  EXPECT_FLOAT_EQ(got.bar, want.bar) << when;
  EXPECT_FLOAT_EQ(got.transparentFill, want.transparentFill) << when;
  EXPECT_FLOAT_EQ(got.transparentEmpty, want.transparentEmpty) << when;
}

// The members initialise in the order they are declared, and each uses the one before: the canvas
// needs the simulation's scene and the bar needs the canvas. Reordering them would break the
// setup.
class ProgressBarTest : public ::testing::Test {
 protected:
  Engine::Testing::Simulation sim;
  Engine::Canvas& canvas = sim.scene().CreateGameObject("Canvas").AddComponent<Engine::Canvas>();
  ProgressBarUI& bar = AddProgressBar(sim.scene(), "Bar", canvas.transform());
  const std::string& label() const { return bar._progressionText->text; }
};

TEST_F(ProgressBarTest, RawUpdateSetsTheThreeFillsAndTheLabelAtOnce) {
  bar.SetProgessionRaw(0.25f);
  ExpectFills(bar, {0.25f, 0.25f, 0.75f}, "at once");
  EXPECT_EQ(label(), "25%");
}

TEST_F(ProgressBarTest, ZeroAfterAnAnimationToward08JumpsToEmptyAndStaysThere) {
  bar.SetProgessionRaw(0.2f);
  bar.SetProgression(0.8f);
  // Half of the 0.1 s animation, so the fill must be strictly between 0.2 and 0.8. Without this
  // check the test could pass with no animation to stop.
  sim.RunSeconds(0.05);
  ASSERT_GT(FillsOf(bar).bar, 0.2f) << "the animation is under way";
  ASSERT_LT(FillsOf(bar).bar, 0.8f);
  // Zero skips the animation: the fills are expected to be empty before another frame runs.
  bar.SetProgression(0.0f);
  ExpectFills(bar, {0, 0, 1}, "at once");
  EXPECT_EQ(label(), "0%");
  // Longer than a whole animation, so a tween still heading for 0.8 would have overwritten the
  // zero by now.
  sim.RunSeconds(0.3);
  ExpectFills(bar, {0, 0, 1}, "the fill animation was stopped");
}

// The label and the fills keep different times: the text shows the target immediately while the
// images take 0.1 s to reach it.
TEST_F(ProgressBarTest, OneReads100AtOnceAndTheFillsArriveAfterATenthOfASecond) {
  bar.SetProgessionRaw(0.4f);
  bar.SetProgression(1.0f);
  EXPECT_EQ(label(), "100%");
  ExpectFills(bar, {0.4f, 0.4f, 0.6f}, "before the first frame");
  sim.RunSeconds(0.05);
  EXPECT_GT(FillsOf(bar).bar, 0.4f);
  EXPECT_LT(FillsOf(bar).bar, 1.0f);
  // Together with the 0.05 s above this makes 0.11 s, just past the end of the animation.
  sim.RunSeconds(0.06);
  ExpectFills(bar, {1, 1, 0}, "after 0.1 s");
}

TEST_F(ProgressBarTest, ANewValueFirstFinishesTheRunningAnimation) {
  bar.SetProgessionRaw(0.0f);
  bar.SetProgression(0.5f);
  // Two frames get the 0.5 animation going without finishing it, so the jump to 0.5 below can only
  // come from the next SetProgression.
  sim.Step();
  sim.Step();
  bar.SetProgression(0.6f);
  // The 0.5 animation jumped to its end, so the new one starts from there.
  ExpectFills(bar, {0.5f, 0.5f, 0.5f}, "completed");
  sim.RunSeconds(0.15);
  ExpectFills(bar, {0.6f, 0.6f, 0.4f}, "the new end");
}

TEST(ProgressBarFormatTest, PercentRoundsHalvesAwayFromZero) {
  struct Case {
    float progression;
    const char* label;
  };
  // 0.375, 0.125 and 0.625 are exact in binary, so they give true halves. Rounding halves to even
  // would turn 12.5 into 12 and 62.5 into 62, where 13 and 63 are wanted. -0.001 rounds to zero
  // and must not show as "-0%", and 1.5 shows that the text is not clamped to 100%.
  const Case cases[] = {{0.375f, "38%"}, {0.125f, "13%"}, {0.625f, "63%"}, {-0.125f, "-13%"}, {0.0f, "0%"},
                        {1.0f, "100%"},  {0.994f, "99%"}, {-0.001f, "0%"}, {1.5f, "150%"}};
  for (const Case& c : cases) EXPECT_EQ(ProgressBarUI::FormatPercent(c.progression), c.label) << c.progression;
}

TEST(LevelProgressTest, ShowsLevelsFromOneAndFollowsTheLevelAndItsProgression) {
  Engine::Testing::Simulation sim;
  Engine::Canvas& canvas = sim.scene().CreateGameObject("Canvas").AddComponent<Engine::Canvas>();
  LevelProgressUI& ui = AddLevelProgress(sim.scene(), canvas.transform());
  LevelImpl level("level");
  level.Init(nullptr);
  // Set before the widget is attached, so Init itself has to pick up the current state. Level
  // index 0 is shown as "1", with "2" as the next.
  level.SetProgression(0.3f);
  ui.Init(&level);
  EXPECT_EQ(ui._currentLevelText->_displayText->text, "1");
  EXPECT_EQ(ui._nextLevelText->_displayText->text, "2");
  EXPECT_FLOAT_EQ(ui._progressBar->_progressionImage->fillAmount(), 0.3f) << "set at once";

  // Nothing is called on the widget from here on; it has to follow the level's own changes.
  level.SetProgression(0.9f);
  EXPECT_EQ(ui._progressBar->_progressionText->text, "90%");
  sim.RunSeconds(0.2);
  EXPECT_FLOAT_EQ(ui._progressBar->_progressionImage->fillAmount(), 0.9f) << "animated";

  // No frame runs before the checks, so the bar must take the immediate path for zero and not
  // animate down from 0.9.
  level.SetLevel(4);  // the level's progression goes back to 0 with it
  EXPECT_EQ(ui._currentLevelText->_displayText->text, "5");
  EXPECT_EQ(ui._nextLevelText->_displayText->text, "6");
  EXPECT_EQ(ui._progressBar->_progressionText->text, "0%");
  EXPECT_FLOAT_EQ(ui._progressBar->_progressionImage->fillAmount(), 0.0f);
}

// The values trace as -12, then -12 + 1512 = 1500, then 1501 once the widget is gone.
TEST(CurrencyUITest, ShowsTheValueAndEveryChangeUntilTheWidgetIsGone) {
  Engine::Testing::Simulation sim;
  CurrencyWindow& window = AddCurrencyWindow(sim.scene());
  CurrencyImpl coins("coins");
  coins.Init(nullptr);
  coins.SetCurrency(-12);
  CurrencyUI& ui = *window._currencyUI;
  ui.Init(&coins);
  EXPECT_EQ(ui._text->text, "-12");
  coins.GainCurrency(1512);
  EXPECT_EQ(ui._text->text, "1500");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { ui.Init(nullptr); }), "Object is null");

  sim.scene().Destroy(window.gameObject());
  // A frame passes so that the window is really gone before the currency changes again.
  sim.Step();
  coins.GainCurrency(1);  // would reach a freed label if the widget still listened
  EXPECT_EQ(coins.Value(), 1501);
}

TEST(WidgetArgumentTest, NullArgumentsAreRefusedWithObjectIsNull) {
  Engine::Testing::Simulation sim;
  Engine::Canvas& canvas = sim.scene().CreateGameObject("Canvas").AddComponent<Engine::Canvas>();
  ButtonUI& button = AddButtonUI(sim.scene(), "Button", canvas.transform());
  ::DisplayUI& display = AddDisplay(sim.scene(), "Display", canvas.transform());
  LevelProgressUI& levelUi = AddLevelProgress(sim.scene(), canvas.transform());
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { button.Init(nullptr); }), "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { display.SetDisplay(nullptr); }), "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { levelUi.Init(nullptr); }), "Object is null");
  // Only null is refused; an empty text is a valid way to blank the label.
  display.SetDisplay("");
  EXPECT_EQ(display._displayText->text, "") << "an empty text is a text";
}

// Init adds a callback and does not replace the earlier one, so calling it twice with the same
// action would run that action twice per tap.
TEST(ButtonUITest, EveryInitAddsOneMoreCallbackRunByATap) {
  Engine::Testing::Simulation sim;
  Engine::Canvas& canvas = sim.scene().CreateGameObject("Canvas").AddComponent<Engine::Canvas>();
  ButtonUI& button = AddButtonUI(sim.scene(), "Button", canvas.transform());
  int first = 0, second = 0;
  button.Init([&] { ++first; });
  button.Init([&] { ++second; });
  sim.Step();
  sim.Tap(button.Rect()->screenRect().center());
  sim.RunFrames(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// A screen and its safe area in pixels, measured from the bottom left, with the expected anchors
// as fractions of the screen size. An empty area leaves the simulation's own safe area in place.
struct SafeAreaCase {
  const char* name;
  int width, height;
  Engine::ScreenRect area;
  glm::vec2 min, max;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SafeAreaCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SafeAreaCase& c, std::ostream* os) { *os << c.name; }

class SafeAreaFitterTest : public ::testing::TestWithParam<SafeAreaCase> {};

TEST_P(SafeAreaFitterTest, FitsOnceWithTheTopRaisedByThreeQuartersOfTheBottomInset) {
  const SafeAreaCase& c = GetParam();
  Engine::Testing::SimulationOptions options;
  options.screenWidth = c.width;
  options.screenHeight = c.height;
  Engine::Testing::Simulation sim(options);
  if (c.area.width > 0) Engine::Screen::SetSafeArea(c.area);
  Engine::Canvas& canvas = sim.scene().CreateGameObject("Canvas").AddComponent<Engine::Canvas>();
  Engine::GameObject& panel = sim.scene().CreateGameObject("Panel", &canvas.transform());
  auto& rect = panel.AddComponent<Engine::RectTransform>();
  rect.anchoredPosition = {5, 7};
  rect.sizeDelta = {-20, -30};
  // Added last on purpose: the anchors are checked with no frame in between, so the fit happens
  // while the component is being added. The safe area, canvas and rect must be ready by then.
  panel.AddComponent<SafeAreaFitter>();
  EXPECT_NEAR(rect.anchorMin.x, c.min.x, 1e-6f);
  EXPECT_NEAR(rect.anchorMin.y, c.min.y, 1e-6f);
  EXPECT_NEAR(rect.anchorMax.x, c.max.x, 1e-6f);
  EXPECT_NEAR(rect.anchorMax.y, c.max.y, 1e-6f);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(5, 7)) << "offsets are left as they are";
  EXPECT_EQ(rect.sizeDelta, glm::vec2(-20, -30));

  // A very different area, so a second fit would move the anchors visibly.
  Engine::Screen::SetSafeArea({100, 100, 200, 200});
  sim.RunFrames(2);
  EXPECT_NEAR(rect.anchorMin.x, c.min.x, 1e-6f) << "not refitted";
  EXPECT_NEAR(rect.anchorMax.y, c.max.y, 1e-6f);
}

// In SideInsets the bottom inset is 63, so the top rises by 47.25 to 63 + 1017 + 47.25 = 1127.25.
// That is above the 1080 px screen, giving an anchor of about 1.044: the result is not clamped to
// 1.
INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaFitterTest,
    ::testing::Values(SafeAreaCase{"NoInsets", 1080, 2400, {}, {0, 0}, {1, 1}},
                      // 60 px up from the bottom, 90 px down from the top: the top edge ends at 2310 + 45.
                      SafeAreaCase{
                          "BottomInset60", 1080, 2400, {0, 60, 1080, 2250}, {0, 60.0f / 2400}, {1, 2355.0f / 2400}},
                      SafeAreaCase{"SideInsets",
                                   2400,
                                   1080,
                                   {132, 63, 2136, 1017},
                                   {132.0f / 2400, 63.0f / 1080},
                                   {2268.0f / 2400, (63 + 1017 + 47.25f) / 1080}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeAreaFitterRuleTest, The60PixelBottomInsetOnA2400PixelScreenEnds45PixelsHigher) {
  const Engine::ScreenRect area{0, 60, 1080, 2250};
  // The rule alone: the area's top edge is at 60 + 2250 = 2310, and 0.75 × 60 = 45 puts the top
  // anchor at 2355.
  auto [min, max] = SafeAreaFitter::AnchorsFor(1080, 2400, area);
  EXPECT_NEAR(max.y * 2400 - (area.y + area.height), 45.0f, 1e-3f);
  EXPECT_NEAR(min.y * 2400, 60.0f, 1e-4f);
}

// Both hands share one trail, the one built with the swerve hand, so trail() and outline() show
// the effect of either. The two pointers refer to components in the simulation's scene and are
// valid only as long as `sim`.
class TutoHandTest : public ::testing::Test {
 protected:
  TutoHandTest() {
    Engine::Canvas& canvas = sim.scene().CreateGameObject("Canvas").AddComponent<Engine::Canvas>();
    swerve = &AddSwerveHand(sim.scene(), canvas.transform());
    Engine::RectTransform& hand = AddRect(sim.scene(), "JoystickHand", canvas.transform(), {0.5f, 0.5f}, {100, 100});
    // An offset other than zero, so that a Hide that reset the position would be noticed.
    hand.anchoredPosition = {11, 22};
    joystick = &hand.gameObject().AddComponent<TutoJoystickUI>();
    joystick->_rect = &hand;
    joystick->_trail = swerve->_trail;
  }
  Engine::TrailRenderer& trail() { return *swerve->_trail->_trail; }
  Engine::TrailRenderer& outline() { return *swerve->_trail->_outlineTrail; }
  Engine::Testing::Simulation sim;
  TutoSwerveUI* swerve;
  TutoJoystickUI* joystick;
};

TEST_F(TutoHandTest, JoystickHideBeforeAnyShowChangesNothing) {
  // The trail gathers points without any Show, which gives the early Hide something it could
  // wrongly clear.
  sim.RunFrames(10);
  ASSERT_FALSE(trail().points().empty());
  const size_t points = trail().points().size();
  joystick->Hide();
  EXPECT_EQ(joystick->_rect->anchoredPosition, glm::vec2(11, 22));
  EXPECT_TRUE(trail().visible());
  EXPECT_EQ(trail().points().size(), points) << "the trail is not cleared";
}

TEST_F(TutoHandTest, JoystickHandTracesTheFigureEightUntilHidden) {
  joystick->Show();
  EXPECT_TRUE(trail().visible());
  EXPECT_TRUE(trail().points().size() <= 1) << "cleared on show";
  sim.RunFrames(20);
  const double t = Engine::Time::time();
  // The position depends on the engine's clock itself and not on the time since Show. The 200 and
  // 1.5 must match the radius and speed the component starts with, as the fixture sets neither.
  const glm::vec2 want = TutoJoystickUI::FigureEight(t, 200, 1.5f);
  EXPECT_NEAR(joystick->_rect->anchoredPosition.x, want.x, 1e-3f);
  EXPECT_NEAR(joystick->_rect->anchoredPosition.y, want.y, 1e-3f);
  joystick->Show();  // a second show restarts the motion; one Hide still stops it
  sim.RunFrames(5);
  joystick->Hide();
  const glm::vec2 stopped = joystick->_rect->anchoredPosition;
  // Frames after Hide would move the hand if either of the two Show calls had left a motion
  // running.
  sim.RunFrames(20);
  EXPECT_EQ(joystick->_rect->anchoredPosition, stopped) << "the hand stays where it is";
  EXPECT_FALSE(trail().visible());
  EXPECT_FALSE(outline().visible());
}

// At speed 1.5 a loop takes 2 / 1.5 = 4/3 s. The last case is the only one off the horizontal
// axis: at 1/6 s the angle is π/4, so x is 200 × 0.7071 / 1.5, about 94.3, and y is 200 × 0.5 /
// 1.5, about 66.7.
TEST(TutoFigureEightTest, ALoopEveryTwoOverSpeedSecondsOfHalfWidthRadius) {
  struct Case {
    double seconds;
    glm::vec2 position;
  };
  // a = t × π × 1.5: 0 → the right tip, π/2 → the centre, π → the left tip, 2π → back.
  const Case cases[] = {{0.0, {200, 0}},
                        {1.0 / 3.0, {0, 0}},
                        {2.0 / 3.0, {-200, 0}},
                        {4.0 / 3.0, {200, 0}},
                        {1.0 / 6.0, {200 * std::cos(std::numbers::pi / 4) / 1.5, 200 * 0.5 / 1.5}}};
  for (const Case& c : cases) {
    const glm::vec2 p = TutoJoystickUI::FigureEight(c.seconds, 200, 1.5f);
    EXPECT_NEAR(p.x, c.position.x, 1e-3f) << c.seconds;
    EXPECT_NEAR(p.y, c.position.y, 1e-3f) << c.seconds;
  }
}

TEST_F(TutoHandTest, SwerveHandSweepsFromMinus300To300AndBackEvery075Seconds) {
  swerve->Show();
  EXPECT_EQ(swerve->_rect->anchoredPosition, glm::vec2(-300, 0));
  // Unlike the figure eight, the sweep is timed from Show, so the start has to be read before any
  // frame runs.
  const double shownAt = Engine::Time::time();
  // Linear there and back: the position at `elapsed` seconds into the sweep.
  auto expected = [](double elapsed) {
    // A full cycle is 1.5 s. At 0.75 s f is 1 and x is 300; at 1.125 s f is 2 - 1.5 = 0.5 and x is
    // 0 on the way back; at 1.5 s the phase wraps to 0 and x is -300 again.
    const double phase = std::fmod(elapsed, 1.5);
    const double f = phase <= 0.75 ? phase / 0.75 : 2.0 - phase / 0.75;
    return static_cast<float>(-300.0 + 600.0 * f);
  };
  for (int frame = 0; frame < 120; ++frame) {
    sim.Step();
    ASSERT_NEAR(swerve->_rect->anchoredPosition.x, expected(Engine::Time::time() - shownAt), 0.01f) << frame;
  }
  swerve->Show();  // restarting does not stack a second sweep
  // Two tweens on the same rect would both write its position, so the old one must be gone as soon
  // as Show returns.
  EXPECT_EQ(Engine::Tweens::CountTweens(swerve->_rect.Get()), 1);
  sim.RunSeconds(0.2);
  swerve->Hide();
  // Read after Hide, so any later change means the sweep was still running.
  const float x = swerve->_rect->anchoredPosition.x;
  sim.RunSeconds(0.5);
  EXPECT_EQ(swerve->_rect->anchoredPosition.x, x);
  EXPECT_FALSE(trail().visible());
}

}  // namespace
}  // namespace ORV::PrototypeTemplate::Tests
