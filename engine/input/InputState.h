#pragma once
// The input of one runtime: pointer, touches and keys, fed by the window or by a script and read
// once per frame. Positions are in pixels with the origin at the bottom left of the screen.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Connection.h"

namespace Engine {

class Runtime;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  /// Movement since the previous frame.
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

/// Keys the game and the tools use; letters and digits use their lowercase ASCII code.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0',
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  RightShift = 303,
  LeftShift = 304,
  F3 = 284,  // the debug overlay's key
};

/// All of one frame's input as the game reads it: what a recording keeps of each frame and a
/// replay puts back in place of the devices'.
struct InputFrame {
  bool down = false, held = false, up = false;
  glm::vec2 position{0.0f};
  std::set<KeyCode> keysDown, keysHeld, keysUp;
  std::vector<Touch> touches;
  /// The text typed since the previous frame (UTF-8).
  std::string typedText;
};

/// The input of one runtime. Feeders report events as they come; the runtime takes a snapshot at
/// the start of each frame, so a press and release within one frame still count. The primary
/// pointer is the mouse or, while the mouse button is up, the first finger down (held until it
/// lifts; a second finger never takes over).
class InputState {
 public:
  explicit InputState(Runtime& runtime);
  ~InputState();
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  // Feeding (window or script).
  void PointerPressed(glm::vec2 position);
  void PointerMoved(glm::vec2 position);
  void PointerReleased(glm::vec2 position);
  void KeyPressed(KeyCode key);
  void KeyReleased(KeyCode key);
  void TouchBegan(int fingerId, glm::vec2 position);
  void TouchMoved(int fingerId, glm::vec2 position);
  void TouchEnded(int fingerId, glm::vec2 position, bool canceled = false);
  /// Text typed (UTF-8), as a window's text events or a script deliver it.
  void TextTyped(std::string_view utf8) { _pendingText += utf8; }
  /// True while the feeder delivers every typed character through TextTyped (a window with text
  /// events): text fields then take their characters from the typed text alone, not from the keys.
  void SetTextChannel(bool on) { _textChannel = on; }
  bool textChannel() const { return _textChannel; }

  /// Takes this frame's snapshot (the runtime calls it in the input phase), then tells the
  /// snapshot listeners.
  void BeginFrame();
  /// Called with every snapshot as soon as it is taken, before anything in the frame reads it: a
  /// recorder keeps `frame()`, a replay puts its own in place with `ReplaceFrame`.
  [[nodiscard]] Connection OnSnapshot(std::function<void(InputState&)> listener) {
    return _onSnapshot.Connect(std::move(listener));
  }
  /// This frame's snapshot, whole.
  const InputFrame& frame() const { return _frame; }
  /// Puts `frame` in place of this frame's snapshot (what the devices fed is dropped).
  void ReplaceFrame(InputFrame frame) { _frame = std::move(frame); }

  // Reading (this frame's snapshot).
  bool pointerDown() const { return _frame.down; }
  bool pointerHeld() const { return _frame.held; }
  bool pointerUp() const { return _frame.up; }
  glm::vec2 pointerPosition() const { return _frame.position; }
  bool KeyDown(KeyCode key) const { return _frame.keysDown.count(key) > 0; }
  bool KeyHeld(KeyCode key) const { return _frame.keysHeld.count(key) > 0 || KeyDown(key); }
  bool KeyUp(KeyCode key) const { return _frame.keysUp.count(key) > 0; }
  const std::vector<Touch>& touches() const { return _frame.touches; }
  /// The text typed since the previous frame (UTF-8).
  const std::string& typedText() const { return _frame.typedText; }

 private:
  struct RawTouch {
    int fingerId;
    glm::vec2 position, lastFramePosition;
    bool began, ended, canceled;
  };
  RawTouch* FindTouch(int fingerId);
  void PrimaryFromTouches();

  Runtime& _runtime;
  // Raw state between frames.
  bool _pressed = false;
  int _pressEvents = 0, _releaseEvents = 0;
  glm::vec2 _position{0.0f};
  std::set<KeyCode> _keysPressed, _keysPressEvents, _keysReleaseEvents;
  std::vector<RawTouch> _rawTouches;
  std::string _pendingText;
  bool _textChannel = false;
  // The finger acting as the primary pointer, or -1.
  int _primaryFinger = -1;
  // This frame.
  InputFrame _frame;
  Signal<InputState&> _onSnapshot;
  ScopedConnection _snapshot;
};

}  // namespace Engine
