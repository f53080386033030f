/*
 * Collects input events as they arrive and turns them into one snapshot per frame. The feeding
 * methods change raw state alone; BeginFrame, registered with the runtime, drains the events, lets
 * a touch act as the pointer when the mouse is idle, and rebuilds the touch list. Readers see
 * _frame, so events fed after a snapshot show up in the next one.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Runtime.h"

namespace Engine {

InputState::InputState(Runtime& runtime) : _runtime(runtime) {
  // _snapshot is declared last, so it is destroyed first, ahead of the state this callback uses.
  _snapshot = _runtime.AddSystem(FrameSystem::InputDevices, [this] { BeginFrame(); });
}

InputState::~InputState() = default;

void InputState::PointerPressed(glm::vec2 position) {
  _position = position;
  _pressed = true;
  ++_pressEvents;
}

void InputState::PointerMoved(glm::vec2 position) { _position = position; }

void InputState::PointerReleased(glm::vec2 position) {
  _position = position;
  if (!_pressed) return;
  _pressed = false;
  ++_releaseEvents;
}

void InputState::KeyPressed(KeyCode key) {
  // A repeated press of a key that is already down adds no event.
  if (_keysPressed.insert(key).second) _keysPressEvents.insert(key);
}

void InputState::KeyReleased(KeyCode key) {
  if (_keysPressed.erase(key)) _keysReleaseEvents.insert(key);
}

InputState::RawTouch* InputState::FindTouch(int fingerId) {
  // Ended touches are skipped, so a finger id can begin again while its old entry still waits to
  // be reported.
  for (auto& t : _rawTouches)
    if (t.fingerId == fingerId && !t.ended) return &t;
  return nullptr;
}

void InputState::TouchBegan(int fingerId, glm::vec2 position) {
  if (FindTouch(fingerId)) return;
  _rawTouches.push_back({fingerId, position, position, true, false, false});
}

void InputState::TouchMoved(int fingerId, glm::vec2 position) {
  if (RawTouch* t = FindTouch(fingerId)) t->position = position;
}

void InputState::TouchEnded(int fingerId, glm::vec2 position, bool canceled) {
  if (RawTouch* t = FindTouch(fingerId)) {
    t->position = position;
    t->ended = true;
    t->canceled = canceled;
  }
}

void InputState::BeginFrame() {
  _frame.down = _pressEvents > 0;
  _frame.up = _releaseEvents > 0;
  // A click pressed and released between two snapshots leaves _pressed false but one press event,
  // so down, held and up are all true.
  _frame.held = _pressed || _frame.down;
  _frame.position = _position;
  _pressEvents = _releaseEvents = 0;

  _frame.keysDown = std::exchange(_keysPressEvents, {});
  _frame.keysUp = std::exchange(_keysReleaseEvents, {});
  _frame.keysHeld = _keysPressed;
  _frame.typedText = std::exchange(_pendingText, {});

  // Must run before the loop and the erase below, which clear the began flags and drop the ended
  // touches it reads.
  PrimaryFromTouches();
  _frame.touches.clear();
  for (auto& t : _rawTouches) {
    Touch touch;
    touch.fingerId = t.fingerId;
    touch.position = t.position;
    touch.deltaPosition = t.position - t.lastFramePosition;
    if (t.ended)
      touch.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (t.began)
      touch.phase = TouchPhase::Began;
    else if (touch.deltaPosition != glm::vec2(0.0f))
      touch.phase = TouchPhase::Moved;
    else
      touch.phase = TouchPhase::Stationary;
    _frame.touches.push_back(touch);
    t.began = false;
    t.lastFramePosition = t.position;
  }
  // A touch that ended is reported for one frame, then forgotten.
  _rawTouches.erase(std::remove_if(_rawTouches.begin(), _rawTouches.end(), [](auto& t) { return t.ended; }),
                    _rawTouches.end());
  _onSnapshot.Raise(*this);
}

void InputState::PrimaryFromTouches() {
  if (_frame.held || _frame.up) return;  // the mouse has the pointer this frame
  RawTouch* primary = nullptr;
  for (auto& t : _rawTouches)  // the ended one first: it still reports its release
    if (t.fingerId == _primaryFinger) {
      primary = &t;
      break;
    }
  // If finger 1 lifts while finger 2 stays down, finger 2 is not promoted: its began flag is long
  // cleared.
  if (!primary) {
    for (auto& t : _rawTouches)
      if (t.began) {
        primary = &t;
        break;
      }
  }
  if (!primary) {
    _primaryFinger = -1;
    return;
  }
  _primaryFinger = primary->fingerId;
  // A finger down and up within one frame is still a press and a release. A cancelled finger is
  // no release: it holds the pointer for its last frame, then lets go without an up.
  _frame.down = primary->began;
  _frame.up = primary->ended && !primary->canceled;
  _frame.held = !primary->ended || primary->began || primary->canceled;
  // _position is set too, so the pointer stays where the finger left it in later frames.
  _frame.position = _position = primary->position;
  if (primary->ended) _primaryFinger = -1;
}

}  // namespace Engine
