#include "game/bots/SteeringBot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/flow/Character.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/monster/DoorPickupBehaviour.h"
#include "game/monster/LimbPickup.h"
#include "game/track/SplineChunkAssembler.h"

namespace {

// The sideways offset (relative to where the player is now) of the nearest good material ahead,
// among the pickups and doors of the track (in scene order) that are active now.
std::optional<float> NearestGoodAhead(const std::vector<Engine::Ref<LimbPickup>>& pickups,
                                      const std::vector<Engine::Ref<DoorPickupBehaviour>>& doors,
                                      const Engine::Transform& player, float reach, float halfBand) {
  const glm::vec3 origin = player.position();
  const glm::vec3 forward = player.forward();
  const glm::vec3 right = player.right();
  std::optional<float> best;
  float bestAhead = reach;
  auto consider = [&](const glm::vec3& at) {
    const glm::vec3 to = at - origin;
    const float ahead = glm::dot(to, forward);
    const float side = glm::dot(to, right);
    if (ahead < 0.3f || ahead > bestAhead || std::abs(side) > halfBand * 2 + 0.5f) return;
    bestAhead = ahead;
    best = side;
  };
  for (const auto& ref : pickups)
    if (const LimbPickup* pickup = ref.Get();
        pickup && pickup->gameObject().activeInHierarchy() && pickup->isGood() && !pickup->gameObject().IsDestroying())
      consider(pickup->transform().position());
  for (const auto& ref : doors)
    if (const DoorPickupBehaviour* door = ref.Get();
        door && door->gameObject().activeInHierarchy() && door->GoodSideObj)
      consider(door->GoodSideObj->transform().position());
  return best;
}

}  // namespace

void SteeringBot::Update() {
  // One registry lookup for the three links (each static reader would look it up again).
  ReferenceManager* registry = ReferenceManager::instance();
  if (!registry) return;
  MyGameManager* manager = registry->MyGameManager.Get();
  SplineChunkAssembler* track = registry->SplineChunkAssembler.Get();
  Character* player = registry->Player.Get();
  if (!manager || !track || !track->StartChunk || !player) return;  // wait for the first level
  Engine::InputState& input = Engine::Input::State();
  const float width = static_cast<float>(Engine::Screen::width());
  const float height = static_cast<float>(Engine::Screen::height());
  const float centre = width * 0.5f;
  switch (manager->state()) {
    case MyGameManager::GameState::PreGame:
    case MyGameManager::GameState::Game: {
      if (!_pressed) {
        // The press is where offset 0 is: the player's offset starts at 0 when a level is prepared.
        input.PointerPressed({centre, height * 0.3f});
        _pressed = true;
        _runTime = 0;
        _wanted = 0;
        return;
      }
      const float dt = static_cast<float>(Engine::Time::deltaTime());
      _runTime += dt;
      const PlayerController& controller = *player->Controller;
      const float current = player->SplineFollower->motion.offset.x;
      float target;
      if (_track.Get() != track->StartChunk.Get()) GatherTrack(*track->StartChunk);
      if (auto side = NearestGoodAhead(_pickups, _doors, player->transform(), reach, controller.maxPosX))
        target = current + *side;
      else
        target = swayOffset * static_cast<float>(std::sin(2.0 * 3.14159265358979 * swayFrequency * _runTime + 0.3));
      target = std::clamp(target, -controller.maxPosX * 0.95f, controller.maxPosX * 0.95f);
      _wanted += std::clamp(target - _wanted, -steerSpeed * dt, steerSpeed * dt);
      // The offset follows the finger by Speed per screen width from the press at the centre.
      input.PointerMoved({centre + _wanted / controller.Speed * width, height * 0.3f});
      break;
    }
    default:
      if (_pressed) {
        input.PointerReleased(input.pointerPosition());
        _pressed = false;
      }
      break;
  }
}

void SteeringBot::GatherTrack(SplineChunkBehaviour& start) {
  // Scanning the scene every frame would cost a frame more the longer the track; what a track
  // holds only ever goes away (collected, or unloaded with it), so one scan per track suffices.
  _track = &start;
  const Engine::Scene& scene = gameObject().scene();
  _pickups.clear();
  for (LimbPickup* pickup : scene.FindObjectsOfType<LimbPickup>(true)) _pickups.emplace_back(pickup);
  _doors.clear();
  for (DoorPickupBehaviour* door : scene.FindObjectsOfType<DoorPickupBehaviour>(true)) _doors.emplace_back(door);
}
