#pragma once
// The six creature families whose legs and arms a monster can grow.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

enum class LimbType : int {
  Scorpio = 0,
  Plant = 1,
  Slug = 2,
  Crab = 3,
  Laminoferox = 4,
  Spider = 5,
};

/// How many families there are: the last value's number + 1 (a new family goes last).
inline constexpr std::size_t kLimbTypeCount = static_cast<std::size_t>(LimbType::Spider) + 1;

inline constexpr std::array<LimbType, kLimbTypeCount> kAllLimbTypes = {
    LimbType::Scorpio, LimbType::Plant, LimbType::Slug, LimbType::Crab, LimbType::Laminoferox, LimbType::Spider};

static_assert(
    [] {
      for (std::size_t i = 0; i < kAllLimbTypes.size(); ++i)
        if (static_cast<std::size_t>(kAllLimbTypes[i]) != i) return false;
      return true;
    }(),
    "kAllLimbTypes lists every family once, in the enum's order");

/// The family's name exactly as the value is named ("Laminoferox").
constexpr std::string_view LimbTypeName(LimbType type) {
  switch (type) {
    case LimbType::Scorpio:
      return "Scorpio";
    case LimbType::Plant:
      return "Plant";
    case LimbType::Slug:
      return "Slug";
    case LimbType::Crab:
      return "Crab";
    case LimbType::Laminoferox:
      return "Laminoferox";
    case LimbType::Spider:
      return "Spider";
  }
  return "?";
}

/// The family named `name`, or nothing.
constexpr std::optional<LimbType> LimbTypeFromName(std::string_view name) {
  for (LimbType t : kAllLimbTypes)
    if (LimbTypeName(t) == name) return t;
  return std::nullopt;
}
