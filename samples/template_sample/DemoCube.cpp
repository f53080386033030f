/*
 * Runs a pooled cube through one round at a time. Init starts the drop-and-pop animation and adds
 * a tap action to the debug console; the animation's end opens the cube to taps. Pointer and
 * console presses meet in Tap, which explodes the cube, returns it to its pool and then tells the
 * listeners. A cube taken from the pool needs a new Init, since its flags and look stay from the
 * last round.
 */
#include "samples/template_sample/DemoCube.h"

#include <string>

#include "engine/console/DebugConsole.h"
#include "engine/console/OptionContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/haptics/HapticPreset.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "samples/template_sample/DemoGraph.h"
#include "samples/template_sample/DemoPoolManager.h"
#include "samples/template_sample/DemoSounds.h"
#include "template/input/TemplateUtils.h"
#include "template/services/ICurrency.h"
#include "template/services/IHapticManager.h"

namespace ORV::PrototypeTemplate::Demo {
namespace {

Engine::DebugConsole& Console() { return Engine::Runtime::Current().Service<Engine::DebugConsole>(); }

// Cubes made so far in this runtime: each cube's console container gets its own name.
struct DemoCubesMade {
  int count = 0;
};

}  // namespace

// Numbers follow creation, not use: a cube picked again from the pool keeps its name. The count
// goes up before it is read, so the first is "DemoCube 1".
void DemoCube::Awake() {
  const int number = ++Engine::Runtime::Current().Service<DemoCubesMade>().count;
  _container = std::make_shared<Engine::OptionContainer>("DemoCube " + std::to_string(number));
}

const std::string& DemoCube::ContainerName() const { return _container->name(); }

void DemoCube::OnDestroy() {
  // Console() needs a current runtime, which may be gone at shutdown, and the container is null if
  // Awake never ran.
  if (Engine::Runtime::TryCurrent() && _container) Console().RemoveOptionContainer(_container);
}

void DemoCube::Init(glm::vec3 position, bool isWrongCube) {
  StartAppearing(position);
  _isWrongCube = isWrongCube;
  if (_rend) _rend->SetSharedMaterial(isWrongCube ? _redMat : _greenMat);
  _initDone = false;
  // A reused cube may have been frozen when its last level ended; left set, the flag would block
  // its taps.
  _frozen = false;
  // The console runs the tap on its own, so the pointer rule (the console is interface) is skipped.
  _container->AddAction(ConsoleAction, ConsoleCategory, [self = Engine::Ref<DemoCube>(this)] {
    if (self) self->Tap();
  });
  Console().AddOptionContainer(_container);
}

void DemoCube::StartAppearing(glm::vec3 position) {
  Engine::Tweens::Kill(this);
  Engine::Tweens::Kill(&transform());
  transform().SetPosition(position + glm::vec3(0.0f, DropHeight, 0.0f));
  transform().SetLocalScale(glm::vec3(0.0f));
  // Append waits for what came before, Join runs beside it: the drop and the growth to 0.25 end at
  // 0.5 s, the pause at 1.0 s, the pop and its jump at 1.25 s, which is AppearSeconds.
  Engine::Sequence& appear = Engine::Tweens::NewSequence();
  appear.Append(Engine::Tweens::Move(transform(), position, DropSeconds).SetEase(Engine::Ease::OutBounce));
  appear.Join(Engine::Tweens::Scale(transform(), DropScale, DropSeconds));
  appear.AppendInterval(PauseSeconds);
  appear.Append(Engine::Tweens::Scale(transform(), 1.0f, PopSeconds).SetEase(Engine::Ease::OutBack, PopOvershoot));
  appear.Join(Engine::Tweens::Jump(transform(), position, PopJumpHeight, 1, PopSeconds));
  // The sequence is filed under this cube, which is how Kill(this) finds it when the cube leaves
  // mid-drop.
  appear.SetTarget(this).SetLink(*this);
  appear.OnComplete([self = Engine::Ref<DemoCube>(this)] {
    if (self) self->_initDone = true;
  });
}

void DemoCube::OnMouseDown() {
  if (TemplateUtils::IsPointerOverUI()) return;
  Tap();
}

void DemoCube::Tap() {
  if (!_initDone || _frozen) return;
  Kill();
  // The cube is already back in the pool here, but listeners can still read IsWrongCube, which
  // keeps its value until the next Init.
  _onCubeClic.Raise(*this);
}

void DemoCube::PlayExplosion() {
  if (_isWrongCube) {
    DemoGraph::HapticManager().ContinuousHaptic(0.5f, 0.5f, 0.5f);
    PlayDemoSound(DemoSound::WrongCube);
    return;
  }
  IPool<Engine::ParticleEffect>& effects = *DemoGraph::DemoPoolManager().ExplosionFXPool;
  Engine::ParticleEffect* effect = effects.Pick();
  effect->transform().SetPosition(transform().position());
  effect->Play();
  effects.ReturnDelayed(effect, effect->duration);
  DemoGraph::Currency().GainCurrency(1);
  DemoGraph::HapticManager().Haptic(Engine::HapticPreset::MediumImpact);
  PlayDemoSound(DemoSound::Tap);
}

void DemoCube::ReturnCubeToPool() {
  Console().RemoveOptionContainer(_container);
  // A cube taken off the board mid-drop stops there; the next Init starts it afresh.
  Engine::Tweens::Kill(this);
  Engine::Tweens::Kill(&transform());
  DemoGraph::DemoPoolManager().DemoCubePool->Return(this);
}

void DemoCube::Kill() {
  // The explosion reads the cube's position and kind, so it runs before the pool gets the cube
  // back.
  PlayExplosion();
  ReturnCubeToPool();
}

}  // namespace ORV::PrototypeTemplate::Demo
