/*
 * Takes a decided level from its result to the next level. EndLevel shows the win or loss and
 * starts a wait, after which the button appears; Continue turns the level's coins into a claim.
 * The claim either flies through the coin effect, whose completion leads to OnCoinCollectEnd and a
 * second wait, or is settled on the spot. Both paths finish in HideAndReset, which hands control
 * back to the game manager.
 */
#include "game/flow/EndScreenBehaviour.h"

#include "engine/ui/Button.h"
#include "game/flow/GameUIManager.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/track/SplineChunkAssembler.h"
#include "game/track/WinAreaBehaviour.h"
#include "template/services/StoredInt.h"

namespace {

void Show(const Engine::Ref<Engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

std::string EndScreenBehaviour::ButtonLabel(int coinsThisLevel, int multiplier) {
  if (coinsThisLevel == 0) return "Continue";
  return "Claim " + std::to_string(coinsThisLevel * multiplier);
}

std::string EndScreenBehaviour::SumLabel(int coinsThisLevel, int multiplier) {
  if (coinsThisLevel == 0) return "";
  return std::to_string(coinsThisLevel) + " \u00d7 " + std::to_string(multiplier) + " = " +
         std::to_string(coinsThisLevel * multiplier);
}

void EndScreenBehaviour::Start() {
  if (Engine::GameObject* button = ButtonContinue.Get())
    if (auto* clickable = button->GetComponent<Engine::Button>())
      _click = clickable->AddListener([this] { Continue(); });
}

void EndScreenBehaviour::EndLevel(bool isWin, const Level&) {
  // Kept for Continue, which picks the body the coins start from by it.
  _isWin = isWin;
  if (GameUIManager* ui = ReferenceManager::gameUIManager()) ui->OnEndScreen();
  Show(ButtonContinue, false);
  gameObject().SetActive(true);
  Show(WinScreen, isWin);
  Show(LoseScreen, !isWin);
  StartRoutine(ShowButtonLater());
}

Engine::Routine EndScreenBehaviour::ShowButtonLater() {
  co_await Engine::WaitForSeconds{secondsBeforeButton};
  // The wall run is over: the walls not reached stop showing multipliers that were not won.
  if (SplineChunkAssembler* track = ReferenceManager::splineChunkAssembler())
    if (EndBehaviour* finish = track->EndChunk.Get())
      if (auto* area = finish->gameObject().GetComponent<WinAreaBehaviour>()) area->EndRun();
  // Outside the checks above, so a level without a track or win area still gets its button.
  Show(ButtonContinue, true);
}

// The labels are rebuilt each frame, so they follow the multiplier while it can still rise behind
// the screen.
void EndScreenBehaviour::Update() {
  const MyGameManager* manager = ReferenceManager::myGameManager();
  if (manager && ButtonContinueText)
    ButtonContinueText->text = ButtonLabel(manager->CoinsThisLevel, manager->CoinsMultiplier);
  if (manager && SumText) SumText->text = SumLabel(manager->CoinsThisLevel, manager->CoinsMultiplier);
}

void EndScreenBehaviour::Continue() {
  MyGameManager* manager = ReferenceManager::myGameManager();
  if (!manager) return;
  // Widened to 64 bits before multiplying: 2,000,000,000 coins × 3 would overflow an int, while
  // the 64-bit product reaches Saturate intact.
  const int claim = ORV::PrototypeTemplate::Saturate(std::int64_t{manager->CoinsThisLevel} * manager->CoinsMultiplier);
  // From here the claim is what flies; the save file holds it until its last coin is banked.
  manager->BeginClaim(claim);
  ::CoinCollectFx* fx = CoinCollectFx.Get();
  // Must be set before Collect, which takes the size of the claim from this field.
  if (fx) fx->ParticleCoint = claim;
  OnClaim.Raise(claim);
  // Collect never runs its completion for a claim of 0, so waiting for it would leave the screen
  // up for good.
  if (claim <= 0 || !fx) {
    if (claim > 0) {
      // No effect to fly them: bank the claim directly.
      manager->AddCoinToTotal(claim);
      manager->SaveProgress();
    }
    HideAndReset();
    return;
  }
  // The coins start at the monster that lost the fight.
  const Engine::Ref<Engine::Rigidbody>& loser = _isWin ? EnemyBody : PlayerBody;
  // Without a body to start from, the coins leave from this screen's own position.
  const glm::vec3 start = loser ? loser->transform().position() : transform().position();
  // The flight may outlast the screen, so the completion holds a Ref and checks it instead of
  // capturing this.
  Engine::Ref<EndScreenBehaviour> self(this);
  fx->Collect(start, [self] {
    if (EndScreenBehaviour* screen = self.Get()) screen->OnCoinCollectEnd();
  });
  // Hidden during the flight so that the same coins cannot be claimed by a second press.
  Show(ButtonContinue, false);
}

void EndScreenBehaviour::OnCoinCollectEnd() {
  // A screen that was hidden while the coins flew has no next level to prepare.
  if (!gameObject().activeInHierarchy()) return;
  StartRoutine(NextLevelLater());
}

Engine::Routine EndScreenBehaviour::NextLevelLater() {
  co_await Engine::WaitForSeconds{secondsBeforeNextLevel};
  HideAndReset();
}

void EndScreenBehaviour::HideAndReset() {
  gameObject().SetActive(false);
  if (MyGameManager* manager = ReferenceManager::myGameManager()) manager->Reset();
}
