#pragma once
// A progress bar: three filled images (the bar, a transparent fill and a transparent rest) and a
// percentage label.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ORV::PrototypeTemplate {

class ProgressBarUI : public Engine::Component {
 public:
  /// Seconds the fills take to reach a new value.
  static constexpr float kFillSeconds = 0.1f;

  Engine::Ref<Engine::RectTransform> _rect;
  Engine::Ref<Engine::Image> _progressionImage;
  Engine::Ref<Engine::Image> _transparentImageFill;
  Engine::Ref<Engine::Image> _transparentImageEmpty;
  Engine::Ref<Engine::Text> _progressionText;

  Engine::RectTransform* Rect() const { return _rect.Get(); }
  /// Stops the fill animations and sets the fills (p, p, 1 − p) and the label at once.
  void SetProgessionRaw(float progression);
  /// Animates the fills to (p, p, 1 − p) in 0.1 s, linear, after finishing any running fill; the
  /// label shows the final percentage at once. Exactly 0 jumps (SetProgessionRaw).
  void SetProgression(float progression);

  /// p × 100 rounded, halves away from zero, then "%": 0.375 → "38%", 1 → "100%".
  static std::string FormatPercent(float progression);
};

}  // namespace ORV::PrototypeTemplate
