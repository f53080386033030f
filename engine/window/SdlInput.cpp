/*
 * Translates one SDL event at a time into a call on InputState, keeping no state of its own.
 * FeedSdlEvent picks the case by event type, converts the position or key with the helpers above
 * it, and forwards the result. Mouse positions arrive in window points and finger positions as
 * fractions of the window, so each has its own conversion; both end in drawable pixels counted
 * from the bottom left.
 */
#include "engine/window/SdlInput.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

namespace Engine {
namespace {

glm::vec2 WindowToPixels(int x, int y, const SdlInputGeometry& g) {
  // With a 960 × 540 window and a 1920 × 1080 drawable the scale is 2, so a click at (100, 40)
  // becomes (200, 1000). A window without a size gets scale 1, which avoids dividing by zero.
  const glm::vec2 scale = g.window.x > 0 && g.window.y > 0 ? glm::vec2(g.drawable) / glm::vec2(g.window) : glm::vec2(1);
  // SDL counts rows from the top; the engine from the bottom.
  return {static_cast<float>(x) * scale.x, static_cast<float>(g.drawable.y) - static_cast<float>(y) * scale.y};
}

glm::vec2 FingerToPixels(float x, float y, const SdlInputGeometry& g) {
  return {x * static_cast<float>(g.drawable.x), (1.0f - y) * static_cast<float>(g.drawable.y)};
}

// SDL's finger ids are 64-bit; keeping the low 31 bits gives an int that is never negative, and
// the same finger gets the same id from down to up.
int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); }

}  // namespace

KeyCode KeyCodeFromSdl(SDL_Keycode key) {
  // Letters and digits are computed, not listed, so KeyCode must give them their ASCII values:
  // SDLK_c is 2 past SDLK_a and becomes 'a' + 2 = 'c'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>('a' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>('0' + (key - SDLK_0));
  switch (key) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    // Both Enter keys give one code, so the input state cannot tell them apart.
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_F3:
      return KeyCode::F3;
    default:
      return KeyCode::None;
  }
}

bool FeedSdlEvent(const SDL_Event& event, const SdlInputGeometry& geometry, InputState& input) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      input.PointerPressed(WindowToPixels(event.button.x, event.button.y, geometry));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      input.PointerReleased(WindowToPixels(event.button.x, event.button.y, geometry));
      return true;
    case SDL_MOUSEMOTION:
      input.PointerMoved(WindowToPixels(event.motion.x, event.motion.y, geometry));
      return true;
    case SDL_FINGERDOWN:
      input.TouchBegan(FingerId(event.tfinger.fingerId), FingerToPixels(event.tfinger.x, event.tfinger.y, geometry));
      return true;
    case SDL_FINGERMOTION:
      input.TouchMoved(FingerId(event.tfinger.fingerId), FingerToPixels(event.tfinger.x, event.tfinger.y, geometry));
      return true;
    case SDL_FINGERUP:
      input.TouchEnded(FingerId(event.tfinger.fingerId), FingerToPixels(event.tfinger.x, event.tfinger.y, geometry));
      return true;
    case SDL_TEXTINPUT:
      input.TextTyped(event.text.text);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeated key-downs; they count as handled but go no further, so one hold
      // gives one KeyPressed.
      if (event.key.repeat) return true;
      KeyCode code = KeyCodeFromSdl(event.key.keysym.sym);
      if (code == KeyCode::None) return false;
      if (event.type == SDL_KEYDOWN)
        input.KeyPressed(code);
      else
        input.KeyReleased(code);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace Engine
