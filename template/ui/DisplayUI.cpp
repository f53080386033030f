/*
 * Writes a label's text; the null check comes first, so null raises even without a label.
 */
#include "template/ui/DisplayUI.h"

#include "kit/base/utils/Precondition.h"

void DisplayUI::SetDisplay(ORV::PrototypeTemplate::NullableText display) {
  ORV::Kit::BaseKit::Utils::Precondition::CheckNotNull(display.optional());
  if (_displayText) _displayText->text = display.value();
}
