/*
 * Creates the objects of each window and links their components by setting the reference fields
 * directly. The larger builders are made of the smaller ones: the level window holds the level
 * bar, which holds two displays and a progress bar, and the win and lose windows share one
 * template. Fields are filled after AddComponent, so code that runs while a component is being
 * added cannot count on them. No builder calls Init, so connecting a widget to its data is left to
 * the test. The returned references point into the scene and must not outlive it.
 */
#pragma once
// The template's five windows built with their parts, as the template's sample scene holds them.

#include "engine/camera/Camera.h"
#include "template/ui/CurrencyUI.h"
#include "template/ui/CurrencyWindow.h"
#include "template/ui/LevelProgressUI.h"
#include "template/ui/LevelWindow.h"
#include "template/ui/LoseWindow.h"
#include "template/ui/TutoSwerveUI.h"
#include "template/ui/TutoTrailUI.h"
#include "template/ui/TutoWindow.h"
#include "template/ui/WinWindow.h"
#include "tests/template/ui/UiScene.h"

namespace ORV::PrototypeTemplate::Tests {

inline CurrencyWindow& AddCurrencyWindow(Engine::Scene& scene) {
  auto& window = AddWindow<CurrencyWindow>(scene, "CurrencyWindow");
  // Anchored to the top right corner of the window.
  Engine::RectTransform& rect = AddRect(scene, "Counter", window.transform(), {1, 1}, {300, 100});
  auto& ui = rect.gameObject().AddComponent<CurrencyUI>();
  ui._rect = &rect;
  ui._text = &AddLabel(scene, "CounterText", rect.transform());
  window._currencyUI = &ui;
  return window;
}

// Takes any parent, so the bar can stand on a bare canvas as well as inside a LevelWindow.
inline LevelProgressUI& AddLevelProgress(Engine::Scene& scene, Engine::Transform& parent) {
  Engine::RectTransform& rect = AddRect(scene, "LevelBar", parent, {0.5f, 1}, {800, 150});
  auto& ui = rect.gameObject().AddComponent<LevelProgressUI>();
  ui._rect = &rect;
  ui._currentLevelText = &AddDisplay(scene, "Current", rect.transform());
  ui._nextLevelText = &AddDisplay(scene, "Next", rect.transform());
  ui._progressBar = &AddProgressBar(scene, "Bar", rect.transform());
  return ui;
}

inline LevelWindow& AddLevelWindow(Engine::Scene& scene) {
  auto& window = AddWindow<LevelWindow>(scene, "LevelWindow");
  window._levelProgressUI = &AddLevelProgress(scene, window.transform());
  return window;
}

// The member pointers let one builder fill fields that have different names in each window class,
// such as _winRect and _loseRect. W must declare both as Refs of exactly these types.
template <typename W>
W& AddEndWindow(Engine::Scene& scene, const char* name, Engine::Ref<Engine::RectTransform> W::*panelField,
                Engine::Ref<ButtonUI> W::*buttonField) {
  auto& window = AddWindow<W>(scene, name);
  Engine::RectTransform& panel =
      AddRect(scene, std::string(name) + "Panel", window.transform(), {0.5f, 0.5f}, {900, 1200});
  panel.gameObject().AddComponent<Engine::Image>();
  window.*panelField = &panel;
  // The button is a child of the panel and not of the window, so it moves and scales with the
  // panel.
  window.*buttonField = &AddButtonUI(scene, std::string(name) + "Button", panel.transform());
  return window;
}

inline WinWindow& AddWinWindow(Engine::Scene& scene) {
  return AddEndWindow<WinWindow>(scene, "WinWindow", &WinWindow::_winRect, &WinWindow::_nextButton);
}

inline LoseWindow& AddLoseWindow(Engine::Scene& scene) {
  return AddEndWindow<LoseWindow>(scene, "LoseWindow", &LoseWindow::_loseRect, &LoseWindow::_retryButton);
}

/// A swerve hand with its two trails.
inline TutoSwerveUI& AddSwerveHand(Engine::Scene& scene, Engine::Transform& parent) {
  Engine::RectTransform& hand = AddRect(scene, "Hand", parent, {0.5f, 0.5f}, {120, 120});
  hand.gameObject().AddComponent<Engine::Image>();
  auto& trail = hand.gameObject().AddComponent<TutoTrailUI>();
  // Both trails are components of the same type on one object, so a lookup by type cannot tell
  // them apart; use these two fields.
  trail._outlineTrail = &hand.gameObject().AddComponent<Engine::TrailRenderer>();
  trail._trail = &hand.gameObject().AddComponent<Engine::TrailRenderer>();
  auto& swerve = hand.gameObject().AddComponent<TutoSwerveUI>();
  swerve._rect = &hand;
  swerve._trail = &trail;
  return swerve;
}

/// A tutorial window with its orthographic camera (disabled until opened) and, when asked, a
/// swerve hand below it.
inline TutoWindow& AddTutoWindow(Engine::Scene& scene, bool withView) {
  auto& window = AddWindow<TutoWindow>(scene, "TutoWindow");
  Engine::GameObject& cameraObject = scene.CreateGameObject("TutoCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<Engine::Camera>();
  camera.SetOrthographic(true);
  camera.clearFlags = Engine::CameraClear::DepthOnly;
  camera.SetEnabled(false);
  window._camera = &camera;
  // The hand is only placed under the window; no field of the window is set to it here. Without it
  // the window has a camera but no hand.
  if (withView) AddSwerveHand(scene, window.transform());
  return window;
}

}  // namespace ORV::PrototypeTemplate::Tests
