#include "kit/base/async/AsyncJobExecutorBehaviour.h"

#include <utility>

namespace ORV::Kit::BaseKit::Async {

void AsyncJobExecutorBehaviour::Execute(const std::shared_ptr<AsyncJob>& job) {
  if (!job || IsLinked(job)) return;
  // Linked before any task starts: a task that ends without waiting answers inside this call, and
  // a callback that executes the job again must find it running. A task or callback may also
  // cancel the job (and even execute it again) while this loop runs, so the job's list is looked
  // up afresh for every task, never held across starting one.
  _asyncJobLinker[job];
  std::weak_ptr<AsyncJob> weakJob = job;
  std::shared_ptr<RunningJob> first;
  const std::vector<AsyncTask>& tasks = job->GetTasks();
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    auto linked = _asyncJobLinker.find(job);
    const bool stillOurs =
        linked != _asyncJobLinker.end() && linked->second.size() == i && (i == 0 || linked->second.front() == first);
    if (!stillOurs) {
      // Cancelled meanwhile: the tasks never started answer as cancelled, so the job's callback
      // still runs once, with false.
      for (std::size_t unstarted = i; unstarted < tasks.size(); ++unstarted) job->NotifyCallback(false);
      return;
    }
    auto record = std::make_shared<RunningJob>(tasks[i], [weakJob](bool success) {
      if (auto alive = weakJob.lock()) alive->NotifyCallback(success);
    });
    if (i == 0) first = record;
    linked->second.push_back(record);
    _startedTasks[record] = {};
    Engine::RoutineHandle handle = StartRoutine(RunTask(record));
    if (auto it = _startedTasks.find(record); it != _startedTasks.end()) {
      it->second = handle;
    } else {
      // Finished without waiting, or cancelled before its first wait: then it must not run on.
      StopRoutine(handle);
    }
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
  // A task whose job was cancelled has answered already (false).
  if (_startedTasks.erase(record) == 0) co_return;
  record->callback(true);
}

}  // namespace ORV::Kit::BaseKit::Async
