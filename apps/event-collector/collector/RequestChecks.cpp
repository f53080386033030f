#include "apps/event-collector/collector/RequestChecks.h"

#include <algorithm>
#include <cctype>

#include "engine/json/Reader.h"

namespace ORV::Tools::EventCollector {
namespace {

// The cast matters: isalnum is undefined for a negative char, which bytes from 0x80 up are where
// char is signed.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// An empty value counts as missing, so callers need no separate test for it.
std::optional<std::string> Header(const HeaderMap& headers, const std::string& name) {
  const auto it = headers.find(name);
  if (it == headers.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

// Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23. Upper case is refused, so
// one id cannot be stored under two spellings and counted as two installations.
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

// Declared ahead because IsPrintableUtf8 needs it before its definition further down.
std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint);

// Text that is stored and printed: well-formed UTF-8 without control characters.
bool IsPrintableUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) return false;
      ++i;
      continue;
    }
    char32_t codePoint = 0;
    const std::size_t length = Utf8Sequence(text.substr(i), codePoint);
    // Code points from U+0080 to U+009F are the C1 controls, well-formed UTF-8 but not printable.
    if (length == 0 || codePoint < 0xa0) return false;
    i += length;
  }
  return true;
}

// "application/json", alone or with parameters ("; charset=utf-8"), in any case.
bool IsJsonMediaType(std::string_view contentType) {
  // find gives npos when there is no semicolon, and min turns that into the whole length.
  // "Application/JSON ; charset=utf-8" is cut at 17, then trimmed to the 16 characters compared
  // below.
  const std::size_t end = std::min(contentType.find(';'), contentType.size());
  std::string_view type = contentType.substr(0, end);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  constexpr std::string_view json = "application/json";
  return type.size() == json.size() && std::equal(type.begin(), type.end(), json.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// The event kit's bodies nest three levels; the JSON reader recurses, so depth is refused up front.
constexpr int kMaxDepth = 32;

bool NestsTooDeep(std::string_view text) {
  return Engine::Json::DepthExceededAt(text, kMaxDepth) != std::string_view::npos;
}

}  // namespace

// Names that differ only in case are neither less nor greater, so the map treats "X-App-Key" and
// "x-app-key" as one key.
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
  if (!IsJsonMediaType(contentType)) return {std::nullopt, "Content-Type is not application/json"};
  for (const char* name : {"X-APP-ID", "X-App-Version", "User-Agent"})
    if (!IsPrintableUtf8(*Header(headers, name)))
      return {std::nullopt, std::string(name) + " is not printable UTF-8 text"};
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
  if (const auto it = headers.find("X-Event-Ids"); it != headers.end()) {
    const std::string& list = it->second;
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t end = std::min(list.find(',', at), list.size());
      const std::string id = list.substr(at, end - at);
      const bool wellFormed = !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return IsAlnum(c) || c == '-' || c == '_';
      });
      if (!wellFormed) return {std::nullopt, "X-Event-Ids is not a list of ids (letters, digits, - and _)"};
      facts.eventIds.push_back(id);
      at = end + 1;
    }
  }
  return {facts, {}};
}

std::string CheckEventIdCount(const BatchHeaders& headers, std::size_t events) {
  if (headers.eventIds.empty() || headers.eventIds.size() == events) return {};
  return "X-Event-Ids names " + std::to_string(headers.eventIds.size()) + " ids for " + std::to_string(events) +
         " events";
}

Checked<PingHeaders> CheckPingHeaders(const HeaderMap& headers) {
  for (const char* name : {"X-Installation-Id", "X-Server-App-Key", "X-Device-Type", "X-App-Version", "X-Sdk-Version"})
    if (!Header(headers, name)) return {std::nullopt, std::string("missing header ") + name};
  for (const char* name : {"X-Server-App-Key", "X-App-Version", "X-Sdk-Version"})
    if (!IsPrintableUtf8(*Header(headers, name)))
      return {std::nullopt, std::string(name) + " is not printable UTF-8 text"};
  PingHeaders facts{*Header(headers, "X-Installation-Id"), *Header(headers, "X-Server-App-Key"),
                    *Header(headers, "X-Device-Type"), *Header(headers, "X-App-Version"),
                    *Header(headers, "X-Sdk-Version")};
  if (!IsUuid(facts.installationId)) return {std::nullopt, "X-Installation-Id is not a lower-case UUID"};
  if (facts.deviceType != "android" && facts.deviceType != "ios")
    return {std::nullopt, "X-Device-Type is neither android nor ios"};
  return {facts, {}};
}

// One bad event refuses the whole batch, while an empty events array passes and gives an empty
// vector.
Checked<std::vector<nlohmann::ordered_json>> ParseBatch(const std::string& body) {
  if (NestsTooDeep(body)) return {std::nullopt, "body nests deeper than " + std::to_string(kMaxDepth) + " levels"};
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception.
  const auto document = nlohmann::ordered_json::parse(body, nullptr, false);
  if (document.is_discarded()) return {std::nullopt, "body is not JSON"};
  // The order counts: indexing a const object needs the key to exist, which contains has settled
  // by then. A second top-level key is refused.
  if (!document.is_object() || document.size() != 1 || !document.contains("events") || !document["events"].is_array())
    return {std::nullopt, "body is not {\"events\":[...]}"};
  std::vector<nlohmann::ordered_json> events;
  for (const auto& event : document["events"]) {
    if (!event.is_object()) return {std::nullopt, "an event is not an object"};
    const auto type = event.find("event_type");
    const auto value = event.find("value");
    if (type == event.end() || !type->is_string() || value == event.end() || !value->is_string())
      return {std::nullopt, "an event lacks the text fields event_type and value"};
    // Types are counted, grouped and printed: a NUL would cut one short, a control would reach a terminal.
    if (!IsPrintableUtf8(type->get<std::string>())) return {std::nullopt, "event_type holds a control character"};
    // The event is kept whole, fields not checked here included.
    events.push_back(event);
  }
  return {std::move(events), {}};
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or 0.
std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead >= 0xc2 && lead <= 0xdf)
    length = 2, minimum = 0x80, codePoint = lead & 0x1f;
  else if (lead >= 0xe0 && lead <= 0xef)
    length = 3, minimum = 0x800, codePoint = lead & 0x0f;
  else if (lead >= 0xf0 && lead <= 0xf4)
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  else
    return 0;
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3f);
  }
  if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return 0;
  return length;
}

// Writes exactly `digits` digits, highest first, with leading zeros: 0x9b with 4 digits gives
// 009b.
void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static const char* hex = "0123456789abcdef";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xf];
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      // Doubling keeps a backslash and an n sent as two characters apart from an escaped line
      // break.
      if (c == '\\') out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n') {
      out += "\\n", ++i;
    } else if (c == '\r') {
      out += "\\r", ++i;
    } else if (c == '\t') {
      out += "\\t", ++i;
    } else if (c < 0x80) {
      AppendHex(out, "\\x", c, 2), ++i;
    } else {
      char32_t codePoint = 0;
      const std::size_t length = Utf8Sequence(text.substr(i), codePoint);
      if (length == 0) {
        // Only one byte is consumed, so reading resumes at the next one: e2 followed by A prints
        // as \xe2A.
        AppendHex(out, "\\x", c, 2), ++i;
      } else if (codePoint < 0xa0) {
        // C1 controls: some terminals take U+009B as the start of an escape sequence.
        AppendHex(out, "\\u", static_cast<unsigned>(codePoint), 4), i += length;
      } else {
        out.append(text.substr(i, length)), i += length;
      }
    }
  }
  return out;
}

}  // namespace ORV::Tools::EventCollector
