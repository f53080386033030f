/*
 * Adds integers in 64 bits, so a total beyond the 32-bit range is still exact when tested and
 * reported.
 */
#include "game/track/AssetFields.h"

#include <limits>
#include <string>

void AddWithinInt(std::int64_t& sum, std::int64_t value, const Engine::Json::Value& obj, std::string_view key) {
  sum += value;
  if (sum > std::numeric_limits<std::int32_t>::max() || sum < std::numeric_limits<std::int32_t>::min())
    obj.FailAt(key, "the total " + std::to_string(sum) + " does not fit in a 32-bit integer");
}
