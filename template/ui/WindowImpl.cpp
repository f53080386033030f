#include "template/ui/WindowImpl.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"

namespace ORV::PrototypeTemplate {

const char* WindowVisibilityStatusName(WindowVisibilityStatus status) {
  switch (status) {
    case WindowVisibilityStatus::Opening:
      return "Opening";
    case WindowVisibilityStatus::Opened:
      return "Opened";
    case WindowVisibilityStatus::Closing:
      return "Closing";
    case WindowVisibilityStatus::Closed:
      return "Closed";
  }
  return "?";
}

const char* WindowImpl::StatusName() const {
  return _initialised ? WindowVisibilityStatusName(_visibilityStatus) : "NotInitialised";
}

void WindowImpl::CheckLinks() const {
  RequireLink(static_cast<bool>(_canvas), "_canvas");
  RequireLink(static_cast<bool>(_canvasGroup), "_canvasGroup");
}

void WindowImpl::RequireLink(bool set, const char* link) const {
  if (set) return;
  throw std::logic_error(TypeName() + " \"" + gameObject().name() + "\": the link " + link +
                         " is empty; set it where the scene is built (the WindowFactory sets them all)");
}

Engine::Connection WindowImpl::OnVisibilityStatusChanged(VisibilityListener listener) {
  return _onVisibilityStatusChanged.Connect(std::move(listener));
}

void WindowImpl::Open() {
  if (_visibilityStatus != WindowVisibilityStatus::Closed) return;
  if (_canvas) _canvas->SetEnabled(true);
  // The window shields what lies behind it from now on; its buttons take clicks once it has opened.
  if (_canvasGroup) _canvasGroup->blocksRaycasts = true;
  SetStatus(WindowVisibilityStatus::Opening);
  OpenInternal();
}

void WindowImpl::Close() {
  if (_visibilityStatus != WindowVisibilityStatus::Opening && _visibilityStatus != WindowVisibilityStatus::Opened)
    return;
  // Input goes off before the animation, so a second press cannot land on a closing window.
  if (_canvasGroup) {
    _canvasGroup->interactable = false;
    _canvasGroup->blocksRaycasts = false;
  }
  SetStatus(WindowVisibilityStatus::Closing);
  CloseInternal();
}

void WindowImpl::WindowOpened() {
  if (_canvasGroup) {
    _canvasGroup->interactable = true;
    _canvasGroup->blocksRaycasts = true;
  }
  SetStatus(WindowVisibilityStatus::Opened);
}

void WindowImpl::WindowClosed() {
  _initialised = true;  // every Init ends closed through here
  if (_canvas) _canvas->SetEnabled(false);
  // The group stays enabled and inert: a disabled group has no effect at all, which would leave
  // the buttons of a closed window clickable.
  if (_canvasGroup) {
    _canvasGroup->SetEnabled(true);
    _canvasGroup->interactable = false;
    _canvasGroup->blocksRaycasts = false;
  }
  SetStatus(WindowVisibilityStatus::Closed);
}

void WindowImpl::SetStatus(WindowVisibilityStatus status) {
  // Stored before the signal, so a listener asking for VisibilityStatus reads the new value.
  _visibilityStatus = status;
  _onVisibilityStatusChanged.Raise(*this);
}

}  // namespace ORV::PrototypeTemplate
