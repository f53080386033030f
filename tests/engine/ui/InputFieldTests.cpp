/*
 * Sends taps, keys and text to two input fields through the simulated input and checks focus,
 * contents and events. MakeField builds a field; the fixture places two of them and records what
 * the first one reports. Taps and keys are queued in order, so a test can write out a whole
 * session and then call Settle before it looks at the results. The last test calls the field's own
 * methods instead and runs no frames of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Simulation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

// A field as the kit's sample screen has them: an image to click, a label child that shows the text.
InputField& MakeField(Scene& scene, Transform& parent, const std::string& name, glm::vec4 rect) {
  Image& image = MakeImage(scene, name, parent, rect);
  auto& field = image.gameObject().AddComponent<InputField>();
  auto& labelRect = scene.CreateGameObject("Text", &image.transform()).AddComponent<RectTransform>();
  labelRect.FillParent();
  field.textComponent = &labelRect.gameObject().AddComponent<Text>();
  GameObject& placeholder = scene.CreateGameObject("Placeholder", &image.transform());
  placeholder.AddComponent<RectTransform>().FillParent();
  placeholder.AddComponent<Text>().text = "Event type...";
  field.placeholder = &placeholder;
  return field;
}

// Types `text` one key per two frames, holding Shift for capitals and shifted symbols.
void Type(Testing::Simulation& sim, const std::string& text) {
  // The two strings pair up by position, 21 characters each, so they must be changed together: '_'
  // is at index 11, where kPlain has '-'.
  static const std::string kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  static const std::string kPlain = "`1234567890-=[]\\;',./";
  for (char c : text) {
    bool shift = (c >= 'A' && c <= 'Z') || kShifted.find(c) != std::string::npos;
    char key = c;
    // The key codes used here are the unshifted ASCII characters, so 'T' is sent as 't' with Shift
    // held.
    if (c >= 'A' && c <= 'Z') key = static_cast<char>(c - 'A' + 'a');
    if (size_t at = kShifted.find(c); at != std::string::npos) key = kPlain[at];
    // Shift is queued before the key and its release after it, so it is held while the key is
    // handled.
    if (shift) sim.QueueInput([](InputState& in) { in.KeyPressed(KeyCode::LeftShift); });
    sim.PressKey(static_cast<KeyCode>(key));
    if (shift) sim.QueueInput([](InputState& in) { in.KeyReleased(KeyCode::LeftShift); });
  }
}

class InputFieldTest : public ::testing::Test {
 protected:
  InputFieldTest() {
    canvas = &MakeCanvas(sim.scene());
    eventType = &MakeField(sim.scene(), canvas->transform(), "EventType", {100, 1000, 800, 100});
    value = &MakeField(sim.scene(), canvas->transform(), "Value", {100, 800, 800, 100});
    // Both listeners are on eventType alone, so typing into the value field leaves changes and
    // ended as they are.
    connections.push_back(eventType->onValueChanged().Connect([this](const std::string& t) { changes.push_back(t); }));
    connections.push_back(eventType->onEndEdit().Connect([this](const std::string& t) { ended.push_back(t); }));
    sim.Step();
  }
  // Runs frames until the queue is empty and then one more, so that what the last input set off is
  // done before the checks.
  void Settle() {
    while (sim.inputQueued()) sim.Step();
    sim.Step();
  }
  // The fields span y 1000 to 1100 and 800 to 900, so the first two points are their centres and
  // the third is below both.
  const glm::vec2 overType{500, 1050}, overValue{500, 850}, empty{500, 300};

  Testing::Simulation sim;
  Canvas* canvas;
  InputField* eventType;
  InputField* value;
  std::vector<std::string> changes, ended;
  // Declared last and so destroyed first: the listeners are disconnected while the vectors they
  // write to and the simulation still exist.
  std::vector<ScopedConnection> connections;
};

TEST_F(InputFieldTest, AClickFocusesAndKeysTypeIntoTheFocusedFieldOnly) {
  Type(sim, "ignored");
  Settle();
  EXPECT_EQ(eventType->text(), "") << "nothing is focused yet";

  sim.Tap(overType);
  Type(sim, "inapp_purchased");
  sim.Tap(overValue);
  Type(sim, "Test 42!");
  Settle();
  EXPECT_EQ(eventType->text(), "inapp_purchased");
  EXPECT_EQ(value->text(), "Test 42!");
  EXPECT_EQ(eventType->textComponent->text, "inapp_purchased");
  EXPECT_FALSE(eventType->textComponent->richText);
  EXPECT_FALSE(eventType->placeholder->activeSelf());
  EXPECT_TRUE(value->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"inapp_purchased"})) << "the focus moving ends the edit";
  // One change per character: inapp_purchased has 15.
  EXPECT_EQ(changes.size(), 15u);
  EXPECT_EQ(changes.front(), "i");
}

// Scripted text goes through the input's typed text like a window's text events: punctuation and
// non-ASCII characters arrive whole, only in the focused field. Scripted keys still type, with
// either Shift.
TEST_F(InputFieldTest, TypedTextArrivesWholeAndEitherShiftTypesCapitalsFromKeys) {
  sim.QueueInput([](InputState& in) { in.TextTyped("ignored"); });
  sim.Tap(overType);
  // The lambda copies the pointer, which is still valid when the queue runs because the pieces are
  // string literals.
  for (const char* piece : {"level", "_", "done", "-", "2.5 ", "\xC3\xA9t\xC3\xA9"})
    sim.QueueInput([piece](InputState& in) { in.TextTyped(piece); });
  Settle();
  EXPECT_EQ(eventType->text(), "level_done-2.5 \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(value->text(), "");

  sim.Tap(overValue);
  sim.QueueInput([](InputState& in) { in.KeyPressed(KeyCode::RightShift); });
  sim.PressKey(KeyCode::A);
  // With Shift held, '-' types '_'; B comes after the release and stays lower case.
  sim.PressKey(static_cast<KeyCode>('-'));
  sim.QueueInput([](InputState& in) { in.KeyReleased(KeyCode::RightShift); });
  sim.PressKey(KeyCode::B);
  Settle();
  EXPECT_EQ(value->text(), "A_b");
}

TEST_F(InputFieldTest, BackspaceReturnAndClickingAwayEndTheEditAsExpected) {
  sim.Tap(overType);
  Type(sim, "abc");
  sim.PressKey(KeyCode::Backspace);
  Settle();
  EXPECT_EQ(eventType->text(), "ab");
  sim.PressKey(KeyCode::Return);
  Settle();
  EXPECT_FALSE(eventType->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"ab"}));
  Type(sim, "x");
  Settle();
  EXPECT_EQ(eventType->text(), "ab");

  // The field is focused and left without a change, yet this still counts as the end of an edit,
  // the second one.
  sim.Tap(overType);
  sim.Tap(empty);
  Settle();
  EXPECT_EQ(EventSystem::current()->focused(), nullptr);
  EXPECT_EQ(ended.size(), 2u);

  sim.Tap(overType);
  // Two of the four presses come after the text "ab" is gone and must do nothing.
  for (int i = 0; i < 4; ++i) sim.PressKey(KeyCode::Backspace);
  Settle();
  EXPECT_EQ(eventType->text(), "");
  EXPECT_TRUE(eventType->placeholder->activeSelf());
}

TEST_F(InputFieldTest, AnInertGroupKeepsTheFieldFromFocusing) {
  eventType->gameObject().AddComponent<CanvasGroup>().interactable = false;
  sim.Tap(overType);
  Type(sim, "a");
  Settle();
  EXPECT_FALSE(eventType->isFocused());
  EXPECT_EQ(eventType->text(), "");
}

TEST_F(InputFieldTest, TextIsFilteredAndLimited) {
  eventType->characterLimit = 5;
  // The literal is split because \x01 would otherwise take the e and f as further hex digits. The
  // newline and the control character are dropped and do not count towards the limit, so the first
  // five of eight letters remain.
  eventType->SetText(
      "ab\ncd\x01"
      "efgh");
  EXPECT_EQ(eventType->text(), "abcde");
  eventType->AppendText("zz");
  EXPECT_EQ(eventType->text(), "abcde");
  eventType->SetText("h\xC3\xA9");  // "hé": two characters, three bytes
  // Two characters are there and the limit is 5, so three of the four fit: 5 characters in 9
  // bytes.
  eventType->AppendText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  EXPECT_EQ(eventType->text(), "h\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  eventType->Backspace();
  EXPECT_EQ(eventType->text(), "h\xC3\xA9\xC3\xA9\xC3\xA9") << "a whole character goes";
}

}  // namespace
}  // namespace Engine::Tests
