/*
 * Records haptics instead of vibrating: each play call appends a timestamped entry to the played
 * list and logs it, unless support is switched off, when it leaves no trace.
 */
#include "engine/haptics/Haptics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

// NaN is tested first because clamp would let it through.
float Unit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

std::string Number(float value) {
  char text[32];
  // %g drops trailing zeros, so 0.5 logs as "0.5" where std::to_string gives "0.500000".
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

Haptics& Haptics::Current() { return Runtime::Current().Service<Haptics>(); }

// A standalone instance has no clock, so its entries are all stamped 0.
double Haptics::Now() const { return _runtime ? _runtime->clock().unscaledTime() : 0.0; }

void Haptics::PlayPreset(HapticPreset preset) {
  if (!_supported) return;
  PlayedHaptic played;
  played.kind = PlayedHaptic::Kind::Preset;
  played.preset = preset;
  played.unscaledTime = Now();
  _played.push_back(played);
  Log::Verbose(std::string("Haptics: preset ") + ToString(preset));
}

void Haptics::PlayContinuous(float intensity, float sharpness, float duration) {
  if (!_supported) return;
  PlayedHaptic played;
  played.kind = PlayedHaptic::Kind::Continuous;
  played.intensity = Unit(intensity);
  played.sharpness = Unit(sharpness);
  // Negative or NaN becomes 0; there is no upper limit.
  played.duration = std::isnan(duration) || duration < 0.0f ? 0.0f : duration;
  played.unscaledTime = Now();
  _played.push_back(played);
  Log::Verbose("Haptics: continuous intensity " + Number(played.intensity) + " sharpness " + Number(played.sharpness) +
               " duration " + Number(played.duration) + " s");
}

}  // namespace Engine
