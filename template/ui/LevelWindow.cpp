#include "template/ui/LevelWindow.h"

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void LevelWindow::Init(ILevel* level) {
  Precondition::CheckNotNull(level);
  WindowClosed();
  _level = level;
  if (_levelProgressUI) _levelProgressUI->Init(level);
  PutPanelAtItsStart();
}

}  // namespace ORV::PrototypeTemplate
