#pragma once
// Reading a counter's integer back from a store.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "template/services/IDataManager.h"

namespace ORV::PrototypeTemplate {

/// The 32-bit integer under `key`, or nullopt when there is no store, no data, or a value that is
/// no usable 32-bit integer (text, a number out of range).
inline std::optional<std::int32_t> ReadStoredInt32(const IDataManager* store, const std::string& key) {
  if (!store || !store->HasData(key)) return std::nullopt;
  return store->GetData(key).AsInt32();
}

/// `wide` clamped to 32 bits: a counter pushed past the limit stays at the limit instead of
/// wrapping round to the other sign.
inline std::int32_t Saturate(std::int64_t wide) {
  if (wide > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (wide < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(wide);
}

}  // namespace ORV::PrototypeTemplate
