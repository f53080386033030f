/*
 * Finds a tutorial view among the window's components, then shows and hides it together with an
 * optional camera, finishing each opening and closing within the same call.
 */
#include "template/ui/TutoWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace ORV::PrototypeTemplate {

void TutoWindow::Init() {
  CheckLinks();  // the camera may be missing: a hint in the window's canvas needs none
  WindowClosed();
  _tuto = nullptr;
  for (Engine::Component* component : gameObject().GetComponentsInChildren<Engine::Component>())
    if (dynamic_cast<ITutoUI*>(component)) {
      // Kept as a component; Tuto casts it back to the interface on each use.
      _tuto = component;
      break;
    }
}

ITutoUI* TutoWindow::Tuto() const { return dynamic_cast<ITutoUI*>(_tuto.Get()); }

void TutoWindow::SetCamera() {
  if (!_camera) return;
  const int width = Engine::Screen::width(), height = Engine::Screen::height();
  Engine::Transform& t = _camera->transform();
  // Integer halves: a 1081 × 1921 screen gives (540, 960), and the depth is kept.
  t.SetPosition({static_cast<float>(width / 2), static_cast<float>(height / 2), t.position().z});
  _camera->orthographicSize = static_cast<float>(height / 2);
}

void TutoWindow::OpenInternal() {
  SetCamera();
  if (_camera) _camera->SetEnabled(true);
  if (ITutoUI* tuto = Tuto()) tuto->Show();
  WindowOpened();
}

void TutoWindow::CloseInternal() {
  if (_camera) _camera->SetEnabled(false);
  if (ITutoUI* tuto = Tuto()) tuto->Hide();
  WindowClosed();
}

}  // namespace ORV::PrototypeTemplate
