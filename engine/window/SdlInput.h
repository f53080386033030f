#pragma once
// Turns SDL window events into the engine's input: the left mouse button is the primary pointer,
// fingers are touches, keys map to KeyCode, text events are typed text (UTF-8). Positions become pixels with the origin
// at the bottom left of the drawable.

#include <SDL2/SDL_events.h>

#include <glm/glm.hpp>

#include "engine/input/Input.h"

namespace Engine {

/// The KeyCode of an SDL key, KeyCode::None for keys the engine does not name.
KeyCode KeyCodeFromSdl(SDL_Keycode key);

struct SdlInputGeometry {
  /// Window size in SDL's event coordinates (screen points).
  glm::ivec2 window{0};
  /// Drawable size in pixels (larger than the window on a high-density display).
  glm::ivec2 drawable{0};
};

/// Feeds one SDL event into `input`; answers whether the event was an input event.
bool FeedSdlEvent(const SDL_Event& event, const SdlInputGeometry& geometry, InputState& input);

}  // namespace Engine
