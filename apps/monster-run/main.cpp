// Monster Run: drag sideways to steer a small monster down a winding track.

#include <CLI/CLI.hpp>

#include "engine/files/Files.h"
#include "engine/http/HttpClient.h"
#include "engine/options/AppOptions.h"
#include "game/app/MonsterRunApp.h"

int main(int argc, char** argv) {
  Engine::Files::SurviveFileSizeLimit();  // a write past `ulimit -f` fails instead of killing
  MonsterRunOptions game;
  auto parsed = Engine::ParseAppOptions(argc, argv, "monster-run",
                                        "Monster Run: steer a monster down a winding track (mouse = finger).",
                                        [&game](CLI::App& app) {
                                          app.add_flag("--bot", game.bot, "let the bot play in the window too");
                                        });
  if (!parsed.options) return parsed.exitCode;
  const int code = RunMonsterRun(*parsed.options, game);
  // No exit handler may run while the HTTP library is still being mapped on its helper thread.
  Engine::HttpClient::FinishPreload();
  return code;
}
