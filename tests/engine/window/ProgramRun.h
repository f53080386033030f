#pragma once
// Runs one of the project's programs through the shell and keeps what it printed.

#include <string>

namespace Engine::Tests {

struct ProgramRun {
  int exitCode = -1;
  /// Standard output and error, interleaved.
  std::string output;
  bool Printed(const std::string& fragment) const { return output.find(fragment) != std::string::npos; }
};

/// Runs `command` with /bin/sh, its error stream folded into the output.
ProgramRun RunProgram(const std::string& command);
/// True when `program` is on the PATH.
bool OnPath(const std::string& program);

}  // namespace Engine::Tests
