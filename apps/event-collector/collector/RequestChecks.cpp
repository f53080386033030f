#include "apps/event-collector/collector/RequestChecks.h"

#include <algorithm>
#include <cctype>

namespace ORV::Tools::EventCollector {
namespace {

bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::optional<std::string> Header(const HeaderMap& headers, const std::string& name) {
  const auto it = headers.find(name);
  if (it == headers.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

bool IsUuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

Checked<BatchHeaders> CheckBatchHeaders(const HeaderMap& headers) {
  for (const char* name : {"Content-Type", "X-APP-ID", "X-Device-Type", "X-App-Version", "X-App-Key", "User-Agent"})
    if (!Header(headers, name)) return {std::nullopt, std::string("missing header ") + name};
  BatchHeaders facts;
  const std::string contentType = *Header(headers, "Content-Type");
  if (contentType.rfind("application/json", 0) != 0) return {std::nullopt, "Content-Type is not application/json"};
  facts.appId = *Header(headers, "X-APP-ID");
  facts.deviceType = *Header(headers, "X-Device-Type");
  facts.appVersion = *Header(headers, "X-App-Version");
  facts.userAgent = *Header(headers, "User-Agent");
  if (facts.deviceType != "android" && facts.deviceType != "ios")
    return {std::nullopt, "X-Device-Type is neither android nor ios"};
  const std::string key = *Header(headers, "X-App-Key");
  if (key.size() != 64 || !std::all_of(key.begin(), key.end(), IsAlnum))
    return {std::nullopt, "X-App-Key is not 64 letters and digits"};
  facts.appKeyHint = "***" + key.substr(key.size() - 4);
  if (facts.userAgent != facts.appId + "-" + facts.deviceType + "-" + facts.appVersion)
    return {std::nullopt, "User-Agent does not read <X-APP-ID>-<X-Device-Type>-<X-App-Version>"};
  return {facts, {}};
}

Checked<PingHeaders> CheckPingHeaders(const HeaderMap& headers) {
  for (const char* name : {"X-Installation-Id", "X-Server-App-Key", "X-Device-Type", "X-App-Version", "X-Sdk-Version"})
    if (!Header(headers, name)) return {std::nullopt, std::string("missing header ") + name};
  PingHeaders facts{*Header(headers, "X-Installation-Id"), *Header(headers, "X-Server-App-Key"),
                    *Header(headers, "X-Device-Type"), *Header(headers, "X-App-Version"),
                    *Header(headers, "X-Sdk-Version")};
  if (!IsUuid(facts.installationId)) return {std::nullopt, "X-Installation-Id is not a lower-case UUID"};
  if (facts.deviceType != "android" && facts.deviceType != "ios")
    return {std::nullopt, "X-Device-Type is neither android nor ios"};
  return {facts, {}};
}

Checked<std::vector<nlohmann::ordered_json>> ParseBatch(const std::string& body) {
  const auto document = nlohmann::ordered_json::parse(body, nullptr, false);
  if (document.is_discarded()) return {std::nullopt, "body is not JSON"};
  if (!document.is_object() || document.size() != 1 || !document.contains("events") || !document["events"].is_array())
    return {std::nullopt, "body is not {\"events\":[...]}"};
  std::vector<nlohmann::ordered_json> events;
  for (const auto& event : document["events"]) {
    if (!event.is_object()) return {std::nullopt, "an event is not an object"};
    const auto type = event.find("event_type");
    const auto value = event.find("value");
    if (type == event.end() || !type->is_string() || value == event.end() || !value->is_string())
      return {std::nullopt, "an event lacks the text fields event_type and value"};
    events.push_back(event);
  }
  return {std::move(events), {}};
}

}  // namespace ORV::Tools::EventCollector
