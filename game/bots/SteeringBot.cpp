#include "game/bots/SteeringBot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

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
// among the pickups and then the doors of `live` (in scene order) that are active now.
template <typename Group>
std::optional<float> NearestGoodAhead(const std::vector<const Group*>& live, const Engine::Transform& player,
                                      float reach, float halfBand) {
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
  for (const Group* group : live)
    for (const auto& ref : group->pickups)
      if (const LimbPickup* pickup = ref.Get(); pickup && pickup->gameObject().activeInHierarchy() &&
                                                pickup->isGood() && !pickup->gameObject().IsDestroying())
        consider(pickup->transform().position());
  for (const Group* group : live)
    for (const auto& ref : group->doors)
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
      if (_track.Get() != track->StartChunk.Get()) GatherTrack(*track);
      CollectLive(*track);
      if (auto side = NearestGoodAhead(_live, player->transform(), reach, controller.maxPosX))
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

void SteeringBot::GatherTrack(const SplineChunkAssembler& track) {
  // Scanning the scene every frame would cost a frame more the longer the track; what a track
  // holds only ever goes away (collected, or unloaded with it), so one scan per track suffices.
  _track = track.StartChunk;
  const auto& chunks = track.createdChunks();
  std::unordered_map<const Engine::Transform*, std::size_t> chunkOf;
  for (std::size_t i = 0; i < chunks.size(); ++i)
    if (const SplineChunkBehaviour* chunk = chunks[i].Get()) chunkOf.emplace(&chunk->transform(), i);
  _before = {};
  _after = {};
  _byChunk.assign(chunks.size(), {});
  // Scene order is kept within each group, and the chunks' subtrees follow each other in track
  // order, so walking the live groups in order walks the material in scene order as before.
  bool chunkSeen = false;
  auto groupOf = [&](const Engine::Component& item) -> Material& {
    for (const Engine::Transform* t = &item.transform(); t; t = t->parent())
      if (auto found = chunkOf.find(t); found != chunkOf.end()) {
        chunkSeen = true;
        return _byChunk[found->second];
      }
    return chunkSeen ? _after : _before;
  };
  const Engine::Scene& scene = gameObject().scene();
  for (LimbPickup* pickup : scene.FindObjectsOfType<LimbPickup>(true)) groupOf(*pickup).pickups.emplace_back(pickup);
  chunkSeen = false;
  for (DoorPickupBehaviour* door : scene.FindObjectsOfType<DoorPickupBehaviour>(true))
    groupOf(*door).doors.emplace_back(door);
}

void SteeringBot::CollectLive(const SplineChunkAssembler& track) {
  _live.clear();
  _live.push_back(&_before);
  const auto [first, last] = track.activeChunks();
  for (std::size_t i = first; i < last && i < _byChunk.size(); ++i) _live.push_back(&_byChunk[i]);
  // The end chunk stays active wherever the window stands.
  if (!_byChunk.empty() && last < _byChunk.size()) _live.push_back(&_byChunk.back());
  _live.push_back(&_after);
}
