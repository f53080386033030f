#include "game/track/AssetFields.h"

#include <algorithm>
#include <limits>

#include "game/track/TrackAssets.h"

void RejectUnknownFields(const Engine::Json::Document& obj, std::initializer_list<std::string_view> known,
                         const std::string& file, const std::string& path) {
  if (!obj.is_object()) return;
  for (const auto& [key, value] : obj.items()) {
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    std::string list;
    for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    const std::string field = path.empty() ? key : path + "." + key;
    throw TrackAssetError(file + ": field \"" + field + "\": unknown field (known here: " + list + ")");
  }
}

void AddWithinInt(std::int64_t& sum, std::int64_t value, const Engine::Json::Value& obj, std::string_view key) {
  sum += value;
  if (sum > std::numeric_limits<std::int32_t>::max() || sum < std::numeric_limits<std::int32_t>::min())
    obj.FailAt(key, "the total " + std::to_string(sum) + " does not fit in a 32-bit integer");
}
