// Monster Run: drag sideways to steer a small monster down a winding track.

#include "engine/options/AppOptions.h"
#include "game/app/MonsterRunApp.h"

int main(int argc, char** argv) {
  auto parsed = Engine::ParseAppOptions(argc, argv, "monster-run",
                                        "Monster Run: steer a monster down a winding track (mouse = finger).");
  if (!parsed.options) return parsed.exitCode;
  return RunMonsterRun(*parsed.options);
}
