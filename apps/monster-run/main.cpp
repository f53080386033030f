// Monster Run: drag sideways to steer a small monster down a winding track.

#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "engine/log/Log.h"
#include "engine/options/AppOptions.h"
#include "game/scene/MonsterRunApp.h"
#include "template/core/DeploymentSettings.h"

int main(int argc, char** argv) {
  MonsterRunOptions game;
  auto parsed = Engine::ParseAppOptions(argc, argv, "monster-run",
                                        "Monster Run: steer a monster down a winding track (mouse = finger).",
                                        [&game](CLI::App& app) {
                                          app.add_flag("--bot", game.bot, "let the bot play in the window too");
                                        });
  if (!parsed.options) return parsed.exitCode;
  // Keys and endpoints come from the deployment settings, checked before anything starts.
  // Without --config: the working folder's config/deployment.json, else the one the build came from.
  std::filesystem::path config = ORV::PrototypeTemplate::DeploymentSettings::DefaultPath;
  if (parsed.options->config) config = *parsed.options->config;
  else if (!std::filesystem::exists(config)) config = std::filesystem::path(MONSTER_RUN_SOURCE_DIR) / config;
  try {
    ORV::PrototypeTemplate::DeploymentSettings::SetProcessDefault(
        ORV::PrototypeTemplate::DeploymentSettings::Load(config));
  } catch (const ORV::PrototypeTemplate::DeploymentSettingsError& error) {
    std::fprintf(stderr, "monster-run: bad deployment settings: %s\n", error.what());
    return 2;
  }
  Engine::Log::AddSink(Engine::ConsoleSink::ForStderr());
  return RunMonsterRun(*parsed.options, game);
}
