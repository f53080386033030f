#include "engine/json/Writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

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
  const auto sciEnd =
      std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const std::string_view s(sci, static_cast<std::size_t>(sciEnd - sci));
  const std::size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const int exponent = std::stoi(std::string(s.substr(e + 1)));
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
  if (_stack.empty() || !_stack.back().object)
    throw std::logic_error("Json::Writer: Key outside an object");
  Frame& frame = _stack.back();
  if (frame.keyPending) throw std::logic_error("Json::Writer: Key after Key without a value");
  if (!frame.empty) _out += ',';
  AppendQuoted(_out, name);
  _out += ':';
  frame.keyPending = true;
  return *this;
}

Writer& Writer::Value(bool value) {
  BeforeValue();
  _out += value ? "true" : "false";
  return *this;
}

Writer& Writer::Value(float value) {
  BeforeValue();
  _out += FormatFloat(value);
  return *this;
}

Writer& Writer::Value(double value) {
  BeforeValue();
  _out += FormatDouble(value);
  return *this;
}

Writer& Writer::Value(std::string_view text) {
  BeforeValue();
  AppendQuoted(_out, text);
  return *this;
}

Writer& Writer::Value(std::nullptr_t) {
  BeforeValue();
  _out += "null";
  return *this;
}

Writer& Writer::RawValue(std::string_view json) {
  BeforeValue();
  _out += json;
  return *this;
}

Writer& Writer::WriteSigned(std::int64_t value) {
  BeforeValue();
  char buffer[24];
  _out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  return *this;
}

Writer& Writer::WriteUnsigned(std::uint64_t value) {
  BeforeValue();
  char buffer[24];
  _out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  return *this;
}

void Writer::BeforeValue() {
  if (_stack.empty()) {
    if (_topLevelDone) throw std::logic_error("Json::Writer: a second top-level value");
    _topLevelDone = true;
    return;
  }
  Frame& frame = _stack.back();
  if (frame.object) {
    if (!frame.keyPending) throw std::logic_error("Json::Writer: object member without a Key");
    frame.keyPending = false;
  } else if (!frame.empty) {
    _out += ',';
  }
  frame.empty = false;
}

void Writer::Open(bool object, char bracket) {
  BeforeValue();
  _out += bracket;
  _stack.push_back(Frame{object});
}

void Writer::Close(bool object, char bracket) {
  if (_stack.empty() || _stack.back().object != object) {
    throw std::logic_error(object ? "Json::Writer: EndObject without BeginObject"
                                  : "Json::Writer: EndArray without BeginArray");
  }
  if (_stack.back().keyPending) throw std::logic_error("Json::Writer: Key without a value");
  _stack.pop_back();
  _out += bracket;
}

}  // namespace Engine::Json
