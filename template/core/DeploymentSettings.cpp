/*
 * Reads the deployment settings from JSON, checks them and keeps them on a runtime. Load reads the
 * file and passes its text to Parse, which fills the fields from one table of rules and validates
 * them; Install validates again and stores the result, and Of hands it back. The checks return an
 * empty string for a good value and a description of the problem otherwise, which Validate and
 * ValidateConstants turn into a DeploymentSettingsError naming source and field. Install must come
 * before the first call of Of.
 */
#include "template/core/DeploymentSettings.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/json/Value.h"

namespace ORV::PrototypeTemplate {
namespace {

// Plain ASCII ranges: unlike std::isalnum, the answer does not depend on the locale and a negative
// char is a valid argument.
bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Ties a JSON field name to the constant it fills and to the check it must pass. The member
// pointer lets the same table drive both reading and validation.
struct FieldRule {
  const char* name;
  std::string GameCoordinatorConstants::*member;
  enum Kind { Key22, Key64, AppId, EventUrl, SessionUrl } kind;
};

const std::vector<FieldRule>& Rules() {
  using C = GameCoordinatorConstants;
  // A row added here is read by Parse and checked by ValidateConstants with no further change. The
  // order matters when several fields are bad: validation stops at the first, so the earliest row
  // is the one reported.
  static const std::vector<FieldRule> rules = {
      {"AttributionDevKey", &C::AttributionDevKey, FieldRule::Key22},
      {"XAppID", &C::XAppID, FieldRule::AppId},
      {"AppKeyAndroidWw", &C::AppKeyAndroidWw, FieldRule::Key64},
      {"AppKeyAndroidCn", &C::AppKeyAndroidCn, FieldRule::Key64},
      {"AppKeyIosWw", &C::AppKeyIosWw, FieldRule::Key64},
      {"AppKeyIosCn", &C::AppKeyIosCn, FieldRule::Key64},
      {"EventsUrlProdWw", &C::EventsUrlProdWw, FieldRule::EventUrl},
      {"EventsUrlProdCn", &C::EventsUrlProdCn, FieldRule::EventUrl},
      {"EventsUrlDevWw", &C::EventsUrlDevWw, FieldRule::EventUrl},
      {"EventsUrlDevCn", &C::EventsUrlDevCn, FieldRule::EventUrl},
      {"SessionUrlProd", &C::SessionUrlProd, FieldRule::SessionUrl},
      {"SessionUrlDev", &C::SessionUrlDev, FieldRule::SessionUrl},
  };
  return rules;
}

constexpr const char* kIosStoreIdField = "IosStoreId";

// Appends piece by piece: "literal" + std::string trips a false -Wrestrict in g++ 12.
std::string Got(std::string_view expected, const std::string& shown) {
  std::string out(expected);
  out += ", got ";
  out += shown;
  return out;
}

// "deployment.json: XAppID", the form of the reader's messages (engine/json/Value.h).
std::string Where(std::string_view source, std::string_view field) {
  std::string out(source);
  out += ": ";
  out += field;
  return out;
}

// An endpoint as messages show it: user info (a password) replaced by "***", control characters
// escaped (a CR/LF could forge a log line), long addresses cut.
std::string ShownUrl(std::string_view url) {
  std::string shown(url);
  const std::size_t scheme = shown.find("://");
  const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t end = std::min(shown.find_first_of("/?#", start), shown.size());
  const std::size_t at = shown.rfind('@', end == 0 ? 0 : end - 1);
  if (at != std::string::npos && at >= start && at < end) shown.replace(start, at - start, "***");
  return '"' + Engine::Json::Printable(shown, 120) + '"';
}

std::string AppIdProblem(std::string_view value) {
  // It travels as a header value: nothing that could end or split a header line.
  if (value.empty() || value.size() > 64) return "expected 1 to 64 letters, digits, '_', '-' or '.'";
  for (char c : value)
    if (!IsAsciiAlnum(c) && c != '_' && c != '-' && c != '.')
      return "expected 1 to 64 letters, digits, '_', '-' or '.'";
  return {};
}

// The runtime's slot for its settings: one per run, gone with the runtime (and with a test's
// simulation).
struct InstalledSettings {
  // Empty until Install fills it; Of treats an empty slot like a missing one.
  std::optional<DeploymentSettings> settings;
};

}  // namespace

std::string DeploymentSettings::KeyProblem(std::string_view value, std::size_t length) {
  const std::string expected = "expected " + std::to_string(length) + " letters and digits";
  // The message gives only the length, or below the position counted from 1, and never the value,
  // since a key must not reach a log. With length 22, a value of 21 characters gives "expected 22
  // letters and digits, got 21 characters".
  if (value.size() != length) return expected + ", got " + std::to_string(value.size()) + " characters";
  for (std::size_t i = 0; i < value.size(); ++i)
    if (!IsAsciiAlnum(value[i]))
      return expected + ", got a character that is neither at position " + std::to_string(i + 1);
  return {};
}

std::string DeploymentSettings::StoreIdProblem(std::string_view value) {
  if (value.size() != 10 || !std::all_of(value.begin(), value.end(), IsDigit))
    return "expected ten digits, got \"" + Engine::Json::Printable(value, 20) + "\"";
  return {};
}

bool DeploymentSettings::IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  if (!host.starts_with("127.")) return false;
  // A dotted quad 127.a.b.c, each part 0..255.
  int parts = 0;
  std::size_t start = 0;
  while (start <= host.size()) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view part = host.substr(start, dot - start);
    int number = -1;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), number);
    // The ptr comparison demands that the whole part was read: from_chars alone would accept "1x"
    // as 1.
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || number < 0 || number > 255)
      return false;
    ++parts;
    start = dot + 1;
  }
  // Short forms such as "127.1" have fewer parts and are refused.
  return parts == 4;
}

std::string DeploymentSettings::EndpointProblem(std::string_view url, std::string_view lastSegment) {
  const std::string shown = ShownUrl(url);
  // Runs before the address is taken apart. It also refuses DEL and bytes outside ASCII; the cast
  // keeps those from comparing as negative numbers.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
      return Got("expected an address without spaces or control characters", shown);
  bool secure = false;
  std::string_view rest;
  if (url.starts_with("https://")) {
    secure = true;
    rest = url.substr(8);
  } else if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else {
    return Got("expected an https address", shown);
  }
  if (rest.find_first_of("?#") != std::string_view::npos)
    return Got("expected an address without query or fragment", shown);
  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  if (authority.find('@') != std::string_view::npos)
    return Got("expected an address without user name or password", shown);
  std::string_view host = authority;
  std::string_view port;
  // A bracketed IPv6 host has colons of its own, so the port is looked for after the ']'.
  // "[::1]:8080" gives host "[::1]" and port ":8080", with the brackets kept because
  // IsLoopbackHost expects them.
  if (host.starts_with("[")) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return Got("expected a valid host", shown);
    port = host.substr(close + 1);
    host = host.substr(0, close + 1);
  } else {
    const std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon);
      host = host.substr(0, colon);
    }
  }
  if (host.empty() || host == "[]") return Got("expected a host name", shown);
  // The port still carries its colon, so "host:" is seen as a port without digits and refused,
  // while a host with no port skips the check. Text stuck to a bracket, as in "[::1]x", fails on
  // port[0].
  if (!port.empty()) {
    int number = 0;
    const std::string_view digits = port.substr(1);
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (port[0] != ':' || digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || number < 1 ||
        number > 65535)
      return Got("expected a port from 1 to 65535", shown);
  }
  if (!secure && !IsLoopbackHost(host))
    return Got("expected an https address (plain http only to a loopback host such as 127.0.0.1)", shown);
  // The slash in lastSegment makes it match a whole segment: "/api/ev" passes for "/ev", "/prev"
  // does not.
  if (!path.ends_with(lastSegment) || path.size() < lastSegment.size())
    return Got("expected the path to end in \"" + std::string(lastSegment) + "\"", shown);
  return {};
}

void DeploymentSettings::Validate(const DeploymentSettings& settings, std::string_view source) {
  ValidateConstants(settings.constants, source);
  if (std::string problem = StoreIdProblem(settings.iosStoreId); !problem.empty())
    throw DeploymentSettingsError(Where(source, kIosStoreIdField) + ": " + problem);
}

void DeploymentSettings::ValidateConstants(const GameCoordinatorConstants& constants, std::string_view source) {
  for (const FieldRule& rule : Rules()) {
    const std::string& value = constants.*rule.member;
    std::string problem;
    // A new Kind needs its own case here: without one the problem stays empty and the value passes
    // unchecked.
    switch (rule.kind) {
      case FieldRule::Key22:
        problem = KeyProblem(value, 22);
        break;
      case FieldRule::Key64:
        problem = KeyProblem(value, 64);
        break;
      case FieldRule::AppId:
        problem = AppIdProblem(value);
        break;
      case FieldRule::EventUrl:
        problem = EndpointProblem(value, "/ev");
        break;
      case FieldRule::SessionUrl:
        problem = EndpointProblem(value, "/ping");
        break;
    }
    if (!problem.empty()) throw DeploymentSettingsError(Where(source, rule.name) + ": " + problem);
  }
}

DeploymentSettings DeploymentSettings::Parse(std::string_view text, std::string_view source) {
  return Engine::Json::Reading<DeploymentSettingsError>([&] {
    // Position only in a parse error: the parser's own text may quote what it read, a key.
    const Engine::Json::DataFile file(text, std::string(source), Engine::Json::ParseDetail::PositionOnly);
    const Engine::Json::Value root = file.root();
    // Built from the rules plus the store id, which has no row of its own, so the accepted names
    // match the fields read below.
    std::vector<std::string_view> known;
    for (const FieldRule& rule : Rules()) known.push_back(rule.name);
    known.push_back(kIosStoreIdField);
    root.Only(known);
    // Text fields only: a refusal names the kind it got, never the value (some values are secret).
    DeploymentSettings settings;
    for (const FieldRule& rule : Rules()) settings.constants.*rule.member = root.Get<std::string>(rule.name);
    settings.iosStoreId = root.Get<std::string>(kIosStoreIdField);
    Validate(settings, source);
    return settings;
  });
}

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& path) {
  std::optional<std::string> text;
  try {
    text = Engine::Files::ReadAllText(path);
  } catch (const Engine::FileError& error) {
    throw DeploymentSettingsError(path.string() + ": cannot read the deployment settings: " + error.what());
  }
  // An empty result means there is no file, as opposed to the read failure caught above, so this
  // message tells the user where to run or what to pass.
  if (!text)
    throw DeploymentSettingsError(path.string() +
                                  ": no such deployment settings file (run from the repository root, or pass "
                                  "--config FILE)");
  return Parse(*text, path.string());
}

void DeploymentSettings::Install(Engine::Runtime& runtime, DeploymentSettings settings) {
  // Comes before the slot is touched: if the settings are refused, whatever was installed earlier
  // stays in place.
  Validate(settings, InstalledSource);
  runtime.Service<InstalledSettings>().settings = std::move(settings);
}

const DeploymentSettings& DeploymentSettings::Of(const Engine::Runtime& runtime) {
  // The returned reference points into the runtime's slot, so it must not be kept beyond the
  // runtime, and a later Install changes what it refers to. Asking too early is an error in the
  // order of calls, hence std::logic_error and not DeploymentSettingsError.
  const auto* slot = runtime.FindService<InstalledSettings>();
  if (slot && slot->settings) return *slot->settings;
  throw std::logic_error(
      "No deployment settings installed: load them (DeploymentSettings::Load) and install them on the runtime "
      "with DeploymentSettings::Install before the framework starts");
}

const std::string& DeploymentSettings::InstalledIosStoreId() { return Of(Engine::Runtime::Current()).iosStoreId; }

}  // namespace ORV::PrototypeTemplate
