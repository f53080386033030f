/*
 * Feeds pointer, touch and key events into a simulation and reads them back through the static
 * Input queries. Events sent between two steps show up together in the next step, and the down and
 * up flags last for that one frame. Scripted helpers such as Drag and PressKey instead spread
 * their events over several frames.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/testing/Simulation.h"

namespace Engine::Tests {
namespace {

TEST(InputTest, PressAndReleaseWithinOneFrameStillCount) {
  Testing::Simulation sim;
  sim.input().PointerPressed({10, 20});
  sim.input().PointerReleased({11, 21});
  sim.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The position is that of the latest event, the release, with z at 0.
  EXPECT_EQ(Input::mousePosition(), glm::vec3(11, 21, 0));
  sim.Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(InputTest, ScriptedDragHoldsAndMovesThenReleases) {
  Testing::Simulation sim;
  // Four moves over 100 units advance 25 each. With one frame for the press and one for the
  // release, that makes six frames.
  sim.Drag({0, 0}, {100, 0}, 4);
  std::vector<std::string> seen;
  while (sim.inputQueued()) {
    sim.Step();
    seen.push_back(std::string(Input::GetMouseButtonDown(0) ? "down" : "") + (Input::GetMouseButton(0) ? "held" : "") +
                   (Input::GetMouseButtonUp(0) ? "up" : "") + "@" +
                   std::to_string(static_cast<int>(Input::mousePosition().x)));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"downheld@0", "held@25", "held@50", "held@75", "held@100", "up@100"}));
}

TEST(InputTest, TouchPhasesFollowTheFinger) {
  Testing::Simulation sim;
  auto phase = [] { return Input::GetTouch(0).phase; };
  // The finger's id is 3, yet it is read with GetTouch(0): the argument is a place in the touch
  // list, not an id.
  sim.input().TouchBegan(3, {5, 5});
  sim.Step();
  EXPECT_EQ(phase(), TouchPhase::Began);
  sim.Step();
  EXPECT_EQ(phase(), TouchPhase::Stationary);
  sim.input().TouchMoved(3, {9, 5});
  sim.Step();
  EXPECT_EQ(phase(), TouchPhase::Moved);
  // The finger moved from x 5 to x 9, hence 4.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(4, 0));
  sim.input().TouchEnded(3, {9, 5});
  sim.Step();
  EXPECT_EQ(phase(), TouchPhase::Ended);
  // An ended touch is reported for one frame and then leaves the list, so index 0 is out of range.
  sim.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

// The first finger acts as the primary pointer, so mouse-only readers (steering, taps, buttons)
// work with touch input; a second finger never takes the pointer over.
TEST(InputTest, FirstTouchActsAsThePrimaryPointer) {
  Testing::Simulation sim;
  auto pointer = [] {
    return std::string(Input::GetMouseButtonDown(0) ? "down" : "") + (Input::GetMouseButton(0) ? "held" : "") +
           (Input::GetMouseButtonUp(0) ? "up" : "") + "@" + std::to_string(static_cast<int>(Input::mousePosition().x));
  };
  std::vector<std::string> seen;
  sim.input().TouchBegan(7, {10, 5});
  sim.Step();
  seen.push_back(pointer());
  sim.input().TouchBegan(8, {90, 5});  // a second finger does not move the pointer
  sim.input().TouchMoved(7, {20, 5});
  sim.Step();
  seen.push_back(pointer());
  sim.input().TouchEnded(7, {25, 5});
  sim.Step();
  seen.push_back(pointer());
  sim.input().TouchMoved(8, {95, 5});  // nor after the first one lifted
  sim.Step();
  seen.push_back(pointer());
  sim.input().TouchBegan(9, {40, 5});  // a quick tap within one frame: pressed and released
  sim.input().TouchEnded(9, {40, 5});
  sim.Step();
  seen.push_back(pointer());
  // The third step takes the release position, 25, and the pointer stays there although finger 8
  // is still down. Finger 9 can take over because no finger is holding the pointer by then. Its
  // quick tap sets down, held and up in a single frame.
  EXPECT_EQ(seen, (std::vector<std::string>{"downheld@10", "held@20", "up@25", "@25", "downheldup@40"}));
  // Finger 8 is still down, and finger 9 is still listed in the frame it ended.
  EXPECT_EQ(Input::touchCount(), 2);  // the touches themselves are reported as before
}

TEST(InputTest, MouseKeepsThePointerWhileItsButtonIsDown) {
  Testing::Simulation sim;
  // The mouse press comes first, so the finger that follows cannot claim the pointer.
  sim.input().PointerPressed({5, 5});
  sim.input().TouchBegan(1, {70, 5});
  sim.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 5.0f);
  sim.input().TouchEnded(1, {70, 5});
  sim.Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the finger's release is not the mouse's";
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST(InputTest, KeysReportDownHeldAndUp) {
  Testing::Simulation sim;
  // Held for two frames: down in the first, held in the second, up in the third.
  sim.PressKey(KeyCode::W, 2);
  sim.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  sim.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  sim.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

}  // namespace
}  // namespace Engine::Tests
