/*
 * Tests the retry decisions as plain functions over fact structs, with no server, clock or routine
 * involved. The facts follow one try through its life: KeepWaiting says whether the wait goes on,
 * DecideAfterWait and TryTimedOut judge how it ended, DefaultShouldRetry chooses whether to send
 * another try, and FinalFailureStatus names the error once there is none. Times are plain seconds,
 * so each boundary can be hit exactly. Most cases sit in tables whose row name is printed on
 * failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/network/RetryPolicy.h"

namespace ORV::Kit::BaseKit::Network {
namespace {

struct RetryCase {
  std::string name;
  TryFacts facts;
  bool retry;
};

TEST(RetryPolicyTest, DefaultRuleRetriesServerErrorsAndShortTimeOutsOnly) {
  // Facts a row leaves out keep their defaults, so a plain timeout row has done unset. Two rules
  // meet here: a finished answer of 500 or above is retried whatever the count, as with 503 after
  // 40 tries, while a pure timeout is retried after tries 1 to 4 and refused after the fifth. A
  // timeout flag on a finished try changes nothing: 404 still says no, and 502 still says yes on
  // try 9.
  const std::vector<RetryCase> table = {
      {"500 answer", {.done = true, .httpError = true, .responseCode = 500, .triesSent = 1}, true},
      {"503 answer after many tries", {.done = true, .httpError = true, .responseCode = 503, .triesSent = 40}, true},
      {"499 answer", {.done = true, .httpError = true, .responseCode = 499, .triesSent = 1}, false},
      {"404 answer", {.done = true, .httpError = true, .responseCode = 404, .triesSent = 1}, false},
      {"429 answer", {.done = true, .httpError = true, .responseCode = 429, .triesSent = 1}, false},
      {"connection refused", {.done = true, .networkError = true, .triesSent = 1}, false},
      {"500 not done yet (impossible mix)", {.httpError = true, .responseCode = 500, .triesSent = 1}, false},
      {"timed out, first try", {.timedOut = true, .triesSent = 1}, true},
      {"timed out, fourth try", {.timedOut = true, .triesSent = 4}, true},
      {"timed out, fifth try", {.timedOut = true, .triesSent = 5}, false},
      {"timed out with a network error", {.done = true, .networkError = true, .timedOut = true, .triesSent = 1}, false},
      {"timed out with a 404",
       {.done = true, .httpError = true, .responseCode = 404, .timedOut = true, .triesSent = 1},
       false},
      {"timed out with a 502",
       {.done = true, .httpError = true, .responseCode = 502, .timedOut = true, .triesSent = 9},
       true},
      {"no failure at all", {.done = true, .responseCode = 200, .triesSent = 1}, false},
  };
  for (const RetryCase& row : table) EXPECT_EQ(DefaultShouldRetry(row.facts), row.retry) << row.name;
}

struct VerdictCase {
  std::string name;
  WaitEndFacts facts;
  TryVerdict verdict;
  bool tryTimedOut;
};

TEST(RetryPolicyTest, WaitEndDecisionsComeInTheirOrder) {
  // Limits of the event query: 15 s a try, 30 s in all.
  auto at = [](double now, double tryStart) {
    // The exchange always starts at 0, so now is also the total time spent. For at(30.0, 16) the
    // try has run 14 s of its 15 while the total has reached 30, so only the total limit is hit.
    return WaitEndFacts{.now = now, .exchangeStart = 0, .tryStart = tryStart, .timeOutByTry = 15, .totalTimeout = 30};
  };
  // Takes the facts by value, so each row changes its own copy and can override single flags on
  // top of the times set by at.
  auto with = [](WaitEndFacts f, auto change) {
    change(f);
    return f;
  };
  const std::vector<VerdictCase> table = {
      {"answered in time", at(0.2, 0), TryVerdict::Succeeded, false},
      {"try limit reached", at(15.0, 0), TryVerdict::AskRetryRule, true},
      {"a hair short of the try limit", at(14.999, 0), TryVerdict::Succeeded, false},
      {"total limit on the second try", at(30.0, 16), TryVerdict::TotalTimeOut, false},
      {"stop wins over everything",
       with(at(31, 0),
            [](auto& f) {
              f.explicitStop = true;
              f.reachable = false;
            }),
       TryVerdict::Canceled, true},
      {"offline wins over the total limit", with(at(31, 16), [](auto& f) { f.reachable = false; }),
       TryVerdict::NoInternet, true},
      {"offline after a good answer", with(at(1, 0), [](auto& f) { f.reachable = false; }), TryVerdict::NoInternet,
       false},
      {"network error", with(at(0.1, 0), [](auto& f) { f.networkError = true; }), TryVerdict::AskRetryRule, false},
      {"http error", with(at(0.1, 0), [](auto& f) { f.httpError = true; }), TryVerdict::AskRetryRule, false},
      {"total limit with an http error", with(at(30.5, 29), [](auto& f) { f.httpError = true; }),
       TryVerdict::TotalTimeOut, false},
  };
  for (const VerdictCase& row : table) {
    EXPECT_EQ(DecideAfterWait(row.facts), row.verdict) << row.name;
    // TryTimedOut looks at the try's own clock and is independent of the verdict. In the stop row
    // the try ran 31 s, so it reports true although the verdict is Canceled; in the offline row 31
    // - 16 gives exactly 15, which also counts as timed out.
    EXPECT_EQ(TryTimedOut(row.facts), row.tryTimedOut) << row.name;
  }
}

TEST(RetryPolicyTest, WaitGoesOnUntilStopDoneOrEitherLimit) {
  // Ten seconds into a 15 s try and a 30 s total, so neither limit is near. The cases below each
  // change one thing from this state, which ties every false result to a single cause.
  const WaitEndFacts running{.now = 10, .exchangeStart = 0, .tryStart = 0, .timeOutByTry = 15, .totalTimeout = 30};
  EXPECT_TRUE(KeepWaiting(running, false));
  EXPECT_FALSE(KeepWaiting(running, true));
  WaitEndFacts stopped = running;
  stopped.explicitStop = true;
  EXPECT_FALSE(KeepWaiting(stopped, false));
  WaitEndFacts tryOver = running;
  tryOver.now = 15;
  EXPECT_FALSE(KeepWaiting(tryOver, false));
  // The try is only 1 s old here, so the total limit alone must end the wait.
  WaitEndFacts totalOver{.now = 30, .exchangeStart = 0, .tryStart = 29, .timeOutByTry = 15, .totalTimeout = 30};
  EXPECT_FALSE(KeepWaiting(totalOver, false));
  // 900 frames of 1/60 s add up to a hair under 15 s in floating point: still 15 s.
  double now = 0;
  // Adding the step repeatedly, instead of assigning 15, reproduces the rounding error of
  // accumulated frame time. A strict comparison would wait one frame too long. The 14.999 row in
  // the table above guards the other side for TryTimedOut: a millisecond short is not yet a
  // timeout.
  for (int i = 0; i < 900; ++i) now += 1.0 / 60.0;
  WaitEndFacts summed = running;
  summed.now = now;
  EXPECT_FALSE(KeepWaiting(summed, false));
}

TEST(RetryPolicyTest, FailureStatusNamesTheWorstFault) {
  EXPECT_EQ(FinalFailureStatus({.done = true, .httpError = true, .responseCode = 404}), RequestErrorStatus::HttpError);
  // An HTTP or network error outranks the timeout flag, so TimeOut is reported only when neither
  // of them is set.
  EXPECT_EQ(FinalFailureStatus({.done = true, .httpError = true, .responseCode = 500, .timedOut = true}),
            RequestErrorStatus::HttpError);
  EXPECT_EQ(FinalFailureStatus({.done = true, .networkError = true}), RequestErrorStatus::NetWorkError);
  EXPECT_EQ(FinalFailureStatus({.done = true, .networkError = true, .timedOut = true}),
            RequestErrorStatus::NetWorkError);
  EXPECT_EQ(FinalFailureStatus({.timedOut = true}), RequestErrorStatus::TimeOut);
  // With no fault flag set, the exact status is left open. What matters is that a failed exchange
  // never reports None, the status of a success.
  EXPECT_NE(FinalFailureStatus({.done = true}), RequestErrorStatus::None);
}

}  // namespace
}  // namespace ORV::Kit::BaseKit::Network
