/*
 * Holds one line of UTF-8 text and edits it at its end. Typing, deleting and direct assignment all
 * go through SetText, which filters the text, updates the label and placeholder, then tells the
 * listeners. Focus belongs to the event system: the field asks for it or gives it up there, and
 * the event system calls back into ProcessKeys and EndEdit.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code points.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Keeps printable text only, at most `limit` code points (0: no limit).
std::string Filter(std::string_view in, int limit) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 0x20 || c == 0x7F) continue;
    if (!IsContinuation(c)) {
      // The limit is tested only where a new character begins, so the last one keeps all its
      // bytes: "aéb" with limit 2 gives "aé".
      if (limit > 0 && count == limit) break;
      ++count;
    }
    out += static_cast<char>(c);
  }
  return out;
}

int CodePoints(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// The character a key types on a US layout, or 0.
char KeyChar(int code, bool shift) {
  static constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
  static constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  if (code < 32 || code > 126) return 0;
  char c = static_cast<char>(code);
  if (!shift) return c;
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  // The two tables are parallel: a symbol's shifted form sits at the same index, so '1' gives '!'.
  // A character in neither case, such as the space, is returned unchanged.
  if (size_t at = kPlain.find(c); at != std::string_view::npos) return kShifted[at];
  return c;
}

}  // namespace

void InputField::SetText(std::string_view text) {
  std::string filtered = Filter(text, characterLimit);
  // Listeners hear only real changes; text that filters down to the current value stops here.
  if (filtered == _text) return;
  _text = std::move(filtered);
  Refresh();
  _onValueChanged.Raise(_text);
}

void InputField::AppendText(std::string_view utf8) {
  int remaining = characterLimit > 0 ? characterLimit - CodePoints(_text) : 0;
  // A full field must return here, because Filter would take a remaining count of 0 as no limit.
  if (characterLimit > 0 && remaining <= 0) return;
  std::string room = Filter(utf8, remaining);
  if (!room.empty()) SetText(_text + room);
}

void InputField::Backspace() {
  if (_text.empty()) return;
  // Steps back from the last byte to the one that starts its character, so a two-byte "é" goes as
  // a whole.
  size_t cut = _text.size() - 1;
  while (cut > 0 && IsContinuation(static_cast<unsigned char>(_text[cut]))) --cut;
  SetText(std::string_view(_text).substr(0, cut));
}

bool InputField::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::StateOf(gameObject()).interactable;
}

bool InputField::isFocused() const {
  EventSystem* es = EventSystem::current();
  return es && es->focused() == this;
}

void InputField::ActivateInputField() {
  if (EventSystem* es = EventSystem::current(); es && IsInteractable()) es->SetFocus(this);
}

void InputField::DeactivateInputField() {
  if (EventSystem* es = EventSystem::current(); es && es->focused() == this) es->SetFocus(nullptr);
}

void InputField::ProcessKeys(const InputState& input) {
  if (!IsInteractable()) return;
  std::string typed = input.typedText();
  // Without text events (scripted keys), the keys pressed type what they would on a US layout.
  if (!input.textChannel()) {
    const bool shift = input.KeyHeld(KeyCode::LeftShift) || input.KeyHeld(KeyCode::RightShift);
    // Key codes in this range are used as ASCII characters. Several keys pressed in one frame are
    // added in code order.
    for (int code = 32; code <= 126; ++code)
      if (input.KeyDown(static_cast<KeyCode>(code)))
        if (char c = KeyChar(code, shift)) typed += c;
  }
  if (!typed.empty()) AppendText(typed);
  // Backspace comes after the typed text, so with both in one frame it removes the last character
  // just typed.
  if (input.KeyDown(KeyCode::Backspace)) Backspace();
  if (input.KeyDown(KeyCode::Return) || input.KeyDown(KeyCode::Escape)) DeactivateInputField();
}

void InputField::EndEdit() { _onEndEdit.Raise(_text); }

void InputField::Refresh() {
  if (Text* label = textComponent.Get()) {
    label->text = _text;
    label->richText = false;  // typed markup shows as typed
  }
  if (GameObject* p = placeholder.Get()) p->SetActive(_text.empty());
}

}  // namespace Engine
