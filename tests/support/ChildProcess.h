#pragma once
// A part of a test run in a fresh process of the same test binary: a disabled test (DISABLED_…)
// that reads what it needs from the environment. posix_spawn, not fork: a forked child of a test
// with server threads can deadlock in the allocator (the address sanitizer's, notably), since a
// lock another thread held at the fork is never released in the child.
//
//   TEST(DISABLED_SenderChild, Run) { ... std::getenv("ORV_CHILD_URL") ... _exit(0); }
//   const pid_t child = TestSupport::SpawnSelf("DISABLED_SenderChild.Run", {{"ORV_CHILD_URL", url}});

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

/// Starts `arguments` (the program's path first) with `variables` added to the environment and,
/// when `output` is given, its standard output and error appended to that file. Open descriptors
/// without FD_CLOEXEC are inherited. Returns the child's pid, or -1.
inline pid_t Spawn(std::vector<std::string> arguments, const std::map<std::string, std::string>& variables,
                   const std::string& output) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t child = -1;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : child;
}

/// Starts this test binary running only `test` (a disabled test), as Spawn does.
inline pid_t SpawnSelf(const std::string& test, const std::map<std::string, std::string>& variables,
                       const std::string& output = {}) {
  return Spawn({"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=" + test}, variables, output);
}

/// The exit code of `child` once it ended, or -1 when it did not exit normally.
inline int WaitForExit(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

/// How `child` ended as a shell says it: its exit code, or 128 + the signal that ended it; -1
/// when it cannot be waited for.
inline int WaitForStatus(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

/// Runs every command of `commands` `times` times, up to `parallel` runs at once (a loaded machine
/// is where start-up and exit races show), and counts the runs by how they ended (WaitForStatus).
inline std::map<int, int> RunRepeatedly(const std::vector<std::vector<std::string>>& commands, int times,
                                        int parallel) {
  std::map<int, int> endings;
  std::deque<pid_t> running;
  auto reap = [&] {
    ++endings[WaitForStatus(running.front())];
    running.pop_front();
  };
  for (int round = 0; round < times; ++round)
    for (const std::vector<std::string>& command : commands) {
      if (static_cast<int>(running.size()) >= parallel) reap();
      const pid_t child = Spawn(command, {}, "/dev/null");
      if (child < 0) {
        ++endings[-1];
        continue;
      }
      running.push_back(child);
    }
  while (!running.empty()) reap();
  return endings;
}

}  // namespace TestSupport
