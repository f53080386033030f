#pragma once
// A named key/value save store. Writing changes memory only; the owner persists with SaveData.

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
};

}  // namespace ORV::PrototypeTemplate
