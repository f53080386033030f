// Monster Run: drag sideways to steer a small monster down a winding track.

#include "engine/log/Log.h"
#include "engine/options/AppOptions.h"
#include "game/scene/MonsterRunApp.h"

int main(int argc, char** argv) {
  auto parsed = Engine::ParseAppOptions(argc, argv, "monster-run",
                                        "Monster Run: steer a monster down a winding track (mouse = finger).");
  if (!parsed.options) return parsed.exitCode;
  Engine::Log::AddSink(Engine::ConsoleSink::ForStderr());
  return RunMonsterRun(*parsed.options);
}
