#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "engine/testing/Simulation.h"
#include "kit/base/market/MarketDistributionBehaviour.h"
#include "template/core/GameCoordinatorImpl.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"
#include "tests/support/MessageOf.h"
#include "tests/template/core/StartupTestSupport.h"

namespace {

using ORV::PrototypeTemplate::GameCoordinatorInitializationStatus;
using ORV::PrototypeTemplate::TemplateGraph;
using ORV::PrototypeTemplate::TemplateStartup;

using TestSupport::MessageOf;

TEST(TemplateGraph, AccessorsFailBeforeRegistrationAndBeforeInit) {
  Engine::Testing::Simulation sim;
  EXPECT_EQ(MessageOf([] { TemplateGraph::Get(); }), TemplateGraph::NotInstantiatedMessage);
  // Init does not create a missing graph; it fails with the same message as Get.
  EXPECT_EQ(MessageOf([] { TemplateGraph::Init(); }), TemplateGraph::NotInstantiatedMessage);
  TemplateStartup::CreateBootstrap(sim.scene());
  EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
  // With a graph registered but Init not yet called, the message changes, so a caller can tell a
  // missing bootstrap from a missing Init.
  EXPECT_EQ(MessageOf([] { TemplateGraph::GameCoordinator(); }), TemplateGraph::NotReadyMessage);
  EXPECT_EQ(MessageOf([] { TemplateGraph::DeviceManager(); }), TemplateGraph::NotReadyMessage);
  EXPECT_EQ(MessageOf([] { TemplateGraph::MarketDistributionBehaviour(); }), TemplateGraph::NotReadyMessage);
}

TEST(TemplateGraph, InitCreatesTheSharedObjectsOnceAndNotTheCoordinatorsStart) {
  Engine::Testing::Simulation sim;
  TemplateGraph& graph = TemplateStartup::CreateBootstrap(sim.scene());
  TemplateGraph::Init();
  EXPECT_EQ(&TemplateGraph::Get(), &graph);
  ASSERT_NE(TemplateGraph::DeviceManager(), nullptr);
  // The store distribution was initialised with the device manager: it answers now.
  EXPECT_NO_THROW(TemplateGraph::MarketDistributionBehaviour().GetCountryDistribution());
  // Init builds the coordinator but does not start it.
  EXPECT_EQ(TemplateGraph::GameCoordinator().GetStatus(), GameCoordinatorInitializationStatus::Idle);
  auto* coordinator = &TemplateGraph::GameCoordinator();
  // The refused second Init must leave the first result untouched, which the unchanged address
  // below shows.
  EXPECT_EQ(MessageOf([] { TemplateGraph::Init(); }), TemplateGraph::AlreadyInitMessage);
  EXPECT_EQ(&TemplateGraph::GameCoordinator(), coordinator);
}

TEST(TemplateGraph, ASecondGraphInALaterSceneDestroysItsOwnObject) {
  Engine::Testing::Simulation sim;
  sim.runtime().RegisterScene("First", [](Engine::Scene& scene) { TemplateStartup::CreateBootstrap(scene); });
  sim.runtime().RegisterScene("Second", [](Engine::Scene& scene) {
    // The name lets the test look for this object later and see that the whole object went, not
    // only its component.
    TemplateStartup::CreateBootstrap(scene).gameObject().SetName("SecondGraph");
  });
  sim.runtime().LoadScene("First");
  sim.Step();
  TemplateGraph* first = Engine::FindObjectOfType<TemplateGraph>();
  ASSERT_NE(first, nullptr);
  sim.runtime().LoadScene("Second");
  sim.RunFrames(2);
  const auto graphs = Engine::FindObjectsOfType<TemplateGraph>();
  ASSERT_EQ(graphs.size(), 1u);
  // The first graph survives the change of scene, so the newcomer is the one that gives way.
  EXPECT_EQ(graphs[0], first);
  EXPECT_EQ(sim.scene().Find("SecondGraph"), nullptr);
  TemplateGraph::Init();
  EXPECT_EQ(&TemplateGraph::Get(), first);
}

TEST(TemplateGraph, ABootstrapReplacedAfterInitLeavesTheInitialisedServices) {
  Engine::Testing::Simulation sim;
  TemplateGraph& graph = TemplateStartup::CreateBootstrap(sim.scene());
  TemplateGraph::Init();
  const auto deviceManager = TemplateGraph::DeviceManager();
  auto* coordinator = &TemplateGraph::GameCoordinator();
  // The address and the device manager were taken beforehand, because the graph they are compared
  // against is gone after the next step.
  Engine::Destroy(&graph.gameObject());
  sim.Step();

  // There is no way back: the new bootstrap removes itself and nothing is made again.
  TemplateStartup::CreateBootstrap(sim.scene()).gameObject().SetName("LateGraph");
  sim.Step();
  EXPECT_TRUE(Engine::FindObjectsOfType<TemplateGraph>().empty());
  EXPECT_EQ(sim.scene().Find("LateGraph"), nullptr);
  // Both refusals could apply here, as no graph is left; the one about an earlier Init wins. Get
  // still reports the missing graph, and TryGet answers null instead of throwing.
  EXPECT_EQ(MessageOf([] { TemplateGraph::Init(); }), TemplateGraph::AlreadyInitMessage);
  EXPECT_EQ(MessageOf([] { TemplateGraph::Get(); }), TemplateGraph::NotInstantiatedMessage);
  EXPECT_EQ(TemplateGraph::TryGet(), nullptr);
  EXPECT_EQ(TemplateGraph::DeviceManager(), deviceManager);
  EXPECT_EQ(&TemplateGraph::GameCoordinator(), coordinator);
  EXPECT_EQ(TemplateGraph::GameCoordinator().GetStatus(), GameCoordinatorInitializationStatus::Idle);
}

TEST(TemplateGraph, AnInvalidBuildStopsStartUpThroughInit) {
  Engine::Testing::Simulation sim;
  TemplateGraph& graph = TemplateStartup::CreateBootstrap(sim.scene());
  // Sets up a contradiction, an Apple store on an Android build. It has to be set before Init,
  // which checks the pair and lets the fatal error through to its caller.
  graph.gameObject().GetComponent<ORV::Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour>()->distribution =
      ORV::Kit::BaseKit::MarketDistributions::StoreDistribution::Apple;
  Engine::BuildProfile android;
  android.runtime = Engine::BuildRuntime::Android;
  EXPECT_THROW(TemplateGraph::Init(TemplateTests::DeviceOf(android)), Engine::FatalError);
}

}  // namespace
