#pragma once
// The retry wrapper's decisions as plain functions of what a try left behind, so they can be
// checked against a table without a server or a clock.

#include <cstdint>

#include "kit/base/network/RequestErrorStatus.h"

namespace ORV::Kit::BaseKit::Network {

/// What the current try looks like when the wait for it ends.
struct TryFacts {
  bool done = false;          // the transfer has ended one way or another
  bool networkError = false;  // ended without a usable response
  bool httpError = false;     // a response with status 400 or more
  std::int64_t responseCode = 0;
  bool timedOut = false;  // the try ran out of its own limit
  int triesSent = 0;      // tries sent so far, this one included
};

/// What the exchange does once the wait for a try ends.
enum class TryVerdict {
  Canceled,      // Abort was called
  NoInternet,    // no network reachability
  TotalTimeOut,  // the whole-exchange limit passed
  Succeeded,     // the try completed without error in time
  AskRetryRule,  // a failure: the retry rule decides
};

/// The exchange's facts when the wait for a try ends, all times in game seconds.
struct WaitEndFacts {
  bool explicitStop = false;
  bool reachable = true;
  double now = 0;
  double exchangeStart = 0;
  double tryStart = 0;
  int timeOutByTry = 0;
  int totalTimeout = 0;
  bool networkError = false;
  bool httpError = false;
};

/// True when `now - tryStart` has reached the per-try limit.
bool TryTimedOut(const WaitEndFacts& facts);
/// True when `now - exchangeStart` has reached the whole-exchange limit.
bool TotalTimedOut(const WaitEndFacts& facts);
/// Whether the wait for a try goes on: not stopped, the request not done, neither limit reached.
bool KeepWaiting(const WaitEndFacts& facts, bool requestDone);
/// The decision of a try's end, in order: canceled, offline, total limit, success, else the rule.
TryVerdict DecideAfterWait(const WaitEndFacts& facts);
/// The default rule: retry a 5xx answer without limit (only the total limit ends it); retry a try
/// that ran out of its own time with no error at most until 5 tries have been sent; nothing else.
bool DefaultShouldRetry(const TryFacts& facts);
/// The status of an exchange that failed and is not retried: HttpError, else NetWorkError, else
/// TimeOut.
RequestErrorStatus FinalFailureStatus(const TryFacts& facts);
/// Game seconds to wait before try number `nextTry` (2, 3, ...): one second between tries.
double PauseBeforeTry(int nextTry);

}  // namespace ORV::Kit::BaseKit::Network
