/*
 * Keeps named values in memory and stores them as one JSON object in a file of the persistent data
 * folder. The constructor loads the file; changes stay in memory until SaveData or
 * SaveDataInBackground writes the whole store. Entries live in a vector that keeps their order,
 * with a map from key to position beside it, and both must change together. A file that cannot be
 * used is set aside and the store starts empty, while a single unusable value only marks the file
 * to be copied before the next save.
 */
#include "template/services/DataManagerImpl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "engine/files/Files.h"
#include "engine/json/Reader.h"
#include "engine/json/Writer.h"
#include "kit/base/utils/Precondition.h"
#include "template/core/Logger.h"

namespace ORV::PrototypeTemplate {
namespace fs = std::filesystem;
using Kit::BaseKit::Utils::Precondition;

const LoggerSettings DataManagerImpl::LogSettings("DataManager", Engine::ColorFromBytes(24, 230, 241, 255));

namespace {

// Nothing this store writes nests; a deeper file is damage, and refusing it up front keeps the
// parser and the value copies from walking millions of levels.
constexpr int kMaxDepth = 64;
// Far above any store the system writes (a few counters); a bigger file is damage, not a save.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

// Works on the raw text, so it can run before Parse builds anything.
bool NestsTooDeep(std::string_view text) {
  return Engine::Json::DepthExceededAt(text, kMaxDepth) != std::string_view::npos;
}

// The name as a message may show it: printable ASCII as it is, every other byte as \xNN.
std::string Shown(const std::string& name) {
  static const char* hex = "0123456789abcdef";
  std::string shown;
  for (char c : name) {
    // Unsigned, because a byte above 0x7f could be negative as a char and would give a negative
    // index into hex.
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped as well (\x5c), so an escape in the message cannot be confused with
    // the same characters in the name.
    if (byte >= 0x20 && byte < 0x7f && c != '\\') {
      shown += c;
    } else {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 0xf];
    }
  }
  return shown;
}

// The file is <folder>/<name>.data: a name with a separator or a NUL could leave the folder (an
// absolute name, "..") or name another file than the one shown.
const std::string& CheckedName(const std::string& name) {
  const char* problem = nullptr;
  if (name.empty())
    problem = "it is empty";
  else if (name.find('\0') != std::string::npos)
    problem = "it holds a NUL character";
  else if (name.find('/') != std::string::npos)
    problem = "it holds a '/'";
  else if (name == "." || name == "..")
    problem = "it names a folder";
  if (problem)
    throw std::invalid_argument("Invalid store name \"" + Shown(name) + "\": " + problem +
                                "; a store name is a plain file name inside the persistent data folder");
  return name;
}

[[noreturn]] void MissingKey(const std::string& fileName, const char* tail) {
  throw std::runtime_error("The " + fileName + "DataManager does not contains this key" + tail);
}

}  // namespace

DataManagerImpl::DataManagerImpl(NullableText fileName)
    : _fileName(CheckedName(Precondition::CheckNotNull(fileName).value())) {
  // Needs _fileName set, since Load builds its path from it.
  Load();
}

fs::path DataManagerImpl::Path() const {
  // Joined as text: the path operator would let an absolute name replace the folder.
  return Engine::Files::PersistentDataPath().string() + "/" + _fileName + Extension;
}

void DataManagerImpl::Load() {
  const fs::path path = Path();
  RemoveStaleTempFiles(path);
  std::optional<std::string> text;
  try {
    text = Engine::Files::ReadAllText(path, kMaxFileBytes);
  } catch (const Engine::FileError& e) {
    SetAside(path, e.what());
    return;
  }
  // No text means there is no save yet: the store stays empty and no warning is logged.
  if (!text) return;

  Engine::Json::Document document;
  if (NestsTooDeep(*text)) {
    SetAside(path, "nested more than " + std::to_string(kMaxDepth) + " levels deep");
    return;
  }
  try {
    document = Engine::Json::Parse(*text, path.filename().string());
  } catch (const Engine::Json::ParseError& e) {
    SetAside(path, e.what());
    return;
  }
  if (!document.is_object()) {
    SetAside(path, std::string("the file holds ") + std::string(Engine::Json::KindName(document)) + ", not an object");
    return;
  }
  // Reached only after every check has passed, so a damaged file never leaves the store half
  // filled.
  for (const auto& [key, value] : document.items()) SetEntry(key, DataValue::FromJson(value));
  Logger::Log("File loaded at " + path.string(), LogLevel::Verbose, LogSettings);
}

// Does not let a FileError from KeepAside out: the failure becomes part of the warning, and
// loading ends with an empty store either way.
void DataManagerImpl::SetAside(const fs::path& path, const std::string& reason) {
  std::string message = "The save file " + path.string() + " is damaged (" + reason + "); ";
  try {
    message += "it is kept at " + Engine::Files::KeepAside(path).string() + "; ";
  } catch (const Engine::FileError& error) {
    message += std::string("it could not be kept aside (") + error.what() + ") and will be replaced at the next save; ";
  }
  message += "the store starts empty";
  Logger::Log(message, LogLevel::Warning, LogSettings);
}

void DataManagerImpl::RemoveStaleTempFiles(const fs::path& path) const {
  for (const fs::path& orphan : Engine::Files::OrphanedTempFiles(path)) {
    // The error_code overload keeps a file that cannot be removed from stopping the load.
    std::error_code ignored;
    fs::remove(orphan, ignored);
  }
}

// Returns _datas.size() for an unknown key, so callers must compare with the size before they use
// the position.
std::size_t DataManagerImpl::IndexOf(const std::string& key) const {
  const auto it = _index.find(key);
  return it == _index.end() ? _datas.size() : it->second;
}

void DataManagerImpl::SetEntry(const std::string& key, DataValue value) {
  const std::size_t at = IndexOf(key);
  if (at < _datas.size()) {
    _datas[at].second = std::move(value);
  } else {
    // The size before the append is the new entry's position: with two entries stored, the third
    // gets 2. Reversing these two lines would store a position one too high.
    _index.emplace(key, _datas.size());
    _datas.emplace_back(key, std::move(value));
  }
}

bool DataManagerImpl::HasData(NullableText key) const {
  const std::size_t at = IndexOf(Precondition::CheckNotNull(key).value());
  // A null entry counts as no data here and in GetData, although Keys and FindData still return
  // it.
  return at < _datas.size() && !_datas[at].second.IsNull();
}

DataValue DataManagerImpl::GetData(NullableText key) const {
  const std::size_t at = IndexOf(Precondition::CheckNotNull(key).value());
  if (at == _datas.size() || _datas[at].second.IsNull())
    MissingKey(_fileName, ". Use HasData() method before calling GetData()");
  return _datas[at].second;
}

void DataManagerImpl::SetData(NullableText key, DataValue value) {
  const std::string& name = Precondition::CheckNotNull(key).value();
  // An empty optional makes the shared check fail, so a null value is refused like a null key,
  // before the store changes.
  if (value.IsNull()) Precondition::CheckNotNull(std::optional<int>());
  SetEntry(name, value);
  // A fresh value lifts the key's mark, so a later problem with it is reported again.
  // _keepCopyBeforeSave stays set, because the file on disk still holds the old value.
  if (const auto it = _unusableKeys.find(name); it != _unusableKeys.end()) _unusableKeys.erase(it);
  _onDataSet.Raise(name, value);
}

// Removing a missing key raises an error, and _onDataSet is not raised for a removal.
void DataManagerImpl::RemoveData(NullableText key) {
  const std::size_t at = IndexOf(Precondition::CheckNotNull(key).value());
  if (at == _datas.size()) MissingKey(_fileName, "");
  _datas.erase(_datas.begin() + static_cast<std::ptrdiff_t>(at));
  // Entries after the removed one move down by one, so the index is rebuilt: taking a from a, b, c
  // leaves b at 0 and c at 1.
  _index.clear();
  for (std::size_t i = 0; i < _datas.size(); ++i) _index.emplace(_datas[i].first, i);
}

std::string DataManagerImpl::Serialize() const {
  Engine::Json::Writer writer;
  writer.BeginObject();
  // Written in store order; overwriting a value keeps its key's place.
  for (const auto& [key, value] : _datas) {
    writer.Key(key);
    value.WriteTo(writer);
  }
  writer.EndObject();
  return writer.str();
}

std::vector<std::string> DataManagerImpl::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_datas.size());
  for (const auto& entry : _datas) keys.push_back(entry.first);
  return keys;
}

std::optional<DataValue> DataManagerImpl::FindData(const std::string& key) const {
  const std::size_t at = IndexOf(key);
  // Unlike GetData, an unknown key gives nullopt instead of an error.
  if (at == _datas.size()) return std::nullopt;
  return _datas[at].second;
}

void DataManagerImpl::ReportUnusableValue(const std::string& key, const std::string& problem) {
  // The insert fails for a key already marked, which limits the warning to one until SetData
  // replaces the value.
  if (!_unusableKeys.insert(key).second) return;
  _keepCopyBeforeSave = true;
  Logger::Log("The save store \"" + _fileName + "\" holds an unusable value under \"" + Engine::Json::Printable(key) +
                  "\" (" + problem +
                  "); it reads as no data, and the file is kept aside as damaged before it is next saved",
              LogLevel::Warning, LogSettings);
}

void DataManagerImpl::SaveData() {
  const fs::path path = Path();
  // Must come before the write, which replaces the file the copy is taken from.
  KeepDamagedCopy(path);
  Engine::Files::WriteAllTextAtomic(path, Serialize());
  Logger::Log("File saved at " + path.string(), LogLevel::Verbose, LogSettings);
}

void DataManagerImpl::SaveDataInBackground(Engine::Files::WriteDone done) {
  const fs::path path = Path();
  KeepDamagedCopy(path);
  // The text is made now, so changes after this call wait for the next save. The callback captures
  // the path and done but not this, so it does not depend on the manager still existing.
  Engine::Files::WriteAllTextAtomicInBackground(
      path, Serialize(), [path, done = std::move(done)](const std::string& error) {
        if (error.empty())
          Logger::Log("File saved at " + path.string(), LogLevel::Verbose, LogSettings);
        else if (!done)
          Logger::Log("The save store could not be written: " + error, LogLevel::Warning, LogSettings);
        if (done) done(error);
      });
}

void DataManagerImpl::KeepDamagedCopy(const fs::path& path) {
  if (_keepCopyBeforeSave) {
    struct stat info {};
    // lstat does not follow links, so only a regular file at the path itself is copied; with no
    // file there is nothing to keep.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      const fs::path copy = Engine::Files::KeepCopyAside(path);
      Logger::Log("The damaged save file " + path.string() + " is kept at " + copy.string(), LogLevel::Warning,
                  LogSettings);
    }
    // Cleared only after the copy: if KeepCopyAside throws, the save stops before writing and the
    // next one tries again.
    _keepCopyBeforeSave = false;
  }
}

// Removes the file only. The entries in memory stay, and a later save writes them again.
void DataManagerImpl::DeleteSave() {
  const fs::path path = Path();
  if (Engine::Files::Delete(path)) {
    Logger::Log("File deleted at " + path.string(), LogLevel::Verbose, LogSettings);
  } else {
    Logger::Log("No save file to delete", LogLevel::Verbose, LogSettings);
  }
}

}  // namespace ORV::PrototypeTemplate
