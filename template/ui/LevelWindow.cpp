/*
 * Closes the level window, hands the level to its bar and moves the bar to its waiting place, once
 * the links are checked.
 */
#include "template/ui/LevelWindow.h"

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void LevelWindow::CheckLinks() const {
  WindowImpl::CheckLinks();
  RequireLink(static_cast<bool>(_levelProgressUI), "_levelProgressUI");
  // Reached only with a bar set: an empty link throws above.
  RequireLink(static_cast<bool>(_levelProgressUI->_rect), "_levelProgressUI._rect");
}

void LevelWindow::Init(ILevel* level) {
  Precondition::CheckNotNull(level);
  CheckLinks();
  WindowClosed();
  _level = level;
  if (_levelProgressUI) _levelProgressUI->Init(level);
  PutPanelAtItsStart();
}

}  // namespace ORV::PrototypeTemplate
