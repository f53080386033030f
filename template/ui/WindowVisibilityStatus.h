#pragma once
// The steps of a window's visibility.

namespace ORV::PrototypeTemplate {

enum class WindowVisibilityStatus {
  Opening = 0,
  Opened = 1,
  Closing = 2,
  Closed = 3,
};

/// "Opening", "Opened", "Closing", "Closed".
const char* WindowVisibilityStatusName(WindowVisibilityStatus status);

}  // namespace ORV::PrototypeTemplate
