/*
 * Wires a fight onto a player and an enemy whose monsters are already built. BuildFight gives both
 * roots a fighter through BuildFighter, points the camera at the two of them and returns the
 * manager that runs the fight. BuildFighter adds an animator, an attack driver and a hit effect to
 * each arm slot and links them to each other and to the fighter. The health bars and the prompt go
 * onto the HUD's end-game panel, and the manager keeps pointers to them. The player, its rigid
 * body, the enemy and both monsters have to exist before the call, while the camera and the HUD
 * are optional.
 */
#include "game/scene/FightBuilder.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/fight/ArmAttackBehaviour.h"
#include "game/fight/FightCamera.h"
#include "game/fight/FloatingTextBehaviour.h"
#include "game/fight/MonsterFightBehaviour.h"
#include "game/fight/TapPrompt.h"
#include "game/flow/Character.h"
#include "game/monster/RandomMonsterGenerator.h"

namespace {

// A fighter on `root` whose every arm slot swings with the settings' clip.
MonsterFightBehaviour& BuildFighter(Engine::Scene& scene, Engine::GameObject& root, const MonsterParts& monster,
                                    Engine::Rigidbody* body, const FightSettings& settings,
                                    const Engine::Color& hitColour) {
  // The body is passed in by the caller, because the player's is found on its root while the
  // enemy's comes from its generator's reference.
  auto& fighter = root.AddComponent<MonsterFightBehaviour>();
  fighter.MonsterApearenceBehaviour = monster.monster;
  fighter.BodyManager = monster.body;
  fighter.Rigidbody = body;
  fighter.impactForce = settings.impactForce;
  fighter.standStiffness = settings.standStiffness;
  fighter.standDamping = settings.standDamping;
  for (const auto& arm : monster.monster->ArmsAppearenceBehaviours) {
    // An empty entry in the arm list gets no animator, driver or effect, and the other arms are
    // still fitted.
    if (!arm) continue;
    Engine::GameObject& slot = arm->gameObject();
    auto& animator = slot.AddComponent<Engine::Animator>(settings.armAttack);
    auto& driver = slot.AddComponent<ArmAttackBehaviour>();
    driver.Animator = &animator;
    driver.MonsterFightBehaviour = &fighter;
    Engine::Transform* hand = slot.transform().Find("Shoulder");
    // Each step down the arm is taken only if the one before was found, so a missing Shoulder or
    // Elbow leaves the pointer null instead of being followed.
    if (hand) hand = hand->Find("Elbow");
    if (hand) hand = hand->Find("Hand");
    // Being a child of the hand, the effect moves with the swing. An arm without that chain of
    // names gets its effect on the slot itself.
    Engine::GameObject& fxObject = scene.CreateGameObject("HitFx", hand ? hand : &slot.transform());
    auto& fx = fxObject.AddComponent<Engine::ParticleEffect>();
    fx.colour = hitColour;
    fx.burstCount = 14;
    fx.duration = 0.1f;
    fx.lifetime = 0.35f;
    fx.startSpeed = 3.0f;
    fx.startSize = 0.12f;
    driver.OnHitFx = &fx;
    // The link is set in both directions: the driver knows its fighter, and the arm can reach its
    // driver.
    arm->ArmAttackBehaviour = &driver;
  }
  return fighter;
}

// A bar on the end-game panel: a dark back, the fill, and the fighter's name above it.
Engine::Image& BuildHealthBar(Engine::Scene& scene, Engine::Transform& panel, const char* name, const char* label,
                              float anchorX, const Engine::Color& colour) {
  Engine::GameObject& back = scene.CreateGameObject(std::string(name) + "BG", &panel);
  auto& backRect = back.AddComponent<Engine::RectTransform>();
  // Equal minimum and maximum anchors pin the bar to one point of the panel, so sizeDelta is its
  // real size, 380 by 36, whatever the panel measures.
  backRect.anchorMin = backRect.anchorMax = {anchorX, 0.68f};
  backRect.sizeDelta = {380, 36};
  back.AddComponent<Engine::Image>().color = {0.1f, 0.1f, 0.12f, 0.7f};
  Engine::GameObject& fill = scene.CreateGameObject(name, &back.transform());
  fill.AddComponent<Engine::RectTransform>().FillParent();
  auto& image = fill.AddComponent<Engine::Image>();
  // The fill covers the whole back and is cut horizontally by its fill amount, so health is shown
  // without resizing the rectangle.
  image.type = Engine::ImageType::Filled;
  image.fillMethod = Engine::FillMethod::Horizontal;
  image.color = colour;
  Engine::GameObject& title = scene.CreateGameObject(std::string(name) + "Label", &back.transform());
  auto& titleRect = title.AddComponent<Engine::RectTransform>();
  titleRect.anchorMin = titleRect.anchorMax = {0.5f, 1.0f};
  titleRect.anchoredPosition = {0, 34};
  titleRect.sizeDelta = {380, 50};
  auto& text = title.AddComponent<Engine::Text>();
  text.text = label;
  text.fontSize = 40;
  text.alignment = Engine::TextAlignment::MiddleCenter;
  return image;
}

}  // namespace

FightManager& BuildFight(Engine::Scene& scene, const FightSettings& settings, const FightTargets& targets,
                         const std::function<FightManager&(Engine::GameObject&)>& addFight) {
  // Registered ahead of the addFight branch, so a replacement manager finds the floating text
  // resource as well.
  Engine::Resources::Register(MakeFloatingTextPrefab());

  Character& player = *targets.player;
  Engine::GameObject& playerRoot = player.gameObject();
  auto* playerBody = playerRoot.GetComponent<Engine::Rigidbody>();
  // Kinematic while its follower moves it; once pushed or flung it slides, slows and stays upright.
  playerBody->SetDrag(1.5f);
  playerBody->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
  player.MonsterFightBehaviour =
      &BuildFighter(scene, playerRoot, targets.playerMonster, playerBody, settings, {1.0f, 0.9f, 0.4f, 1.0f});
  RandomMonsterGenerator& enemy = *targets.enemy;
  enemy.MonsterFightBehaviour = &BuildFighter(scene, enemy.gameObject(), targets.enemyMonster, enemy.Rigidbody.Get(),
                                              settings, {1.0f, 0.4f, 0.3f, 1.0f});

  if (Engine::GameObject* cameraObject = targets.camera) {
    // The framing places the camera itself: it follows and looks at nothing of its own.
    if (auto* vcam = cameraObject->GetComponent<Engine::VirtualCamera>()) {
      vcam->SetFollow(nullptr);
      vcam->SetLookAt(nullptr);
    }
    auto& framing = cameraObject->AddComponent<FightCamera>();
    framing.Player = &playerRoot;
    framing.Enemy = &enemy.gameObject();
  }

  Engine::GameObject& fightObject = scene.CreateGameObject("Fight");
  // A replacement manager leaves here with both fighters and the camera in place, but without the
  // enemy link, the health bars and the prompt, which are set up further down.
  if (addFight) return addFight(fightObject);
  auto& fight = fightObject.AddComponent<FightManager>();
  fight.IaMonster = &enemy;
  fight.IaAttackCooldown = settings.IaAttackCooldown;
  fight.IaAttackDamage = settings.IaAttackDamage;
  fight.MaxPlayerAttackDamage = settings.MaxPlayerAttackDamage;
  fight.KillForceByProgress = settings.KillForceByProgress;
  fight.PlayerillForceByProgress = settings.PlayerillForceByProgress;
  fight.KillDirection = settings.KillDirection;
  // Without a HUD or its end-game panel the two bars and the prompt stay unset in the manager, and
  // the fight is still returned.
  if (targets.hud && targets.hud->UI_EndGame) {
    Engine::Transform& panel = targets.hud->UI_EndGame->transform();
    // The anchors 0.27 and 0.73 lie equally far from the middle, 0.23 each way, so the two bars
    // mirror each other.
    fight.PlayerHealthBar = &BuildHealthBar(scene, panel, "PlayerHealthBar", "You", 0.27f, {0.35f, 0.9f, 0.35f, 1});
    fight.IaHealthBar = &BuildHealthBar(scene, panel, "IaHealthBar", "Enemy", 0.73f, {0.95f, 0.3f, 0.25f, 1});
    fight.TapPrompt = &BuildTapPrompt(scene, panel);
  }
  return fight;
}
