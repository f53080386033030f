#pragma once
// Small builders for UI tests: a canvas and elements placed in canvas units.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Tests {

inline Canvas& MakeCanvas(Scene& scene, const std::string& name = "Canvas", glm::vec2 reference = {1080, 1920}) {
  GameObject& go = scene.CreateGameObject(name);
  auto& canvas = go.AddComponent<Canvas>();
  canvas.referenceResolution = reference;
  return canvas;
}

/// An element pinned at the canvas's bottom left with its pivot there: `rect` is (x, y, w, h) in
/// canvas units.
inline RectTransform& MakeRect(Scene& scene, const std::string& name, Transform& parent, glm::vec4 rect) {
  GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rt = go.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.anchoredPosition = {rect.x, rect.y};
  rt.sizeDelta = {rect.z, rect.w};
  return rt;
}

inline Image& MakeImage(Scene& scene, const std::string& name, Transform& parent, glm::vec4 rect) {
  return MakeRect(scene, name, parent, rect).gameObject().AddComponent<Image>();
}

/// An image with a button that counts its clicks in `clicks`.
inline Button& MakeButton(Scene& scene, const std::string& name, Transform& parent, glm::vec4 rect, int& clicks) {
  Image& image = MakeImage(scene, name, parent, rect);
  auto& button = image.gameObject().AddComponent<Button>();
  button.AddListener([&clicks] { ++clicks; }).Release();  // lives as long as the button
  return button;
}

}  // namespace Engine::Tests
