// The kit's sample screens: send events, add interceptors, start and stop pings, print device facts.

#include <CLI/CLI.hpp>

#include "engine/files/Files.h"
#include "engine/http/HttpClient.h"
#include "engine/options/AppOptions.h"
#include "samples/kit_sample/KitSampleApp.h"

int main(int argc, char** argv) {
  Engine::Files::SurviveFileSizeLimit();  // a write past `ulimit -f` fails instead of killing
  ORV::Kit::EventKit::Demo::KitSampleOptions sample;
  auto parsed = Engine::ParseAppOptions(
      argc, argv, "kit-sample", "The kit's sample screens: events, interceptors, session pings, device facts.",
      [&sample](CLI::App& app) {
        app.add_flag("--bot", sample.bot, "let the scripted tester work in the window too");
      });
  if (!parsed.options) return parsed.exitCode;
  const int code = ORV::Kit::EventKit::Demo::RunKitSample(*parsed.options, sample);
  // No exit handler may run while the HTTP library is still being mapped on its helper thread.
  Engine::HttpClient::FinishPreload();
  return code;
}
