/*
 * Builds a log tag with its colour and turns colours into hexadecimal text through the engine.
 */
#include "template/core/LoggerSettings.h"

#include "kit/base/utils/Precondition.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

LoggerSettings::LoggerSettings(NullableText tag) : LoggerSettings(std::move(tag), Engine::Colors::White) {}

// The null check must come first: value() reads the optional without checking it.
LoggerSettings::LoggerSettings(NullableText tag, Color color)
    : _tag(Precondition::CheckNotNull(tag).value()), _color(color) {}

std::string ColorText(const Color& color) { return Engine::ColorToHex(color); }

}  // namespace ORV::PrototypeTemplate
