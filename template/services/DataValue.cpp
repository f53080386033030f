/*
 * Converts one stored value between JSON, its in-memory variant and the types callers ask for.
 * FromJson picks the variant alternative when a file is loaded, and WriteTo is its counterpart on
 * saving. ToJson, Describe and the stream operator all go through WriteTo, so messages show the
 * text a save would hold. The As readers never throw on a mismatch but answer with an empty
 * optional; AsInt32 and AsFloat narrow the results of AsInt64 and AsDouble.
 */
#include "template/services/DataValue.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/json/Reader.h"
#include "engine/json/Writer.h"

namespace ORV::PrototypeTemplate {

DataValue DataValue::FromJson(const Engine::Json::Document& json) {
  using T = nlohmann::json::value_t;
  DataValue value;
  switch (json.type()) {
    case T::null:
      break;
    case T::boolean:
      value._value = json.get<bool>();
      break;
    case T::number_integer:
      value._value = json.get<std::int64_t>();
      break;
    // The parser gives non-negative integers this type, so a plain 7 arrives here and is stored as
    // a signed integer, equal to a 7 set in memory. 9223372036854775808 is one past the signed
    // maximum and is kept as text instead.
    case T::number_unsigned: {
      const auto u = json.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        value._value = static_cast<std::int64_t>(u);
      else
        value._value = JsonText{json.dump()};
      break;
    }
    case T::number_float:
      value._value = json.get<double>();
      break;
    case T::string:
      value._value = json.get<std::string>();
      break;
    default:
      // Arrays and objects end up here; dump without arguments gives compact text.
      value._value = JsonText{json.dump()};
      break;
  }
  return value;
}

void DataValue::WriteTo(Engine::Json::Writer& writer) const {
  // kind() is the variant's index cast to Kind, so the enumerators and the variant's alternatives
  // must stay in the same order, or std::get throws.
  switch (kind()) {
    case Kind::Null:
      writer.Value(nullptr);
      break;
    case Kind::Integer:
      writer.Value(std::get<std::int64_t>(_value));
      break;
    case Kind::Real: {
      const double d = std::get<double>(_value);
      // The game stores single reals; a double that has no float form (only a hand-edited file has
      // one) is written as it came rather than turned into null.
      const bool fitsFloat = std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
      if (fitsFloat || !std::isfinite(d))
        writer.Value(static_cast<float>(d));
      else
        writer.Value(d);
      break;
    }
    case Kind::Boolean:
      writer.Value(std::get<bool>(_value));
      break;
    case Kind::Text:
      writer.Value(std::string_view(std::get<std::string>(_value)));
      break;
    case Kind::Json:
      // Inserted without quoting, so the text must already be valid JSON; it comes from dump or
      // from a printed integer.
      writer.RawValue(std::get<JsonText>(_value).text);
      break;
  }
}

std::optional<std::int64_t> DataValue::AsInt64() const {
  switch (kind()) {
    case Kind::Integer:
      return std::get<std::int64_t>(_value);
    case Kind::Real: {
      const double d = std::get<double>(_value);
      if (d != std::trunc(d)) return std::nullopt;  // 1.5 is not 2; NaN and infinities fail too
      // 2^63 is exactly representable; anything at or above it does not fit.
      if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
      // The value is now whole and within range, so the cast is well defined. Infinity equals its
      // own truncation and is stopped by the finite test; -2^63 passes because it is the smallest
      // signed value.
      return static_cast<std::int64_t>(d);
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::int32_t> DataValue::AsInt32() const {
  const auto wide = AsInt64();
  // 2147483648 fits 64 bits but is refused here, one past the 32-bit maximum.
  if (!wide || *wide < std::numeric_limits<std::int32_t>::min() || *wide > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*wide);
}

std::optional<double> DataValue::AsDouble() const {
  switch (kind()) {
    case Kind::Integer:
      // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
      return static_cast<double>(std::get<std::int64_t>(_value));
    case Kind::Real:
      return std::get<double>(_value);
    default:
      return std::nullopt;
  }
}

std::optional<float> DataValue::AsFloat() const {
  const auto wide = AsDouble();
  // The range test precedes the cast because converting a double outside the float range is
  // undefined.
  if (!wide || !std::isfinite(*wide) || std::fabs(*wide) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*wide);
}

std::optional<bool> DataValue::AsBool() const {
  if (kind() != Kind::Boolean) return std::nullopt;
  return std::get<bool>(_value);
}

std::string DataValue::Describe() const {
  const std::string json = Engine::Json::Printable(ToJson(), 40);
  switch (kind()) {
    case Kind::Null:
      return "null";
    case Kind::Integer:
      return "the whole number " + json;
    case Kind::Real:
      return "the real number " + json;
    case Kind::Boolean:
      return json;
    case Kind::Text:
      return "text " + json;
    case Kind::Json:
      // This kind has three sources, told apart by the first character of the text: an array, an
      // object, or else an integer too large for 64 signed bits.
      return json.starts_with("[") ? "an array" : json.starts_with("{") ? "an object" : "the number " + json;
  }
  return json;
}

std::optional<std::string> DataValue::AsText() const {
  if (kind() != Kind::Text) return std::nullopt;
  return std::get<std::string>(_value);
}

std::string DataValue::ToJson() const {
  Engine::Json::Writer writer;
  WriteTo(writer);
  return writer.str();
}

std::ostream& operator<<(std::ostream& out, const DataValue& value) { return out << value.ToJson(); }

}  // namespace ORV::PrototypeTemplate
