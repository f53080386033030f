/*
 * Connects callbacks to a button's clicks.
 */
#include "template/ui/ButtonUI.h"

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void ButtonUI::Init(std::function<void()> callback) {
  Precondition::CheckNotNull(callback);
  // Kept in a list so earlier listeners stay connected when Init runs again.
  if (_button) _clicks.emplace_back(_button->AddListener(std::move(callback)));
}

}  // namespace ORV::PrototypeTemplate
