/*
 * Builds compact JSON by appending to one growing buffer while a stack of frames tracks the open
 * objects and arrays. A value first passes through BeforeValue, which checks that it is allowed
 * here and settles the comma or the pending key; only then is its text put down. In an object, Key
 * must come before each value and writes the comma itself. Misplaced calls throw before they add
 * text, so what was written earlier stays intact.
 */
#include "engine/json/Writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Engine::Json {
namespace {

template <typename Real>
std::string FormatReal(Real value) {
  // JSON has no NaN or infinity; null is the only faithful stand-in a reader accepts.
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (text.find_first_of(".e") != std::string::npos) return text;
  // An integer-looking text. The plain to_chars writes large whole values with every exact digit
  // (123456789.0f -> "123456792"); round trip needs only the shortest digits, so take those from
  // the scientific form and pad with zeros ("123456790"). The length, and so the choice of form, is
  // the same.
  char sci[64];
  const auto sciEnd = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const std::string_view s(sci, static_cast<std::size_t>(sciEnd - sci));
  const std::size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // The exponent text carries a sign and leading zeros, as in "+08", which stoi accepts.
  const int exponent = std::stoi(std::string(s.substr(e + 1)));
  // Digits must not outnumber the integer places, or the unsigned subtraction below would wrap.
  // For 123456789.0f the digits are "12345679" and the exponent is 8, so 9 - 8 = 1 zero is added.
  // The digits lost their sign above; signbit restores it even for -0.0, giving "-0.0".
  if (exponent >= 0 && static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
    text = (std::signbit(value) ? "-" : "") + digits +
           std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
  }
  return text + ".0";
}

}  // namespace

std::string FormatFloat(float value) { return FormatReal(value); }
std::string FormatDouble(double value) { return FormatReal(value); }

Writer& Writer::BeginObject() {
  Open(true, '{');
  return *this;
}

Writer& Writer::EndObject() {
  Close(true, '}');
  return *this;
}

Writer& Writer::BeginArray() {
  Open(false, '[');
  return *this;
}

Writer& Writer::EndArray() {
  Close(false, ']');
  return *this;
}

Writer& Writer::Key(std::string_view name) {
  if (_stack.empty() || !_stack.back().object) throw std::logic_error("Json::Writer: Key outside an object");
  Frame& frame = _stack.back();
  if (frame.keyPending) throw std::logic_error("Json::Writer: Key after Key without a value");
  // The frame stays empty until BeforeValue accepts the first value, so the first key gets no
  // comma and later ones do.
  PutQuoted(name, frame.empty ? '\0' : ',', ':');
  frame.keyPending = true;
  return *this;
}

Writer& Writer::Value(bool value) {
  BeforeValue();
  Put(value ? std::string_view("true") : std::string_view("false"));
  return *this;
}

Writer& Writer::Value(float value) {
  BeforeValue();
  Put(FormatFloat(value));
  return *this;
}

Writer& Writer::Value(double value) {
  BeforeValue();
  Put(FormatDouble(value));
  return *this;
}

Writer& Writer::Value(std::string_view text) {
  BeforeValue();
  PutQuoted(text);
  return *this;
}

Writer& Writer::Value(std::nullptr_t) {
  BeforeValue();
  Put("null");
  return *this;
}

Writer& Writer::RawValue(std::string_view json) {
  BeforeValue();
  Put(json);
  return *this;
}

Writer& Writer::WriteSigned(std::int64_t value) {
  BeforeValue();
  // The longest 64-bit integer text, "-9223372036854775808", takes 20 characters, and no
  // terminator is needed.
  char buffer[24];
  Put(std::string_view(buffer,
                       static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer)));
  return *this;
}

Writer& Writer::WriteUnsigned(std::uint64_t value) {
  BeforeValue();
  char buffer[24];
  Put(std::string_view(buffer,
                       static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer)));
  return *this;
}

void Writer::BeforeValue() {
  if (_stack.empty()) {
    if (_topLevelDone) throw std::logic_error("Json::Writer: a second top-level value");
    // Set as soon as the value starts, so an open top-level container already rules out a second
    // one; Complete therefore checks the stack too.
    _topLevelDone = true;
    return;
  }
  Frame& frame = _stack.back();
  if (frame.object) {
    if (!frame.keyPending) throw std::logic_error("Json::Writer: object member without a Key");
    frame.keyPending = false;
  } else if (!frame.empty) {
    Put(',');
  }
  frame.empty = false;
}

void Writer::Open(bool object, char bracket) {
  // Must run before the push: the container is a value of its parent, so the parent's comma or key
  // is settled here and Close need not touch it.
  BeforeValue();
  Put(bracket);
  _stack.push_back(Frame{object});
}

void Writer::Close(bool object, char bracket) {
  if (_stack.empty() || _stack.back().object != object) {
    throw std::logic_error(object ? "Json::Writer: EndObject without BeginObject"
                                  : "Json::Writer: EndArray without BeginArray");
  }
  if (_stack.back().keyPending) throw std::logic_error("Json::Writer: Key without a value");
  _stack.pop_back();
  Put(bracket);
}

const std::string& Writer::str() const {
  // Trims the spare room so the string ends at the real text. The returned reference is to the
  // live buffer, so a later write can change it or leave spare bytes at its end.
  _out.resize(_length);
  return _out;
}

std::string Writer::Take() {
  _out.resize(_length);
  // Only the text restarts. Open frames and the top-level mark remain, so a document taken halfway
  // continues into new text, and after a complete value another still throws.
  _length = 0;
  return std::move(_out);
}

// Doubling keeps repeated small writes cheap, while the second term covers one large request: size
// 16, length 10 and 40 bytes give 50.
void Writer::Grow(std::size_t bytes) { _out.resize(std::max(_out.size() * 2, _length + bytes)); }

void Writer::PutQuoted(std::string_view text, char before, char after) {
  // Most texts are one piece: the marks and the text go in with one look at the room.
  if (text.size() <= kEscapeChunk) {
    char* to = Room(EscapedSizeBound(text.size()) + 3);
    if (before) *to++ = before;
    *to++ = '"';
    to = WriteEscaped(to, text);
    *to++ = '"';
    if (after) *to++ = after;
    _length = static_cast<std::size_t>(to - _out.data());
    return;
  }
  if (before) Put(before);
  Put('"');
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = EscapeChunkEnd(text, start);
    // Asked again for each piece, since growing may move the buffer and invalidate the earlier
    // pointer. The length is updated before the next request, so pieces join without gaps.
    char* to = Room(EscapedSizeBound(end - start));
    _length = static_cast<std::size_t>(WriteEscaped(to, text.substr(start, end - start)) - _out.data());
    start = end;
  }
  Put('"');
  if (after) Put(after);
}

}  // namespace Engine::Json
