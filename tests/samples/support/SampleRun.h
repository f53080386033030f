#pragma once
// Runs a sample program headless on a temporary data folder with its endpoints at a loopback
// collector, and reads what the collector kept.

#include <filesystem>
#include <string>

#include "engine/files/Files.h"
#include "tests/support/ProgramRun.h"

namespace SampleTests {

using ProgramResult = TestSupport::ProgramRun;

/// Runs `command` through the shell; standard error is kept in `errorsFile`.
inline ProgramResult RunProgram(const std::string& command, const std::filesystem::path& errorsFile) {
  // The sanitizer build's leak check would fail the exit code over the shell's own allocations.
  return TestSupport::RunProgram("ASAN_OPTIONS=detect_leaks=0 " + command, errorsFile);
}

/// Runs `command` through the shell with no file allowed to grow (`ulimit -f 0`, which holds for
/// root too) and both its outputs in `output`: a file for its standard error could not grow either.
inline ProgramResult RunProgramOnAFullDisk(const std::string& command) {
  return TestSupport::RunProgram("ulimit -f 0; ASAN_OPTIONS=detect_leaks=0 " + command);
}

/// How often `fragment` occurs in `text`.
inline int Occurrences(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

/// `text` with every "http://127.0.0.1:8765" replaced by `base`.
inline std::string PointedAt(std::string text, const std::string& base) {
  const std::string local = "http://127.0.0.1:8765";
  for (std::size_t at = text.find(local); at != std::string::npos; at = text.find(local, at + base.size()))
    text.replace(at, local.size(), base);
  return text;
}

/// The committed settings file `name` (under config/) with its local endpoints at `base`, written to `to`.
inline std::filesystem::path SettingsAt(const std::string& name, const std::string& base,
                                        const std::filesystem::path& to) {
  const auto text = Engine::Files::ReadAllText(std::filesystem::path(ORV_SOURCE_DIR) / "config" / name);
  Engine::Files::WriteAllTextAtomic(to, PointedAt(text.value_or(""), base));
  return to;
}

}  // namespace SampleTests
