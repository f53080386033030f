#pragma once
// Lines for debugging, drawn over the scene in world space by the window renderer.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/text/Color.h"

namespace Engine {

class Runtime;

struct DebugLine {
  glm::vec3 from{0.0f}, to{0.0f};
  Color color = Colors::White;
  /// Game time until which the line stays.
  double until = 0;
  /// Frame it was added in: a line always shows in that frame, even with zero seconds.
  std::uint64_t frame = 0;
};

/// The current lines of one runtime; old ones are dropped at the start of each frame.
class DebugLines {
 public:
  explicit DebugLines(Runtime& runtime);
  ~DebugLines();
  DebugLines(const DebugLines&) = delete;
  DebugLines& operator=(const DebugLines&) = delete;

  void Add(const glm::vec3& from, const glm::vec3& to, const Color& color, double seconds);
  const std::vector<DebugLine>& lines() const { return _lines; }
  /// Drops the lines whose time is up (the runtime calls it at the start of each frame).
  void Expire();

 private:
  Runtime& _runtime;
  std::vector<DebugLine> _lines;
  ScopedConnection _expire;
};

struct DebugDraw {
  /// Draws a line from `a` to `b` (world) for `seconds` of game time; 0 draws it for this frame.
  static void Line(const glm::vec3& a, const glm::vec3& b, const Color& color = Colors::White, double seconds = 0);
};

}  // namespace Engine
