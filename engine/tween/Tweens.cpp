/*
 * Forwards each call to the tween manager of the current runtime, looked up anew every time, so no
 * manager is cached here.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Runtime.h"

namespace Engine::Tweens {

TweenManager& Manager() { return Runtime::Current().Service<TweenManager>(); }

Sequence& NewSequence() {
  auto& seq = Manager().Add(std::make_shared<Sequence>());
  // Has to come after Add, which sets the default ease; Linear keeps the sequence's own timeline
  // even.
  seq.SetEase(Ease::Linear);
  return seq;
}

int Kill(const void* target, bool complete) { return Manager().Kill(target, complete); }
int Complete(const void* target) { return Manager().Complete(target); }
int KillAll(bool complete) { return Manager().KillAll(complete); }
int CountTweens(const void* target) { return Manager().CountTweens(target); }
Ease DefaultEase() { return Manager().defaultEase(); }
void SetDefaultEase(Ease ease) { Manager().SetDefaultEase(ease); }

}  // namespace Engine::Tweens
