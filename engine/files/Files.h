#pragma once
// Files: the persistent data folder, whole-file reads, crash-safe replacement and stream helpers.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A file operation that failed; what() names the path and the system's reason,
/// e.g. `cannot create "/data/save.json.tmp…": No such file or directory`.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Files {
 public:
  /// Uses `path` as the persistent data folder from now on (the apps pass `--data-dir` here).
  static void SetPersistentDataPath(const std::filesystem::path& path);
  /// Forgets a path set with SetPersistentDataPath, so the default applies again.
  static void ResetPersistentDataPath();
  /// The persistent data folder, created on first use: the set path, else
  /// `$XDG_DATA_HOME/monster-run` (when absolute), else `$HOME/.local/share/monster-run`.
  static std::filesystem::path PersistentDataPath();
  /// The default folder from the environment, without creating it. Raises FileError when neither
  /// XDG_DATA_HOME (absolute) nor HOME is set.
  static std::filesystem::path DefaultPersistentDataPath();

  /// The whole file as text; nullopt when it does not exist. Other failures raise FileError.
  static std::optional<std::string> ReadAllText(const std::filesystem::path& path);
  /// The whole file as bytes; nullopt when it does not exist. Other failures raise FileError.
  static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& path);
  static bool Exists(const std::filesystem::path& path);
  /// Removes a file (or empty folder); false when there was nothing to remove.
  static bool Delete(const std::filesystem::path& path);
  /// Creates the folder and its missing parents; an existing folder is fine.
  static void CreateDirectories(const std::filesystem::path& path);

  /// Replaces `path` with `text` so that after a crash or power loss the file holds either the old
  /// or the new content, never a mix or nothing: a temp file beside it is written, fsynced, renamed
  /// over the target, then the folder is fsynced. On failure the old file is left as it was, the
  /// temp file is removed and FileError is raised.
  static void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);
  /// Appends `text` to the end of `path`, creating it when missing (JSON-lines logs).
  static void AppendText(const std::filesystem::path& path, std::string_view text);

  /// An input stream on an existing file; raises FileError when it cannot be opened.
  static std::ifstream OpenRead(const std::filesystem::path& path, bool binary = false);
  /// An output stream that truncates or creates `path`; raises FileError when it cannot be opened.
  /// Not crash-safe: use WriteAllTextAtomic for files that must survive a crash whole.
  static std::ofstream OpenWrite(const std::filesystem::path& path, bool binary = false);
};

}  // namespace Engine
