/*
 * Keeps one list of debug lines per runtime, stamping each with its end time and frame when added.
 * A frame system sweeps out the spent ones, and the static call adds to the current runtime's
 * list.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

DebugLines::DebugLines(Runtime& runtime) : _runtime(runtime) {
  _expire = _runtime.AddSystem(FrameSystem::DebugShapes, [this] { Expire(); });
}

DebugLines::~DebugLines() = default;

void DebugLines::Add(const glm::vec3& from, const glm::vec3& to, const Color& color, double seconds) {
  const Clock& clock = _runtime.clock();
  _lines.push_back({from, to, color, clock.time() + std::max(seconds, 0.0), clock.frameCount()});
}

void DebugLines::Expire() {
  const Clock& clock = _runtime.clock();
  // A zero-second line added in frame 7 has already reached its end time, so the frame test alone
  // keeps it until frame 8.
  std::erase_if(_lines,
                [&](const DebugLine& line) { return line.frame < clock.frameCount() && clock.time() >= line.until; });
}

void DebugDraw::Line(const glm::vec3& a, const glm::vec3& b, const Color& color, double seconds) {
  Runtime::Current().Service<DebugLines>().Add(a, b, color, seconds);
}

}  // namespace Engine
