#pragma once
// Builders for the template's windows and widgets on a 1080 × 1920 canvas at scale 1, wired the way
// a scene editor would wire them.

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "template/ui/ButtonUI.h"
#include "template/ui/DisplayUI.h"
#include "template/ui/IWindow.h"
#include "template/ui/ProgressBarUI.h"
#include "template/ui/WindowImpl.h"

namespace ORV::PrototypeTemplate::Tests {

inline Engine::RectTransform& AddRect(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                      glm::vec2 anchor, glm::vec2 size) {
  Engine::GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rect = go.AddComponent<Engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.sizeDelta = size;
  return rect;
}

inline Engine::Text& AddLabel(Engine::Scene& scene, const std::string& name, Engine::Transform& parent) {
  return AddRect(scene, name, parent, {0.5f, 0.5f}, {200, 80}).gameObject().AddComponent<Engine::Text>();
}

/// A window of type W on its own canvas, with a canvas group on the window's object.
template <typename W>
W& AddWindow(Engine::Scene& scene, const std::string& name) {
  Engine::GameObject& go = scene.CreateGameObject(name);
  auto& canvas = go.AddComponent<Engine::Canvas>();
  auto& group = go.AddComponent<Engine::CanvasGroup>();
  auto& window = go.AddComponent<W>();
  window._canvas = &canvas;
  window._canvasGroup = &group;
  return window;
}

/// A button widget: an image with a button, 300 × 120 at the centre of `parent`.
inline ButtonUI& AddButtonUI(Engine::Scene& scene, const std::string& name, Engine::Transform& parent) {
  Engine::RectTransform& rect = AddRect(scene, name, parent, {0.5f, 0.5f}, {300, 120});
  rect.gameObject().AddComponent<Engine::Image>();
  auto& button = rect.gameObject().AddComponent<Engine::Button>();
  auto& widget = rect.gameObject().AddComponent<ButtonUI>();
  widget._rect = &rect;
  widget._button = &button;
  return widget;
}

inline ::DisplayUI& AddDisplay(Engine::Scene& scene, const std::string& name, Engine::Transform& parent) {
  Engine::Text& text = AddLabel(scene, name, parent);
  auto& display = text.gameObject().AddComponent<::DisplayUI>();
  display._rect = text.gameObject().GetComponent<Engine::RectTransform>();
  display._displayText = &text;
  return display;
}

/// A bar with its three filled images and its label.
inline ProgressBarUI& AddProgressBar(Engine::Scene& scene, const std::string& name, Engine::Transform& parent) {
  Engine::RectTransform& rect = AddRect(scene, name, parent, {0.5f, 0.5f}, {600, 60});
  auto& bar = rect.gameObject().AddComponent<ProgressBarUI>();
  bar._rect = &rect;
  auto image = [&](const char* part) {
    Engine::RectTransform& r = AddRect(scene, name + part, rect.transform(), {0, 0}, {0, 0});
    r.FillParent();
    auto& img = r.gameObject().AddComponent<Engine::Image>();
    img.type = Engine::ImageType::Filled;
    return &img;
  };
  bar._progressionImage = image("Fill");
  bar._transparentImageFill = image("TransparentFill");
  bar._transparentImageEmpty = image("TransparentEmpty");
  bar._transparentImageEmpty->fillOrigin = Engine::FillOrigin::End;
  bar._progressionText = &AddLabel(scene, name + "Percent", rect.transform());
  return bar;
}

/// Records every status a window reports, in order.
struct StatusRecorder {
  explicit StatusRecorder(IWindow& window)
      : connection(window.OnVisibilityStatusChanged([this](IWindow& w) { seen.push_back(w.VisibilityStatus()); })) {}
  std::vector<WindowVisibilityStatus> seen;
  Engine::ScopedConnection connection;
};

}  // namespace ORV::PrototypeTemplate::Tests
