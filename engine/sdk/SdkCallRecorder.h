#pragma once
// What the SDK stand-ins share: each call is kept in memory (tests read it), appended as one JSON
// object per line to "<persistent data>/sdk-calls.jsonl" and written to the verbose log.
//
//   SdkCallRecorder recorder("attribution");
//   recorder.Record("Initialize", {{"devKey", SdkCallRecorder::MaskSecret(key)}, {"appId", ""}});
//   → {"sdk":"attribution","call":"Initialize","devKey":"***ab12","appId":""}

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Sdk {

/// The arguments of one call, in the order the SDK received them; values are texts.
using SdkCallArguments = std::vector<std::pair<std::string, std::string>>;

/// One call an SDK stand-in received.
struct SdkCall {
  std::string sdk;   // "attribution", "social", "analytics"
  std::string call;  // "Initialize", "Start", ...
  SdkCallArguments arguments;
};

class SdkCallRecorder {
 public:
  /// A recorder for the stand-in named `sdk` ("attribution").
  explicit SdkCallRecorder(std::string sdk);

  /// Keeps the call and appends it to CallsFilePath(). Secrets must be masked by the caller
  /// (MaskSecret). A file that cannot be written costs a warning, never the call.
  void Record(std::string_view call, SdkCallArguments arguments = {});

  /// Every call so far, oldest first.
  const std::vector<SdkCall>& calls() const { return _calls; }
  /// The calls named `call`, oldest first.
  std::vector<SdkCall> CallsNamed(std::string_view call) const;
  void Clear() { _calls.clear(); }

  /// One call as its JSON line (without the line break).
  static std::string ToJsonLine(const SdkCall& call);
  /// "<persistent data>/sdk-calls.jsonl", read when each call is recorded.
  static std::filesystem::path CallsFilePath();
  /// A secret as it may appear in files and logs: "***" and its last 4 characters ("***" alone
  /// when it has 4 or fewer, so a short secret is never shown whole).
  static std::string MaskSecret(std::string_view secret);

 private:
  std::string _sdk;
  std::vector<SdkCall> _calls;
};

}  // namespace Engine::Sdk
