/*
 * Makes a uniquely named folder on construction and deletes it with its contents on destruction.
 */
#include "engine/files/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace Engine {

TempFolder::TempFolder(std::string_view prefix) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's inside pattern itself, so _path must be taken from it afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw FileError("cannot create temp folder \"" + pattern + "\": " + std::strerror(errno));
  }
  _path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // The error_code overload avoids throwing out of a destructor.
  std::filesystem::remove_all(_path, error);
  if (error) Log::Warning("TempFolder: could not remove \"" + _path.string() + "\": " + error.message());
}

}  // namespace Engine
