#pragma once
// The tutorial window: an orthographic camera placed so that one world unit is one screen pixel
// draws the tutorial view. Opens and closes at once, without animation.

#include "engine/camera/Camera.h"
#include "engine/core/Ref.h"
#include "template/ui/ITutoUI.h"
#include "template/ui/WindowImpl.h"

namespace ORV::PrototypeTemplate {

class TutoWindow : public WindowImpl {
 public:
  /// The orthographic camera that draws the tutorial.
  Engine::Ref<Engine::Camera> _camera;

  /// Once, before the first Open: closes the window and takes the first tutorial view found on the
  /// window or below it (there may be none).
  void Init();
  /// Camera at (W ÷ 2, H ÷ 2, its depth) and orthographic half-height H ÷ 2, in whole pixels
  /// (rounded toward zero), for a W × H screen.
  void SetCamera();
  /// The tutorial view found by Init, or nullptr.
  ITutoUI* Tuto() const;

 protected:
  void OpenInternal() override;
  void CloseInternal() override;

 private:
  Engine::Ref<Engine::Component> _tuto;
};

}  // namespace ORV::PrototypeTemplate
