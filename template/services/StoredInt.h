#pragma once
// Typed reads of a store's entries for the counters and services that own them. A value of the
// wrong kind is reported to the store (a warning naming store and key, the file kept aside before
// it is replaced) and reads as absent.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "template/services/IDataManager.h"

namespace ORV::PrototypeTemplate {

/// The 32-bit integer under `key` within [min, max]; nullopt when there is no store or no entry.
/// Anything else — null, text, true, 1.5, 1e30, 2^31, a number below `min` — is reported and reads
/// as nullopt.
std::optional<std::int32_t> ReadStoredInt32(IDataManager* store, const std::string& key,
                                            std::int32_t min = std::numeric_limits<std::int32_t>::min(),
                                            std::int32_t max = std::numeric_limits<std::int32_t>::max());
/// What ReadStoredNumberAsInt32 found under a key.
struct StoredNumber {
  /// The value to use; nullopt when there is no store, no entry, a null, or something that is not
  /// a number (reported to the store as damage).
  std::optional<std::int32_t> value;
  /// True when the entry was there but not as a whole number within the range: a real (5.7), a
  /// number in a text ("12"), a number beyond the range (1e20, -3), or damage.
  bool changed = false;
  /// The entry as the file has it (`5.7`, `"12"`, `true`), shortened; empty when absent.
  std::string found;
};

/// The lenient integer reader of the game's progress: any number — integer, real, a text holding
/// one, beyond 64 bits — is rounded to the nearest whole number (halves away from zero) and
/// clamped to [min, max]; only what is no number at all (true, "seven", an array) is damage,
/// reported as ReadStoredInt32 reports it.
StoredNumber ReadStoredNumberAsInt32(IDataManager* store, const std::string& key,
                                     std::int32_t min = std::numeric_limits<std::int32_t>::min(),
                                     std::int32_t max = std::numeric_limits<std::int32_t>::max());
/// The finite single-precision real under `key`, at least `min`; as ReadStoredInt32 otherwise.
std::optional<float> ReadStoredFloat(IDataManager* store, const std::string& key,
                                     float min = -std::numeric_limits<float>::max());
/// The boolean under `key`; as ReadStoredInt32 otherwise (1 is no boolean).
std::optional<bool> ReadStoredBool(IDataManager* store, const std::string& key);

/// `wide` clamped to 32 bits: a counter pushed past the limit stays at the limit instead of
/// wrapping round to the other sign.
inline std::int32_t Saturate(std::int64_t wide) {
  if (wide > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (wide < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(wide);
}

}  // namespace ORV::PrototypeTemplate
