/*
 * Clears both trail renderers on showing and on hiding, so no old stroke reappears; either may be
 * unset.
 */
#include "template/ui/TutoTrailUI.h"

namespace ORV::PrototypeTemplate {
namespace {

void Reset(const Engine::Ref<Engine::TrailRenderer>& trail, bool visible) {
  if (!trail) return;
  trail->Clear();
  trail->SetVisible(visible);
}

}  // namespace

void TutoTrailUI::Show() {
  Reset(_outlineTrail, true);
  Reset(_trail, true);
}

void TutoTrailUI::Hide() {
  Reset(_outlineTrail, false);
  Reset(_trail, false);
}

}  // namespace ORV::PrototypeTemplate
