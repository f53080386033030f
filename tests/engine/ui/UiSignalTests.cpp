// The UI's subscription lists share the engine's rules during a raise: a listener removed by an
// earlier one is not called, and a listener may end its own subscription while it runs.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/testing/Simulation.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

struct UiParts {
  UiParts() {
    Canvas& canvas = MakeCanvas(sim.scene());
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

struct UiList {
  std::string name;
  std::function<Connection(UiParts&, std::function<void()>)> connect;
  std::function<void(UiParts&)> raise;
};

std::vector<UiList> UiLists() {
  return {
      {"ButtonClick", [](UiParts& ui, std::function<void()> f) { return ui.button->AddListener(std::move(f)); },
       [](UiParts& ui) { ASSERT_TRUE(ui.button->Click()); }},
      {"InputFieldValueChanged",
       [](UiParts& ui, std::function<void()> f) {
         return ui.field->onValueChanged().Connect([f = std::move(f)](const std::string&) { f(); });
       },
       [](UiParts& ui) { ui.field->SetText(ui.field->text() + "x"); }},
      {"InputFieldEndEdit",
       [](UiParts& ui, std::function<void()> f) {
         return ui.field->onEndEdit().Connect([f = std::move(f)](const std::string&) { f(); });
       },
       [](UiParts& ui) { ui.field->EndEdit(); }},
  };
}

class UiSignalTest : public ::testing::TestWithParam<UiList> {
 protected:
  UiParts ui;
};

TEST_P(UiSignalTest, AListenerRemovedByAnEarlierOneDuringTheRaiseIsNotCalled) {
  const UiList& list = GetParam();
  std::vector<char> calls;
  Connection second;
  ScopedConnection first = list.connect(ui, [&] {
    calls.push_back('a');
    second.Disconnect();
  });
  second = list.connect(ui, [&] { calls.push_back('b'); });
  list.raise(ui);
  list.raise(ui);
  EXPECT_EQ(calls, (std::vector<char>{'a', 'a'}));
}

TEST_P(UiSignalTest, AListenerMayDropItsOwnSubscriptionWhileItRunsAndTheRestStillHear) {
  const UiList& list = GetParam();
  int self = 0, after = 0;
  std::optional<ScopedConnection> own;
  own.emplace(list.connect(ui, [&] {
    ++self;
    own.reset();
  }));
  ScopedConnection later = list.connect(ui, [&] { ++after; });
  list.raise(ui);
  list.raise(ui);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(after, 2);
}

INSTANTIATE_TEST_SUITE_P(Lists, UiSignalTest, ::testing::ValuesIn(UiLists()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace Engine::Tests
