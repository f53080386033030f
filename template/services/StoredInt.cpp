/*
 * Reads typed values from a store and separates absent from unusable. A missing store or entry
 * gives nullopt quietly, while a value of the wrong kind or range is reported first, so callers
 * can apply one default to both.
 */
#include "template/services/StoredInt.h"

#include <cmath>

#include "engine/json/Reader.h"

namespace ORV::PrototypeTemplate {
namespace {

template <typename T>
std::optional<T> Unusable(IDataManager& store, const std::string& key, const std::string& expected,
                          const DataValue& value) {
  store.ReportUnusableValue(key, "expected " + expected + ", got " + value.Describe());
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> ReadStoredInt32(IDataManager* store, const std::string& key, std::int32_t min,
                                            std::int32_t max) {
  if (!store) return std::nullopt;
  const std::optional<DataValue> value = store->FindData(key);
  if (!value) return std::nullopt;
  const auto number = value->AsInt32();
  // Both bounds are inclusive; with min 0, a stored 0 is returned and -1 is reported.
  if (number && *number >= min && *number <= max) return number;
  return Unusable<std::int32_t>(*store, key,
                                "a whole number from " + std::to_string(min) + " to " + std::to_string(max), *value);
}

std::optional<float> ReadStoredFloat(IDataManager* store, const std::string& key, float min) {
  if (!store) return std::nullopt;
  const std::optional<DataValue> value = store->FindData(key);
  if (!value) return std::nullopt;
  const auto number = value->AsFloat();
  // The finite test is needed because positive infinity would pass the minimum check.
  if (number && std::isfinite(*number) && *number >= min) return number;
  // The default minimum excludes no finite float, so the message leaves the bound out.
  const std::string range = min == -std::numeric_limits<float>::max()
                                ? std::string("a finite real number")
                                : "a finite real number of at least " + Engine::Json::Printable(DataValue(min).ToJson());
  return Unusable<float>(*store, key, range, *value);
}

std::optional<bool> ReadStoredBool(IDataManager* store, const std::string& key) {
  if (!store) return std::nullopt;
  const std::optional<DataValue> value = store->FindData(key);
  if (!value) return std::nullopt;
  // Tests whether a boolean is present, not its value, so a stored false is returned as false.
  if (const auto flag = value->AsBool()) return flag;
  return Unusable<bool>(*store, key, "true or false", *value);
}

}  // namespace ORV::PrototypeTemplate
