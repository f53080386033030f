#pragma once
// How a force handed to a rigid body is read.

namespace Engine {

enum class ForceMode {
  Force,           // newtons, applied over the next fixed step (mass matters)
  Acceleration,    // m/s², applied over the next fixed step (mass ignored)
  Impulse,         // N·s, applied at once (mass matters)
  VelocityChange,  // m/s, applied at once (mass ignored)
};

}  // namespace Engine
