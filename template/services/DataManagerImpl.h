#pragma once
// The save store kept in <persistent data folder>/<name>.data as one compact JSON object, loaded
// when the store is made.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "template/core/LoggerSettings.h"
#include "template/services/IDataManager.h"

namespace ORV::PrototypeTemplate {

class DataManagerImpl : public IDataManager {
 public:
  static constexpr const char* Extension = ".data";
  /// Tag "DataManager", colour 18E6F1FF.
  static const LoggerSettings LogSettings;

  /// Remembers `fileName` ("ZUT_MainDatas") and loads its file at once. A file that cannot be
  /// parsed as one JSON object (trailing bytes included), is not a regular file (a folder, a FIFO,
  /// a link to a device) or is over 16 MiB is moved aside to <name>.data.corrupt (.corrupt.1, .2…
  /// when earlier copies exist), a warning is logged and the store starts empty. A null name fails
  /// with "Object is null"; a name that is not a plain file name (empty, "." or "..", holding '/'
  /// or NUL: it could leave the folder) raises std::invalid_argument "Invalid store name ...".
  explicit DataManagerImpl(NullableText fileName);

  /// <persistent data folder>/<name>.data, built afresh on each use.
  std::filesystem::path Path() const;
  const std::string& FileName() const { return _fileName; }

  DataManagerSet& OnDataSet() override { return _onDataSet; }
  bool HasData(NullableText key) const override;
  DataValue GetData(NullableText key) const override;
  void SetData(NullableText key, DataValue value) override;
  void RemoveData(NullableText key) override;
  /// Raises Engine::FileError when the write fails; memory and the old file stay as they were.
  /// After ReportUnusableValue the old file is first kept as <name>.data.corrupt(.N); when that
  /// fails the save fails too rather than lose it.
  void SaveData() override;
  /// SaveData without waiting for the disk: the text is taken now and written by the writer thread
  /// (Engine::Files::WriteAllTextAtomicInBackground, as crash-safe); `done` hears on a later frame
  /// how it went (empty: written; else the reason, already counted and logged). A damaged file is
  /// still kept aside first, at once, and when that fails this raises Engine::FileError.
  void SaveDataInBackground(Engine::Files::WriteDone done = {});
  void DeleteSave() override;
  std::optional<DataValue> FindData(const std::string& key) const override;
  void ReportUnusableValue(const std::string& key, const std::string& problem) override;

  /// The file text SaveData writes now: `{"LevelIndex":2,"CoinsCount":120}`.
  std::string Serialize() const;
  /// Keys in enumeration order (first-insertion order).
  std::vector<std::string> Keys() const;

 private:
  void Load();
  void SetAside(const std::filesystem::path& path, const std::string& reason);
  void RemoveStaleTempFiles(const std::filesystem::path& path) const;
  /// After ReportUnusableValue: keeps the file as it is under <name>.data.corrupt(.N) before it is
  /// replaced; raises Engine::FileError when it cannot.
  void KeepDamagedCopy(const std::filesystem::path& path);
  /// Position of `key` in _datas, or _datas.size() when absent.
  std::size_t IndexOf(const std::string& key) const;
  void SetEntry(const std::string& key, DataValue value);

  Event<const std::string&, const DataValue&> _onDataSet;
  std::string _fileName;
  // Few entries per store: a vector keeps insertion order and is fast at this size; the index
  // keeps lookups logarithmic for stores that grow.
  std::vector<std::pair<std::string, DataValue>> _datas;
  std::map<std::string, std::size_t, std::less<>> _index;
  // Keys already warned about; a key leaves once SetData gives it a new value.
  std::set<std::string, std::less<>> _unusableKeys;
  // The file on disk holds a value some reader could not use: copy it aside before replacing it.
  bool _keepCopyBeforeSave = false;
};

}  // namespace ORV::PrototypeTemplate
