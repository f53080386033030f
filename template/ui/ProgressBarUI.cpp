/*
 * Shows one progression value as three image fills and a percentage. A value is either set at once
 * or animated, and both ways first deal with the fills still running on the same images. The label
 * never animates.
 */
#include "template/ui/ProgressBarUI.h"

#include <cmath>

#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

namespace ORV::PrototypeTemplate {

std::string ProgressBarUI::FormatPercent(float progression) {
  const float percent = progression * 100.0f;
  // llround has no defined result for NaN or infinity, so these get their own text.
  if (!std::isfinite(percent)) return std::string(std::isnan(percent) ? "NaN" : percent > 0 ? "∞" : "-∞") + "%";
  // std::llround rounds halves away from zero; a tiny negative value reads "0", not "-0".
  return std::to_string(std::llround(static_cast<double>(percent))) + "%";
}

void ProgressBarUI::SetProgessionRaw(float progression) {
  // The third image covers the rest: 0.25 gives fills 0.25, 0.25 and 0.75.
  const float fills[3] = {progression, progression, 1.0f - progression};
  Engine::Image* images[3] = {_progressionImage.Get(), _transparentImageFill.Get(), _transparentImageEmpty.Get()};
  for (int i = 0; i < 3; ++i) {
    if (!images[i]) continue;
    // A fill left running would overwrite the value set below.
    Engine::Tweens::Kill(images[i]);
    images[i]->SetFillAmount(fills[i]);
  }
  if (_progressionText) _progressionText->text = FormatPercent(progression);
}

void ProgressBarUI::SetProgression(float progression) {
  if (progression == 0.0f) {
    SetProgessionRaw(progression);
    return;
  }
  const float fills[3] = {progression, progression, 1.0f - progression};
  Engine::Image* images[3] = {_progressionImage.Get(), _transparentImageFill.Get(), _transparentImageEmpty.Get()};
  for (int i = 0; i < 3; ++i) {
    if (!images[i]) continue;
    // Ends the old fill at its target, so going to 0.8 during a fill to 0.5 starts from 0.5.
    Engine::Tweens::Complete(images[i]);
    Engine::Tweens::FillAmount(*images[i], fills[i], kFillSeconds).SetEase(Engine::Ease::Linear);
  }
  if (_progressionText) _progressionText->text = FormatPercent(progression);
}

}  // namespace ORV::PrototypeTemplate
