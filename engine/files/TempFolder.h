#pragma once
// A uniquely named folder under the system temp folder, removed with everything in it on scope
// exit.

#include <filesystem>
#include <string_view>

namespace Engine {

class TempFolder {
 public:
  /// Creates `/tmp/<prefix>-XXXXXX` (TMPDIR honoured). Raises FileError when it cannot.
  explicit TempFolder(std::string_view prefix = "monster-run-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  /// A path inside the folder: temp / "save.json".
  std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

}  // namespace Engine
