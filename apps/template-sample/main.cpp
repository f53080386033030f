// The framework's sample level: five cubes, one wrong; tap the right ones.

#include <CLI/CLI.hpp>

#include "engine/files/Files.h"
#include "engine/http/HttpClient.h"
#include "engine/options/AppOptions.h"
#include "samples/template_sample/TemplateSampleApp.h"

int main(int argc, char** argv) {
  Engine::Files::SurviveFileSizeLimit();  // a write past `ulimit -f` fails instead of killing
  ORV::PrototypeTemplate::Demo::TemplateSampleOptions sample;
  auto parsed = Engine::ParseAppOptions(
      argc, argv, "template-sample", "The framework's sample level: tap the green cubes, not the red one.",
      [&sample](CLI::App& app) { app.add_flag("--bot", sample.bot, "let the bot play in the window too"); });
  if (!parsed.options) return parsed.exitCode;
  const int code = ORV::PrototypeTemplate::Demo::RunTemplateSample(*parsed.options, sample);
  // No exit handler may run while the HTTP library is still being mapped on its helper thread.
  Engine::HttpClient::FinishPreload();
  return code;
}
