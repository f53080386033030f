#include "kit/base/async/AsyncJobExecutorBehaviour.h"

#include <utility>

namespace ORV::Kit::BaseKit::Async {

void AsyncJobExecutorBehaviour::Execute(const std::shared_ptr<AsyncJob>& job) {
  if (!job || IsLinked(job)) return;
  // Linked before any task starts: a task that ends without waiting answers inside this call, and
  // a callback that executes the job again must find it running.
  auto& records = _asyncJobLinker[job];
  std::weak_ptr<AsyncJob> weakJob = job;
  for (const AsyncTask& task : job->GetTasks()) {
    auto record = std::make_shared<RunningJob>(task, [weakJob](bool success) {
      if (auto alive = weakJob.lock()) alive->NotifyCallback(success);
    });
    records.push_back(record);
    _startedTasks[record] = {};
    Engine::RoutineHandle handle = StartRoutine(RunTask(record));
    // The runner may have finished already and removed its own entry.
    if (auto it = _startedTasks.find(record); it != _startedTasks.end()) it->second = handle;
  }
}

void AsyncJobExecutorBehaviour::Cancel(const std::shared_ptr<AsyncJob>& job) {
  auto linked = _asyncJobLinker.find(job);
  if (linked == _asyncJobLinker.end()) return;
  const std::vector<std::shared_ptr<RunningJob>> records = std::move(linked->second);
  _asyncJobLinker.erase(linked);
  for (const auto& record : records) {
    auto started = _startedTasks.find(record);
    if (started == _startedTasks.end()) continue;
    Engine::RoutineHandle handle = started->second;
    _startedTasks.erase(started);
    StopRoutine(handle);
    record->callback(false);
  }
}

Engine::Routine AsyncJobExecutorBehaviour::RunTask(std::shared_ptr<RunningJob> record) {
  co_await record->task();
  _startedTasks.erase(record);
  record->callback(true);
}

}  // namespace ORV::Kit::BaseKit::Async
