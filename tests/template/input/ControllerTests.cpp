#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/Simulation.h"
#include "kit/base/utils/Precondition.h"
#include "template/input/ExampleJoystickMovementScript.h"
#include "template/input/ExampleSwerveMovementScript.h"
#include "template/input/JoystickControllerImpl.h"
#include "template/input/KeyboardJoystickControllerImpl.h"
#include "template/input/SwerveControllerImpl.h"
#include "tests/support/MessageOf.h"
#include "tests/template/input/InputScene.h"

namespace ORV::PrototypeTemplate::Tests {
namespace {

using Engine::InputState;
using ::testing::ElementsAre;

// A finger or the mouse, fed one frame at a time.
struct Pointer {
  const char* name;
  bool touch;
  // These only change the input state; a controller sees nothing until the next step. The finger
  // is always number 0, the one the controllers follow.
  void Down(InputState& in, glm::vec2 at) const { touch ? in.TouchBegan(0, at) : in.PointerPressed(at); }
  void Move(InputState& in, glm::vec2 at) const { touch ? in.TouchMoved(0, at) : in.PointerMoved(at); }
  void Up(InputState& in, glm::vec2 at) const { touch ? in.TouchEnded(0, at) : in.PointerReleased(at); }
};

// GoogleTest finds this by its argument type and prints the name in failure messages instead of
// raw bytes.
void PrintTo(const Pointer& p, std::ostream* os) { *os << p.name; }

const Pointer kPointers[] = {{"Mouse", false}, {"Touch", true}};

class TouchLoopTest : public ::testing::TestWithParam<Pointer> {
 protected:
  TouchLoopTest() {
    AddButton(sim.scene());
    host = &sim.scene().CreateGameObject("Host").AddComponent<Host>();
    swerve = std::make_unique<SwerveControllerImpl>(host);
    // The radius is given outright so that the distances in the tests are easy to trace: 54 pixels
    // are half a push.
    joystick = std::make_unique<JoystickControllerImpl>(host, 108.0f);
    swerves.Listen(*swerve);
    joysticks.Listen(*joystick);
    // Lets both loops start running before a test feeds its first input.
    sim.Step();
  }
  // One frame after `feed` has run on the input.
  template <typename F>
  void Frame(F feed) {
    // The input has to be changed before the step, as the loops read it during the frame.
    feed(sim.input());
    sim.Step();
  }
  const Pointer& p() const { return GetParam(); }

  // Declared first and so destroyed last, after the controllers whose loops run on a host in its
  // scene.
  Engine::Testing::Simulation sim;
  Host* host;
  std::unique_ptr<SwerveControllerImpl> swerve;
  std::unique_ptr<JoystickControllerImpl> joystick;
  GestureRecorder swerves, joysticks;
};

TEST_P(TouchLoopTest, ATouchThatBeginsOnAButtonStartsNothingForItsWholeLife) {
  Frame([&](InputState& in) { p().Down(in, kOnButton); });
  for (int i = 1; i <= 5; ++i)
    Frame([&](InputState& in) { p().Move(in, kOnButton + glm::vec2(100.0f * i, 50.0f * i)); });
  Frame([&](InputState& in) { p().Up(in, kOffButton); });
  sim.RunFrames(2);
  EXPECT_TRUE(swerves.events.empty());
  EXPECT_TRUE(swerves.swerves.empty());
  EXPECT_TRUE(joysticks.events.empty());
  EXPECT_TRUE(joysticks.vectors.empty());
  EXPECT_FALSE(swerve->touching());
}

TEST_P(TouchLoopTest, AGestureThatEndsOverTheInterfaceStillEndsAndItsFirstFrameAlsoTouches) {
  Frame([&](InputState& in) { p().Down(in, kOffButton); });
  EXPECT_THAT(swerves.events, ElementsAre("start", "touching")) << "start and touching in the first frame";
  Frame([&](InputState& in) { p().Move(in, kOnButton); });
  Frame([&](InputState& in) { p().Up(in, kOnButton); });
  // One "touching" for each frame: the press, the move and the release. The release frame still
  // touches before it ends.
  EXPECT_THAT(swerves.events, ElementsAre("start", "touching", "touching", "touching", "end"));
  EXPECT_FALSE(swerve->touching());
  sim.RunFrames(3);
  EXPECT_EQ(swerves.events.size(), 5u) << "idle again";
}

TEST_P(TouchLoopTest, Swerve54PixelsRightOnA1080PixelScreenReads005AndTheFirstFrameReadsZero) {
  Frame([&](InputState& in) { p().Down(in, {500, 900}); });
  Frame([&](InputState& in) { p().Move(in, {554, 900}); });
  // The value is the movement since the last frame, not since the press, so a resting pointer
  // reads 0 even though it is 54 pixels from its start.
  Frame([&](InputState& in) { p().Move(in, {554, 900}); });
  Frame([&](InputState& in) { p().Move(in, {0, 900}); });
  Frame([&](InputState& in) { p().Up(in, {0, 900}); });
  ASSERT_EQ(swerves.swerves.size(), 5u) << "one value per touching frame, the release frame included";
  EXPECT_FLOAT_EQ(swerves.swerves[0], 0.0f);
  EXPECT_FLOAT_EQ(swerves.swerves[1], 0.05f);
  EXPECT_FLOAT_EQ(swerves.swerves[2], 0.0f);
  EXPECT_FLOAT_EQ(swerves.swerves[3], -554.0f / 1080.0f) << "left is negative";
  EXPECT_FLOAT_EQ(swerve->deltaPercentage(), 0.0f);
}

TEST_P(TouchLoopTest, JoystickOfRadius108ClampsAt216PixelsAndDragsItsCentre) {
  Frame([&](InputState& in) { p().Down(in, {500, 900}); });
  ASSERT_EQ(joysticks.vectors.size(), 1u);
  EXPECT_EQ(joysticks.vectors[0], glm::vec2(0, 0)) << "reported also when zero";
  // The press set the centre at 500, so this is 54 / 108 = 0.5.
  Frame([&](InputState& in) { p().Move(in, {554, 900}); });
  EXPECT_EQ(joysticks.vectors.back(), glm::vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(joystick->magnitude(), 0.5f);
  // 216 pixels from the centre give a magnitude of 216 / 108 = 2. The reported vector is held at
  // length 1 while the magnitude is not.
  Frame([&](InputState& in) { p().Move(in, {716, 900}); });
  EXPECT_EQ(joysticks.vectors.back(), glm::vec2(1, 0));
  EXPECT_FLOAT_EQ(joystick->magnitude(), 2.0f);
  EXPECT_EQ(joystick->centerPosition(), glm::vec2(716 - 108, 900)) << "the centre follows the finger";
  // Measured from the dragged centre at (608, 900), this is a full push straight up. From the old
  // centre at 500 it would have pointed diagonally.
  Frame([&](InputState& in) { p().Move(in, {608, 900 + 108}); });
  EXPECT_NEAR(joysticks.vectors.back().x, 0.0f, 1e-6f);
  EXPECT_NEAR(joysticks.vectors.back().y, 1.0f, 1e-6f);
  Frame([&](InputState& in) { p().Up(in, {608, 1008}); });
  EXPECT_EQ(joystick->joystickPosition(), glm::vec2(0, 0));
  // The release frame may still send a vector, so the count is taken after it and must then stand
  // still.
  const size_t sent = joysticks.vectors.size();
  sim.RunFrames(2);
  EXPECT_EQ(joysticks.vectors.size(), sent) << "no joystick call after the end";
  EXPECT_THAT(joysticks.events, ::testing::Contains("end"));
}

// The generator's result becomes part of the test name, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pointers, TouchLoopTest, ::testing::ValuesIn(kPointers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TouchLoopSecondFingerTest, OnlyTheFirstTouchIsReadAndACancelledTouchKeepsTheGestureGoing) {
  Engine::Testing::Simulation sim;
  Host& host = sim.scene().CreateGameObject("Host").AddComponent<Host>();
  SwerveControllerImpl swerve(&host);
  GestureRecorder seen;
  seen.Listen(swerve);
  sim.input().TouchBegan(0, {500, 900});
  sim.Step();
  sim.input().TouchBegan(1, {100, 100});
  sim.Step();
  sim.input().TouchEnded(1, {100, 100});
  sim.Step();
  // Three frames have passed with finger 0 held still, so the three entries are all its own; the
  // second finger's press and release add neither a start nor an end.
  EXPECT_THAT(seen.events, ElementsAre("start", "touching", "touching", "touching")) << "finger 1 changes nothing";
  sim.input().TouchEnded(0, {500, 900}, /*canceled=*/true);
  sim.Step();
  // Listeners get no "end" in this frame, and the controller goes on counting itself as touched
  // although the finger is gone.
  EXPECT_EQ(seen.events.back(), "touching") << "a cancelled touch is no touch end";
  EXPECT_TRUE(swerve.touching());
}

TEST(ControllerLifetimeTest, ADestroyedControllerStopsItsLoopAndANullHostIsRefused) {
  Engine::Testing::Simulation sim;
  Host& host = sim.scene().CreateGameObject("Host").AddComponent<Host>();
  auto swerve = std::make_unique<SwerveControllerImpl>(&host);
  sim.Step();
  swerve.reset();
  sim.Tap({500, 900});
  sim.RunFrames(4);  // a loop left running would read a freed controller

  using Kit::BaseKit::Utils::ArgumentNullException;
  EXPECT_THROW(SwerveControllerImpl(nullptr), ArgumentNullException);
  EXPECT_THROW(JoystickControllerImpl(nullptr), ArgumentNullException);
  EXPECT_THROW(JoystickControllerImpl(nullptr, 10.0f), ArgumentNullException);
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([] { KeyboardJoystickControllerImpl keyboard(nullptr); }),
            "Object is null");
}

TEST(JoystickDefaultTest, RadiusIsATenthOfTheScreenWidth) {
  Engine::Testing::SimulationOptions options;
  options.screenWidth = 720;
  Engine::Testing::Simulation sim(options);
  Host& host = sim.scene().CreateGameObject("Host").AddComponent<Host>();
  JoystickControllerImpl joystick(&host);
  // 720 × 0.1 = 72, so the default follows the simulated width and is not a fixed number of
  // pixels.
  EXPECT_FLOAT_EQ(joystick.radius(), 72.0f);
}

struct KeyCase {
  const char* name;
  std::vector<Engine::KeyCode> keys;
  // False where the held keys cancel out: the gesture still starts and touches, but no vector is
  // sent at all, not even a zero one.
  bool sendsVector;
  glm::vec2 vector;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyboardJoystickTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyboardJoystickTest, HeldArrowsGiveANormalisedVectorAndOppositesCancel) {
  Engine::Testing::Simulation sim;
  Host& host = sim.scene().CreateGameObject("Host").AddComponent<Host>();
  KeyboardJoystickControllerImpl keyboard(&host);
  GestureRecorder seen;
  seen.Listen(keyboard);
  for (Engine::KeyCode key : GetParam().keys) sim.input().KeyPressed(key);
  sim.Step();
  // The first step gives "start" and "touching", the second only "touching", which also accounts
  // for the two vectors expected below.
  sim.Step();
  EXPECT_THAT(seen.events, ElementsAre("start", "touching", "touching")) << "touching while any arrow is held";
  if (GetParam().sendsVector) {
    ASSERT_EQ(seen.vectors.size(), 2u);
    // The table rounds 0.70710678 to 0.7071, so the comparison needs some room.
    EXPECT_NEAR(seen.vectors[0].x, GetParam().vector.x, 1e-4f);
    EXPECT_NEAR(seen.vectors[0].y, GetParam().vector.y, 1e-4f);
  } else {
    EXPECT_TRUE(seen.vectors.empty());
  }
}

using K = Engine::KeyCode;
// Opposite keys cancel before the length is set to 1. Left with Up is (-1, 1), divided by its
// length 1.4142 this gives (-0.7071, 0.7071); Left, Right and Up leave (0, 1), which is already of
// length 1.
INSTANTIATE_TEST_SUITE_P(
    Arrows, KeyboardJoystickTest,
    ::testing::Values(KeyCase{"Left", {K::LeftArrow}, true, {-1, 0}}, KeyCase{"Right", {K::RightArrow}, true, {1, 0}},
                      KeyCase{"Up", {K::UpArrow}, true, {0, 1}}, KeyCase{"Down", {K::DownArrow}, true, {0, -1}},
                      KeyCase{"LeftUp", {K::LeftArrow, K::UpArrow}, true, {-0.7071f, 0.7071f}},
                      KeyCase{"RightDown", {K::RightArrow, K::DownArrow}, true, {0.7071f, -0.7071f}},
                      KeyCase{"LeftRight", {K::LeftArrow, K::RightArrow}, false, {}},
                      KeyCase{"UpDown", {K::UpArrow, K::DownArrow}, false, {}},
                      KeyCase{"LeftRightUp", {K::LeftArrow, K::RightArrow, K::UpArrow}, true, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardJoystickFramesTest, FirstKeyDownStartsAndTouchesAndLastKeyUpOnlyEnds) {
  Engine::Testing::Simulation sim;
  Host& host = sim.scene().CreateGameObject("Host").AddComponent<Host>();
  KeyboardJoystickControllerImpl keyboard(&host);
  GestureRecorder seen;
  seen.Listen(keyboard);
  sim.input().KeyPressed(K::LeftArrow);
  sim.Step();
  EXPECT_THAT(seen.events, ElementsAre("start", "touching"));
  sim.input().KeyPressed(K::UpArrow);
  sim.Step();
  // Letting go of the key that began the gesture does not end it while another is held.
  sim.input().KeyReleased(K::LeftArrow);
  sim.Step();
  EXPECT_THAT(seen.events, ElementsAre("start", "touching", "touching", "touching")) << "one key still held";
  seen.Clear();
  sim.input().KeyReleased(K::UpArrow);
  sim.Step();
  // Unlike the pointer controllers, which touch once more in their release frame, this one only
  // ends, so no vector is sent either.
  EXPECT_THAT(seen.events, ElementsAre("end"));
  EXPECT_TRUE(seen.vectors.empty());
  sim.input().PointerPressed({500, 900});
  sim.RunFrames(3);
  EXPECT_THAT(seen.events, ElementsAre("end")) << "the mouse means nothing to it";
}

TEST(ExampleScriptTest, SwerveMovesEightUnitsPerScreenWidthWithinTheLimitsAndLogsTheTouches) {
  Engine::Testing::Simulation sim;
  auto& script = sim.scene().CreateGameObject("Mover").AddComponent<ExampleSwerveMovementScript>();
  // 0.1 × 8 = 0.8. The next call would go to 0.8 - 4 = -3.2 and is held at -2; the last would go
  // from there to -2 + 8 = 6 and is held at 2.
  script.Swerve(0.1f);
  EXPECT_NEAR(script.transform().position().x, 0.8f, 1e-5f);
  script.Swerve(-0.5f);
  EXPECT_NEAR(script.transform().position().x, -2.0f, 1e-5f) << "held at the left limit";
  script.Swerve(1.0f);
  EXPECT_NEAR(script.transform().position().x, 2.0f, 1e-5f) << "held at the right limit";

  // The calls above went straight to the method; this drag passes through the input, so the
  // script's own listeners have to write the log lines.
  sim.Drag({540, 900}, {594, 900}, 1);
  sim.RunFrames(4);
  EXPECT_TRUE(sim.log().Contains("Touch Start"));
  EXPECT_TRUE(sim.log().Contains("Touching"));
  EXPECT_TRUE(sim.log().Contains("Touch End"));
}

TEST(ExampleScriptTest, JoystickMovesAlongItsOwnAxesAtItsSpeed) {
  Engine::Testing::Simulation sim;
  auto& script = sim.scene().CreateGameObject("Mover").AddComponent<ExampleJoystickMovementScript>();
  sim.input().PointerPressed({500, 900});
  // The press needs a frame of its own, as that frame fixes the joystick's centre at 500.
  sim.Step();
  sim.input().PointerMoved({500 + 108, 900});  // full push right: radius is 1080 × 0.1
  // The pointer now rests, but the joystick measures from its centre and not from the last frame,
  // so the push stays full for all 60 frames, one second. The tolerance of 0.06 is just over one
  // frame's movement, 3 / 60 = 0.05.
  sim.RunFrames(60);
  EXPECT_NEAR(script.transform().position().x, 3.0f, 0.06f) << "3 units a second";
  EXPECT_NEAR(script.transform().position().z, 0.0f, 1e-5f);
  EXPECT_NEAR(script.transform().position().y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace ORV::PrototypeTemplate::Tests
