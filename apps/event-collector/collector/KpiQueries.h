#pragma once
// The figures a prototype is judged by, computed by SQL over the stored events and pings. The
// queries are plain SQL (common table expressions, window functions, `$1`-style parameters) that
// SQLite and PostgreSQL both run; what differs between databases (reading a member of an event's
// JSON value) is a KpiDialect, and the statements run through a KpiDatabase that each store
// provides.
//
//   KpiDatabase& db = ...;                      // the store's connection
//   nlohmann::ordered_json kpis = ComputeKpis(db, SqliteDialect(), {});
//   kpis["installs"];                           // 3
//
// The rules behind the figures:
// - Device time: an event's `local_ts_millis`. A ping carries no device time; its time is the
//   collector's reception time moved by the installation's clock offset, the smallest (reception -
//   device time) of its events (0 without events), so that pings and events of a device whose clock
//   is off still line up. Events without a device time, or before 1970, count only in `events`.
// - Session: a run of an installation's events and pings whose gaps are all under 5 minutes
//   (SessionGapMillis); a gap of 5 minutes or more starts a new session. A session lasts from its
//   first to its last signal (a lone ping lasts 0 s).
// - Device day: the UTC day of the device time. Retention: of the installations first seen on day
//   D, the share seen again on day D+1 (d1) or D+7 (d7), pooled over the cohorts for which that day
//   has come (some signal reached day D+1, D+7 or later); null when no cohort is old enough.
// - Play time of an installation: the largest `total_played_time` its application_start,
//   start_level and end_level events report, minus the largest reported before the range (0 with
//   no range), or the sum of its end_level `level_time` in the range where that is larger.
// - Levels: per `levelId`, start_level events (starts), end_level events with `win` true / false
//   (wins / losses), win_rate = wins / (wins + losses), the median `level_time` of its end_level
//   events, and drop_off: the installations whose latest start_level was this level.
// - Percentiles (median, p90) are nearest-rank: the value at rank ceil(p·n) of the n sorted values
//   (PostgreSQL's percentile_disc).
// - Purchases: "inapp_purchased" events; their value's `currency` and `price` members when the
//   value is a JSON object (otherwise currency "" and price 0).

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ORV::Tools::EventCollector {

/// Gaps of this length or more between two signals of an installation start a new session.
constexpr std::int64_t SessionGapMillis = 5 * 60 * 1000;
constexpr std::int64_t DayMillis = 24 * 60 * 60 * 1000;

/// A time range of device time in epoch milliseconds: [from, to). Either end may be open.
struct KpiRange {
  std::optional<std::int64_t> from, to;
  bool Bounded() const { return from.has_value() || to.has_value(); }
  std::int64_t From() const { return from.value_or(std::numeric_limits<std::int64_t>::min()); }
  std::int64_t To() const { return to.value_or(std::numeric_limits<std::int64_t>::max()); }
};

/// SQL expressions, over the events table's `value` column, for the members the figures read. Each
/// yields NULL when the value is not JSON or the member is missing or of another type.
struct KpiDialect {
  std::string levelId;     // integer
  std::string win;         // 'true' / 'false'
  std::string levelTime;   // number, seconds
  std::string playedTime;  // number, seconds
  std::string currency;    // text
  std::string price;       // number
};

/// SQLite's json1 spelling of the expressions (the indexes of PrepareKpiSchema use the same text,
/// so queries read the values from the indexes instead of parsing the JSON again).
const KpiDialect& SqliteDialect();

/// The statements' runner: one result row per vector, columns as JSON values (null, integer,
/// real, text). `$1`, `$2`, … are bound to params[0], params[1], …. Raises on a database error.
class KpiDatabase {
 public:
  virtual ~KpiDatabase() = default;
  virtual std::vector<std::vector<nlohmann::json>> Rows(const std::string& sql,
                                                        const std::vector<std::int64_t>& params) = 0;
};

/// {"installs","events","sessions","session_seconds":{"median","p90"},"playtime_seconds":{...},
///  "retention":{"d1","d7","cohorts":[...]},"levels":[...],"purchases":{"count","by_currency":[...]},
///  "days":[{"day","installs","active"}],"session_lengths":[...],"range":{...}}
nlohmann::ordered_json ComputeKpis(KpiDatabase& db, const KpiDialect& dialect, const KpiRange& range);

/// The summaries the figures read besides the events and pings, as SELECT statements over the
/// activity table (one row per installation, source and 5-minute bucket; source 0 events in
/// device time, 1 pings in reception time): the signal runs (installation_id, source, t0, t1) —
/// per installation and source, the maximal runs of signals whose gaps are all under a session
/// gap — and each installation's clock offset (installation_id, skew_ms). A store keeps them as
/// tables maintained on insert, or as views of these statements. A run of one source lies wholly
/// inside one session whatever the offset, so the sessions are the chains of the runs.
std::string SignalRunsFromActivitySql();
std::string InstallSkewFromActivitySql();
/// The sessions (installation_id, t0, t1) of the installations of the signal runs `r` that meet
/// `where`: the chains of their runs, the ping runs moved by the clock offsets of install_skew.
/// Without a range the figures read them from install_sessions, a table or a view of this.
std::string SessionsFromRunsSql(const std::string& where);

/// Per installation (installation_id, played, level_time): the largest `total_played_time` of its
/// application_start, start_level and end_level events and the sum of its end_level `level_time`
/// (the play time without a range reads install_play, a table kept on insert or a view of this).
std::string InstallPlaySql(const KpiDialect& dialect);

/// Per installation (installation_id, t, level): its latest start_level with a level, at device
/// time t (several at t: the highest level). Drop-off without a range reads install_last_start.
std::string InstallLastStartSql(const KpiDialect& dialect);

/// The events whose device time is in the whole range [-2^63, 2^63 - 1): what `local_ts_millis
/// >= $1 AND local_ts_millis < $2` keeps without a range (a time, neither null nor the largest
/// integer).
constexpr const char* WholeTimeSql =
    "local_ts_millis >= -9223372036854775807 - 1 AND local_ts_millis < 9223372036854775807";

/// An installation's play time in seconds over install_play's columns: the larger of its largest
/// reported total and the sum of its level times (a store may index it; the figures read it in order).
constexpr const char* InstallPlaySecondsSql =
    "(CASE WHEN COALESCE(played, 0) > COALESCE(level_time, 0) THEN COALESCE(played, 0) ELSE COALESCE(level_time, 0)"
    " END)";

/// Per `levelId` (level, starts, wins, losses, timed): its start_level events, its end_level events
/// with `win` true and false, and those of them with a level time. Without a range the figures read
/// level_counts, a table kept on insert or a view of this.
std::string LevelCountsSql(const KpiDialect& dialect);

/// Without a range the figures also read event_count (n: the stored events) and install_days
/// (installation_id, day, sessions: the device days each installation was seen on, with the number
/// of its sessions that reach into that day) and install_firsts (installation_id, day: the first of
/// them), each a table kept on insert or a view.

/// "2027-01-03" for a device day number (days since 1970-01-01).
std::string DayText(std::int64_t day);

}  // namespace ORV::Tools::EventCollector
