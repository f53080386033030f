/*
 * Runs a shell command through a pipe, reading its merged output to the end before collecting the
 * exit status.
 */
#include "tests/engine/window/ProgramRun.h"

#include <sys/wait.h>

#include <cstdio>

namespace Engine::Tests {

ProgramRun RunProgram(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  int status = pclose(pipe);
  // A program killed by a signal has no exit code, so it reports -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool OnPath(const std::string& program) { return RunProgram("command -v " + program + " >/dev/null").exitCode == 0; }

}  // namespace Engine::Tests
