/*
 * Keeps each SDK call in memory first, then formats it once and sends the same line to the verbose
 * log and the file, so a failed write leaves the other two in place.
 */
#include "engine/sdk/SdkCallRecorder.h"

#include <exception>

#include "engine/files/Files.h"
#include "engine/json/Writer.h"
#include "engine/log/Log.h"

namespace Engine::Sdk {

SdkCallRecorder::SdkCallRecorder(std::string sdk) : _sdk(std::move(sdk)) {}

void SdkCallRecorder::Record(std::string_view call, SdkCallArguments arguments) {
  _calls.push_back(SdkCall{_sdk, std::string(call), std::move(arguments)});
  const std::string line = ToJsonLine(_calls.back());
  Log::Verbose("[sdk] " + line);
  try {
    Files::AppendText(CallsFilePath(), line + "\n");
  } catch (const std::exception& error) {
    Log::Warning("SDK stand-in \"" + _sdk + "\": cannot record " + std::string(call) + ": " + error.what());
  }
}

std::vector<SdkCall> SdkCallRecorder::CallsNamed(std::string_view call) const {
  std::vector<SdkCall> out;
  for (const SdkCall& c : _calls)
    if (c.call == call) out.push_back(c);
  return out;
}

std::string SdkCallRecorder::ToJsonLine(const SdkCall& call) {
  Json::Writer writer;
  writer.BeginObject().Key("sdk").Value(call.sdk).Key("call").Value(call.call);
  // Arguments are written flat beside "sdk" and "call", in the order given, so an argument should
  // not use either name.
  for (const auto& [name, value] : call.arguments) writer.Key(name).Value(value);
  writer.EndObject();
  return writer.str();
}

std::filesystem::path SdkCallRecorder::CallsFilePath() { return Files::PersistentDataPath() / "sdk-calls.jsonl"; }

std::string SdkCallRecorder::MaskSecret(std::string_view secret) {
  // Without this a 3-character secret would make size() - 4 wrap round and substr throw; "abcdef"
  // gives "***cdef".
  if (secret.size() <= 4) return "***";
  return "***" + std::string(secret.substr(secret.size() - 4));
}

}  // namespace Engine::Sdk
