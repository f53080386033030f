#pragma once
// A screen panel that opens and closes with a short animation and reports each step to listeners.

#include <functional>

#include "engine/core/Connection.h"
#include "template/ui/WindowVisibilityStatus.h"

namespace ORV::PrototypeTemplate {

class IWindow {
 public:
  using VisibilityListener = std::function<void(IWindow&)>;

  virtual ~IWindow() = default;

  /// Calls `listener` with the window after every status change, until the connection ends.
  [[nodiscard]] virtual Engine::Connection OnVisibilityStatusChanged(VisibilityListener listener) = 0;
  virtual WindowVisibilityStatus VisibilityStatus() const = 0;
  /// Starts opening; only from Closed, ignored otherwise.
  virtual void Open() = 0;
  /// Starts closing; only from Opening or Opened, ignored otherwise.
  virtual void Close() = 0;
};

}  // namespace ORV::PrototypeTemplate
