/*
 * Draws the console's listing as a column of clickable rows on a panel of its own. Awake builds
 * the canvas and the hidden panel; Show and Update fetch the listing from the console service, and
 * Rebuild replaces the rows with one per entry. The last listing built is kept, so Update rebuilds
 * only when a fresh one differs. A click goes back to the console by name.
 */
#include "engine/console/DebugConsoleOverlay.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

void DebugConsoleOverlay::Awake() {
  Scene& scene = gameObject().scene();
  GameObject& canvasObject = scene.CreateGameObject("DebugConsoleCanvas", &transform());
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.sortingOrder = 1000;
  GameObject& panel = scene.CreateGameObject("DebugConsolePanel", &canvasObject.transform());
  auto& rect = panel.AddComponent<RectTransform>();
  rect.FillParent();
  auto& background = panel.AddComponent<Image>();
  background.color = Color(0, 0, 0, 0.6f);
  _panel.Reset(&panel);
  // Matches `_shown`, which starts out false.
  panel.SetActive(false);
}

void DebugConsoleOverlay::Show(bool shown) {
  _shown = shown;
  if (GameObject* panel = _panel.Get()) panel->SetActive(shown);
  // Update does not look at the listing while hidden, so the rows are brought up to date here.
  if (shown) Rebuild(gameObject().scene().runtime().Service<DebugConsole>().Listing());
}

void DebugConsoleOverlay::Update() {
  if (Input::GetKeyDown(toggleKey)) Show(!_shown);
  if (!_shown) return;
  auto listing = gameObject().scene().runtime().Service<DebugConsole>().Listing();
  if (listing != _listing) Rebuild(listing);
}

void DebugConsoleOverlay::Rebuild(const std::vector<ConsoleEntry>& listing) {
  GameObject* panel = _panel.Get();
  if (!panel) return;
  Scene& scene = gameObject().scene();
  for (auto& row : _rows)
    if (GameObject* go = row.Get()) scene.Destroy(*go);
  _rows.clear();
  _listing = listing;
  Runtime& runtime = scene.runtime();
  for (size_t i = 0; i < listing.size(); ++i) {
    const ConsoleEntry& entry = listing[i];
    GameObject& row = scene.CreateGameObject("DebugConsoleRow", &panel->transform());
    auto& rect = row.AddComponent<RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    // Each row is 8 units shorter than its slot: at the default height of 70, rows are 62 high and
    // start at -20, -90, -160 and so on.
    rect.sizeDelta = {-40, rowHeight - 8};
    rect.anchoredPosition = {0, -20 - rowHeight * static_cast<float>(i)};
    row.AddComponent<Image>().color = Color(0.2f, 0.2f, 0.25f, 0.9f);
    auto& button = row.AddComponent<Button>();
    // The row's button dies with the overlay, taking its listener with it.
    button
        .AddListener([&runtime, entry] {
          // The entry is captured by value, because `listing` belongs to the caller and may be
          // gone by the time of the click; an entry that no longer matches anything runs nothing.
          runtime.Service<DebugConsole>().Invoke(entry.container, entry.action, &entry.category);
        })
        .Release();
    GameObject& label = scene.CreateGameObject("Label", &row.transform());
    label.AddComponent<RectTransform>().FillParent();
    auto& text = label.AddComponent<Text>();
    text.richText = false;
    text.fontSize = rowHeight * 0.45f;
    text.alignment = TextAlignment::MiddleLeft;
    text.text = entry.container + (entry.category.empty() ? "" : " / " + entry.category) + " / " + entry.action;
    _rows.emplace_back(&row);
  }
}

}  // namespace Engine
