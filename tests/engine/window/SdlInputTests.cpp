/*
 * Hand-made SDL events go through FeedSdlEvent into a Simulation's InputState, and the tests check
 * the pointer, touches, keys and typed text that a frame then sees. Small builders fill the
 * events, so no window or SDL event queue takes part. Each check of the input state follows a
 * sim.Step(), because presses, releases and touch phases belong to a frame. The geometry passed
 * with each event pairs the window's size in points with its size in pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/testing/Simulation.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/window/SdlInput.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

// Coordinates are in window points with y running down from the top, as SDL reports the mouse.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Unlike the mouse, a finger's x and y are fractions of the window from 0 to 1, with y running
// down from the top.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(SdlInputTest, TheLeftButtonIsThePointerWithItsOriginAtTheBottomLeft) {
  Testing::Simulation sim;
  InputState& input = sim.input();
  // A high-density window: 480 × 270 points, 960 × 540 pixels.
  const SdlInputGeometry geometry{{480, 270}, {960, 540}};
  // Two pixels a point (960 / 480): x is 10 * 2 = 20, and y is flipped, 540 - 20 * 2 = 500.
  EXPECT_TRUE(FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), geometry, input));
  sim.Step();
  EXPECT_TRUE(input.pointerDown());
  EXPECT_EQ(input.pointerPosition(), glm::vec2(20, 500));

  // The button is still down from the last frame, so the pointer is held, but the press itself
  // lasted one frame.
  FeedSdlEvent(Motion(100, 0), geometry, input);
  sim.Step();
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_FALSE(input.pointerDown());
  EXPECT_EQ(input.pointerPosition(), glm::vec2(200, 540)) << "the top row is the screen's height";

  EXPECT_FALSE(FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0), geometry, input));
  sim.Step();
  EXPECT_TRUE(input.pointerHeld()) << "other buttons leave the pointer alone";
  // 270 is the window's full height in points, so the flipped y is 540 - 270 * 2 = 0, the bottom
  // edge.
  FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 270), geometry, input);
  sim.Step();
  EXPECT_TRUE(input.pointerUp());
  EXPECT_EQ(input.pointerPosition(), glm::vec2(0, 0));
}

TEST(SdlInputTest, FingersBecomeTouchesInPixels) {
  Testing::Simulation sim;
  InputState& input = sim.input();
  const SdlInputGeometry geometry{{1000, 500}, {1000, 500}};
  // 0.25 of 1000 pixels is x = 250; y = 0 is the top, which becomes 500.
  FeedSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.0f), geometry, input);
  FeedSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f), geometry, input);
  sim.Step();
  ASSERT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[0].fingerId, 7);
  EXPECT_EQ(input.touches()[0].position, glm::vec2(250, 500));
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  // Finger 7 goes from x = 250 to 0.5 * 1000 = 500, hence a delta of 250. Finger 8 is lifted at
  // the bottom edge, so its last position has y = 0.
  FeedSdlEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.0f), geometry, input);
  FeedSdlEvent(Finger(SDL_FINGERUP, 8, 0.5f, 1.0f), geometry, input);
  sim.Step();
  ASSERT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(input.touches()[0].deltaPosition, glm::vec2(250, 0));
  EXPECT_EQ(input.touches()[1].phase, TouchPhase::Ended);
  EXPECT_EQ(input.touches()[1].position, glm::vec2(500, 0));
  // An ended touch is listed for one frame only. Finger 7 stays in the list without any new event
  // because it is still down.
  sim.Step();
  EXPECT_EQ(input.touches().size(), 1u);
}

TEST(SdlInputTest, KeysMapToKeyCodesAndRepeatsAreNotPresses) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  };
  // Both Enter keys share one code, while F5 stands for the keys that have none and must give
  // KeyCode::None.
  const Case table[] = {{SDLK_a, KeyCode::A},
                        {SDLK_z, KeyCode::Z},
                        {SDLK_0, KeyCode::Alpha0},
                        {SDLK_9, KeyCode::Alpha9},
                        {SDLK_SPACE, KeyCode::Space},
                        {SDLK_RETURN, KeyCode::Return},
                        {SDLK_KP_ENTER, KeyCode::Return},
                        {SDLK_ESCAPE, KeyCode::Escape},
                        {SDLK_BACKSPACE, KeyCode::Backspace},
                        {SDLK_TAB, KeyCode::Tab},
                        {SDLK_DELETE, KeyCode::Delete},
                        {SDLK_UP, KeyCode::UpArrow},
                        {SDLK_DOWN, KeyCode::DownArrow},
                        {SDLK_LEFT, KeyCode::LeftArrow},
                        {SDLK_RIGHT, KeyCode::RightArrow},
                        {SDLK_LSHIFT, KeyCode::LeftShift},
                        {SDLK_RSHIFT, KeyCode::RightShift},
                        {SDLK_F5, KeyCode::None}};
  for (const Case& c : table) EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);

  Testing::Simulation sim;
  InputState& input = sim.input();
  const SdlInputGeometry geometry{{100, 100}, {100, 100}};
  FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_SPACE), geometry, input);
  sim.Step();
  EXPECT_TRUE(input.KeyDown(KeyCode::Space));
  // SDL marks the key-downs it sends for a held key with repeat. Counting them as presses would
  // fire KeyDown again while the key is held.
  FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_SPACE, true), geometry, input);
  sim.Step();
  EXPECT_FALSE(input.KeyDown(KeyCode::Space)) << "a held key's repeats";
  EXPECT_TRUE(input.KeyHeld(KeyCode::Space));
  FeedSdlEvent(Key(SDL_KEYUP, SDLK_SPACE), geometry, input);
  sim.Step();
  EXPECT_TRUE(input.KeyUp(KeyCode::Space));
  // A key without a code is reported as not taken.
  EXPECT_FALSE(FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_F5), geometry, input));
}

// The event starts zeroed and the copy stops one byte short of the buffer, so the text stays
// null-terminated; longer text would be cut.
SDL_Event TextInput(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// A window that starts text input gets, for every character typed, the key's press and release
// (letters, digits and a few controls have key codes, '-', '.', '_' or 'é' none) and a text event.
// The focused field shows every character once, whatever the key map knows.
TEST(SdlInputTest, TextEventsTypeEveryCharacterIntoTheFocusedFieldOnce) {
  Testing::Simulation sim;
  InputState& input = sim.input();
  input.SetTextChannel(true);  // what the window presenter declares
  Canvas& canvas = MakeCanvas(sim.scene());
  Image& image = MakeImage(sim.scene(), "Field", canvas.transform(), {100, 1000, 800, 100});
  auto& field = image.gameObject().AddComponent<InputField>();
  sim.Step();
  // The middle of the field's rectangle: 100 + 800 / 2 and 1000 + 100 / 2.
  sim.Tap({500, 1050});
  sim.RunFrames(3);
  ASSERT_TRUE(field.isFocused());

  const SdlInputGeometry geometry{{1080, 1920}, {1080, 1920}};
  struct Typed {
    SDL_Keycode key;
    const char* text;
  };
  // A null text is a shift key that goes down and stays down until after the loop. SDLK_MINUS
  // gives both "-" and "_", and SDLK_e both "e" and an accented letter, so the characters must
  // come from the text events and not from the keys. The last entry carries two three-byte
  // characters in a single event.
  const Typed typed[] = {{SDLK_LSHIFT, nullptr}, {SDLK_a, "A"},
                         {SDLK_b, "b"},          {SDLK_MINUS, "-"},
                         {SDLK_c, "c"},          {SDLK_PERIOD, "."},
                         {SDLK_d, "d"},          {SDLK_RSHIFT, nullptr},
                         {SDLK_MINUS, "_"},      {SDLK_e, "e"},
                         {SDLK_SPACE, " "},      {SDLK_9, "9"},
                         {SDLK_e, "\xC3\xA9"},   {SDLK_UNKNOWN, "\xE6\x97\xA5\xE6\x9C\xAC"}};
  for (const Typed& t : typed) {
    // Press, text and release of one entry fall into the same frame. A letter such as SDLK_b has a
    // key code as well as a text event, so typing from both would double it.
    FeedSdlEvent(Key(SDL_KEYDOWN, t.key), geometry, input);
    if (t.text) {
      EXPECT_TRUE(FeedSdlEvent(TextInput(t.text), geometry, input));
      FeedSdlEvent(Key(SDL_KEYUP, t.key), geometry, input);
    }
    sim.Step();
  }
  FeedSdlEvent(Key(SDL_KEYUP, SDLK_LSHIFT), geometry, input);
  FeedSdlEvent(Key(SDL_KEYUP, SDLK_RSHIFT), geometry, input);
  // No text event was fed before this step, so typedText() must be empty while the field keeps
  // what it received.
  sim.Step();
  EXPECT_EQ(field.text(), "Ab-c.d_e 9\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(input.typedText(), "") << "typed text lasts one frame";
}

}  // namespace
}  // namespace Engine::Tests
