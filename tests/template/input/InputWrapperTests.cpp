#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/testing/Simulation.h"
#include "template/input/InputWrapper.h"
#include "template/input/TemplateUtils.h"
#include "tests/template/input/InputScene.h"

namespace ORV::PrototypeTemplate::Tests {
namespace {

TEST(TemplateUtilsTest, ModularIndexWalksATailThatRepeatsForEver) {
  struct Case {
    int index, start, length, want;
  };
  // An index below length comes back unchanged, even when it lies before start. Past the end it
  // wraps within the tail: for 12, 3, 10 the tail has 7 entries and 3 + (12 - 3) % 7 = 5. For 7,
  // 4, 5 the tail is a single entry, so the answer stays 4.
  const Case cases[] = {{12, 3, 10, 5}, {9, 3, 10, 9}, {10, 3, 10, 3}, {0, 3, 10, 0}, {16, 3, 10, 9},
                        {17, 3, 10, 3}, {5, 0, 4, 1},  {7, 4, 5, 4},   {2, 9, 10, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(TemplateUtils::GetModularIndexOfCollection(c.index, c.start, c.length), c.want)
        << "(" << c.index << ", " << c.start << ", " << c.length << ")";
}

TEST(TemplateUtilsTest, ATailThatDoesNotExistIsRefusedInsteadOfDividingByZero) {
  // The tail length would be 10 - 10 = 0 here and 10 - 11 = -1 below, so there is nothing to wrap
  // into.
  EXPECT_THROW(TemplateUtils::GetModularIndexOfCollection(12, 10, 10), std::invalid_argument);
  EXPECT_THROW(TemplateUtils::GetModularIndexOfCollection(12, 11, 10), std::invalid_argument);
  EXPECT_EQ(TemplateUtils::GetModularIndexOfCollection(3, 10, 10), 3) << "indices inside the list need no tail";
}

TEST(InputWrapperTest, WithoutAnInterfaceNothingIsOverItAndEverythingIsNonUi) {
  Engine::Testing::Simulation sim;
  sim.input().PointerPressed(kOnButton);
  sim.Step();
  EXPECT_FALSE(InputWrapper::OverUiElements());
  EXPECT_FALSE(TemplateUtils::IsPointerOverUI());
  EXPECT_TRUE(InputWrapper::NonUiTouchStart());
  EXPECT_TRUE(InputWrapper::NonUiTouching());
}

TEST(InputWrapperTest, MouseAndFirstTouchAreOverTheButtonOnlyWhereItIs) {
  Engine::Testing::Simulation sim;
  AddButton(sim.scene());
  sim.input().PointerMoved(kOnButton);
  sim.Step();
  EXPECT_TRUE(InputWrapper::OverUiElements());
  EXPECT_TRUE(TemplateUtils::IsPointerOverUI());
  sim.input().PointerMoved(kOffButton);
  sim.Step();
  EXPECT_FALSE(InputWrapper::OverUiElements());
  EXPECT_FALSE(TemplateUtils::IsPointerOverUI());
  // With a touch present, the finger decides, not the mouse left over the button.
  sim.input().PointerMoved(kOnButton);
  // Finger id 3 rather than 0: the first touch present counts, whatever its id.
  sim.input().TouchBegan(3, kOffButton);
  sim.Step();
  EXPECT_FALSE(InputWrapper::OverUiElements());
  EXPECT_EQ(InputWrapper::Position(), kOffButton);
  sim.input().TouchMoved(3, kOnButton);
  sim.Step();
  EXPECT_TRUE(InputWrapper::OverUiElements());
}

TEST(InputWrapperTest, TouchPhasesMapToStartTouchingAndEnd) {
  Engine::Testing::Simulation sim;
  struct Frame {
    const char* what;
    bool start, touching, end;
  };
  auto expect = [&](const Frame& f) {
    EXPECT_EQ(InputWrapper::TouchStart(), f.start) << f.what;
    EXPECT_EQ(InputWrapper::Touching(), f.touching) << f.what;
    EXPECT_EQ(InputWrapper::TouchEnd(), f.end) << f.what;
  };
  sim.input().TouchBegan(0, {10, 10});
  sim.Step();
  expect({"began", true, true, false});
  sim.input().TouchMoved(0, {20, 10});
  sim.Step();
  expect({"moved", false, true, false});
  // A step without a new event keeps the finger down.
  sim.Step();
  expect({"stationary", false, true, false});
  sim.input().TouchEnded(0, {20, 10});
  sim.Step();
  expect({"ended", false, false, true});
  sim.input().TouchBegan(0, {10, 10});
  sim.Step();
  // A cancelled touch still counts as touching in its frame and reports no end, there or in the
  // next frame. Code that waits for TouchEnd must therefore also cope with Touching simply going
  // false.
  sim.input().TouchEnded(0, {10, 10}, /*canceled=*/true);
  sim.Step();
  expect({"cancelled", false, true, false});
  sim.Step();
  expect({"no touch", false, false, false});
}

}  // namespace
}  // namespace ORV::PrototypeTemplate::Tests
