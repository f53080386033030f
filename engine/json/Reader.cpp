/*
 * Turns JSON text into a Document and words its failures for people who edit the files by hand.
 * Parse first scans the raw text for NUL bytes and excess nesting, then runs the nlohmann parser,
 * with a callback that tracks member names unless duplicates are allowed. Library exceptions are
 * rethrown as ParseError with the caller's context in front.
 */
#include "engine/json/Reader.h"

#include <set>
#include <vector>

namespace Engine::Json {
namespace {

std::string Prefix(std::string_view context) { return context.empty() ? std::string() : std::string(context) + ": "; }

// nlohmann's messages start with "[json.exception.parse_error.101] "; the tag means nothing to a
// designer.
std::string WithoutTag(const char* what) {
  std::string_view text(what);
  if (!text.empty() && text.front() == '[') {
    const auto end = text.find("] ");
    // A message with no closing "] " is kept whole.
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

}  // namespace

// The limit counts input bytes, not output characters: a two-byte UTF-8 letter uses up two and
// prints as eight characters, such as \xc3\xa9. The ellipsis appears when at least one byte is
// left out.
std::string Printable(std::string_view text, std::size_t maxChars) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t shown = 0;
  for (const char c : text) {
    if (shown == maxChars) {
      out += "\u2026";
      break;
    }
    // Where char is signed, bytes from 0x80 up are negative and would index kHex out of range.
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
    // Byte positions count from 1, as the parser's own do: a NUL right after "{}" is reported at
    // byte 3.
    throw ParseError(Prefix(context) + "parse error at byte " + std::to_string(nul + 1) +
                         ": a NUL byte, which JSON text never holds",
                     nul + 1);
  }
  // Checked on the text before anything is built, so a returned document never nests deeper than
  // MaxDepth.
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
    // In {"a":{"a":1},"a":2} the inner "a" goes into its own set, which is dropped at the inner
    // brace; the last "a" is then found in the outer set and noted.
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
      // True keeps the value and lets the parse run on, so a syntax error further along is thrown
      // ahead of a duplicate already noted.
      return true;
    };
    Document document = Document::parse(text.begin(), text.end(), check);
    if (!duplicate.empty())
      throw DuplicateMemberError(Prefix(context) + "field \"" + Printable(duplicate) + "\" is given twice", duplicate);
    return document;
  } catch (const nlohmann::json::parse_error& e) {
    // parse_error derives from exception, so this handler must stay first or the byte position
    // would be lost.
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

// Returns the index of the bracket that opens level maxDepth + 1, or npos: "[[1]]" with a limit of
// 1 gives 1. Whether brackets match in kind is left to the parser.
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
