#pragma once
// Runs one of the project's programs (or a tool) through the shell and keeps what it printed: the
// tests' one runner.

#include <filesystem>
#include <string>

namespace TestSupport {

struct ProgramRun {
  /// The exit code, or -1 when the shell could not start or the program ended by a signal.
  int exitCode = -1;
  /// Standard output, with the error stream folded in unless it was dropped or kept apart.
  std::string output;
  /// The error stream, when kept apart in a file.
  std::string errors;
  bool Printed(const std::string& fragment) const { return output.find(fragment) != std::string::npos; }
};

/// Where a run's error stream goes: into `output`, or away.
enum class ErrorStream { Folded, Dropped };

/// Runs `command` with /bin/sh.
ProgramRun RunProgram(const std::string& command, ErrorStream errors = ErrorStream::Folded);
/// Runs `command` with /bin/sh, its error stream kept in `errorsFile` and read into `errors`.
ProgramRun RunProgram(const std::string& command, const std::filesystem::path& errorsFile);
/// True when `program` is on the PATH.
bool OnPath(const std::string& program);

}  // namespace TestSupport
