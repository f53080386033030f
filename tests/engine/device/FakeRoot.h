#pragma once
// A temp folder standing in for "/" in device tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace Engine::Testing {

class FakeRoot {
 public:
  FakeRoot() {
    std::random_device entropy;
    _path = std::filesystem::temp_directory_path() /
            ("orv-device-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
    std::filesystem::create_directories(_path);
  }
  ~FakeRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  FakeRoot(const FakeRoot&) = delete;
  FakeRoot& operator=(const FakeRoot&) = delete;

  const std::filesystem::path& path() const { return _path; }
  /// Writes `text` at `relative` (e.g. "etc/os-release"), making its folders.
  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = _path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path _path;
};

}  // namespace Engine::Testing
