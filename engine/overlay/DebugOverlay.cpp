/*
 * Draws a small text panel with the frame rate, frame times, object and body counts and any lines
 * the program adds, switched by a key. The constructor builds canvas, panel and label and
 * registers OnFrame, which collects frame times while the panel is visible and has Renew rewrite
 * the text at intervals. SetVisible starts the collection over. The canvas and text are fetched
 * with Get() and tested for null before each later use.
 */
#include "engine/overlay/DebugOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

constexpr double kWindowSeconds = 0.5;
// Frames of no length (a replay's, a stopped clock's) never fill the half second: the text is
// renewed after this many frames all the same, and the frame times kept stay this few.
constexpr std::size_t kMostFrames = 1000;

}  // namespace

DebugOverlay::DebugOverlay(Runtime& runtime, KeyCode toggle) : _runtime(runtime), _toggle(toggle) {
  Scene& scene = runtime.scene();
  GameObject& canvasObject = scene.CreateGameObject("DebugOverlay");
  DontDestroyOnLoad(&canvasObject);
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.sortingOrder = 2000;
  GameObject& panel = scene.CreateGameObject("Panel", &canvasObject.transform());
  auto& rect = panel.AddComponent<RectTransform>();
  // Anchors and pivot share one corner, so the height Renew sets later leaves that corner in
  // place.
  rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 1.0f};
  rect.anchoredPosition = {8.0f, -8.0f};
  rect.sizeDelta = {300.0f, 118.0f};
  auto& background = panel.AddComponent<Image>();
  background.color = Color(0.0f, 0.0f, 0.0f, 0.65f);
  background.raycastTarget = false;
  GameObject& label = scene.CreateGameObject("Text", &panel.transform());
  auto& labelRect = label.AddComponent<RectTransform>();
  labelRect.FillParent();
  labelRect.sizeDelta = {-12.0f, -10.0f};
  auto& text = label.AddComponent<Text>();
  text.fontSize = 15;
  text.richText = false;
  _canvas = &canvasObject;
  _text = &text;
  canvasObject.SetActive(false);
  // In the input phase's last slot, so that the key this frame's snapshot holds counts.
  _frame = runtime.AddSystem(FrameSystem::Shortcuts, [this] { OnFrame(); });
}

DebugOverlay::~DebugOverlay() {
  if (GameObject* canvas = _canvas.Get()) canvas->SetActive(false);
}

// The callback is kept and runs at each Renew, so whatever it captures must stay valid that long.
// A new line appears only at the next renewal.
void DebugOverlay::AddLine(std::string label, std::function<std::string()> value) {
  _lines.push_back({std::move(label), std::move(value)});
}

void DebugOverlay::SetVisible(bool visible) {
  _visible = visible;
  // Old frame times are dropped so that they don't mix with those after a toggle; the Renew below
  // therefore shows dashes until a window fills.
  _window.clear();
  _windowSeconds = 0;
  if (GameObject* canvas = _canvas.Get()) canvas->SetActive(visible);
  if (visible) Renew();
}

void DebugOverlay::OnFrame() {
  if (_runtime.Service<InputState>().KeyDown(_toggle)) {
    SetVisible(!_visible);
    Log::Info(_visible ? "Debug overlay shown" : "Debug overlay hidden");
  }
  if (!_visible) return;
  const double delta = _runtime.clock().unscaledDeltaTime();
  _window.push_back(delta);
  _windowSeconds += delta;
  if (_windowSeconds >= kWindowSeconds || _window.size() >= kMostFrames) {
    // Renew reads the window, so it has to come before the clear. At 20 ms a frame this happens
    // about every 25 frames.
    Renew();
    _window.clear();
    _windowSeconds = 0;
  }
}

std::string DebugOverlay::text() const {
  const Text* text = _text.Get();
  return text ? text->text : std::string();
}

void DebugOverlay::Renew() {
  Text* text = _text.Get();
  if (!text) return;
  char line[128];
  std::string shown;
  // With no frames or no elapsed time the divisions below have no meaning, so dashes stand in.
  if (_window.empty() || _windowSeconds <= 0) {
    shown = "fps: -\nframe: -\n";
  } else {
    // Example: 24 frames of 20 ms, then one of 40 ms, make 0.52 s, shown as fps 48, frame 20.8 ms,
    // longest 40.0 ms.
    const double mean = _windowSeconds / static_cast<double>(_window.size());
    const double longest = *std::max_element(_window.begin(), _window.end());
    std::snprintf(line, sizeof line, "fps: %.0f\nframe: %.1f ms (longest %.1f ms)\n",
                  static_cast<double>(_window.size()) / _windowSeconds, mean * 1000.0, longest * 1000.0);
    shown = line;
  }
  const PhysicsWorld* physics = _runtime.FindService<PhysicsWorld>();
  std::snprintf(line, sizeof line, "objects: %zu\nbodies: %zu\n", _runtime.scene().objects().size(),
                physics ? physics->bodyCount() : std::size_t{0});
  shown += line;
  // Added lines go straight into the string, so the 128-byte buffer does not limit them.
  for (const Line& l : _lines) shown += l.label + ": " + (l.value ? l.value() : std::string()) + "\n";
  if (!shown.empty()) shown.pop_back();
  text->text = shown;
  // The panel fits its lines.
  const auto lines = static_cast<float>(std::count(shown.begin(), shown.end(), '\n') + 1);
  // The label's parent is the panel. The four built-in lines at font size 15 give 4 * 15 * 1.3 +
  // 12 = 90.
  if (auto* panel =
          text->transform().parent() ? text->transform().parent()->gameObject().GetComponent<RectTransform>() : nullptr)
    panel->sizeDelta.y = lines * text->fontSize * 1.3f + 12.0f;
}

}  // namespace Engine
