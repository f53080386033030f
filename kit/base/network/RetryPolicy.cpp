#include "kit/base/network/RetryPolicy.h"

namespace ORV::Kit::BaseKit::Network {
namespace {

// Game time is a sum of frame steps; without this, 900 steps of 1/60 s can fall a hair short of
// 15 s and a limit would pass one frame late.
constexpr double kTimeEpsilon = 1e-9;
constexpr int kDefaultNumberOfRetry = 5;
constexpr double kMinimalWaitTimeBetweenRetries = 1.0;

bool Reached(double elapsed, int limit) { return elapsed + kTimeEpsilon >= limit; }

}  // namespace

bool TryTimedOut(const WaitEndFacts& facts) { return Reached(facts.now - facts.tryStart, facts.timeOutByTry); }

bool TotalTimedOut(const WaitEndFacts& facts) { return Reached(facts.now - facts.exchangeStart, facts.totalTimeout); }

bool KeepWaiting(const WaitEndFacts& facts, bool requestDone) {
  return !facts.explicitStop && !requestDone && !TryTimedOut(facts) && !TotalTimedOut(facts);
}

TryVerdict DecideAfterWait(const WaitEndFacts& facts) {
  if (facts.explicitStop) return TryVerdict::Canceled;
  if (!facts.reachable) return TryVerdict::NoInternet;
  if (TotalTimedOut(facts)) return TryVerdict::TotalTimeOut;
  if (!facts.networkError && !facts.httpError && !TryTimedOut(facts)) return TryVerdict::Succeeded;
  return TryVerdict::AskRetryRule;
}

bool DefaultShouldRetry(const TryFacts& facts) {
  if (facts.done && facts.httpError && facts.responseCode > 499) return true;
  return facts.timedOut && !facts.httpError && !facts.networkError && facts.triesSent < kDefaultNumberOfRetry;
}

RequestErrorStatus FinalFailureStatus(const TryFacts& facts) {
  if (facts.httpError) return RequestErrorStatus::HttpError;
  if (facts.networkError) return RequestErrorStatus::NetWorkError;
  if (facts.timedOut) return RequestErrorStatus::TimeOut;
  // A try with no failure at all was taken as a success before any rule was asked; never report
  // a failure as None all the same.
  return RequestErrorStatus::NetWorkError;
}

double PauseBeforeTry(int /*nextTry*/) { return kMinimalWaitTimeBetweenRetries; }

}  // namespace ORV::Kit::BaseKit::Network
