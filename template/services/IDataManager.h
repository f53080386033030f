#pragma once
// A named key/value save store. Writing changes memory only; the owner persists with SaveData.

#include <optional>
#include <string>

#include "template/core/EventSource.h"
#include "template/core/NullableText.h"
#include "template/services/DataValue.h"

namespace ORV::PrototypeTemplate {

/// Raised after every SetData with the key and the value just stored.
using DataManagerSet = EventSource<const std::string&, const DataValue&>;

class IDataManager {
 public:
  virtual ~IDataManager() = default;

  /// Subscribe to / unsubscribe from the (key, value) notification of every SetData.
  virtual DataManagerSet& OnDataSet() = 0;
  /// True when `key` is present and not null. A null key fails with "Object is null".
  virtual bool HasData(NullableText key) const = 0;
  /// The stored value; fails when HasData would be false.
  virtual DataValue GetData(NullableText key) const = 0;
  /// Inserts or replaces, then notifies; does not write the file. Null key or value: "Object is null".
  virtual void SetData(NullableText key, DataValue value) = 0;
  /// Removes a present entry (no notification); fails when absent.
  virtual void RemoveData(NullableText key) = 0;
  /// Rewrites the file with the whole store, crash-safely.
  virtual void SaveData() = 0;
  /// Deletes the file if there is one; memory is untouched.
  virtual void DeleteSave() = 0;

  /// The entry under `key`, a null one included; nullopt when there is none (typed readers).
  virtual std::optional<DataValue> FindData(const std::string& key) const = 0;
  /// Tells the store that the value under `key` is of no use to its reader (`problem`, e.g.
  /// "expected a whole number, got text \"abc\""): a warning names the store and the key (once per
  /// key), and the file as it is now is kept aside as damaged before the next SaveData replaces it.
  virtual void ReportUnusableValue(const std::string& key, const std::string& problem) = 0;
};

}  // namespace ORV::PrototypeTemplate
