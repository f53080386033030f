// Monster Run: drag sideways to steer a small monster down a winding track.

#include <cstdio>

#include "engine/app/GameLoop.h"
#include "engine/log/Log.h"

int main(int argc, char** argv) {
  auto parsed = Engine::ParseAppOptions(argc, argv, "monster-run",
                                        "Monster Run: steer a monster down a winding track (mouse = finger).");
  if (!parsed.options) return parsed.exitCode;
  Engine::AppOptions options = *parsed.options;
  Engine::Log::AddSink(Engine::ConsoleSink::ForStderr());
  if (!options.headless) {
    Engine::Log::Info("No window renderer in this build yet: running headless");
    options.headless = true;
  }
  // A headless run with no other limit plays one level; until levels exist, one level is 1 s.
  if (!options.seconds && !options.levels) options.seconds = 1.0;
  if (options.levels) options.seconds = *options.levels * 1.0;

  Engine::GameLoop loop(options);
  Engine::LoopResult result = loop.Run();
  std::printf("monster-run: %llu frames, %.2f s of game time in %.2f s, scene %s\n",
              static_cast<unsigned long long>(result.frames), result.gameSeconds, result.wallSeconds,
              loop.runtime().sceneName().c_str());
  return result.exitCode;
}
