/*
 * Replaces this process, before any benchmark runs, with the same program under xvfb-run when it
 * has no display, passing an environment mark that stops the new process from restarting again.
 */
#include "bench/support/Xvfb.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/Compare.h"

namespace Bench {

bool RestartUnderXvfbWithoutDisplay(const char* screen) {
  const std::string size = screen;
  return BeforeRuns([size](int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || std::getenv("ORV_BENCH_UNDER_XVFB")) return true;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return true;
    char self[4096] = {};
    // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return true;
    std::vector<std::string> args = {
        "xvfb-run", "-a", "-s", "-screen 0 " + size, "env", "-u", "SDL_VIDEODRIVER", "ORV_BENCH_UNDER_XVFB=1", self};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> raw;
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    // A successful execvp discards buffered output and never returns.
    std::fflush(stdout);
    execvp(raw[0], raw.data());
    std::perror("cannot start xvfb-run");
    return false;
  });
}

}  // namespace Bench
