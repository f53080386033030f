// The UI's subscription lists share the engine's rules during a raise (tests/support/SubscriptionRules.h):
// a listener removed by an earlier one is not called, and a listener may end its own subscription
// while it runs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/testing/Simulation.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/SubscriptionRules.h"

namespace Engine::Tests {
namespace {

// One canvas holding a button and an input field, built before a list's subscribe and raise
// functions get it. The constructor body runs after every member is initialised, so the scene
// exists and `clicks` is already 0 when the button takes a reference to it.
struct UiParts {
  UiParts() {
    Canvas& canvas = MakeCanvas(sim.scene());
    // The button's own listener keeps a reference to `clicks`, so a UiParts has to stay where it
    // was built: a copy's button would still count into the first object.
    button = &MakeButton(sim.scene(), "Button", canvas.transform(), {100, 100, 300, 200}, clicks);
    field = &MakeImage(sim.scene(), "Field", canvas.transform(), {100, 800, 800, 100})
                 .gameObject()
                 .AddComponent<InputField>();
    sim.Step();
  }
  Testing::Simulation sim;
  Button* button;
  InputField* field;
  int clicks = 0;
};

using TestSupport::ListOf;
using Listener = std::function<void()>;

// Each entry pairs a way to subscribe with a way to raise. The value-changed raise appends an "x"
// so that the new text differs from the current one every time.
std::vector<TestSupport::SubscriptionList> UiLists() {
  return {
      ListOf<UiParts>(
          "ButtonClick", [](UiParts& ui, Listener f) { return ui.button->AddListener(std::move(f)); },
          [](UiParts& ui) { ASSERT_TRUE(ui.button->Click()); }),
      ListOf<UiParts>(
          "InputFieldValueChanged",
          [](UiParts& ui, Listener f) {
            // The signal passes the text, but the shared rules use listeners without arguments, so
            // the wrapper drops it.
            return ui.field->onValueChanged().Connect([f = std::move(f)](const std::string&) { f(); });
          },
          [](UiParts& ui) { ui.field->SetText(ui.field->text() + "x"); }),
      ListOf<UiParts>(
          "InputFieldEndEdit",
          [](UiParts& ui, Listener f) {
            return ui.field->onEndEdit().Connect([f = std::move(f)](const std::string&) { f(); });
          },
          [](UiParts& ui) { ui.field->EndEdit(); }),
  };
}

}  // namespace

using TestSupport::SubscriptionRules;
INSTANTIATE_TEST_SUITE_P(UiSignals, SubscriptionRules, ::testing::ValuesIn(UiLists()),
                         TestSupport::SubscriptionListName);

}  // namespace Engine::Tests
