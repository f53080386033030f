// The engine showroom: one of every drawable and a UI panel, to look at the renderer.

#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/options/AppOptions.h"
#include "samples/showroom/ShowroomApp.h"

int main(int argc, char** argv) {
  Engine::Files::SurviveFileSizeLimit();  // a write past `ulimit -f` fails instead of killing
  auto parsed = Engine::ParseAppOptions(
      argc, argv, "engine-showroom", "Engine showroom: every kind of drawable and a UI panel.", {}, std::cout,
      std::cerr, Engine::kHeadlessOption | Engine::kSecondsOption | Engine::kScreenshotOption | Engine::kVerboseOption);
  if (!parsed.options) return parsed.exitCode;
  if (parsed.options->verbose) Engine::Log::SetMinimumLevel(Engine::LogLevel::Verbose);
  Engine::Log::AddSink(Engine::ConsoleSink::ForStderr());
  return Engine::RunShowroom(*parsed.options);
}
