#pragma once
// Helpers shared by the save-store tests: the data folder's files and the store's log lines.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/testing/Simulation.h"

namespace ORV::PrototypeTemplate::Testing {

inline std::string ReadFile(const std::filesystem::path& path) {
  auto text = Engine::Files::ReadAllText(path);
  return text ? *text : std::string("<missing>");
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  auto out = Engine::Files::OpenWrite(path, true);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Names of the files in `folder`, sorted.
inline std::set<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

/// The captured lines at `level` that contain `fragment`.
inline std::vector<std::string> LinesAt(const Engine::Testing::Simulation& sim, Engine::LogLevel level,
                                        std::string_view fragment = {}) {
  std::vector<std::string> lines;
  for (const auto& line : sim.log().lines)
    if (line.level == level && line.text.find(fragment) != std::string::npos) lines.push_back(line.text);
  return lines;
}

}  // namespace ORV::PrototypeTemplate::Testing
