#include "tests/support/ProgramRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace TestSupport {
namespace {

ProgramRun Run(const std::string& shellLine) {
  ProgramRun run;
  FILE* pipe = popen(shellLine.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// `text` as one shell word.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

ProgramRun RunProgram(const std::string& command, ErrorStream errors) {
  return Run(command + (errors == ErrorStream::Folded ? " 2>&1" : " 2>/dev/null"));
}

ProgramRun RunProgram(const std::string& command, const std::filesystem::path& errorsFile) {
  ProgramRun run = Run(command + " 2>" + Quoted(errorsFile.string()));
  std::ifstream in(errorsFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.errors = text.str();
  return run;
}

bool OnPath(const std::string& program) { return RunProgram("command -v " + program + " >/dev/null").exitCode == 0; }

}  // namespace TestSupport
