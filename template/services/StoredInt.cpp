/*
 * Turns loosely typed store entries into numbers and flags. The strict readers quietly give
 * nullopt for no store or no entry, return a value that fits, and send the rest through Unusable.
 * ReadStoredNumberAsInt32 instead takes whatever AnyNumber can extract, rounds and clamps it, and
 * flags whatever was not stored as an integer in range.
 */
#include "template/services/StoredInt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/json/Reader.h"

namespace ORV::PrototypeTemplate {
namespace {

template <typename T>
std::optional<T> Unusable(IDataManager& store, const std::string& key, const std::string& expected,
                          const DataValue& value) {
  store.ReportUnusableValue(key, "expected " + expected + ", got " + value.Describe());
  return std::nullopt;
}

// The number a value holds in any form, as a real; nullopt when it holds none.
std::optional<double> AnyNumber(const DataValue& value) {
  if (const auto real = value.AsDouble()) return real;
  std::string text;
  if (value.kind() == DataValue::Kind::Text)
    text = *value.AsText();
  else if (value.kind() == DataValue::Kind::Json)
    text = value.ToJson();  // an integer beyond 64 bits
  else
    return std::nullopt;
  const char* begin = text.data();
  const char* end = begin + text.size();
  double number = 0;
  // from_chars skips no leading space and takes no plus sign, so " 12" and "+12" are not numbers
  // here.
  const auto result = std::from_chars(begin, end, number);
  // The whole text, and finite: "12", "5.7", "1e20" are numbers; "12 coins", "nan", "inf" are not.
  if (result.ptr != end || text.empty()) return std::nullopt;
  // Beyond a double ("1e999") or below its smallest step ("1e-999"): strtod says which way.
  if (result.ec == std::errc::result_out_of_range) return std::strtod(text.c_str(), nullptr);
  if (result.ec != std::errc() || !std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace

StoredNumber ReadStoredNumberAsInt32(IDataManager* store, const std::string& key, std::int32_t min, std::int32_t max) {
  StoredNumber read;
  if (!store) return read;
  const std::optional<DataValue> value = store->FindData(key);
  // A null entry counts as absent and is not reported, unlike in the strict readers.
  if (!value || value->IsNull()) return read;
  read.found = Engine::Json::Printable(value->ToJson(), 40);
  if (value->kind() == DataValue::Kind::Integer) {
    const std::int64_t wide = *value->AsInt64();
    // Clamped while still 64 bits wide: narrowing first would wrap 4294967297 to 1. With limits 0
    // and 100, 250 reads as 100 and is marked changed.
    read.value = static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, min, max));
    read.changed = wide < min || wide > max;
    return read;
  }
  // Set even when no digits are lost: the text "12" reads as 12 but still counts as changed.
  read.changed = true;
  const std::optional<double> number = AnyNumber(*value);
  if (!number) {
    Unusable<std::int32_t>(*store, key, "a number", *value);
    return read;
  }
  // Rounded first, then clamped: 2147483647.4 stays at the limit, -0.4 reads as 0.
  const double rounded = std::round(*number);
  // Compared as doubles before the cast, which is undefined for a value outside 32 bits. "5.7"
  // becomes 6, while the infinity AnyNumber gives for "1e999" ends at max.
  if (rounded <= min)
    read.value = min;
  else if (rounded >= max)
    read.value = max;
  else
    read.value = static_cast<std::int32_t>(rounded);
  return read;
}

std::optional<std::int32_t> ReadStoredInt32(IDataManager* store, const std::string& key, std::int32_t min,
                                            std::int32_t max) {
  if (!store) return std::nullopt;
  const std::optional<DataValue> value = store->FindData(key);
  if (!value) return std::nullopt;
  const auto number = value->AsInt32();
  // Tests presence, so a stored 0 is still returned when the range allows it.
  if (number && *number >= min && *number <= max) return number;
  return Unusable<std::int32_t>(*store, key,
                                "a whole number from " + std::to_string(min) + " to " + std::to_string(max), *value);
}

std::optional<float> ReadStoredFloat(IDataManager* store, const std::string& key, float min) {
  if (!store) return std::nullopt;
  const std::optional<DataValue> value = store->FindData(key);
  if (!value) return std::nullopt;
  const auto number = value->AsFloat();
  if (number && std::isfinite(*number) && *number >= min) return number;
  const std::string range =
      min == -std::numeric_limits<float>::max()
          ? std::string("a finite real number")
          : "a finite real number of at least " + Engine::Json::Printable(DataValue(min).ToJson());
  return Unusable<float>(*store, key, range, *value);
}

std::optional<bool> ReadStoredBool(IDataManager* store, const std::string& key) {
  if (!store) return std::nullopt;
  const std::optional<DataValue> value = store->FindData(key);
  if (!value) return std::nullopt;
  // Presence again: a stored false returns here and is not reported.
  if (const auto flag = value->AsBool()) return flag;
  return Unusable<bool>(*store, key, "true or false", *value);
}

}  // namespace ORV::PrototypeTemplate
