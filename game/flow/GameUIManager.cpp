/*
 * Drives the interface: which panels are up, the level and goal texts, the coin counters and the
 * swaying tutorial hand. The On... methods switch panels as the level moves from preparation
 * through running and fight to the end screen. Whatever changes the goal text or the lit icons
 * ends in LayoutGoalRow, which centres icon and text as one row using the estimate from TextWidth.
 * Update refreshes what can change at any moment.
 */
#include "game/flow/GameUIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

namespace {

void Show(const Engine::Ref<Engine::GameObject>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

}  // namespace

// An estimate, not a measurement: "Arms 1" comes to 0.8 + 0.62 + 0.8 + 0.62 + 0.36 + 0.8 = 4 ems,
// or 160 units at size 40.
float GameUIManager::TextWidth(const std::string& text, float fontSize) {
  // Advances of the HUD's sans-serif font in ems, rounded up: narrow spaces and punctuation, wide
  // capitals and digits, the rest in between. A character of several bytes counts once.
  float ems = 0.0f;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes have the top bits 10; skipping them leaves the lead byte to stand
    // for the whole character.
    if ((c & 0xC0) == 0x80) continue;
    if (c == ' ' || c == '.' || c == ',' || c == ':' || c == 'i' || c == 'l' || c == '!')
      ems += 0.36f;
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == 'm' || c == 'w')
      ems += 0.8f;
    else
      ems += 0.62f;
  }
  return ems * fontSize;
}

std::string GameUIManager::LevelTitle(int number, const std::string& name) {
  std::string title = "Level " + std::to_string(number);
  // A level without a name shows its number alone, with no dangling separator.
  if (!name.empty()) title += " \u00b7 " + name;
  return title;
}

void GameUIManager::Start() { FitCanvas(); }

void GameUIManager::FitCanvas() {
  // Laid out by the shorter side: the reference is square, matched to the width of a portrait
  // screen and to the height of a landscape one.
  if (Engine::Canvas* canvas = Canvas.Get())
    canvas->matchWidthOrHeight = Engine::Screen::width() > Engine::Screen::height() ? 1.0f : 0.0f;
}

void GameUIManager::OnReloadLevel() {
  // Both panels are up before the run; OnStartPlaying then removes the first and leaves the game
  // panel.
  Show(UI_Pre_Game, true);
  Show(UI_Game, true);
  Show(UI_EndGame, false);
  MyGameManager* manager = ReferenceManager::myGameManager();
  // Icons are enabled or disabled by limb type; without a manager they all go dark.
  for (LimbGoal& goal : LimbGoals)
    if (goal.Image) goal.Image->SetEnabled(manager && manager->IsTypeGood(goal.LimbType));
  LayoutGoalRow();
}

void GameUIManager::OnStartPlaying() { Show(UI_Pre_Game, false); }

void GameUIManager::OnReachEndGame() {
  Show(UI_Game, false);
  Show(UI_EndGame, true);
}

void GameUIManager::OnEndScreen() { Show(UI_EndGame, false); }

void GameUIManager::SetGoalText(const std::string& text) {
  if (!limbGoal) return;
  limbGoal->text = text;
  LayoutGoalRow();
}

void GameUIManager::SetLevel(int number, const std::string& name) {
  _levelNumber = number;
  if (levelTitle) levelTitle->text = LevelTitle(number, name);
  if (levelBanner) levelBanner->text = "Level " + std::to_string(number);
  if (levelBannerName) levelBannerName->text = name;
  // The hand teaches steering on level 1 and is put away on later levels.
  if (Engine::RectTransform* hand = tutorialHand.Get()) hand->gameObject().SetActive(number == 1);
}

// Sizes and places the goal row. It may run again at any time, since it starts from the remembered
// font size and computes positions afresh.
void GameUIManager::LayoutGoalRow() {
  Engine::Text* text = limbGoal.Get();
  if (!text) return;
  auto* textRect = text->gameObject().GetComponent<Engine::RectTransform>();
  if (!textRect) return;
  // The icons share one slot at the row's left (only the good family's is lit); the text follows it.
  float icon = 0.0f;
  for (const LimbGoal& goal : LimbGoals)
    if (goal.Image)
      if (auto* rect = goal.Image->gameObject().GetComponent<Engine::RectTransform>())
        icon = std::max(icon, rect->sizeDelta.x);
  // The size set in the scene is remembered on the first call and restored on each one, so a long
  // goal's shrinking does not carry over to a short one.
  if (_goalFontSize <= 0.0f) _goalFontSize = text->fontSize;
  text->fontSize = _goalFontSize;
  const float room = goalRowMaxWidth - icon - goalIconGap;
  float width = TextWidth(text->text, text->fontSize);
  if (width > room && width > 0.0f) {
    // Width grows in proportion to font size: 400 wide at size 40 with room for 300 gives size 30.
    // Rounding down keeps the text within the room.
    text->fontSize = std::floor(text->fontSize * room / width);
    width = TextWidth(text->text, text->fontSize);
  }
  const float row = icon + goalIconGap + width;
  // Centres the row on x = 0. An icon of 60, a gap of 10 and text of 130 make 200: left is -100,
  // the icon's centre -70, and the text runs from -30 to 100.
  const float left = -row / 2;
  for (const LimbGoal& goal : LimbGoals)
    if (goal.Image)
      if (auto* rect = goal.Image->gameObject().GetComponent<Engine::RectTransform>()) {
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition.x = left + icon / 2;
      }
  // With the pivot on the left edge, anchoredPosition.x is where the text begins; the icons above
  // are placed by their centres.
  textRect->pivot = {0.0f, 0.5f};
  textRect->anchoredPosition.x = left + icon + goalIconGap;
  textRect->sizeDelta.x = width;
  text->alignment = Engine::TextAlignment::MiddleLeft;
}

void GameUIManager::Update() {
  // Repeated each frame so that turning or resizing the screen is followed.
  FitCanvas();
  if (Engine::RectTransform* hand = tutorialHand.Get(); hand && hand->gameObject().activeInHierarchy()) {
    // The resting x is read once, before the first sway, because the line below overwrites it;
    // otherwise the hand would drift.
    if (!_handPlaced) {
      _handX = hand->anchoredPosition.x;
      _handPlaced = true;
    }
    const double phase = Engine::Time::time() * tutorialSwingsPerSecond * 2.0 * 3.14159265358979;
    hand->anchoredPosition.x = _handX + tutorialSwing * static_cast<float>(std::sin(phase));
  }
  MyGameManager* manager = ReferenceManager::myGameManager();
  if (!manager) return;
  if (currentCoins) currentCoins->text = "Coins = " + std::to_string(manager->CoinsThisLevel);
  if (TotalCoins) TotalCoins->text = std::to_string(manager->TotalCoins);
}
