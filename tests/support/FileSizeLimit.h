#pragma once
// A full disk, as tests can make one when they run as root: a forked child with RLIMIT_FSIZE.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <functional>
#include <string>

namespace TestSupport {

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
    std::signal(SIGXFSZ, SIG_IGN);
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
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(child died)";
  return report;
}

}  // namespace TestSupport
