/*
 * Shows and animates the hand that asks for a tap. BuildTapPrompt assembles the objects under the
 * panel and leaves them inactive, Show zeroes the clock and activates them, and Update moves the
 * hand from that clock until Hide. The hand's rest position is read once and each frame is
 * computed from it.
 */
#include "game/fight/TapPrompt.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void TapPrompt::Show() {
  _shownFor = 0;
  gameObject().SetActive(true);
}

void TapPrompt::Hide() { gameObject().SetActive(false); }

// Reads the prompt's own flag, so it stays true while a hidden parent keeps the prompt off the
// screen.
bool TapPrompt::isShown() const { return gameObject().activeSelf(); }

void TapPrompt::Update() {
  Engine::RectTransform* hand = Hand.Get();
  if (!hand) return;
  // Taken before the first move, because the code below overwrites anchoredPosition; reading it
  // again would add each dip to the last.
  if (!_restKnown) {
    _rest = hand->anchoredPosition;
    _restKnown = true;
  }
  _shownFor += Engine::Time::deltaTime();
  // Down quickly, up slowly: the first fifth of each period presses, the rest lifts.
  const double phase = tapPeriod > 0 ? std::fmod(_shownFor, tapPeriod) / tapPeriod : 0.0;
  // Both halves meet at 1 when phase is 0.2, so the hand does not jump. With a period of 0.5 s,
  // 0.05 s gives phase 0.1 and press 0.5: a dip of 28 lowers the hand by 14 and the scale is 0.96.
  const float press = phase < 0.2 ? static_cast<float>(phase / 0.2) : static_cast<float>((1.0 - phase) / 0.8);
  hand->anchoredPosition = _rest - glm::vec2(0, dip * press);
  const float scale = 1.0f - 0.08f * press;
  hand->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

TapPrompt& BuildTapPrompt(Engine::Scene& scene, Engine::Transform& panel) {
  Engine::GameObject& root = scene.CreateGameObject("TapPrompt", &panel);
  auto& rootRect = root.AddComponent<Engine::RectTransform>();
  rootRect.anchorMin = rootRect.anchorMax = {0.5f, 0.27f};
  rootRect.sizeDelta = {320, 320};
  // The word with a dark copy just behind it, so it reads on the light road as on the grass.
  for (const bool shadow : {true, false}) {
    Engine::GameObject& word = scene.CreateGameObject(shadow ? "TapWordShadow" : "TapWord", &root.transform());
    auto& wordRect = word.AddComponent<Engine::RectTransform>();
    wordRect.anchorMin = wordRect.anchorMax = {0.5f, 1.0f};
    wordRect.anchoredPosition = shadow ? glm::vec2(4, -44) : glm::vec2(0, -40);
    wordRect.sizeDelta = {320, 90};
    auto& text = word.AddComponent<Engine::Text>();
    text.text = TapPrompt::Word;
    text.fontSize = 76;
    text.alignment = Engine::TextAlignment::MiddleCenter;
    text.raycastTarget = false;
    if (shadow) text.color = {0.05f, 0.05f, 0.1f, 0.75f};
  }
  Engine::GameObject& hand = scene.CreateGameObject("TapHand", &root.transform());
  auto& handRect = hand.AddComponent<Engine::RectTransform>();
  handRect.anchorMin = handRect.anchorMax = {0.5f, 0.5f};
  handRect.anchoredPosition = {12, -60};
  handRect.sizeDelta = {128, 160};  // the sprite's 64 × 80, doubled
  auto& image = hand.AddComponent<Engine::Image>();
  image.sprite = TapPrompt::HandSprite;
  image.raycastTarget = false;
  auto& prompt = root.AddComponent<TapPrompt>();
  prompt.Hand = &handRect;
  root.SetActive(false);
  return prompt;
}
