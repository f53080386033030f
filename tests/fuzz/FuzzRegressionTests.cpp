// Every input kept under fuzz/regressions/<entry>/ (inputs the fuzzers once crashed on), plus a few
// hostile shapes, fed to the same entry points the fuzzers use: each must be accepted or refused
// with the loader's own error — a crash, a sanitizer report or a stray exception fails the case.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> HostileShapes() {
  return {
      "",
      "{}",
      "[]",
      "null",
      std::string(200000, '['),
      std::string(200000, '{'),
      "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
      std::string("{\"LevelIndex\":2}\0garbage", 24),
      "{\"LevelIndex\":2147483647}",
      "{\"a\":1e999}",
      "\"\xff\xfe\"",
  };
}

class FuzzRegression : public testing::TestWithParam<Fuzz::NamedEntry> {};

TEST_P(FuzzRegression, KeptInputsAndHostileShapesAreAcceptedOrRefusedCleanly) {
  const Fuzz::NamedEntry& entry = GetParam();
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const std::string& shape : HostileShapes())
    inputs.emplace_back("shape of " + std::to_string(shape.size()) + " bytes", shape);
  const fs::path folder = fs::path(ORV_SOURCE_DIR) / "fuzz" / "regressions" / std::string(entry.name);
  if (fs::is_directory(folder)) {
    std::vector<fs::path> files;
    for (const auto& file : fs::directory_iterator(folder)) files.push_back(file.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
      inputs.emplace_back(file.filename().string(), Engine::Files::ReadAllText(file).value_or(""));
  }
  for (const auto& [name, bytes] : inputs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(entry.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, FuzzRegression, testing::ValuesIn(Fuzz::Entries()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
