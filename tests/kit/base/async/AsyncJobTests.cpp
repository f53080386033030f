/*
 * Runs jobs made of several coroutine tasks through an executor component in a simulated scene,
 * and checks how often, when and with which value a job's callback answers. The fixture's tasks
 * bump shared counters as they start and end, and its callbacks record each answer. A test
 * executes or cancels a job, lets game time pass through the simulation, then compares those
 * records. The construction tests at the end need neither executor nor scene: they build jobs and
 * feed them answers directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/Simulation.h"
#include "kit/base/async/AsyncJob.h"
#include "kit/base/async/AsyncJobExecutorBehaviour.h"
#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::BaseKit::Async {
namespace {

// `executor` is borrowed from an object in the scene of `sim`, so it is good only while that
// object exists and the fixture never deletes it.
class AsyncJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    executor = &sim.scene().CreateGameObject("executor").AddComponent<AsyncJobExecutorBehaviour>();
  }

  // A task that waits `seconds` of game time and counts its starts and ends.
  AsyncTask Waiting(double seconds) {
    // The captures live in the closure, not in the coroutine frame, so the stored task must
    // outlive its suspended routine: `++finished` reaches `this` through the closure after the
    // wait.
    return [this, seconds]() -> Engine::Routine {
      ++started;
      co_await Engine::WaitForSeconds{seconds};
      ++finished;
    };
  }

  // The callback appends instead of setting a flag, so a second answer shows up as a second
  // element.
  std::shared_ptr<AsyncJob> Job(std::vector<AsyncTask> tasks) {
    return std::make_shared<AsyncJob>(std::move(tasks), [this](bool success) {
      answers.push_back(success);
      answeredAt = Engine::Time::time();
    });
  }

  Engine::Testing::Simulation sim;
  AsyncJobExecutorBehaviour* executor = nullptr;
  int started = 0;
  int finished = 0;
  std::vector<bool> answers;
  // Game time of the latest answer; -1 means that no callback has run yet.
  double answeredAt = -1;
};

TEST_F(AsyncJobTest, AllTasksFinishingReportOnceAfterTheSlowest) {
  auto job = Job({Waiting(0.5), Waiting(2.0), Waiting(1.0)});
  executor->Execute(job);
  EXPECT_EQ(started, 3);  // side by side, not one after another
  // At 1.5 s the 0.5 and 1.0 tasks have ended, but the 2.0 one still holds the answer back.
  sim.RunSeconds(1.5);
  EXPECT_TRUE(answers.empty());
  sim.RunSeconds(2.0);
  EXPECT_EQ(answers, std::vector<bool>{true});
  // Time moves in frames, so the answer may come slightly past 2.0; the tolerance allows for that.
  EXPECT_NEAR(answeredAt, 2.0, 0.05);
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(executor->RunningTaskCount(), 0u);
  EXPECT_TRUE(executor->IsLinked(job));  // finished jobs stay linked until cancelled
}

TEST_F(AsyncJobTest, CancelAfterOneOfTwoFinishedReportsFalseOnce) {
  auto job = Job({Waiting(0.5), Waiting(5.0)});
  executor->Execute(job);
  sim.RunSeconds(1.0);
  // Guards the premise: with no task or both tasks finished, the cancel below would test another
  // case.
  ASSERT_EQ(finished, 1);
  executor->Cancel(job);
  // One task has already succeeded, yet the job as a whole answers false. No frame runs between
  // Cancel and this check, so the answer comes within the call.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(executor->IsLinked(job));
  // Runs to 7 s in all, past the 5.0 at which the second task would have ended, so a task still
  // alive would show.
  sim.RunSeconds(6.0);
  EXPECT_EQ(finished, 1);  // the stopped task never ends
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AsyncJobTest, CancelWhileAllRunReportsFalseOnce) {
  auto job = Job({Waiting(3.0), Waiting(3.0), Waiting(3.0)});
  executor->Execute(job);
  sim.RunSeconds(1.0);
  executor->Cancel(job);
  sim.RunSeconds(5.0);
  // Three tasks are stopped at once, but the job answers false once, not once for each task.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(finished, 0);
}

TEST_F(AsyncJobTest, ExecutingTwiceRunsTheTasksOnce) {
  auto job = Job({Waiting(0.5), Waiting(0.5)});
  executor->Execute(job);
  // The job is still linked from the first call, so this one is ignored; otherwise `started` would
  // reach 4.
  executor->Execute(job);
  sim.RunSeconds(1.0);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(answers, std::vector<bool>{true});
  executor->Execute(job);  // finished but still linked: ignored as well
  sim.RunSeconds(1.0);
  EXPECT_EQ(started, 2);
}

TEST_F(AsyncJobTest, CancelAfterEverythingFinishedOnlyUnlinks) {
  auto job = Job({Waiting(0.2)});
  executor->Execute(job);
  sim.RunSeconds(0.5);
  executor->Cancel(job);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(executor->IsLinked(job));
  // Executed again, its tasks run but the job has already answered.
  executor->Execute(job);
  sim.RunSeconds(0.5);
  // One start from each Execute: the cancel unlinked the job, which is what lets the second call
  // run its task again.
  EXPECT_EQ(started, 2);
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(AsyncJobTest, CancelOfAJobNeverExecutedDoesNothing) {
  auto job = Job({Waiting(0.2)});
  executor->Cancel(job);
  EXPECT_TRUE(answers.empty());
  // A cancel ahead of time must not use up one of the answers the job is waiting for.
  EXPECT_EQ(job->answerReceived(), 0);
}

TEST_F(AsyncJobTest, TaskThatNeverWaitsStillReportsOnce) {
  int ran = 0;
  auto job = Job({[&]() -> Engine::Routine {
                    ++ran;
                    co_return;
                  },
                  Waiting(0.1)});
  executor->Execute(job);
  // Checked before any time passes: Execute itself runs a task up to its first wait. The first
  // task has then ended, which leaves only the waiting one in the running count.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(executor->RunningTaskCount(), 1u);
  sim.RunSeconds(0.5);
  EXPECT_EQ(answers, std::vector<bool>{true});
  executor->Cancel(job);  // nothing left running: no second answer
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AsyncJobTest, CallbackThatExecutesTheJobAgainIsIgnored) {
  // Declared before it is assigned because the callback captures it by reference; a copy taken
  // while the job is being built would still be null.
  std::shared_ptr<AsyncJob> job;
  job = std::make_shared<AsyncJob>(
      [&]() -> Engine::Routine {
        ++started;
        co_return;
      },
      [&](bool) {
        answers.push_back(true);
        // The job is still linked while its callback runs, so this call does nothing. If it were
        // accepted, the task, which never waits, would finish and call back again, without end.
        executor->Execute(job);
      });
  executor->Execute(job);
  sim.RunFrames(3);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(answers.size(), 1u);
  job.reset();
}

TEST_F(AsyncJobTest, DestroyingTheExecutorStopsTasksWithoutAnswers) {
  auto job = Job({Waiting(1.0)});
  executor->Execute(job);
  // Unlike Cancel, destruction gives no false answer. `executor` must not be used after this line,
  // so the checks look only at the fixture's records.
  sim.scene().Destroy(executor->gameObject());
  sim.RunSeconds(2.0);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(answers.empty());
}

TEST_F(AsyncJobTest, FailingTaskLeavesTheJobOpenUntilCancelled) {
  auto job = Job({[]() -> Engine::Routine {
                    // Waiting a frame first moves the throw out of the Execute call and into a
                    // later update of the routine.
                    co_await Engine::NextFrame{};
                    throw std::runtime_error("task broke");
                  },
                  Waiting(0.1)});
  executor->Execute(job);
  sim.RunSeconds(1.0);
  // The second task ended at 0.1 s, but the failed one gave no answer, so the job has one of the
  // two it needs. The exception goes to the log, and Cancel closes the job with false.
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(sim.log().Contains("task broke"));
  executor->Cancel(job);
  EXPECT_EQ(answers, std::vector<bool>{false});
}

// Cancelling from inside the executor's own calls: the job under test answers once, with the
// value of the table, and nothing of it runs afterwards.
TEST_F(AsyncJobTest, CancellingFromInsideATaskOrACallbackIsSafe) {
  struct Case {
    const char* name;
    // Builds the job under test (it may cancel itself) and executes whatever starts the case.
    std::function<std::shared_ptr<AsyncJob>()> run;
    std::vector<bool> answers;
    int startedAfter;  // Waiting tasks started by the end
  };
  // Tasks and callbacks capture both pointers by reference, so each case must assign `underTest`
  // before Execute: some cancel it while that call is still going on.
  std::shared_ptr<AsyncJob> underTest;
  std::shared_ptr<AsyncJob> other;
  auto selfCancelling = [&](double waitFirst) -> AsyncTask {
    // `waitFirst` is copied because the parameter is gone by the time the task runs. `underTest`
    // is taken by reference because it is assigned only after the task is built.
    return [&, waitFirst]() -> Engine::Routine {
      if (waitFirst > 0) co_await Engine::WaitForSeconds{waitFirst};
      executor->Cancel(underTest);
      // A coroutine can be stopped only where it suspends, so after cancelling its own job the
      // task runs on as far as this wait.
      co_await Engine::NextFrame{};
      ++finished;  // never reached: the task was stopped with its job
    };
  };
  const Case cases[] = {
      {"its own task, before the first wait",
       [&] {
         // The first task cancels the job before Execute reaches the other two, so neither may
         // start: zero starts expected.
         underTest = Job({selfCancelling(0), Waiting(1.0), Waiting(1.0)});
         executor->Execute(underTest);
         return underTest;
       },
       {false},
       0},
      {"its own task, after a wait",
       [&] {
         // One start is expected, from the 3.0 task; the self-cancelling task does not count its
         // own start.
         underTest = Job({Waiting(3.0), selfCancelling(0.5)});
         executor->Execute(underTest);
         return underTest;
       },
       {false},
       1},
      {"its own callback, inside Execute",
       [&] {
         underTest = std::make_shared<AsyncJob>(std::vector<AsyncTask>{[]() -> Engine::Routine { co_return; }},
                                                [&](bool success) {
                                                  // The answer is recorded before the cancel, so a
                                                  // second one caused by that cancel would make the
                                                  // list longer.
                                                  answers.push_back(success);
                                                  executor->Cancel(underTest);
                                                });
         executor->Execute(underTest);
         return underTest;
       },
       {true},
       0},
      {"another job's callback, inside Execute",
       [&] {
         other = std::make_shared<AsyncJob>([]() -> Engine::Routine { co_return; },
                                            [&](bool) { executor->Cancel(underTest); });
         // The first task runs `other` to its end, and that job's callback cancels this one while
         // its Execute is still at the first task. The two waiting tasks must therefore never
         // start.
         underTest = Job({[&]() -> Engine::Routine {
                            executor->Execute(other);
                            co_await Engine::WaitForSeconds{1.0};
                          },
                          Waiting(1.0), Waiting(1.0)});
         executor->Execute(underTest);
         return underTest;
       },
       {false},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    started = finished = 0;
    answers.clear();
    const std::shared_ptr<AsyncJob> job = c.run();
    // Longer than the longest wait of 3.0, so a task that survived its cancel would raise
    // `finished`.
    sim.RunSeconds(4.0);
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(started, c.startedAfter);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(executor->IsLinked(job));
    EXPECT_EQ(executor->RunningTaskCount(), 0u);
    executor->Cancel(other);
    underTest.reset();
    other.reset();
  }
}

TEST(AsyncJobConstructionTest, BadArgumentsRaiseTheirMessages) {
  auto callback = [](bool) {};
  // Caught by hand because the message is checked too, not only the type.
  try {
    AsyncJob job(std::vector<AsyncTask>{}, callback);
    FAIL() << "empty list accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "AsyncJob : Must be at least one Task");
  }
  AsyncTask task = []() -> Engine::Routine { co_return; };
  EXPECT_THROW(AsyncJob(task, nullptr), Utils::ArgumentNullException);
  EXPECT_THROW(AsyncJob(AsyncTask{}, callback), Utils::ArgumentNullException);
  // The null task comes second, so checking only the first element or the list's size would not be
  // enough.
  EXPECT_THROW(AsyncJob(std::vector<AsyncTask>{task, AsyncTask{}}, callback), Utils::ArgumentNullException);
}

TEST(AsyncJobConstructionTest, CallbackRunsWhenTheCountCompletesWithTheLastAnswer) {
  std::vector<bool> answers;
  AsyncTask task = []() -> Engine::Routine { co_return; };
  // Three tasks mean that three answers are needed before the callback runs.
  AsyncJob job({task, task, task}, [&](bool success) { answers.push_back(success); });
  job.NotifyCallback(true);
  job.NotifyCallback(true);
  EXPECT_TRUE(answers.empty());
  job.NotifyCallback(false);
  // The third answer decides alone: two earlier true values do not outweigh it.
  EXPECT_EQ(answers, std::vector<bool>{false});
  job.NotifyCallback(true);  // past the count: never again
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(job.GetTasks().size(), 3u);
}

}  // namespace
}  // namespace ORV::Kit::BaseKit::Async
