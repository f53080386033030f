#pragma once
// Materials: named, shared descriptions of how a surface looks. Many renderers draw with one shared
// material; a renderer that needs to differ (a red hit flash) writes its own instance instead.

#include <memory>
#include <string>

#include "engine/text/Color.h"

namespace Engine {

/// How a surface is drawn. Plain data, so a renderer's own instance is a copy of its shared one;
/// a texture would be one more field here.
struct Material {
  /// The designer's name ("SpiderShell"); empty for a material made in code.
  std::string name;
  /// Main colour, alpha included (below 1 blends over what is behind).
  Color color = Colors::White;
  /// Lambert + ambient when true; the flat colour when false.
  bool lit = true;

  /// The shared white, lit material a renderer has until it is given one.
  static const std::shared_ptr<const Material>& Default();
  /// A new unnamed shared material of `color`.
  static std::shared_ptr<const Material> Plain(const Color& color, bool lit = true);
};

}  // namespace Engine
