#pragma once
// The touch loop shared by the swerve and joystick controllers, run every frame on a host
// component: a touch that begins over the interface starts nothing; one that ends over it still
// ends the gesture; a gesture's first frame is also its first touching frame. Only the first touch
// is read. The loop runs until its host stops running routines or the controller is destroyed.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "template/input/ITouchController.h"

namespace ORV::PrototypeTemplate {

class TouchControllerImpl : public virtual ITouchController {
 public:
  ~TouchControllerImpl() override;
  TouchControllerImpl(const TouchControllerImpl&) = delete;
  TouchControllerImpl& operator=(const TouchControllerImpl&) = delete;

  Engine::Connection OnTouchStart(TouchEvent listener) override { return _onTouchStart.Connect(std::move(listener)); }
  Engine::Connection OnTouching(TouchEvent listener) override { return _onTouching.Connect(std::move(listener)); }
  Engine::Connection OnTouchEnd(TouchEvent listener) override { return _onTouchEnd.Connect(std::move(listener)); }

  /// A gesture is in progress.
  bool touching() const { return _touching; }

 protected:
  TouchControllerImpl() = default;
  /// Starts the loop (UpdateLoop) on `host`; a null host raises "Object is null".
  void StartLoop(Engine::Component* host);

  virtual void DoOnTouchStart() = 0;
  virtual void DoOnTouching() = 0;
  virtual void DoOnTouchEnd() = 0;
  /// The per-frame loop; the keyboard variant replaces it.
  virtual Engine::Routine UpdateLoop();

  void CallOnTouchStart() { _onTouchStart.Raise(); }
  void CallOnTouching() { _onTouching.Raise(); }
  void CallOnTouchEnd() { _onTouchEnd.Raise(); }

  bool _touching = false;

 private:
  Engine::Signal<> _onTouchStart, _onTouching, _onTouchEnd;
  Engine::Ref<Engine::Component> _host;
  Engine::RoutineHandle _loop;
};

}  // namespace ORV::PrototypeTemplate
