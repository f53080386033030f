#pragma once
// Mouse and touch as one pointer, and whether it is over the interface. Properties are read from
// the current runtime's input each time they are asked. Positions are screen pixels, origin at
// the bottom left; on touch screens the first touch is the pointer.

#include <glm/glm.hpp>

namespace ORV::PrototypeTemplate {

class InputWrapper {
 public:
  /// The pointer position: the first touch when there is one, else the mouse.
  static glm::vec2 Position();
  /// The primary button went down this frame, or the first touch began this frame.
  static bool TouchStart();
  /// The primary button is held, or the first touch has not ended (a cancelled one still counts).
  static bool Touching();
  /// The primary button went up this frame, or the first touch ended this frame (not cancelled).
  static bool TouchEnd();
  /// The first touch (or, with no touch, the mouse) is over an interface element. False until an
  /// interface event system has been seen; once seen, it is remembered for the runtime.
  static bool OverUiElements();
  static bool NonUiTouchStart() { return TouchStart() && !OverUiElements(); }
  static bool NonUiTouching() { return Touching() && !OverUiElements(); }
  static bool NonUiTouchEnd() { return TouchEnd() && !OverUiElements(); }
};

}  // namespace ORV::PrototypeTemplate
