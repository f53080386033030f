// Monster Run: drag sideways to steer a small monster down a winding track.

#include <CLI/CLI.hpp>

#include "engine/files/Files.h"
#include "engine/http/HttpClient.h"
#include "engine/options/AppOptions.h"
#include "game/app/MonsterRunApp.h"

int main(int argc, char** argv) {
  Engine::Files::SurviveFileSizeLimit();  // a write past `ulimit -f` fails instead of killing
  MonsterRunOptions game;
  auto parsed = Engine::ParseAppOptions(
      argc, argv, "monster-run", "Monster Run: steer a monster down a winding track (mouse = finger).",
      [&game](CLI::App& app) {
        app.add_flag("--bot", game.bot, "let the bot play in the window too");
        auto* playtest = app.add_option("--playtest", game.playtest,
                                        "play every shipped level N times (seeds 1..N) headless, "
                                        "check every play and print a table per level")
                             ->check(CLI::Range(1, 1000));
        app.add_option("--playtest-levels", game.playtestLevels, "the playtest plays only these levels: 4 or 3-7");
        app.add_flag("--no-view-check", game.noViewCheck,
                     "the playtest leaves out its check that both fighters stay "
                     "inside the fight camera's view");
        app.add_option("--bot-skill", game.botSkill,
                       "the bot taps through fights like a player of this skill: "
                       "0 slow and late, 1 quick (the default)")
            ->check(CLI::Range(0.0f, 1.0f));
        app.add_option("--record", game.record, "write the run's seed, designer data and input to FILE")
            ->type_name("FILE");
        auto* replay = app.add_option("--replay", game.replay,
                                      "play a recorded run again (headless or in a window) and check it ends "
                                      "in the recorded state")
                           ->type_name("FILE");
        auto* watch = app.add_flag("--watch", game.watch,
                                   "read designer data in assets/ again when it changes and rebuild the level "
                                   "(window)");
        replay->excludes(app.get_option("--record"));
        replay->excludes(app.get_option("--seed"));
        watch->excludes(replay);
        watch->excludes(app.get_option("--record"));
        // A playtest plays many runs of its own: none is recorded, replayed or watched. A replay
        // plays as its file says: the bot and its skill come from there.
        playtest->excludes(app.get_option("--record"));
        playtest->excludes(replay);
        playtest->excludes(watch);
        replay->excludes(app.get_option("--bot"));
        replay->excludes(app.get_option("--bot-skill"));
      });
  if (!parsed.options) return parsed.exitCode;
  const int code = RunMonsterRun(*parsed.options, game);
  // No exit handler may run while the HTTP library is still being mapped on its helper thread.
  Engine::HttpClient::FinishPreload();
  return code;
}
