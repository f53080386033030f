/*
 * Turns the plain marker objects of a track chunk into coins, multiplier walls and block walls,
 * and builds the end screen shown after a run. BuildFinishItems picks a builder by each marker's
 * tag, and adds the finish area once the walls exist, since that area numbers and weighs them. A
 * struck wall raises the manager's coin multiplier. BuildEndScreen creates the texts, the button
 * and the flying-coin effect, links them to the end screen's behaviour and leaves the screen
 * hidden. WallRunFocus and ClaimBot work per frame: one moves a camera target after the enemy, the
 * other taps the button.
 */
#include "game/scene/FinishBuilder.h"

#include <algorithm>

#include "engine/breakable/Breakable.h"
#include "engine/input/Input.h"
#include "engine/json/Reader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/CoinBehaviour.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/scene/GameScene.h"
#include "game/track/BreakableWallBehaviour.h"
#include "game/track/WallBlocksBehavious.h"
#include "game/track/WinAreaBehaviour.h"

namespace {

// The coin rises out of reach and shrinks away.
const Engine::AnimatorController& CoinClips() {
  // Parsed on the first call and then shared by all coins; being static, it outlives the animators
  // that are given it. Both ends of the Collect tracks match its 0.3 second length. Halfway, at
  // 0.15, the shape is 0.75 up and its scale is down to 0.25, 0.02, 0.25. A shape resting at a
  // scale other than 0.5, 0.04, 0.5 would jump when the clip starts.
  static const Engine::AnimatorController controller =
      Engine::AnimatorController::FromJson(Engine::Json::Parse(R"({"default": "Idle",
        "clips": [{"name": "Idle", "loop": true, "length": 1},
                  {"name": "Collect", "length": 0.3, "tracks": [
                    {"path": "CoinShape", "property": "position.y", "interpolation": "linear",
                     "keys": [{"time": 0, "value": 0}, {"time": 0.3, "value": 1.5}]},
                    {"path": "CoinShape", "property": "scale.x", "interpolation": "linear",
                     "keys": [{"time": 0, "value": 0.5}, {"time": 0.3, "value": 0}]},
                    {"path": "CoinShape", "property": "scale.y", "interpolation": "linear",
                     "keys": [{"time": 0, "value": 0.04}, {"time": 0.3, "value": 0}]},
                    {"path": "CoinShape", "property": "scale.z", "interpolation": "linear",
                     "keys": [{"time": 0, "value": 0.5}, {"time": 0.3, "value": 0}]}]}]})"),
                                           "coin clips");
  return controller;
}

// Looks at direct children only and returns the first with that name, or nullptr, so callers have
// to test the result.
Engine::GameObject* Child(Engine::GameObject& parent, std::string_view name) {
  for (Engine::Transform* child : parent.transform().children())
    if (child->gameObject().name() == name) return &child->gameObject();
  return nullptr;
}

void BuildCoin(Engine::GameObject& marker) {
  auto& trigger = marker.AddComponent<Engine::SphereCollider>();
  trigger.SetRadius(0.5f);
  trigger.SetIsTrigger(true);
  auto& coin = marker.AddComponent<CoinBehaviour>();
  coin.Shadow = Child(marker, "Shadow");
  if (Engine::GameObject* shape = Child(marker, "CoinShape")) {
    coin.CoinMesh = shape->GetComponent<Engine::MeshRenderer>();
    // The animator sits on the marker, not on the shape, because the clip's paths name CoinShape
    // as a child. A marker without that child still gets its trigger and coin, but no mesh or
    // animator.
    coin.Animator = &marker.AddComponent<Engine::Animator>(CoinClips());
  }
}

BreakableWallBehaviour& BuildWall(Engine::Scene& scene, Engine::GameObject& marker, const ChunkData& data) {
  auto& box = marker.AddComponent<Engine::BoxCollider>();
  // The centre is half the height up, so the wall stands on the marker's origin: a height of 3
  // gives a centre at 1.5 and a box from 0 to 3. Its width is twice the half width, the full road.
  box.SetCenter({0, data.wallHeight * 0.5f, 0});
  box.SetSize({data.roadHalfWidth * 2, data.wallHeight, 0.5f});
  auto& breakable = marker.AddComponent<Engine::Breakable>();
  breakable.fragments = {4, 3, 1};
  auto& wall = marker.AddComponent<BreakableWallBehaviour>();
  wall.BreakableBody = &breakable;
  // The manager is looked up when the wall is struck, so the wall keeps no pointer to it. Taking
  // the maximum means a later, lower wall can't reduce the reward: striking 2, 5 and then 3 leaves
  // 5, if the multiplier began no higher.
  wall.onStruck = [](int multiplier) {
    if (MyGameManager* manager = ReferenceManager::myGameManager())
      manager->CoinsMultiplier = std::max(manager->CoinsMultiplier, multiplier);
  };
  Engine::GameObject& label = scene.CreateGameObject("MultiplierText", &marker.transform());
  // The text sits at mid-height but no higher than 1.6: a wall of 2 puts it at 1, a wall of 4 at
  // 1.6 instead of 2. At -0.3 it is just in front of the box, whose face is at -0.25.
  label.transform().SetLocalPosition({0, std::min(1.6f, data.wallHeight * 0.5f), -0.3f});
  auto& text = label.AddComponent<Engine::WorldText>();
  text.fontSize = 20;
  text.color = {1, 0.95f, 0.3f, 1};
  wall.multiplierText = &text;
  return wall;
}

// Blocks stacked where the road's block-wall shape stood, held until the wall bursts.
void BuildBlockWall(Engine::Scene& scene, Engine::GameObject& marker) {
  // The placeholder shape is hidden, not destroyed, so the real blocks don't overlap it on screen.
  if (Engine::GameObject* shape = Child(marker, "BlockShape")) shape->SetActive(false);
  constexpr int kColumns = 4, kRows = 3;
  const glm::vec3 block{0.4f, 0.4f, 0.6f};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // The shade steps through 0.5, 0.55 and 0.6 along rows and columns, so touching neighbours
      // differ and single blocks can be told apart.
      const float shade = 0.5f + 0.05f * static_cast<float>((r + c) % 3);
      Engine::GameObject& go = Engine::CreatePrimitive(scene, Engine::PrimitiveType::Box, "Block",
                                                       {shade, shade * 0.66f, shade * 0.4f, 1}, &marker.transform());
      // The four columns are centred on the marker at -0.6, -0.2, 0.2 and 0.6, and the three rows
      // have their centres at 0.2, 0.6 and 1.0. Together they fill an area 1.6 wide and 1.2 high
      // that starts at the ground.
      go.transform().SetLocalPosition(
          {(static_cast<float>(c) - 1.5f) * block.x, block.y * (static_cast<float>(r) + 0.5f), 0});
      // Slightly smaller than its cell: 0.392 in a cell of 0.4 leaves a gap of 0.008, so
      // neighbours don't start in contact.
      go.transform().SetLocalScale(block * 0.98f);
      go.AddComponent<Engine::BoxCollider>();
      auto& body = go.AddComponent<Engine::Rigidbody>();
      body.SetMass(0.5f);
      body.SetConstraints(Engine::RigidbodyConstraints::FreezeAll);
    }
  // The trigger stands just before the blocks, so the blocks themselves never touch it.
  auto& trigger = marker.AddComponent<Engine::BoxCollider>();
  // With a depth of 1.0 the trigger reaches from -1.4 to -0.4, while the blocks' front faces are
  // at -0.294. Moving it closer or making it deeper by more than about 0.1 on that side would make
  // them overlap.
  trigger.SetCenter({0, 0.6f, -0.9f});
  trigger.SetSize({1.8f, 1.2f, 1.0f});
  trigger.SetIsTrigger(true);
  auto& wall = marker.AddComponent<WallBlocksBehavious>();
  wall.Collider = &trigger;
  // Comes last, when the twelve blocks are children of the marker and the trigger is linked.
  wall.FecthBlocks();
}

Engine::GameObject& UiObject(Engine::Scene& scene, const char* name, Engine::Transform& parent, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size) {
  Engine::GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rect = go.AddComponent<Engine::RectTransform>();
  // Both anchors are the same point, so position is an offset from it and size is taken as it is,
  // not stretched with the parent.
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return go;
}

Engine::Text& Label(Engine::Scene& scene, const char* name, Engine::Transform& parent, glm::vec2 anchor,
                    glm::vec2 position, float size, const char* text) {
  // The box is a fixed 900 by 140 with the text centred in it, so a caller chooses only the
  // anchor, offset and font size.
  auto& label = UiObject(scene, name, parent, anchor, position, {900, 140}).AddComponent<Engine::Text>();
  label.fontSize = size;
  label.alignment = Engine::TextAlignment::MiddleCenter;
  label.text = text;
  return label;
}

Engine::Prefab FlyingCoin() {
  return Engine::Prefab{"FlyingCoin", [](Engine::Scene& scene, Engine::Transform* parent) {
                          // The flight scales the root to 1 and then to 0; the coin's own shape sits on a child.
                          Engine::GameObject& coin = scene.CreateGameObject("FlyingCoin", parent);
                          Engine::GameObject& shape =
                              Engine::CreatePrimitive(scene, Engine::PrimitiveType::Cylinder, "Shape",
                                                      {1.0f, 0.84f, 0.1f, 1}, &coin.transform());
                          // The flat disc shape is kept in this child scale, so a uniform scale on
                          // the root shrinks it without changing its proportions.
                          shape.transform().SetLocalScale({0.35f, 0.03f, 0.35f});
                          return &coin;
                        }};
}

}  // namespace

void BuildFinishItems(Engine::Scene& scene, Engine::GameObject& root, const ChunkData& data) {
  bool walls = false;
  // The builders add objects below the marker and components to it, never children to the root, so
  // the list being walked doesn't change underway.
  for (Engine::Transform* child : root.transform().children()) {
    Engine::GameObject& marker = child->gameObject();
    // Both the name ending and a known tag are needed; a marker with another tag is passed over.
    if (!marker.name().ends_with("Marker")) continue;
    if (marker.CompareTag("coin"))
      BuildCoin(marker);
    else if (marker.CompareTag("blockwall"))
      BuildBlockWall(scene, marker);
    else if (marker.CompareTag("wall")) {
      BuildWall(scene, marker, data);
      walls = true;
    }
  }
  // A chunk with only coins or block walls gets no finish area.
  if (!walls) return;
  auto& area = root.AddComponent<WinAreaBehaviour>();
  // Mass runs in a straight line from wallMass.x at 0 to wallMass.y at 1: with 2 and 10, the
  // middle wall would be at 6.
  area.MassByIndex = Engine::AnimationCurve::Linear(0, data.wallMass.x, 1, data.wallMass.y);
  area.Multipliers = data.WallMultipliers();
  // Has to follow the two assignments above, and the loop, so that the curve, the multipliers and
  // the walls are all there.
  area.ApplyMass();
}

EndScreenBehaviour& BuildEndScreen(Engine::Scene& scene, const GameSceneParts& parts, bool bot,
                                   const std::function<EndScreenBehaviour&(Engine::GameObject&)>& addEndScreen) {
  Engine::Transform& canvas = parts.hud->transform();
  Engine::GameObject& screen = scene.CreateGameObject("EndScreen", &canvas);
  screen.AddComponent<Engine::RectTransform>().FillParent();
  if (addEndScreen) {
    // The replacement is added to a screen that is already inactive, and it gets no texts, button,
    // coin effect or bot. The normal path hides the screen only at the end.
    screen.SetActive(false);
    return addEndScreen(screen);
  }
  auto& end = screen.AddComponent<EndScreenBehaviour>();
  Engine::GameObject& win = UiObject(scene, "WinScreen", screen.transform(), {0.5f, 0.7f}, {0, 0}, {900, 300});
  Label(scene, "Title", win.transform(), {0.5f, 0.5f}, {0, 0}, 96, "You win!").color = {1, 0.9f, 0.3f, 1};
  Engine::GameObject& lose = UiObject(scene, "LoseScreen", screen.transform(), {0.5f, 0.7f}, {0, 0}, {900, 300});
  Label(scene, "Title", lose.transform(), {0.5f, 0.5f}, {0, 0}, 96, "You lose").color = {0.9f, 0.4f, 0.4f, 1};
  // Low on the left: the win and lose cameras show the player's monster in the middle or low on
  // the right, in portrait and in landscape alike.
  Engine::GameObject& button =
      UiObject(scene, "ButtonContinue", screen.transform(), {0.0f, 0.0f}, {290, 200}, {460, 150});
  button.AddComponent<Engine::Image>().color = {0.2f, 0.7f, 0.3f, 1};
  button.AddComponent<Engine::Button>();
  Engine::Text& label = Label(scene, "Label", button.transform(), {0.5f, 0.5f}, {0, 0}, 64, "Continue");
  // The sum of the claim under the title: the coins, the multiplier the wall run reached, the product.
  Engine::Text& sum = Label(scene, "Sum", screen.transform(), {0.5f, 0.58f}, {0, 0}, 72, "");
  // The text starts empty and is reached through SumText, so nothing shows here until it is filled
  // in.
  sum.color = {1, 1, 1, 1};
  end.SumText = &sum;
  end.WinScreen = &win;
  end.LoseScreen = &lose;
  end.ButtonContinue = &button;
  end.ButtonContinueText = &label;
  // Both bodies are optional: without an enemy or a player the matching reference stays empty.
  if (parts.enemy) end.EnemyBody = parts.enemy->Rigidbody;
  if (parts.player) end.PlayerBody = parts.player->gameObject().GetComponent<Engine::Rigidbody>();

  Engine::GameObject& fxObject = scene.CreateGameObject("CoinCollectFx");
  auto& fx = fxObject.AddComponent<CoinCollectFx>();
  fx.DummyCoinTemplate = FlyingCoin();
  if (parts.hud && parts.hud->TotalCoins)
    fx.BankUi = parts.hud->TotalCoins->gameObject().GetComponent<Engine::RectTransform>();
  end.CoinCollectFx = &fx;
  if (bot) screen.AddComponent<ClaimBot>();  // runs only while the screen shows
  // Hidden after the whole tree is built, so the children need no hiding of their own and appear
  // together when the screen is switched on.
  screen.SetActive(false);
  return end;
}

void WallRunFocus::Update() {
  const Engine::GameObject* enemy = Enemy.Get();
  if (!enemy) return;
  const SplineChunkAssembler* track = Track.Get();
  const EndBehaviour* finish = track ? track->EndChunk.Get() : nullptr;
  // The finish is read through the track on each update, so a newly assembled track is picked up
  // without relinking. Until there is one, only the position follows and the last rotation is
  // kept.
  if (finish)
    transform().SetPositionAndRotation(enemy->transform().position(), finish->transform().rotation());
  else
    transform().SetPosition(enemy->transform().position());
}

void ClaimBot::Update() {
  const EndScreenBehaviour* end = gameObject().GetComponent<EndScreenBehaviour>();
  Engine::GameObject* button = end ? end->ButtonContinue.Get() : nullptr;
  Engine::InputState& input = Engine::Input::State();
  // The release comes before the button is looked at, so a press from the previous update is ended
  // even if the button alone has been hidden since. Returning here keeps press and release in
  // separate updates.
  if (_pressed) {
    input.PointerReleased(input.pointerPosition());
    _pressed = false;
    return;
  }
  // The button can be switched off while the screen is on, so the bot waits until it and its
  // parents are active.
  if (!button || !button->activeInHierarchy()) return;
  const auto* rect = button->GetComponent<Engine::RectTransform>();
  if (!rect) return;
  // The point comes from the button's current screen rectangle, so the tap still lands when the
  // layout or the resolution changes.
  input.PointerPressed(rect->screenRect().center());
  _pressed = true;
}
