#pragma once
// Reading JSON: parse text to an ordered document, with messages a reader can act on. Designer data
// is then read field by field through engine/json/Value.h; stored and wire data (save stores, the
// offline event store, requests) is read from the document directly, each by its own rules.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/json/Document.h"

namespace Engine::Json {

/// Text that is not JSON. what() reads like "levels.json: parse error at line 3, column 7: …".
class ParseError : public std::runtime_error {
 public:
  ParseError(const std::string& message, std::size_t byte) : std::runtime_error(message), _byte(byte) {}
  /// Offset of the byte where parsing stopped (1-based, as the parser counts); 0 when unknown.
  std::size_t Byte() const { return _byte; }

 private:
  std::size_t _byte;
};

/// An object that names the same member twice (Parse with DuplicateMembers::Refused).
class DuplicateMemberError : public ParseError {
 public:
  DuplicateMemberError(const std::string& message, std::string name) : ParseError(message, 0), _name(std::move(name)) {}
  /// The member's name as written, in full.
  const std::string& Name() const { return _name; }

 private:
  std::string _name;
};

/// Well-formed JSON whose content is wrong: a missing field, a wrong type, a value out of range.
/// what() reads like "levels.json: Levels[2].speed: expected a number, got text" (see Value.h).
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Arrays and objects nested deeper than this are refused by Parse: a parsed document is copied
/// and written out recursively, so an unbounded depth (a few hundred KB of "[") would overflow the
/// stack. No file the system reads nests more than a handful of levels.
inline constexpr int MaxDepth = 512;

/// Offset of the bracket in `text` that opens nesting level `maxDepth` + 1 (brackets inside strings
/// do not count), or npos. Lets a reader refuse a hostile depth before handing the text to a
/// recursive parser; malformed text is left for the parser to describe.
std::size_t DepthExceededAt(std::string_view text, int maxDepth = MaxDepth);

/// Whether an object may name the same member twice (the last one wins) or that is an error.
enum class DuplicateMembers { Allowed, Refused };

/// Parses one JSON value (trailing text is an error, a NUL byte anywhere too, nesting beyond
/// MaxDepth too). Member order is
/// kept; integers, unsigned integers, reals, booleans and texts stay distinct. `context` (a file
/// name) prefixes messages. With DuplicateMembers::Refused a member named twice in one object is a
/// ParseError naming it (at most 40 characters of the name, control characters escaped).
Document Parse(std::string_view text, std::string_view context = {},
               DuplicateMembers duplicates = DuplicateMembers::Allowed);

/// `text` fit to show in a message: control characters and bytes outside printable ASCII
/// escaped (\n, \r, \t, \xNN), cut to `maxChars` characters with "…" appended when longer.
std::string Printable(std::string_view text, std::size_t maxChars = 40);

/// How a value's kind reads in messages: "text", "a number", "an object", "true or false", …
std::string_view KindName(const Document& value);

}  // namespace Engine::Json
