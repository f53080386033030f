#pragma once
// The 64-bit FNV-1a hash the recordings use for designer files, checks and a run's final state.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

/// Mixes values into one hash; reals are rounded to a thousandth first, so a state's hash speaks
/// of where things are, not of a float's last bits.
struct Fnv {
  std::uint64_t value = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  void Text(std::string_view s) { Bytes(s.data(), s.size()); }
  void Int(std::int64_t v) { Bytes(&v, sizeof v); }
  void Real(double v) { Int(static_cast<std::int64_t>(std::llround(v * 1000.0))); }
  void Vec(const glm::vec3& v) {
    Real(v.x);
    Real(v.y);
    Real(v.z);
  }
};

/// Hex of 16 digits, as the files and messages show hashes.
inline std::string HashText(std::uint64_t hash) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}
