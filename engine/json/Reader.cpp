#include "engine/json/Reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace Engine::Json {
namespace {

std::string Prefix(std::string_view context) { return context.empty() ? std::string() : std::string(context) + ": "; }

[[noreturn]] void Fail(std::string_view where, std::string_view what) {
  std::string message(where);
  message += ": ";
  message += what;
  throw FieldError(message);
}

[[noreturn]] void Expected(std::string_view where, std::string_view expected, const Document& value) {
  std::string what = "expected ";
  what += expected;
  what += ", got ";
  what += KindName(value);
  Fail(where, what);
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the tag means nothing to a
// designer.
std::string WithoutTag(const char* what) {
  std::string_view text(what);
  if (!text.empty() && text.front() == '[') {
    const auto end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

std::int64_t WholeNumber(const Document& value, std::string_view where, std::int64_t low, std::int64_t high) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(high)) Fail(where, "value " + std::to_string(u) + " is out of range");
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    if (i < low || i > high) Fail(where, "value " + std::to_string(i) + " is out of range");
    return i;
  }
  if (value.is_number_float()) Fail(where, "expected a whole number, got a real number " + value.dump());
  Expected(where, "a whole number", value);
}

template <typename Vec>
Vec Vector(const Document& value, std::string_view where) {
  constexpr int n = Vec::length();
  const std::string expected = "an array of " + std::to_string(n) + " numbers";
  if (!value.is_array()) Expected(where, expected, value);
  if (value.size() != static_cast<std::size_t>(n)) {
    Fail(where, "expected " + expected + ", got " + std::to_string(value.size()) + " elements");
  }
  Vec result;
  for (int i = 0; i < n; ++i) {
    result[i] = As<float>(value[static_cast<std::size_t>(i)], std::string(where) + "[" + std::to_string(i) + "]");
  }
  return result;
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxChars) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t shown = 0;
  for (const char c : text) {
    if (shown == maxChars) {
      out += "\u2026";
      break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\\')
      out += "\\\\";
    else if (byte < 0x20 || byte >= 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
    ++shown;
  }
  return out;
}

Document Parse(std::string_view text, std::string_view context, DuplicateMembers duplicates) {
  // The parser takes a NUL byte for the end of the input, so "{...}\0garbage" would pass as whole.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw ParseError(Prefix(context) + "parse error at byte " + std::to_string(nul + 1) +
                         ": a NUL byte, which JSON text never holds",
                     nul + 1);
  }
  if (const std::size_t deep = DepthExceededAt(text, MaxDepth); deep != std::string_view::npos) {
    throw ParseError(Prefix(context) + "parse error at byte " + std::to_string(deep + 1) + ": nested more than " +
                         std::to_string(MaxDepth) + " levels deep",
                     deep + 1);
  }
  try {
    if (duplicates == DuplicateMembers::Allowed) return Document::parse(text.begin(), text.end());
    // One set of names per open object; a name seen twice in the same object stops the parse.
    std::vector<std::set<std::string, std::less<>>> open;
    std::string duplicate;
    auto check = [&](int, nlohmann::json::parse_event_t event, Document& parsed) {
      using E = nlohmann::json::parse_event_t;
      if (event == E::object_start)
        open.emplace_back();
      else if (event == E::object_end && !open.empty())
        open.pop_back();
      else if (event == E::key && !open.empty() && duplicate.empty()) {
        const std::string& name = parsed.get_ref<const std::string&>();
        if (!open.back().insert(name).second) duplicate = name;
      }
      return true;
    };
    Document document = Document::parse(text.begin(), text.end(), check);
    if (!duplicate.empty())
      throw DuplicateMemberError(Prefix(context) + "field \"" + Printable(duplicate) + "\" is given twice", duplicate);
    return document;
  } catch (const nlohmann::json::parse_error& e) {
    throw ParseError(Prefix(context) + WithoutTag(e.what()), e.byte);
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("1e999") is reported as out_of_range, not as a parse error.
    throw ParseError(Prefix(context) + "parse error: " + WithoutTag(e.what()), 0);
  }
}

std::string_view KindName(const Document& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::string:
      return "text";
    case nlohmann::json::value_t::boolean:
      return "true or false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "a whole number";
    case nlohmann::json::value_t::number_float:
      return "a real number";
    case nlohmann::json::value_t::binary:
      return "binary data";
    case nlohmann::json::value_t::discarded:
      return "nothing";
  }
  return "an unknown value";
}

std::string FieldWhere(std::string_view context, std::string_view key) {
  std::string where = Prefix(context);
  where += "field \"";
  where += key;
  where += '"';
  return where;
}

void OnlyFields(const Document& obj, std::initializer_list<std::string_view> known, std::string_view context) {
  if (!obj.is_object()) Expected(context.empty() ? std::string("document") : std::string(context), "an object", obj);
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (std::find(known.begin(), known.end(), std::string_view(it.key())) != known.end()) continue;
    std::string list;
    for (std::string_view name : known) list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    Fail(FieldWhere(context, it.key()), "unknown field (known: " + list + ")");
  }
}

const Document& Member(const Document& obj, std::string_view key, std::string_view context) {
  if (!obj.is_object()) {
    std::string where = context.empty() ? std::string("document") : std::string(context);
    Expected(where + " (looking for field \"" + std::string(key) + "\")", "an object", obj);
  }
  const auto it = obj.find(key);
  if (it == obj.end()) Fail(FieldWhere(context, key), "missing");
  return *it;
}

template <>
bool As<bool>(const Document& value, std::string_view where) {
  if (!value.is_boolean()) Expected(where, "true or false", value);
  return value.get<bool>();
}

template <>
int As<int>(const Document& value, std::string_view where) {
  return static_cast<int>(WholeNumber(value, where, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

template <>
std::int64_t As<std::int64_t>(const Document& value, std::string_view where) {
  return WholeNumber(value, where, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

template <>
double As<double>(const Document& value, std::string_view where) {
  if (!value.is_number()) Expected(where, "a number", value);
  const double d = value.get<double>();
  // The parser accepts 1e999 as infinity; no designer value means that.
  if (!std::isfinite(d)) Fail(where, "value " + value.dump() + " is out of range");
  return d;
}

template <>
float As<float>(const Document& value, std::string_view where) {
  const double d = As<double>(value, where);
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    Fail(where, "value " + value.dump() + " is out of range");
  }
  return static_cast<float>(d);
}

template <>
std::string As<std::string>(const Document& value, std::string_view where) {
  if (!value.is_string()) Expected(where, "text", value);
  return value.get<std::string>();
}

template <>
glm::vec3 As<glm::vec3>(const Document& value, std::string_view where) {
  return Vector<glm::vec3>(value, where);
}

template <>
glm::vec4 As<glm::vec4>(const Document& value, std::string_view where) {
  return Vector<glm::vec4>(value, where);
}

std::size_t DepthExceededAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace Engine::Json
