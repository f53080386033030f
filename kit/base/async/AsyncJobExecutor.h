#pragma once

#include <memory>

#include "kit/base/async/AsyncJob.h"

namespace ORV::Kit::BaseKit::Async {

/// Runs async jobs and cancels them. Jobs are known by identity.
class AsyncJobExecutor {
 public:
  virtual ~AsyncJobExecutor() = default;
  /// Runs every task of `job` side by side; a job already running (or finished and not cancelled)
  /// is ignored.
  virtual void Execute(const std::shared_ptr<AsyncJob>& job) = 0;
  /// Stops the job's running tasks (each stop is answered false) and forgets the job; a job that
  /// is not running is ignored.
  virtual void Cancel(const std::shared_ptr<AsyncJob>& job) = 0;
};

}  // namespace ORV::Kit::BaseKit::Async
