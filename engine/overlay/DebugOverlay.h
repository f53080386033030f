#pragma once
// The debug overlay: a few lines in the top left corner of the screen, off until its key (F3) is
// pressed and gone again on the next press. It shows the frames per second and the frame time (the
// mean and the longest of the last half second), the objects in the scene and the rigid bodies in
// the physics world, then the lines a program adds (the game: the analytics events waiting).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/input/InputState.h"

namespace Engine {

class GameObject;
class Runtime;
class Text;

class DebugOverlay {
 public:
  /// Watches `runtime`'s frames from now on; its canvas is kept across scene loads.
  explicit DebugOverlay(Runtime& runtime, KeyCode toggle = KeyCode::F3);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  /// Adds a line "label: value" under the engine's own, `value` asked each time the text is renewed.
  void AddLine(std::string label, std::function<std::string()> value);

  bool visible() const { return _visible; }
  void SetVisible(bool visible);
  /// Its canvas (kept across scene loads, active while visible).
  const GameObject* canvas() const { return _canvas.Get(); }
  /// What it shows (renewed every half second of unscaled time while visible).
  std::string text() const;

 private:
  void OnFrame();
  void Renew();

  Runtime& _runtime;
  KeyCode _toggle;
  bool _visible = false;
  struct Line {
    std::string label;
    std::function<std::string()> value;
  };
  std::vector<Line> _lines;
  // The frame times of the current half second.
  std::vector<double> _window;
  double _windowSeconds = 0;
  Ref<GameObject> _canvas;
  Ref<Text> _text;
  ScopedConnection _frame;
};

}  // namespace Engine
