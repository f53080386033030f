#include "template/ui/ButtonUI.h"

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void ButtonUI::Init(std::function<void()> callback) {
  Precondition::CheckNotNull(callback);
  // The button keeps the listener for its whole life; the handle is not needed.
  if (_button) static_cast<void>(_button->AddListener(std::move(callback)));
}

}  // namespace ORV::PrototypeTemplate
