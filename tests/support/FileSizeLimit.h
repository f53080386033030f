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
#include <functional>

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

}  // namespace TestSupport
