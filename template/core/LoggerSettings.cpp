#include "template/core/LoggerSettings.h"

#include <algorithm>
#include <cmath>

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {
namespace {

using Kit::BaseKit::Utils::Precondition;

int Channel(float value) {
  if (std::isnan(value)) return 0;
  const long rounded = std::lround(std::clamp(value, -1.0f, 2.0f) * 255.0f);
  return static_cast<int>(std::clamp(rounded, 0L, 255L));
}

}  // namespace

LoggerSettings::LoggerSettings(NullableText tag) : LoggerSettings(std::move(tag), Color::White()) {}

LoggerSettings::LoggerSettings(NullableText tag, Color color)
    : _tag(Precondition::CheckNotNull(tag).value()), _color(color) {}

std::string ColorText(const Color& color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (float channel : {color.r, color.g, color.b, color.a}) {
    const int v = Channel(channel);
    text += kDigits[v >> 4];
    text += kDigits[v & 15];
  }
  return text;
}

}  // namespace ORV::PrototypeTemplate
