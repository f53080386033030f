/*
 * Composes the sample's whole object tree in code. Small helpers place rows, labels, fields and
 * buttons on the canvas; the builder then stores the resulting pointers in the tester screen, the
 * event graph and the returned parts. All of this happens inside one build scope, because the
 * graph does its wiring when that scope ends and needs its references and settings by then. The
 * optional bot comes last, as it works on the finished parts. The returned pointers own nothing:
 * the objects belong to the scene.
 */
#include "samples/kit_sample/KitSampleScene.h"

#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kit/base/market/MarketDistributionBehaviour.h"
#include "samples/kit_sample/BaseKitExemple.h"
#include "samples/kit_sample/EventDemoScreen.h"
#include "samples/kit_sample/EventGraph.h"
#include "samples/kit_sample/KitSampleBot.h"

namespace ORV::Kit::EventKit::Demo {
namespace {

using Engine::Color;

// Colours tell the controls apart by role: near-white for input fields, blue for sending and the
// interceptor, green and red for starting and stopping pings, violet for the base kit's print
// buttons.
constexpr Color kField{0.95f, 0.95f, 0.97f, 1.0f};
constexpr Color kButton{0.25f, 0.55f, 0.95f, 1.0f};
constexpr Color kPing{0.30f, 0.75f, 0.40f, 1.0f};
constexpr Color kStop{0.90f, 0.35f, 0.30f, 1.0f};
constexpr Color kBaseKit{0.60f, 0.45f, 0.85f, 1.0f};

// Rows from the top of a 1080 × 1920 canvas.
Engine::RectTransform& Row(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, float top, float x,
                           float width, float height) {
  // The parent is passed at creation, so the anchors set below are relative to the parent's
  // rectangle.
  Engine::GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rect = go.AddComponent<Engine::RectTransform>();
  // Both anchors sit on one point, the middle of the parent's top edge, so sizeDelta is the row's
  // actual size and does not stretch with the parent.
  rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
  rect.pivot = {0.5f, 1.0f};
  // With the pivot on the row's own top edge, top is the distance from the parent's top to the
  // row's top, negated because y grows upwards. x shifts the row's centre: 0 is the middle of the
  // canvas, -250 the left column.
  rect.anchoredPosition = {x, -top};
  rect.sizeDelta = {width, height};
  return rect;
}

// Fills the parent with centred text, so the parent's rectangle decides where the text lands.
// Headings get a Row of their own for this, while fields and buttons pass their own rectangle.
Engine::Text& Label(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, const std::string& text,
                    float fontSize, Color color = Engine::Colors::White) {
  Engine::GameObject& go = scene.CreateGameObject(name, &parent);
  go.AddComponent<Engine::RectTransform>().FillParent();
  auto& label = go.AddComponent<Engine::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = Engine::TextAlignment::MiddleCenter;
  // The text covers its whole parent, so it must not be a raycast target, or it could take the
  // press meant for the button or field beneath it.
  label.raycastTarget = false;
  return label;
}

// Builds an input box from a background image and two overlapping labels: an empty black one for
// the typed text and a grey one for the hint. Both are children of the field's rectangle and take
// their names from the field's name.
Engine::InputField& Field(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, float top, float x,
                          const std::string& placeholder) {
  Engine::RectTransform& rect = Row(scene, name, parent, top, x, 470, 110);
  rect.gameObject().AddComponent<Engine::Image>().color = kField;
  auto& field = rect.gameObject().AddComponent<Engine::InputField>();
  field.textComponent = &Label(scene, name + "Text", rect.transform(), "", 40, Engine::Colors::Black);
  Engine::Text& hint = Label(scene, name + "Placeholder", rect.transform(), placeholder, 40, {0.5f, 0.5f, 0.55f, 1});
  // The field takes the hint's whole object here, while textComponent takes the Text component
  // itself.
  field.placeholder = &hint.gameObject();
  return field;
}

// Puts the background image and the button on the same object, with the caption as a child. Height
// is fixed at 120, so a button at top 440 ends at 560, which leaves 60 units before the next row
// at 620.
Engine::Button& ButtonAt(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, float top, float x,
                         float width, const std::string& text, Color color) {
  Engine::RectTransform& rect = Row(scene, name, parent, top, x, width, 120);
  rect.gameObject().AddComponent<Engine::Image>().color = color;
  auto& button = rect.gameObject().AddComponent<Engine::Button>();
  Label(scene, name + "Text", rect.transform(), text, 42);
  return button;
}

}  // namespace

KitSampleParts BuildKitSampleScene(Engine::Scene& scene, const KitSampleSettings& settings, bool bot) {
  // Declared first, so it is destroyed last: everything below is in place when the scope closes.
  // Assigning a reference after that point would be too late for the graph's wiring.
  Engine::Scene::BuildScope build(scene);
  KitSampleParts parts;

  Engine::GameObject& cameraObject = scene.CreateGameObject("MainCamera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<Engine::Camera>().backgroundColor = {0.13f, 0.15f, 0.22f, 1.0f};

  Engine::GameObject& canvasObject = scene.CreateGameObject("KitSampleCanvas");
  canvasObject.AddComponent<Engine::Canvas>();
  Engine::Transform& root = canvasObject.transform();
  Label(scene, "Title", Row(scene, "TitleRow", root, 60, 0, 1000, 110).transform(), "Event kit", 72);

  Label(scene, "EventsHeading", Row(scene, "EventsRow", root, 200, 0, 1000, 80).transform(), "Events", 48,
        {0.8f, 0.85f, 1.0f, 1.0f});
  auto& screen = canvasObject.AddComponent<EventDemoScreen>();
  // Two columns of width 470 centred at -250 and 250 span -485 to -15 and 15 to 485. That leaves a
  // 30-unit gap, and the outer edges line up with the 970-wide buttons.
  screen._inputEventType = &Field(scene, "EventType", root, 300, -250, "event type");
  screen._inputValue = &Field(scene, "EventValue", root, 300, 250, "value");
  screen._sendCustomEventButton = &ButtonAt(scene, "SendCustom", root, 440, -250, 470, "Send custom event", kButton);
  screen._sendInAppPurchasedButton =
      &ButtonAt(scene, "SendInApp", root, 440, 250, 470, "Send in-app purchase", kButton);
  screen._inputInterceptorKey = &Field(scene, "InterceptorKey", root, 620, -250, "interceptor key");
  screen._inputInterceptorValue = &Field(scene, "InterceptorValue", root, 620, 250, "interceptor value");
  screen._addInterceptorButton = &ButtonAt(scene, "AddInterceptor", root, 760, 0, 970, "Add interceptor", kButton);
  Label(scene, "PingsHeading", Row(scene, "PingsRow", root, 940, 0, 1000, 80).transform(), "Session pings", 48,
        {0.8f, 0.85f, 1.0f, 1.0f});
  screen._startPingButton = &ButtonAt(scene, "StartPing", root, 1040, -250, 470, "Start pings", kPing);
  screen._stopPingButton = &ButtonAt(scene, "StopPing", root, 1040, 250, 470, "Stop pings", kStop);
  parts.screen = &screen;

  Engine::GameObject& graphObject = scene.CreateGameObject("EventGraph");
  // The provider shares the graph's object but is still handed over explicitly below, as is the
  // screen.
  auto& market = graphObject.AddComponent<BaseKit::MarketDistributions::MarketDistributionBehaviour>();
  auto& graph = graphObject.AddComponent<EventGraph>();
  graph._marketDistributionProvider = &market;
  graph._demoScene = &screen;
  graph.settings = settings;
  parts.graph = &graph;

  Label(scene, "BaseKitHeading", Row(scene, "BaseKitRow", root, 1240, 0, 1000, 80).transform(), "Base kit", 48,
        {0.8f, 0.85f, 1.0f, 1.0f});
  Engine::GameObject& baseKitObject = scene.CreateGameObject("BaseKitExemple");
  // The base kit's object gets its own provider, separate from the one the graph uses.
  baseKitObject.AddComponent<BaseKit::MarketDistributions::MarketDistributionBehaviour>();
  auto& baseKit = baseKitObject.AddComponent<BaseKit::BaseKitExemple>();
  parts.baseKit = &baseKit;
  // Ties a button to one print method through a member pointer, so the three buttons share one
  // listener body. baseKit is captured by reference only for use during this build; the listener
  // itself keeps a Ref and the method pointer by value.
  auto bindPrint = [&baseKit](Engine::Button& button, void (BaseKit::BaseKitExemple::*print)()) {
    // The listener lives as long as the button: it is dropped with the scene.
    button
        .AddListener([self = Engine::Ref<BaseKit::BaseKitExemple>(&baseKit), print] {
          // The Ref is tested on every click, so a click after the component has gone does
          // nothing.
          if (self) (self.Get()->*print)();
        })
        .Release();
    return &button;
  };
  parts.printScreenRatio =
      bindPrint(ButtonAt(scene, "PrintScreenRatio", root, 1340, 0, 970, "Print screen ratio", kBaseKit),
                &BaseKit::BaseKitExemple::PrintScreenRatio);
  parts.printInstallationId =
      bindPrint(ButtonAt(scene, "PrintInstallationId", root, 1480, 0, 970, "Print installation id", kBaseKit),
                &BaseKit::BaseKitExemple::PrintInstallationId);
  parts.printMarketDistribution =
      bindPrint(ButtonAt(scene, "PrintMarketDistribution", root, 1620, 0, 970, "Print market distribution", kBaseKit),
                &BaseKit::BaseKitExemple::PrintMarketDistribution);

  if (bot) {
    auto& tester = scene.CreateGameObject("KitSampleBot").AddComponent<KitSampleBot>();
    // The bot gets a copy of the parts, so this must follow the last assignment it relies on. Its
    // own bot pointer stays null, because that is set only in the returned parts.
    tester.parts = parts;
    parts.bot = &tester;
  }
  return parts;
}

}  // namespace ORV::Kit::EventKit::Demo
