#pragma once
// A group of waiting tasks that reports once, when all have finished or when it is cancelled.

#include <functional>
#include <vector>

#include "engine/core/Routine.h"

namespace ORV::Kit::BaseKit::Async {

/// Makes the routine of one task. A factory, because a routine runs once and a cancelled job may
/// be executed again.
using AsyncTask = std::function<Engine::Routine()>;
/// Called once per job: true when every task finished, false when the job was cancelled.
using AsyncJobCallback = std::function<void(bool success)>;

class AsyncJob {
 public:
  /// A job of one task. A null task or callback raises "Object is null".
  AsyncJob(AsyncTask task, AsyncJobCallback callback);
  /// A job of `tasks`, run side by side. A null task or callback raises "Object is null"; an empty
  /// list raises std::invalid_argument "AsyncJob : Must be at least one Task".
  AsyncJob(std::vector<AsyncTask> tasks, AsyncJobCallback callback);

  const std::vector<AsyncTask>& GetTasks() const { return _tasks; }
  /// Counts one task's answer; the answer that completes the count calls the callback with its
  /// `success`. The count is never reset, so the callback runs at most once.
  void NotifyCallback(bool success);
  /// Answers received so far.
  int answerReceived() const { return _answerReceived; }

 private:
  std::vector<AsyncTask> _tasks;
  AsyncJobCallback _callback;
  int _answerReceived = 0;
};

}  // namespace ORV::Kit::BaseKit::Async
