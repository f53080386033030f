#pragma once
// Write failures that hold for root too: a forked child whose files may not grow beyond a limit
// (RLIMIT_FSIZE, with SIGXFSZ ignored so the write fails with EFBIG instead of killing it). A
// read-only folder is no test in CI, where the tests run as root.
//
//   const int code = TestSupport::RunWithFileSizeLimit(16, [&] {
//     try { store.SaveData(); } catch (const Engine::FileError&) { return 0; }
//     return 1;
//   });
//   EXPECT_EQ(code, 0);

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <string>

namespace TestSupport {

/// Exit code of a child that ran `body` under the limit: `body`'s result, 125 when it threw
/// something, 126 when the child could not set the limit, -1 when it did not exit normally.
inline int RunWithFileSizeLimit(std::size_t bytes, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    int code = 125;
    try {
      code = body();
    } catch (...) {
    }
    _exit(code);  // no gtest teardown, no static destructors in the child
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

/// Runs `call` in a forked child whose files cannot grow beyond `bytes`, with SIGXFSZ ignored as
/// the game loop ignores it (so a write past the limit fails with EFBIG instead of killing the
/// process), and returns what the child reports: the what() of the exception `call` threw,
/// "(no error)" when it returned, or "(child died)".
inline std::string ErrorUnderFileSizeLimit(rlim_t bytes, const std::function<void()>& call) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "(no pipe)";
  const pid_t child = ::fork();
  if (child < 0) return "(no fork)";
  if (child == 0) {
    ::close(pipeFds[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string report = "(no error)";
    try {
      call();
    } catch (const std::exception& error) {
      report = error.what();
    }
    const ssize_t written = ::write(pipeFds[1], report.data(), report.size());
    ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(child died)";
  return report;
}

}  // namespace TestSupport
