/*
 * Validates a job's tasks and callback on construction, then counts answers until the last one
 * fires the callback.
 */
#include "kit/base/async/AsyncJob.h"

#include <stdexcept>
#include <utility>

#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::BaseKit::Async {

using Utils::Precondition;

namespace {

std::vector<AsyncTask> OneTask(AsyncTask task) {
  std::vector<AsyncTask> tasks;
  tasks.push_back(Precondition::CheckNotNull(std::move(task)));
  return tasks;
}

}  // namespace

AsyncJob::AsyncJob(AsyncTask task, AsyncJobCallback callback)
    : AsyncJob(OneTask(std::move(task)), std::move(callback)) {}

// The callback is checked in the initialiser list, so a null callback is reported before an empty
// task list.
AsyncJob::AsyncJob(std::vector<AsyncTask> tasks, AsyncJobCallback callback)
    : _tasks(std::move(tasks)), _callback(Precondition::CheckNotNull(std::move(callback))) {
  if (_tasks.empty()) throw std::invalid_argument("AsyncJob : Must be at least one Task");
  for (const AsyncTask& task : _tasks) Precondition::CheckNotNull(task);
}

void AsyncJob::NotifyCallback(bool success) {
  ++_answerReceived;
  // Earlier results are not combined: for three tasks, the answers false, true, true report true.
  if (_answerReceived == static_cast<int>(_tasks.size())) _callback(success);
}

}  // namespace ORV::Kit::BaseKit::Async
