/*
 * Builds the tweens that move panels and scale buttons, each tagged with its window so that one
 * call can stop them all. Slide moves a single panel; DropIn and LiftOut share one helper and
 * differ in targets, time and the button's easing.
 */
#include "template/ui/WindowAnimations.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

namespace ORV::PrototypeTemplate::WindowAnimations {
namespace {

// `done` has one owner: the button's tween if there is a button, else the panel's, else it is
// called here at once, if not empty.
void PanelAndButton(const void* window, Engine::RectTransform* panel, Engine::Transform* button, float panelY,
                    float buttonScale, float seconds, Engine::Ease buttonEase, std::function<void()> done) {
  StopAll(window);
  if (panel) {
    Engine::Tween& slide =
        Engine::Tweens::AnchorPosY(*panel, panelY, seconds).SetEase(Engine::Ease::OutQuad).SetTarget(window);
    // Without a button the panel alone decides when the window is done.
    if (!button) slide.OnComplete(std::move(done));
  }
  if (button) {
    Engine::Tweens::Scale(*button, buttonScale, seconds)
        .SetEase(buttonEase, Engine::kDefaultOvershoot)
        .SetTarget(window)
        .OnComplete(std::move(done));
  } else if (!panel && done) {
    done();
  }
}

}  // namespace

void StopAll(const void* window) { Engine::Tweens::Kill(window); }

void Slide(const void* window, Engine::RectTransform& rect, Axis axis, float to, float seconds,
           std::function<void()> done) {
  // Closing a window that is still opening drops the opening slide and its completion, so
  // WindowOpened cannot run after the status has become Closing.
  StopAll(window);
  Engine::Tween& tween =
      axis == Axis::X ? Engine::Tweens::AnchorPosX(rect, to, seconds) : Engine::Tweens::AnchorPosY(rect, to, seconds);
  tween.SetEase(Engine::Ease::OutQuad).SetTarget(window).OnComplete(std::move(done));
}

void DropIn(const void* window, Engine::RectTransform* panel, Engine::Transform* button, std::function<void()> done) {
  PanelAndButton(window, panel, button, 0.0f, 1.0f, kOpenSeconds, Engine::Ease::OutBack, std::move(done));
}

void LiftOut(const void* window, Engine::RectTransform* panel, Engine::Transform* button, std::function<void()> done) {
  PanelAndButton(window, panel, button, kEndPanelHiddenY, 0.0f, kCloseSeconds, Engine::Ease::OutQuad, std::move(done));
}

}  // namespace ORV::PrototypeTemplate::WindowAnimations
