#pragma once
// The scene component that runs async jobs as its own routines. Destroying or deactivating it
// stops every running task without calling any callback.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "kit/base/async/AsyncJobExecutor.h"

namespace ORV::Kit::BaseKit::Async {

class AsyncJobExecutorBehaviour : public Engine::Component, public AsyncJobExecutor {
 public:
  /// One task of one job in flight.
  struct RunningJob {
    RunningJob(AsyncTask task, AsyncJobCallback callback) : task(std::move(task)), callback(std::move(callback)) {}
    const AsyncTask task;
    const AsyncJobCallback callback;  // the job's NotifyCallback
  };

  void Execute(const std::shared_ptr<AsyncJob>& job) override;
  void Cancel(const std::shared_ptr<AsyncJob>& job) override;

  /// True from Execute until Cancel.
  bool IsLinked(const std::shared_ptr<AsyncJob>& job) const { return _asyncJobLinker.count(job) != 0; }
  /// Tasks of all jobs still running.
  std::size_t RunningTaskCount() const { return _startedTasks.size(); }

 private:
  Engine::Routine RunTask(std::shared_ptr<RunningJob> record);

  std::map<std::shared_ptr<RunningJob>, Engine::RoutineHandle> _startedTasks;
  std::map<std::shared_ptr<AsyncJob>, std::vector<std::shared_ptr<RunningJob>>> _asyncJobLinker;
};

}  // namespace ORV::Kit::BaseKit::Async
