/*
 * Runs tweens on UI components in simulated time and checks values midway, at the end and after
 * being stopped. Tweens are counted, completed and killed through the component they act on.
 */
#include <gtest/gtest.h>

#include "engine/testing/Simulation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

TEST(UiTweenTest, FillAndAnchoredPositionReachTheirEndsAndKillByComponent) {
  Testing::Simulation sim;
  Canvas& canvas = MakeCanvas(sim.scene());
  Image& bar = MakeImage(sim.scene(), "Bar", canvas.transform(), {0, 0, 400, 20});
  bar.SetFillAmount(0);
  RectTransform& panel = *bar.rectTransform();
  panel.anchoredPosition = {0, 700};

  bool filled = false;
  Tweens::FillAmount(bar, 0.8f, 0.1f).SetEase(Ease::Linear).OnComplete([&] { filled = true; });
  Tweens::AnchorPosY(panel, 0, 0.35f);
  Tweens::AnchorPosX(panel, 300, 0.35f);
  sim.RunSeconds(0.05);
  // Linear from 0 to 0.8 in 0.1 seconds gives about 0.4 halfway; the wide bounds absorb frame
  // rounding.
  EXPECT_GT(bar.fillAmount(), 0.2f);
  EXPECT_LT(bar.fillAmount(), 0.6f);
  sim.RunSeconds(0.06);
  EXPECT_TRUE(filled);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.8f);
  EXPECT_EQ(Tweens::CountTweens(&panel), 2) << "X and Y run side by side";
  // Only about 0.11 of 0.35 seconds have passed, so the end position comes from completing, which
  // jumps both axes there.
  EXPECT_EQ(Tweens::Complete(&panel), 2);
  EXPECT_EQ(panel.anchoredPosition, glm::vec2(300, 0));

  Tweens::FillAmount(bar, 5, 1).SetEase(Ease::Linear);
  sim.RunSeconds(2);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 1) << "the clamp holds through a tween";

  auto& group = bar.gameObject().AddComponent<CanvasGroup>();
  Tweens::Fade(group, 0, 0.2f);
  sim.Step();
  sim.Step();
  EXPECT_EQ(Tweens::Kill(&group), 1);
  float stopped = group.alpha;
  sim.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(group.alpha, stopped);
  // Proves the fade had begun; otherwise an unchanged alpha would say nothing about the kill.
  EXPECT_LT(stopped, 1);
}

}  // namespace
}  // namespace Engine::Tests
