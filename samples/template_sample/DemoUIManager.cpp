/*
 * Connects the linked windows to the sample's flow in both directions. Init has to run first: it
 * hands the counters to the windows that show them and subscribes to the end windows. From then on
 * the other methods open and close windows, and a closing end window reports back to the flow
 * manager.
 */
#include "samples/template_sample/DemoUIManager.h"

#include <string>

#include "kit/base/utils/Precondition.h"
#include "samples/template_sample/DemoFlowManager.h"
#include "samples/template_sample/DemoGraph.h"

namespace ORV::PrototypeTemplate::Demo {
namespace {

using Kit::BaseKit::Utils::Precondition;

// Init passes the name of each link, so one left unset is reported by its own name there.
template <typename W>
W& Window(const Engine::Ref<W>& link, const char* name = "a window") {
  return *Precondition::CheckNotNull(link.Get(), std::string("DemoUIManager: the link ") + name + " is empty");
}

}  // namespace

void DemoUIManager::Init() {
  Window(_currencyWindow, "_currencyWindow").Init(&DemoGraph::Currency());
  Window(_tutoWindow, "_tutoWindow").Init();
  Window(_levelWindow, "_levelWindow").Init(&DemoGraph::Level());
  Window(_winWindow, "_winWindow").Init();
  Window(_loseWindow, "_loseWindow").Init();
  // After the windows' Init, whose own Closed must not end a level.
  _winWindowStatus = Window(_winWindow).OnVisibilityStatusChanged([this](IWindow& w) { EndWindowChanged(w, true); });
  _loseWindowStatus = Window(_loseWindow).OnVisibilityStatusChanged([this](IWindow& w) { EndWindowChanged(w, false); });
}

void DemoUIManager::EndWindowChanged(IWindow& window, bool won) {
  switch (window.VisibilityStatus()) {
    // Win and lose are treated alike here; the result matters only at Closed.
    case WindowVisibilityStatus::Closing:
      DemoGraph::DemoFlowManager().EndWindowStartClose();
      break;
    case WindowVisibilityStatus::Closed:
      if (won)
        DemoGraph::DemoFlowManager().LevelWonClosed();
      else
        DemoGraph::DemoFlowManager().LevelLoseClosed();
      break;
    default:
      break;
  }
}

void DemoUIManager::OpenMenu() {
  Window(_currencyWindow).Open();
  Window(_tutoWindow).Open();
  Window(_levelWindow).Open();
}

void DemoUIManager::GameStarted() { Window(_tutoWindow).Close(); }

void DemoUIManager::OpenWinWindow() {
  // The currency window is left as it is.
  Window(_levelWindow).Close();
  Window(_winWindow).Open();
}

void DemoUIManager::OpenLoseWindow() {
  Window(_levelWindow).Close();
  Window(_loseWindow).Open();
}

}  // namespace ORV::PrototypeTemplate::Demo
