/*
 * Builds windows out of scene objects with their links already set. Each window factory opens a
 * build scope, makes a root object with a canvas and a group, then adds the parts beneath it and
 * stores the ones the window needs in its fields. The parts below the root all start from AddRect;
 * labels, buttons and counters are built on it. The win and lose windows share one template that
 * differs only in the window type and the fields it fills. Nothing here calls Init: the caller
 * does so before the first Open.
 */
#include "template/ui/WindowFactory.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "template/ui/DisplayUI.h"
#include "template/ui/ProgressBarUI.h"

namespace ORV::PrototypeTemplate {
namespace {

// A root object with its canvas, its group and the window, the window's own links set.
template <typename W>
W& AddWindow(Engine::Scene& scene, const std::string& name, int sortingOrder) {
  Engine::GameObject& go = scene.CreateGameObject(name);
  auto& canvas = go.AddComponent<Engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  auto& group = go.AddComponent<Engine::CanvasGroup>();
  auto& window = go.AddComponent<W>();
  window._canvas = &canvas;
  window._canvasGroup = &group;
  return window;
}

::DisplayUI& AddDisplay(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, glm::vec2 anchor,
                        Engine::Color colour) {
  // The anchor picks the end of the bar: X 0 is the parent's left edge, X 1 its right.
  Engine::RectTransform& rect = WindowFactory::AddRect(scene, name, parent, anchor, {140, 90});
  auto& text = rect.gameObject().AddComponent<Engine::Text>();
  text.fontSize = 44;
  text.alignment = Engine::TextAlignment::MiddleCenter;
  text.raycastTarget = false;
  text.color = colour;
  auto& display = rect.gameObject().AddComponent<::DisplayUI>();
  display._rect = &rect;
  display._displayText = &text;
  return display;
}

// The member pointers let one body fill `_winRect` and `_nextButton` for a win, `_loseRect` and
// `_retryButton` for a loss.
template <typename W>
W& AddEndWindow(Engine::Scene& scene, const std::string& name, const EndWindowText& text, const WindowLook& look,
                Engine::Ref<Engine::RectTransform> W::*panelField, Engine::Ref<ButtonUI> W::*buttonField) {
  // One above the counters: the default order 1 gives 2 here.
  auto& window = AddWindow<W>(scene, name, look.sortingOrder + 1);
  Engine::RectTransform& backdrop =
      WindowFactory::AddRect(scene, name + "Backdrop", window.transform(), {0, 0}, {0, 0});
  backdrop.FillParent();
  // Its raycastTarget is left alone, unlike the labels': the backdrop has to catch the taps meant
  // for the game behind.
  backdrop.gameObject().AddComponent<Engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.35f};
  Engine::RectTransform& panel =
      WindowFactory::AddRect(scene, name + "Panel", window.transform(), {0.5f, 0.5f}, {900, 1100});
  panel.gameObject().AddComponent<Engine::Image>().color = look.panel;
  auto& heading = WindowFactory::AddLabel(scene, name + "Title", panel.transform(), {800, 200}, 110, text.title);
  heading.color = text.accent;
  // AddLabel returns the text, so the rectangle is looked up on the same object.
  heading.gameObject().GetComponent<Engine::RectTransform>()->anchoredPosition = {0, 300};
  window.*panelField = &panel;
  // A child of the panel, so it travels with the panel while its own scale is animated separately.
  ButtonUI& button = WindowFactory::CreateButton(scene, name + "Button", panel.transform(), text.button, text.accent);
  button.Rect()->anchoredPosition = {0, -300};
  window.*buttonField = &button;
  return window;
}

}  // namespace

Engine::RectTransform& WindowFactory::AddRect(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                              glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
  Engine::GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rect = go.AddComponent<Engine::RectTransform>();
  // With both anchors on one point, sizeDelta is the size itself rather than a margin added to a
  // stretched parent size.
  rect.anchorMin = rect.anchorMax = anchor;
  rect.sizeDelta = size;
  rect.anchoredPosition = position;
  return rect;
}

Engine::Text& WindowFactory::AddLabel(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                      glm::vec2 size, float fontSize, const std::string& text) {
  auto& label = AddRect(scene, name, parent, {0.5f, 0.5f}, size).gameObject().AddComponent<Engine::Text>();
  label.fontSize = fontSize;
  label.alignment = Engine::TextAlignment::MiddleCenter;
  label.text = text;
  // Labels never catch the pointer: only panels and buttons keep taps off the game.
  label.raycastTarget = false;
  return label;
}

ButtonUI& WindowFactory::CreateButton(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                      const std::string& text, Engine::Color colour) {
  Engine::RectTransform& rect = AddRect(scene, name, parent, {0.5f, 0.5f}, {420, 150});
  rect.gameObject().AddComponent<Engine::Image>().color = colour;
  auto& button = rect.gameObject().AddComponent<Engine::Button>();
  auto& widget = rect.gameObject().AddComponent<ButtonUI>();
  widget._rect = &rect;
  widget._button = &button;
  AddLabel(scene, name + "Text", rect.transform(), {400, 140}, 64, text).color = {0, 0, 0, 1};
  return widget;
}

CurrencyUI& WindowFactory::CreateCurrencyCounter(Engine::Scene& scene, Engine::Transform& parent,
                                                 const WindowLook& look) {
  // The window slides the counter's X to 0: the pivot at its top right keeps it on the screen.
  Engine::RectTransform& rect = AddRect(scene, "Counter", parent, {1, 1}, {300, 100}, {0, -200});
  // The anchored X is then the offset of the counter's right edge from the parent's. At 350 the
  // 300-wide counter spans 50 to 350 beyond that edge; at 300, where closing leaves it, 0 to 300,
  // still just outside.
  rect.pivot = {1, 1};
  auto& back = rect.gameObject().AddComponent<Engine::Image>();
  back.color = look.panel;
  back.raycastTarget = false;
  auto& ui = rect.gameObject().AddComponent<CurrencyUI>();
  ui._rect = &rect;
  ui._text = &AddLabel(scene, "CounterText", rect.transform(), {280, 90}, 48);
  ui._text->color = look.counterText;
  return ui;
}

LevelProgressUI& WindowFactory::CreateLevelProgress(Engine::Scene& scene, Engine::Transform& parent,
                                                    const WindowLook& look) {
  // The window slides the bar's Y to 0: the pivot at its top keeps it below the screen's edge.
  Engine::RectTransform& rect = AddRect(scene, "LevelBar", parent, {0.5f, 1}, {800, 150});
  // The anchored Y is then the offset of the bar's top from the parent's. At 350 the 150-high bar
  // has its bottom 200 above that edge, and at 300, after closing, 150 above.
  rect.pivot = {0.5f, 1};
  auto& ui = rect.gameObject().AddComponent<LevelProgressUI>();
  ui._rect = &rect;
  ui._currentLevelText = &AddDisplay(scene, "Current", rect.transform(), {0.0f, 0.5f}, look.text);
  ui._nextLevelText = &AddDisplay(scene, "Next", rect.transform(), {1.0f, 0.5f}, look.text);
  Engine::RectTransform& barRect = AddRect(scene, "Bar", rect.transform(), {0.5f, 0.5f}, {560, 50});
  auto& bar = barRect.gameObject().AddComponent<ProgressBarUI>();
  bar._rect = &barRect;
  // Makes one of the three stacked layers, each filling the bar. It captures the scene and the bar
  // by reference and is used only inside this call.
  auto image = [&](const char* part, Engine::Color color) {
    Engine::RectTransform& r = AddRect(scene, std::string("Bar") + part, barRect.transform(), {0, 0}, {0, 0});
    r.FillParent();
    auto& img = r.gameObject().AddComponent<Engine::Image>();
    // A filled image draws only the part given by its fill amount, which is how the bar shows
    // progress.
    img.type = Engine::ImageType::Filled;
    img.color = color;
    img.raycastTarget = false;
    return &img;
  };
  bar._transparentImageEmpty = image("TransparentEmpty", {1, 1, 1, 0.25f});
  // Fills from the opposite end with 1 − p: at 0.375 it covers the last 0.625 and meets the other
  // two layers there.
  bar._transparentImageEmpty->fillOrigin = Engine::FillOrigin::End;
  bar._transparentImageFill = image("TransparentFill", {1, 1, 1, 0.5f});
  bar._progressionImage = image("Fill", look.progress);
  bar._progressionText = &AddLabel(scene, "BarPercent", barRect.transform(), {200, 50}, 34);
  bar._progressionText->color = look.text;
  ui._progressBar = &bar;
  return ui;
}

CurrencyWindow& WindowFactory::CreateCurrencyWindow(Engine::Scene& scene, const WindowLook& look) {
  Engine::Scene::BuildScope build(scene);  // the links are set before any Awake
  auto& window = AddWindow<CurrencyWindow>(scene, "CurrencyWindow", look.sortingOrder);
  // The counter is built inside the scope too, as the scope lasts until the return.
  window._currencyUI = &CreateCurrencyCounter(scene, window.transform(), look);
  return window;
}

LevelWindow& WindowFactory::CreateLevelWindow(Engine::Scene& scene, const WindowLook& look) {
  Engine::Scene::BuildScope build(scene);  // the links are set before any Awake
  auto& window = AddWindow<LevelWindow>(scene, "LevelWindow", look.sortingOrder);
  // LevelWindow::CheckLinks needs this link and the bar's `_rect`, which CreateLevelProgress has
  // set.
  window._levelProgressUI = &CreateLevelProgress(scene, window.transform(), look);
  return window;
}

TutoWindow& WindowFactory::CreateTutoWindow(Engine::Scene& scene, const std::string& hint, const WindowLook& look) {
  Engine::Scene::BuildScope build(scene);  // the links are set before any Awake
  auto& window = AddWindow<TutoWindow>(scene, "TutoWindow", look.sortingOrder);
  // Only a panel and a label: no tutorial view is added, so TutoWindow::Tuto stays null unless the
  // caller adds one before Init.
  Engine::RectTransform& rect = AddRect(scene, "Hint", window.transform(), {0.5f, 0.25f}, {900, 120});
  auto& back = rect.gameObject().AddComponent<Engine::Image>();
  back.color = look.panel;
  back.raycastTarget = false;
  AddLabel(scene, "HintText", rect.transform(), {880, 110}, 44, hint).color = look.text;
  return window;
}

WinWindow& WindowFactory::CreateWinWindow(Engine::Scene& scene, const EndWindowText& text, const WindowLook& look) {
  Engine::Scene::BuildScope build(scene);  // the links are set before any Awake
  return AddEndWindow<WinWindow>(scene, "WinWindow", text, look, &WinWindow::_winRect, &WinWindow::_nextButton);
}

LoseWindow& WindowFactory::CreateLoseWindow(Engine::Scene& scene, const EndWindowText& text, const WindowLook& look) {
  Engine::Scene::BuildScope build(scene);  // the links are set before any Awake
  return AddEndWindow<LoseWindow>(scene, "LoseWindow", text, look, &LoseWindow::_loseRect, &LoseWindow::_retryButton);
}

}  // namespace ORV::PrototypeTemplate
