/*
 * Checks which button a simulated tap, drag or touch clicks, and what the event system reports
 * under a pointer. TwoButtons builds a canvas, a panel and two buttons that count clicks into the
 * struct, and steps once before use. The tests feed input into the simulation, run frames so that
 * it takes effect, and then compare the counters or ask EventSystem::current(). The table test
 * builds a new TwoButtons for each row, while the others get theirs from the fixture. The later
 * tests look at a button's listeners: exceptions, order, and removal before and during a click.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/Simulation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

// Two buttons side by side on a 1080 × 1920 canvas at scale 1; the rest of the screen is empty canvas.
struct TwoButtons {
  // The counters have default values, so they are zero before this body hands them to MakeButton.
  // The buttons count into these very members, so a TwoButtons must stay where it was built.
  TwoButtons() {
    canvas = &MakeCanvas(sim.scene());
    panel = &sim.scene().CreateGameObject("Panel", &canvas->transform());
    left = &MakeButton(sim.scene(), "Left", panel->transform(), {100, 100, 300, 200}, leftClicks);
    right = &MakeButton(sim.scene(), "Right", panel->transform(), {600, 100, 300, 200}, rightClicks);
    sim.Step();
  }
  EventSystem& events() { return *EventSystem::current(); }
  // A click needs both the press and the release handled, so frames run before the caller reads
  // the counters.
  void TapAndSettle(glm::vec2 at) {
    sim.Tap(at);
    sim.RunFrames(3);
  }

  Testing::Simulation sim;
  Canvas* canvas;
  GameObject* panel;
  Button* left;
  Button* right;
  int leftClicks = 0, rightClicks = 0;
  // Left spans x 100 to 400 and Right x 600 to 900, both y 100 to 300, so the first two points are
  // the button centres and the third lies above both.
  const glm::vec2 overLeft{250, 200}, overRight{750, 200}, empty{500, 1000};
};

class EventSystemTest : public ::testing::Test, public TwoButtons {};

TEST_F(EventSystemTest, ACanvasMakesTheEventSystemAndATapClicksOnlyTheButtonUnderIt) {
  ASSERT_NE(EventSystem::current(), nullptr);
  TapAndSettle(overLeft);
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(rightClicks, 0);
  TapAndSettle(overRight);
  TapAndSettle(empty);
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(rightClicks, 1);
}

TEST_F(EventSystemTest, PointerIsOverAButtonButNotOverEmptyCanvas) {
  sim.input().PointerMoved(overLeft);
  sim.Step();
  EXPECT_TRUE(events().IsPointerOverGameObject());
  EXPECT_EQ(events().Raycast(overLeft), &left->gameObject());
  sim.input().PointerMoved(empty);
  sim.Step();
  EXPECT_FALSE(events().IsPointerOverGameObject());
  // The edge: left and bottom inside, right and top outside.
  EXPECT_NE(events().Raycast({100, 100}), nullptr);
  // x 400 is 100 + 300, the right edge, while y 150 is well inside, so this tests the right edge
  // by itself.
  EXPECT_EQ(events().Raycast({400, 150}), nullptr);
}

TEST_F(EventSystemTest, PressAndReleaseMustBeOnTheSameButton) {
  sim.Drag(overLeft, overRight, 3);
  sim.Drag(overLeft, empty, 3);
  sim.Drag(empty, overLeft, 3);
  sim.RunFrames(20);
  EXPECT_EQ(leftClicks, 0);
  EXPECT_EQ(rightClicks, 0);
  // The end point is (300, 220), still inside x 100 to 400 and y 100 to 300.
  sim.Drag(overLeft, overLeft + glm::vec2(50, 20), 3);  // moving within the button still clicks
  sim.RunFrames(6);
  EXPECT_EQ(leftClicks, 1);
}

// What stands between a tap and the left button: each case changes the scene, then taps it.
struct BlockCase {
  const char* label;
  std::function<void(TwoButtons&)> arrange;
  int expectedClicks;
  // Whether the pointer is over any object that catches it, which need not be the button: a cover
  // gives true with no click.
  bool expectedOver;
};

TEST(EventSystemTableTest, ClicksRespectGroupsActivityAndDrawOrder) {
  const std::vector<BlockCase> cases = {
      {"nothing in the way", [](TwoButtons&) {}, 1, true},
      {"group not interactable", [](TwoButtons& t) { t.panel->AddComponent<CanvasGroup>().interactable = false; }, 0,
       true},
      {"group lets the pointer through",
       [](TwoButtons& t) { t.panel->AddComponent<CanvasGroup>().blocksRaycasts = false; }, 0, false},
      {"disabled group has no effect",
       [](TwoButtons& t) {
         auto& g = t.panel->AddComponent<CanvasGroup>();
         g.interactable = g.blocksRaycasts = false;
         g.SetEnabled(false);
       },
       1, true},
      {"inner group restores nothing an outer group took",
       [](TwoButtons& t) {
         // The outer group is off and the inner one on; one group that is off is enough to block
         // the click.
         t.panel->AddComponent<CanvasGroup>().interactable = false;
         t.left->gameObject().AddComponent<CanvasGroup>().interactable = true;
       },
       0, true},
      {"button not interactable", [](TwoButtons& t) { t.left->interactable = false; }, 0, true},
      {"button component disabled", [](TwoButtons& t) { t.left->SetEnabled(false); }, 0, true},
      {"button object inactive", [](TwoButtons& t) { t.left->gameObject().SetActive(false); }, 0, false},
      {"parent inactive", [](TwoButtons& t) { t.panel->SetActive(false); }, 0, false},
      {"canvas disabled", [](TwoButtons& t) { t.canvas->SetEnabled(false); }, 0, false},
      {"covered by a later sibling",
       [](TwoButtons& t) {
         // Created last under the panel, so it lies over the button, and its y 0 to 600 takes in
         // the tap at (250, 200).
         MakeImage(t.sim.scene(), "Cover", t.panel->transform(), {0, 0, 1080, 600});
       },
       0, true},
      {"covered by a later sibling that lets clicks through",
       [](TwoButtons& t) {
         MakeImage(t.sim.scene(), "Cover", t.panel->transform(), {0, 0, 1080, 600}).raycastTarget = false;
       },
       1, true},
      {"covered by a later sibling in a pass-through group",
       [](TwoButtons& t) {
         Image& cover = MakeImage(t.sim.scene(), "Cover", t.panel->transform(), {0, 0, 1080, 600});
         cover.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
       },
       1, true},
      {"an earlier sibling lies underneath",
       [](TwoButtons& t) {
         // A new image starts as the last sibling, on top; moving it to the front of the order
         // puts it beneath the button, with the same rect as the covers above.
         MakeImage(t.sim.scene(), "Under", t.panel->transform(), {0, 0, 1080, 600}).transform().SetAsFirstSibling();
       },
       1, true},
      {"covered by a canvas sorted above",
       [](TwoButtons& t) {
         Canvas& top = MakeCanvas(t.sim.scene(), "Top");
         top.sortingOrder = 5;
         MakeImage(t.sim.scene(), "Overlay", top.transform(), {0, 0, 1080, 1920});
         // Created later but sorted below: must not matter.
         Canvas& bottom = MakeCanvas(t.sim.scene(), "Bottom");
         bottom.sortingOrder = -5;
       },
       0, true},
      {"a canvas sorted below does not cover",
       [](TwoButtons& t) {
         Canvas& under = MakeCanvas(t.sim.scene(), "Under");
         // This canvas is created last, yet -1 puts it beneath the first one: the sorting order
         // decides, not the time of creation.
         under.sortingOrder = -1;
         MakeImage(t.sim.scene(), "Backdrop", under.transform(), {0, 0, 1080, 1920});
       },
       1, true},
      {"hit on a child graphic bubbles up to the button",
       [](TwoButtons& t) {
         MakeImage(t.sim.scene(), "Icon", t.left->transform(), {100, 50, 100, 100});
       },
       1, true},
  };
  for (const BlockCase& k : cases) {
    // A new scene per row, because arrange changes it for good and the click counters must start
    // from zero.
    TwoButtons fresh;
    k.arrange(fresh);
    // Hover is checked on a frame of its own before the tap, so the tap cannot influence the
    // answer.
    fresh.sim.input().PointerMoved(fresh.overLeft);
    fresh.sim.Step();
    EXPECT_EQ(fresh.events().IsPointerOverGameObject(), k.expectedOver) << k.label;
    fresh.TapAndSettle(fresh.overLeft);
    EXPECT_EQ(fresh.leftClicks, k.expectedClicks) << k.label;
  }
}

TEST_F(EventSystemTest, TouchesClickAndAnswerPerFinger) {
  sim.QueueInput([&](InputState& in) { in.TouchBegan(7, overRight); });
  sim.Step();
  EXPECT_TRUE(events().IsPointerOverGameObject(7));
  EXPECT_FALSE(events().IsPointerOverGameObject(8)) << "no such finger";
  sim.QueueInput([&](InputState& in) { in.TouchEnded(7, overRight); });
  sim.RunFrames(2);
  EXPECT_EQ(rightClicks, 1);

  // A cancelled touch clicks nothing; a second finger is routed on its own.
  sim.QueueInput([&](InputState& in) {
    in.TouchBegan(1, overLeft);
    in.TouchBegan(2, empty);
  });
  sim.QueueInput([&](InputState& in) {
    // The true marks the touch as cancelled. It ends where it began, so without that flag it would
    // be a click, as the touch with id 4 below shows.
    in.TouchEnded(1, overLeft, true);
    in.TouchEnded(2, empty);
  });
  sim.RunFrames(3);
  EXPECT_EQ(leftClicks, 0);
  sim.QueueInput([&](InputState& in) { in.TouchBegan(4, overLeft); });
  sim.QueueInput([&](InputState& in) { in.TouchEnded(4, overLeft); });
  sim.RunFrames(3);
  EXPECT_EQ(leftClicks, 1);
}

TEST_F(EventSystemTest, AThrowingListenerIsLoggedAndLaterClicksStillWork) {
  ScopedConnection throwing = left->AddListener([] { throw std::runtime_error("boom"); });
  // Two taps, because the second click shows that the exception from the first left the event
  // system working.
  TapAndSettle(overLeft);
  TapAndSettle(overLeft);
  EXPECT_EQ(leftClicks, 2);
  bool logged = false;
  for (auto& line : sim.log().lines) logged = logged || line.text.find("boom") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(EventSystemTest, ListenersRunInOrderAndCanBeRemoved) {
  std::vector<int> order;
  // The lambdas hold references to the local vector, so both must be disconnected before it goes:
  // first by hand, second by its ScopedConnection, which is destroyed before order.
  Connection first = left->AddListener([&] { order.push_back(1); });
  ScopedConnection second = left->AddListener([&] { order.push_back(2); });
  TapAndSettle(overLeft);
  first.Disconnect();
  TapAndSettle(overLeft);
  // The first tap adds 1 and 2; the second, with first disconnected, adds another 2.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  EXPECT_FALSE(left->AddListener(nullptr).Connected());
}

TEST_F(EventSystemTest, AListenerRemovedByAnotherDuringAClickIsNotCalled) {
  std::vector<char> calls;
  // Declared ahead of the first listener so that its lambda can capture it by reference; it is
  // connected further down, before any tap.
  Connection second;
  ScopedConnection first = left->AddListener([&] {
    calls.push_back('a');
    second.Disconnect();
  });
  second = left->AddListener([&] { calls.push_back('b'); });
  TapAndSettle(overLeft);
  TapAndSettle(overLeft);
  // The b listener was still connected when the first click began, yet it must be skipped. On the
  // second tap the disconnect runs again and changes nothing.
  EXPECT_EQ(calls, (std::vector<char>{'a', 'a'}));
  EXPECT_EQ(leftClicks, 2);
}

TEST_F(EventSystemTest, LabelsDoNotCatchThePointerUnlessAsked) {
  // The label covers y 900 to 1100 across the canvas, so the empty point (500, 1000) lies on it.
  GameObject& labelObject = MakeRect(sim.scene(), "Label", canvas->transform(), {0, 900, 1080, 200}).gameObject();
  auto& label = labelObject.AddComponent<Text>();
  label.text = "Goal : Crab";
  EXPECT_EQ(events().Raycast(empty), nullptr);
  // No step follows, so Raycast has to read the flag at the time of the call.
  label.raycastTarget = true;
  EXPECT_EQ(events().Raycast(empty), &labelObject);
}

}  // namespace
}  // namespace Engine::Tests
