/*
 * Checks the order of work around and inside a frame by letting presenters, systems and quit
 * listeners write to a shared journal or counter. A driver step pumps events, runs the runtime's
 * frame, in which the systems and the render call take their turn, then presents and takes any
 * screenshot that is due. Most tests get their runtime and driver from a Simulation, while the
 * first builds them by hand and the last uses a whole GameLoop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/app/GameLoop.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/testing/Simulation.h"

namespace Engine::Tests {
namespace {

using Journal = std::vector<std::string>;

// A presenter that writes down when each of its steps runs and what the frame looked like then.
class JournalPresenter : public Presenter {
 public:
  // Holds references only, so the journal and runtime must outlive the presenter.
  JournalPresenter(Journal& journal, Runtime& runtime) : _journal(journal), _runtime(runtime) {}
  bool PumpEvents() override {
    _journal.push_back(std::string("pump") + (_runtime.inFrame() ? " (in frame)" : ""));
    return open;
  }
  void Render(Runtime& runtime) override {
    _journal.push_back(std::string("render") + (runtime.inFrame() ? " (in frame)" : ""));
  }
  void Present() override { _journal.push_back(std::string("present") + (_runtime.inFrame() ? " (in frame)" : "")); }
  bool Screenshot(const std::string& path) override {
    _journal.push_back("screenshot " + path);
    return true;
  }
  // Returned by PumpEvents; setting it to false plays the part of the user closing the window.
  bool open = true;

 private:
  Journal& _journal;
  Runtime& _runtime;
};

TEST(FrameDriverTest, AStepPumpsRunsTheFrameWhoseRenderPhaseDrawsThenPresents) {
  Runtime runtime;
  Journal journal;
  auto owned = std::make_unique<JournalPresenter>(journal, runtime);
  // Taken before ownership moves into the driver. It stays usable because the driver, which now
  // owns the presenter, lives to the end of the test.
  JournalPresenter& presenter = *owned;
  FrameDriver driver(runtime, std::move(owned));
  EXPECT_EQ(&Runtime::Current(), &runtime) << "the driver makes its runtime current";
  ScopedConnection update = runtime.AddSystem(FrameSystem::Tweens, [&] { journal.push_back("animation"); });
  // Due between the second and third frame at 1/60 s each, so the third step is the first to reach
  // it, and the file is written after that frame was presented.
  driver.ScheduleScreenshot("shot.png", 2.5 / 60.0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.Step());
  EXPECT_EQ(journal, (Journal{"pump", "animation", "render (in frame)", "present",  //
                              "pump", "animation", "render (in frame)", "present",  //
                              "pump", "animation", "render (in frame)", "present", "screenshot shot.png"}));
  EXPECT_EQ(driver.screenshotResult(), true);
  EXPECT_EQ(runtime.clock().frameCount(), 3u);
  EXPECT_FALSE(runtime.inFrame());

  presenter.open = false;
  EXPECT_FALSE(driver.Step()) << "a closed window ends the run without a frame";
  EXPECT_EQ(runtime.clock().frameCount(), 3u);
}

TEST(FrameDriverTest, UiEventsReadTheSnapshotTakenInTheInputPhaseWhateverTheServiceOrder) {
  Testing::Simulation sim;
  Journal journal;
  // Subscribed before the input exists: the phases, not the order of creation, put it after.
  ScopedConnection ui = sim.runtime().AddSystem(FrameSystem::UiEvents, [&] {
    journal.push_back(Input::GetMouseButtonDown(0) ? "ui sees the press" : "ui sees nothing");
  });
  sim.Tap({10, 10});
  sim.Step();
  // The second step has no new press, so the button-down state must have lasted one frame.
  sim.Step();
  EXPECT_EQ(journal, (Journal{"ui sees the press", "ui sees nothing"}));
}

TEST(FrameDriverTest, QuitListenersCanRunMoreFramesThroughTheDriverOutsideAFrame) {
  Testing::Simulation sim;
  int frames = 0;
  ScopedConnection counter = sim.runtime().AddSystem(FrameSystem::Tweens, [&] { ++frames; });
  bool insideAFrame = true;
  bool drained = false;
  ScopedConnection quit = Application::AddQuitListener([&] {
    insideAFrame = sim.runtime().inFrame();
    // Runs further frames from inside the listener until five are counted; the 2.0 limits the
    // wait, and the result tells whether the condition was met.
    drained = sim.driver().RunWhile([&] { return frames < 5; }, 2.0);
  });
  Application::Quit();
  EXPECT_FALSE(insideAFrame);
  EXPECT_TRUE(drained);
  EXPECT_EQ(frames, 5);
  Application::Quit();  // once only
  EXPECT_EQ(frames, 5);
}

TEST(FrameDriverTest, ASystemDisconnectedDuringAFrameIsNotCalledLaterInThatFrame) {
  Testing::Simulation sim;
  Journal journal;
  // Declared before the first system so that its callback can capture it, but connected after it,
  // so the first runs earlier and can cut the second off within the same frame.
  ScopedConnection second;
  ScopedConnection first = sim.runtime().AddSystem(FrameSystem::Tweens, [&] {
    journal.push_back("first");
    second.Disconnect();
  });
  second = sim.runtime().AddSystem(FrameSystem::Tweens, [&] { journal.push_back("second"); });
  sim.Step();
  // With the first gone too, another frame must add nothing, which also shows that the second
  // stayed disconnected.
  first.Disconnect();
  sim.Step();
  EXPECT_EQ(journal, (Journal{"first"}));
}

TEST(FrameDriverTest, AnInterruptedGameLoopStopsAfterTheFrameAndQuits) {
  AppOptions options;
  options.headless = true;
  GameLoop loop(options);
  bool quitHeard = false;
  ScopedConnection quit = Application::AddQuitListener([&] { quitHeard = true; });
  ScopedConnection interrupter = loop.runtime().AddSystem(FrameSystem::Tweens, [&] {
    // Interrupts from inside the third frame. The result still counts three frames: the
    // interrupted one is completed and no fourth begins.
    if (loop.runtime().clock().frameCount() == 3) loop.runtime().Interrupt();
  });
  LoopResult result = loop.Run();
  EXPECT_EQ(result.frames, 3u);
  EXPECT_TRUE(quitHeard);
}

}  // namespace
}  // namespace Engine::Tests
