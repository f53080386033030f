#pragma once
// What the collector checks in a request before it stores anything: the headers the event kit
// sends with a batch and with a session ping, and the shape of a batch body.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ORV::Tools::EventCollector {

/// Header name → value; names compare case-insensitively, as HTTP has them.
struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using HeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

/// The identification of a batch post. The application key is kept only as a hint ("***" and its
/// last 4 characters): the collector never stores or prints a key.
struct BatchHeaders {
  std::string appId, deviceType, appVersion, userAgent, appKeyHint;
  /// The events' ids from X-Event-Ids, in body order; empty when the sender named none.
  std::vector<std::string> eventIds;
};

/// The identification of a session ping.
struct PingHeaders {
  std::string installationId, serverAppKey, deviceType, appVersion, sdkVersion;
};

/// A check's outcome: the facts, or what is wrong ("missing header X-App-Key").
template <typename T>
struct Checked {
  std::optional<T> value;
  std::string problem;
};

/// Content-Type application/json (parameters allowed), X-APP-ID, X-Device-Type ("android" or
/// "ios"), X-App-Version, X-App-Key (64 letters and digits), User-Agent = "<app id>-<device
/// type>-<version>"; the texts stored are printable UTF-8. X-Event-Ids, when sent: ids of 1 to 64
/// letters, digits, '-' or '_', separated by commas.
Checked<BatchHeaders> CheckBatchHeaders(const HeaderMap& headers);
/// "" when `headers` names no ids or one per event; otherwise what is wrong.
std::string CheckEventIdCount(const BatchHeaders& headers, std::size_t events);
/// X-Installation-Id (36-character lower-case UUID), X-Server-App-Key, X-Device-Type, X-App-Version,
/// X-Sdk-Version; the texts stored are printable UTF-8.
Checked<PingHeaders> CheckPingHeaders(const HeaderMap& headers);
/// The events of a body `{"events":[{...},...]}` (nesting at most 32 levels) whose events each carry
/// the text fields "event_type" (printable UTF-8) and "value".
Checked<std::vector<nlohmann::ordered_json>> ParseBatch(const std::string& body);

/// `text` safe to print on a terminal: control characters (C0, DEL, C1) and bytes that are not
/// UTF-8 escaped ("\n", "\x1b", "\u009b", "\xff"), a backslash doubled; other UTF-8 kept.
std::string PrintableText(std::string_view text);

}  // namespace ORV::Tools::EventCollector
