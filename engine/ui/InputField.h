#pragma once
// A single-line text entry. A click focuses it; while focused it types the text typed each frame
// (the input's typed text: a window's text events, any character in UTF-8), Backspace deletes,
// Return or Escape ends the edit. Without a text channel (scripted keys) the keys pressed type
// what they would on a US layout (letters, digits, punctuation, either Shift for capitals and
// symbols). Like a button, it needs a Graphic on its object or below to be clicked.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"

namespace Engine {

class InputState;
class Text;

class InputField : public Component {
 public:
  /// The label that shows the text (kept in step with it), may be empty.
  Ref<Text> textComponent;
  /// Shown while the text is empty (turned on and off by the field), may be empty.
  Ref<GameObject> placeholder;
  /// Longest text in characters (code points); 0 means no limit.
  int characterLimit = 0;
  bool interactable = true;

  const std::string& text() const { return _text; }
  /// Replaces the text (cut at the limit, line breaks and control characters removed); notifies
  /// value-changed listeners when it changes.
  void SetText(std::string_view text);
  /// Types `utf8` at the end, filtered as SetText does.
  void AppendText(std::string_view utf8);
  /// Removes the last character (a whole UTF-8 code point).
  void Backspace();

  /// Raised with the new text on every change of the text.
  Signal<const std::string&>& onValueChanged() { return _onValueChanged; }
  /// Raised with the text at the end of an edit (focus lost, Return, Escape).
  Signal<const std::string&>& onEndEdit() { return _onEndEdit; }

  bool IsInteractable() const;
  bool isFocused() const;
  /// Takes the keyboard focus from any other field.
  void ActivateInputField();
  /// Gives the focus up (ends the edit) when it has it.
  void DeactivateInputField();

  /// Types this frame's keys (the event system calls it while the field is focused).
  void ProcessKeys(const InputState& input);
  /// Called by the event system when the focus leaves the field.
  void EndEdit();

  void Start() override { Refresh(); }

 private:
  void Refresh();
  std::string _text;
  Signal<const std::string&> _onValueChanged;
  Signal<const std::string&> _onEndEdit;
};

}  // namespace Engine
