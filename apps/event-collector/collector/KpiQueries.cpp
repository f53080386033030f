#include "apps/event-collector/collector/KpiQueries.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <utility>

namespace ORV::Tools::EventCollector {
namespace {

// The statements below name the dialect's expressions {LEVEL}, {WIN}, {LEVEL_TIME}, {PLAYED},
// {CURRENCY}, {PRICE}, and the range [$1, $2) of device time.
std::string Expand(std::string sql, const KpiDialect& dialect) {
  const std::pair<const char*, const std::string*> names[] = {
      {"{LEVEL}", &dialect.levelId},     {"{WIN}", &dialect.win},           {"{LEVEL_TIME}", &dialect.levelTime},
      {"{PLAYED}", &dialect.playedTime}, {"{CURRENCY}", &dialect.currency}, {"{PRICE}", &dialect.price}};
  for (const auto& [name, text] : names) {
    const std::string token = name;
    for (std::size_t at = sql.find(token); at != std::string::npos; at = sql.find(token, at + text->size()))
      sql.replace(at, token.size(), *text);
  }
  return sql;
}

// The nearest-rank median and 90th percentile of column `s` of `source` (a CTE or a subquery):
// one row (n, median, p90), or none when `source` is empty.
std::string Percentiles(const std::string& source) {
  return "SELECT n, MAX(CASE WHEN r = (n + 1) / 2 THEN s END) AS median,"
         " MAX(CASE WHEN r = (9 * n + 9) / 10 THEN s END) AS p90"
         " FROM (SELECT s, ROW_NUMBER() OVER (ORDER BY s) AS r, COUNT(*) OVER () AS n FROM " +
         source + ") ranked GROUP BY n";
}

// The installations' clock offsets, then spans: the rows in the range grouped by installation,
// source and 5-minute bucket, in device time (t0, t1). A session is a chain of spans.
std::string RangedSpansSql() {
  std::string sql =
      "WITH RECURSIVE skew AS MATERIALIZED (SELECT installation_id AS iid, skew_ms AS d FROM install_skew),";
  sql +=
      " spans AS MATERIALIZED ("
      "SELECT installation_id AS iid, MIN(local_ts_millis) AS t0, MAX(local_ts_millis) AS t1 FROM events"
      " WHERE installation_id IS NOT NULL AND local_ts_millis >= 0 AND local_ts_millis >= $1 AND local_ts_millis < $2"
      " GROUP BY installation_id, local_ts_millis / 300000"
      " UNION ALL "
      "SELECT p.installation_id, MIN(p.received_at_millis) - COALESCE(k.d, 0), MAX(p.received_at_millis) - "
      "COALESCE(k.d, 0)"
      " FROM pings p LEFT JOIN skew k ON k.iid = p.installation_id"
      " WHERE p.received_at_millis - COALESCE(k.d, 0) >= $1 AND p.received_at_millis - COALESCE(k.d, 0) < $2"
      " GROUP BY p.installation_id, p.received_at_millis / 300000, k.d),";
  // A span's gaps are all under 5 minutes, so every day from its first to its last has a signal.
  sql +=
      " span_days (iid, day, last) AS (SELECT iid, t0 / 86400000, t1 / 86400000 FROM spans"
      " UNION ALL SELECT iid, day + 1, last FROM span_days WHERE day < last),";
  return sql;
}

// The session lengths' buckets (upper ends in seconds; the last is open).
constexpr std::int64_t kLengthBucketEnds[] = {60, 180, 300, 600, 1200, 1800};

// The bucket (0, 1, …) of a session `length` in seconds.
std::string LengthBucketSql(const std::string& length) {
  std::string sql = "CASE";
  for (std::size_t b = 0; b < std::size(kLengthBucketEnds); ++b)
    sql += " WHEN " + length + " < " + std::to_string(kLengthBucketEnds[b]) + " THEN " + std::to_string(b);
  return sql + " ELSE " + std::to_string(std::size(kLengthBucketEnds)) + " END";
}

// One statement for everything built on sessions and device days in a range, as tagged rows
// (kind, k, v1, v2, v3):
//   sessions  n, median s, p90 s     installs  n            lastday  day
//   day       day, active, new       cohort    day, size, seen on D+1, seen on D+7
//   length    bucket, sessions
std::string RangedActivitySql() {
  return RangedSpansSql() +
         " marked AS (SELECT iid, t0, t1, CASE WHEN t0 - MAX(t1) OVER (PARTITION BY iid ORDER BY t0, t1"
         " ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) < 300000 THEN 0 ELSE 1 END AS starts FROM spans),"
         " numbered AS (SELECT iid, t0, t1, SUM(starts) OVER (PARTITION BY iid ORDER BY t0, t1 ROWS UNBOUNDED"
         " PRECEDING) AS sid FROM marked),"
         " lengths AS MATERIALIZED (SELECT (MAX(t1) - MIN(t0)) / 1000.0 AS s FROM numbered GROUP BY iid, sid),"
         " seen AS MATERIALIZED (SELECT DISTINCT iid, day FROM span_days),"
         " firsts AS MATERIALIZED (SELECT iid, MIN(day) AS day FROM seen GROUP BY iid)"
         " SELECT 'sessions' AS kind, n AS k, median AS v1, p90 AS v2, 0 AS v3 FROM (" +
         Percentiles("lengths") +
         ") p"
         " UNION ALL SELECT 'installs', COUNT(*), 0, 0, 0 FROM firsts"
         " UNION ALL SELECT 'lastday', MAX(day), 0, 0, 0 FROM seen"
         " UNION ALL SELECT 'day', s.day, COUNT(*), SUM(CASE WHEN f.day = s.day THEN 1 ELSE 0 END), 0"
         " FROM seen s JOIN firsts f ON f.iid = s.iid GROUP BY s.day"
         " UNION ALL SELECT 'cohort', f.day, COUNT(*), SUM(CASE WHEN s1.iid IS NULL THEN 0 ELSE 1 END),"
         " SUM(CASE WHEN s7.iid IS NULL THEN 0 ELSE 1 END)"
         " FROM firsts f LEFT JOIN seen s1 ON s1.iid = f.iid AND s1.day = f.day + 1"
         " LEFT JOIN seen s7 ON s7.iid = f.iid AND s7.day = f.day + 7 GROUP BY f.day"
         " UNION ALL SELECT 'length', b, COUNT(*), 0, 0 FROM (SELECT " +
         LengthBucketSql("s") + " AS b FROM lengths) l GROUP BY b";
}

// The same rows without a range, read from the kept summaries: the days each installation was
// seen on (install_days), its first (install_firsts) and its sessions. No "sessions" row (those
// figures are read by rank from the sessions' length index, of which each length bucket is a
// range), and "day" rows without the new installations (those are the cohorts' sizes).
std::string KeptActivitySql() {
  std::string sql =
      "SELECT 'installs' AS kind, COUNT(*) AS k, 0 AS v1, 0 AS v2, 0 AS v3 FROM install_firsts"
      " UNION ALL SELECT 'lastday', MAX(day), 0, 0, 0 FROM install_days"
      " UNION ALL SELECT 'day', day, COUNT(*), 0, 0 FROM install_days GROUP BY day"
      " UNION ALL SELECT 'cohort', f.day, COUNT(*), SUM(CASE WHEN s1.installation_id IS NULL THEN 0 ELSE 1 END),"
      " SUM(CASE WHEN s7.installation_id IS NULL THEN 0 ELSE 1 END)"
      " FROM install_firsts f LEFT JOIN install_days s1 ON s1.installation_id = f.installation_id"
      " AND s1.day = f.day + 1 LEFT JOIN install_days s7 ON s7.installation_id = f.installation_id"
      " AND s7.day = f.day + 7 GROUP BY f.day";
  std::int64_t from = -1;
  for (std::size_t b = 0; b <= std::size(kLengthBucketEnds); ++b) {
    std::string where = from < 0 ? "" : "t1 - t0 >= " + std::to_string(from * 1000);
    if (b < std::size(kLengthBucketEnds))
      where += (where.empty() ? "" : " AND ") + std::string("t1 - t0 < ") + std::to_string(kLengthBucketEnds[b] * 1000);
    sql += " UNION ALL SELECT 'length', " + std::to_string(b) + ", (SELECT COUNT(*) FROM install_sessions WHERE " +
           where + "), 0, 0";
    if (b < std::size(kLengthBucketEnds)) from = kLengthBucketEnds[b];
  }
  return sql;
}

}  // namespace

std::string SignalRunsFromActivitySql() {
  return "SELECT installation_id, source, MIN(first_ms) AS t0, MAX(last_ms) AS t1 FROM ("
         "SELECT installation_id, source, first_ms, last_ms, SUM(starts) OVER (PARTITION BY installation_id, source"
         " ORDER BY first_ms, last_ms ROWS UNBOUNDED PRECEDING) AS run FROM ("
         "SELECT installation_id, source, first_ms, last_ms, CASE WHEN first_ms - MAX(last_ms) OVER (PARTITION BY"
         " installation_id, source ORDER BY first_ms, last_ms ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING)"
         " < 300000 THEN 0 ELSE 1 END AS starts FROM activity) marked) numbered GROUP BY installation_id, source, run";
}

std::string SessionsFromRunsSql(const std::string& where) {
  return "SELECT iid AS installation_id, MIN(t0) AS t0, MAX(t1) AS t1 FROM (SELECT iid, t0, t1, SUM(starts) OVER "
         "(PARTITION BY iid ORDER BY t0, t1"
         " ROWS UNBOUNDED PRECEDING) AS sid FROM (SELECT iid, t0, t1, CASE WHEN t0 - MAX(t1) OVER (PARTITION BY iid"
         " ORDER BY t0, t1 ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) < 300000 THEN 0 ELSE 1 END AS starts FROM"
         " (SELECT r.installation_id AS iid, r.t0 - CASE WHEN r.source = 1 THEN COALESCE(k.skew_ms, 0) ELSE 0 END AS "
         "t0,"
         " r.t1 - CASE WHEN r.source = 1 THEN COALESCE(k.skew_ms, 0) ELSE 0 END AS t1 FROM signal_runs r"
         " LEFT JOIN install_skew k ON k.installation_id = r.installation_id WHERE " +
         where + ") moved) marked) numbered GROUP BY iid, sid";
}

std::string InstallPlaySql(const KpiDialect& dialect) {
  return Expand(
      "SELECT installation_id, MAX({PLAYED}) AS played, SUM(CASE WHEN event_type = 'end_level' THEN {LEVEL_TIME} END)"
      " AS level_time FROM events WHERE event_type IN ('application_start', 'start_level', 'end_level')"
      " AND installation_id IS NOT NULL AND local_ts_millis >= 0 GROUP BY installation_id",
      dialect);
}

std::string LevelCountsSql(const KpiDialect& dialect) {
  return Expand(
      "SELECT {LEVEL} AS level, SUM(CASE WHEN event_type = 'start_level' THEN 1 ELSE 0 END) AS starts,"
      " SUM(CASE WHEN event_type = 'end_level' AND {WIN} = 'true' THEN 1 ELSE 0 END) AS wins,"
      " SUM(CASE WHEN event_type = 'end_level' AND {WIN} = 'false' THEN 1 ELSE 0 END) AS losses,"
      " SUM(CASE WHEN event_type = 'end_level' AND {LEVEL_TIME} IS NOT NULL THEN 1 ELSE 0 END) AS timed"
      " FROM events WHERE event_type IN ('start_level', 'end_level') AND {LEVEL} IS NOT NULL AND " +
          std::string(WholeTimeSql) + " GROUP BY {LEVEL}",
      dialect);
}

std::string InstallLastStartSql(const KpiDialect& dialect) {
  return Expand(
      "SELECT installation_id, t, (SELECT MAX({LEVEL}) FROM events WHERE events.event_type = 'start_level'"
      " AND events.installation_id = latest.installation_id AND events.local_ts_millis = latest.t) AS level FROM"
      " (SELECT installation_id, MAX(local_ts_millis) AS t FROM events WHERE event_type = 'start_level'"
      " AND installation_id IS NOT NULL AND {LEVEL} IS NOT NULL AND local_ts_millis IS NOT NULL"
      " GROUP BY installation_id) latest",
      dialect);
}

std::string InstallSkewFromActivitySql() {
  return "SELECT installation_id, MIN(skew_ms) AS skew_ms FROM activity WHERE source = 0 GROUP BY installation_id";
}

namespace {
const char* const kSessionLengthLabels[] = {"< 1 min",   "1-3 min",   "3-5 min", "5-10 min",
                                            "10-20 min", "20-30 min", "30+ min"};

// Level counts per event type: (event_type, level, events, wins, losses, timed). Grouped by type
// first so that an index on (event_type, level, ...) serves it in order.
const char* const kLevelsSql =
    "SELECT event_type, {LEVEL} AS level, COUNT(*), SUM(CASE WHEN {WIN} = 'true' THEN 1 ELSE 0 END),"
    " SUM(CASE WHEN {WIN} = 'false' THEN 1 ELSE 0 END), COUNT({LEVEL_TIME})"
    " FROM events WHERE event_type IN ('start_level', 'end_level') AND {LEVEL} IS NOT NULL"
    " AND local_ts_millis >= $1 AND local_ts_millis < $2 GROUP BY event_type, {LEVEL}";

// The level time at rank $4 (0-based) of level $3's end_level events in the range.
const char* const kLevelTimeAtRankSql =
    "SELECT {LEVEL_TIME} FROM events WHERE event_type = 'end_level' AND {LEVEL} = $3 AND {LEVEL_TIME} IS NOT NULL"
    " AND local_ts_millis >= $1 AND local_ts_millis < $2 ORDER BY {LEVEL_TIME} LIMIT 1 OFFSET $4";

// (level, installations whose latest start in the range was that level). The level of each
// latest start is looked up by its installation and time (several starts at that time: the
// highest level).
const char* const kDropOffSql =
    "WITH latest AS (SELECT installation_id AS iid, MAX(local_ts_millis) AS t FROM events"
    " WHERE event_type = 'start_level' AND installation_id IS NOT NULL AND {LEVEL} IS NOT NULL"
    " AND local_ts_millis >= $1 AND local_ts_millis < $2 GROUP BY installation_id),"
    " last_level AS (SELECT (SELECT MAX({LEVEL}) FROM events WHERE events.event_type = 'start_level'"
    " AND events.installation_id = latest.iid AND events.local_ts_millis = latest.t) AS level FROM latest)"
    " SELECT level, COUNT(*) FROM last_level WHERE level IS NOT NULL GROUP BY level";

// Without a range, the level counts are read from level_counts and the latest starts from
// install_last_start.
const char* const kKeptLevelsSql = "SELECT level, starts, wins, losses, timed FROM level_counts";
const char* const kKeptDropOffSql = "SELECT level, COUNT(*) FROM install_last_start GROUP BY level";

std::string RangedPlaytimeSql() {
  return "WITH per_type AS (SELECT event_type, installation_id AS iid,"
         " MAX(CASE WHEN local_ts_millis >= $1 THEN {PLAYED} END) AS hi,"
         " MAX(CASE WHEN local_ts_millis < $1 THEN {PLAYED} END) AS lo,"
         " SUM(CASE WHEN local_ts_millis >= $1 AND event_type = 'end_level' THEN {LEVEL_TIME} END) AS lt,"
         " SUM(CASE WHEN local_ts_millis >= $1 THEN 1 ELSE 0 END) AS n"
         " FROM events WHERE event_type IN ('application_start', 'start_level', 'end_level')"
         " AND installation_id IS NOT NULL AND local_ts_millis >= 0 AND local_ts_millis < $2"
         " GROUP BY event_type, installation_id),"
         " per_install AS (SELECT iid, COALESCE(MAX(hi), 0) - COALESCE(MAX(lo), 0) AS grown, COALESCE(SUM(lt), 0) AS lt"
         " FROM per_type GROUP BY iid HAVING SUM(n) > 0),"
         " played AS (SELECT CASE WHEN grown > lt THEN grown ELSE lt END AS s FROM per_install) " +
         Percentiles("played");
}

const char* const kPurchasesSql =
    "SELECT COALESCE({CURRENCY}, ''), COUNT(*), COALESCE(SUM({PRICE}), 0) FROM events"
    " WHERE event_type = 'inapp_purchased' AND local_ts_millis >= $1 AND local_ts_millis < $2"
    " GROUP BY COALESCE({CURRENCY}, '') ORDER BY 1";

// An integer cell, or a real one cut to an integer (saturated at the ends of the 64-bit range; a
// level number can be any JSON number).
std::int64_t Integer(const nlohmann::json& cell) {
  if (cell.is_number_integer()) return cell.get<std::int64_t>();
  if (!cell.is_number()) return 0;
  const double value = cell.get<double>();
  if (std::isnan(value)) return 0;
  if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(value);
}

nlohmann::ordered_json Number(const nlohmann::json& cell) {
  if (cell.is_number()) return cell.get<double>();
  return nullptr;
}

nlohmann::ordered_json Share(std::int64_t part, std::int64_t whole) {
  if (whole <= 0) return nullptr;
  return static_cast<double>(part) / static_cast<double>(whole);
}

nlohmann::ordered_json PercentilesOf(const std::vector<std::vector<nlohmann::json>>& rows) {
  nlohmann::ordered_json out = {{"median", nullptr}, {"p90", nullptr}};
  if (!rows.empty()) {
    out["median"] = Number(rows[0][1]);
    out["p90"] = Number(rows[0][2]);
  }
  return out;
}

// The nearest-rank median and 90th percentile of `expression` over `table`'s n rows, each read as
// the row at its rank in the order of `expression` (an index over it serves the order), as
// `value` (an expression of the same row).
nlohmann::ordered_json RankedPercentiles(KpiDatabase& db, const std::string& table, const std::string& expression,
                                         const std::string& value, std::int64_t n) {
  nlohmann::ordered_json out = {{"median", nullptr}, {"p90", nullptr}};
  if (n <= 0) return out;
  const std::string sql = "SELECT " + value + " FROM " + table + " ORDER BY " + expression + " LIMIT 1 OFFSET $1";
  const auto at = [&](std::int64_t rank) {
    const auto rows = db.Rows(sql, {rank - 1});
    return rows.empty() ? nlohmann::ordered_json(nullptr) : Number(rows[0][0]);
  };
  out["median"] = at((n + 1) / 2);
  out["p90"] = at((9 * n + 9) / 10);
  return out;
}

struct LevelFigures {
  std::int64_t starts = 0, wins = 0, losses = 0, timed = 0, dropOff = 0;
};

// The widest stretch of days the per-day list fills with empty days (a device whose clock says
// 2100 would otherwise make it a century long).
constexpr std::int64_t kMostFilledDays = 400;

}  // namespace

const KpiDialect& SqliteDialect() {
  static const KpiDialect dialect = [] {
    auto member = [](const char* name, const char* types) {
      return std::string("(CASE WHEN json_valid(value) AND json_type(value, '$.") + name + "') IN (" + types +
             ") THEN json_extract(value, '$." + name + "') END)";
    };
    KpiDialect d;
    d.levelId = member("levelId", "'integer'");
    d.win = "(CASE WHEN json_valid(value) THEN json_type(value, '$.win') END)";
    d.levelTime = member("level_time", "'integer', 'real'");
    d.playedTime = member("total_played_time", "'integer', 'real'");
    d.currency = member("currency", "'text'");
    d.price = member("price", "'integer', 'real'");
    return d;
  }();
  return dialect;
}

std::string DayText(std::int64_t day) {
  // Civil date from a day count (proleptic Gregorian calendar).
  const std::int64_t z = day + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                static_cast<long long>(d));
  return text;
}

nlohmann::ordered_json ComputeKpis(KpiDatabase& db, const KpiDialect& dialect, const KpiRange& range) {
  const std::vector<std::int64_t> bounds = {range.From(), range.To()};
  auto rows = [&](const std::string& sql) { return db.Rows(Expand(sql, dialect), bounds); };

  nlohmann::ordered_json kpis;
  // Events: every stored event, or those whose device time is in the range.
  const auto events = range.Bounded()
                          ? rows("SELECT COUNT(*) FROM events WHERE local_ts_millis >= $1 AND local_ts_millis < $2")
                          : db.Rows("SELECT n FROM event_count", {});

  std::int64_t installs = 0, sessions = 0, lastDay = 0;
  nlohmann::ordered_json sessionSeconds = {{"median", nullptr}, {"p90", nullptr}};
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> days;  // day → (active, new)
  struct Cohort {
    std::int64_t size = 0, back1 = 0, back7 = 0;
  };
  std::map<std::int64_t, Cohort> cohorts;
  std::int64_t lengths[std::size(kSessionLengthLabels)] = {};
  bool anySeen = false;
  if (!range.Bounded()) {
    sessions = Integer(db.Rows("SELECT COUNT(*) FROM install_sessions", {}).at(0).at(0));
    sessionSeconds = RankedPercentiles(db, "install_sessions", "t1 - t0", "(t1 - t0) / 1000.0", sessions);
  }
  for (const auto& row : rows(range.Bounded() ? RangedActivitySql() : KeptActivitySql())) {
    const std::string kind = row[0].get<std::string>();
    if (kind == "sessions") {
      sessions = Integer(row[1]);
      sessionSeconds = {{"median", Number(row[2])}, {"p90", Number(row[3])}};
    } else if (kind == "installs") {
      installs = Integer(row[1]);
    } else if (kind == "lastday") {
      anySeen = !row[1].is_null();
      lastDay = Integer(row[1]);
    } else if (kind == "day") {
      days[Integer(row[1])] = {Integer(row[2]), Integer(row[3])};
    } else if (kind == "cohort") {
      cohorts[Integer(row[1])] = {Integer(row[2]), Integer(row[3]), Integer(row[4])};
    } else if (kind == "length") {
      const std::int64_t bucket = Integer(row[1]);
      if (bucket >= 0 && bucket < static_cast<std::int64_t>(std::size(lengths))) lengths[bucket] = Integer(row[2]);
    }
  }

  // A day's new installations are its cohort.
  for (const auto& [day, cohort] : cohorts) days[day].second = cohort.size;

  kpis["installs"] = installs;
  kpis["events"] = events.empty() ? 0 : Integer(events[0][0]);
  kpis["sessions"] = sessions;
  kpis["session_seconds"] = sessionSeconds;
  if (range.Bounded()) {
    kpis["playtime_seconds"] = PercentilesOf(rows(RangedPlaytimeSql()));
  } else {
    const std::int64_t played = Integer(db.Rows("SELECT COUNT(*) FROM install_play", {}).at(0).at(0));
    kpis["playtime_seconds"] =
        RankedPercentiles(db, "install_play", InstallPlaySecondsSql, InstallPlaySecondsSql, played);
  }

  // Retention, pooled over the cohorts whose day D+1 (D+7) has come.
  std::int64_t size1 = 0, back1 = 0, size7 = 0, back7 = 0;
  nlohmann::ordered_json cohortList = nlohmann::ordered_json::array();
  for (const auto& [day, cohort] : cohorts) {
    const bool old1 = anySeen && day + 1 <= lastDay, old7 = anySeen && day + 7 <= lastDay;
    if (old1) size1 += cohort.size, back1 += cohort.back1;
    if (old7) size7 += cohort.size, back7 += cohort.back7;
    cohortList.push_back({{"day", DayText(day)},
                          {"installs", cohort.size},
                          {"d1", old1 ? Share(cohort.back1, cohort.size) : nullptr},
                          {"d7", old7 ? Share(cohort.back7, cohort.size) : nullptr}});
  }
  kpis["retention"] = {{"d1", Share(back1, size1)}, {"d7", Share(back7, size7)}, {"cohorts", cohortList}};

  // Levels: counts, drop-off, then each level's median time by its rank.
  std::map<std::int64_t, LevelFigures> levels;
  if (range.Bounded()) {
    for (const auto& row : rows(kLevelsSql)) {
      LevelFigures& level = levels[Integer(row[1])];
      if (row[0] == "start_level") {
        level.starts = Integer(row[2]);
      } else {
        level.wins = Integer(row[3]);
        level.losses = Integer(row[4]);
        level.timed = Integer(row[5]);
      }
    }
  } else {
    for (const auto& row : db.Rows(kKeptLevelsSql, {}))
      levels[Integer(row[0])] = {Integer(row[1]), Integer(row[2]), Integer(row[3]), Integer(row[4]), 0};
  }
  for (const auto& row : rows(range.Bounded() ? kDropOffSql : kKeptDropOffSql))
    levels[Integer(row[0])].dropOff = Integer(row[1]);
  nlohmann::ordered_json levelList = nlohmann::ordered_json::array();
  for (const auto& [id, level] : levels) {
    nlohmann::ordered_json median = nullptr;
    if (level.timed > 0) {
      const auto at =
          db.Rows(Expand(kLevelTimeAtRankSql, dialect), {range.From(), range.To(), id, (level.timed + 1) / 2 - 1});
      if (!at.empty()) median = Number(at[0][0]);
    }
    levelList.push_back({{"level", id},
                         {"starts", level.starts},
                         {"wins", level.wins},
                         {"losses", level.losses},
                         {"win_rate", Share(level.wins, level.wins + level.losses)},
                         {"median_level_seconds", median},
                         {"drop_off", level.dropOff}});
  }
  kpis["levels"] = levelList;

  std::int64_t purchaseCount = 0;
  nlohmann::ordered_json byCurrency = nlohmann::ordered_json::array();
  for (const auto& row : rows(kPurchasesSql)) {
    purchaseCount += Integer(row[1]);
    byCurrency.push_back({{"currency", row[0].is_string() ? row[0].get<std::string>() : std::string()},
                          {"count", Integer(row[1])},
                          {"revenue", row[2].is_number() ? row[2].get<double>() : 0.0}});
  }
  kpis["purchases"] = {{"count", purchaseCount}, {"by_currency", byCurrency}};

  // Per device day, with the days between filled in (when the stretch is not absurdly long).
  nlohmann::ordered_json dayList = nlohmann::ordered_json::array();
  auto addDay = [&dayList](std::int64_t day, std::pair<std::int64_t, std::int64_t> figures) {
    dayList.push_back({{"day", DayText(day)}, {"installs", figures.second}, {"active", figures.first}});
  };
  if (!days.empty() && days.rbegin()->first - days.begin()->first < kMostFilledDays) {
    for (std::int64_t day = days.begin()->first; day <= days.rbegin()->first; ++day) {
      const auto found = days.find(day);
      addDay(day, found == days.end() ? std::pair<std::int64_t, std::int64_t>{0, 0} : found->second);
    }
  } else {
    for (const auto& [day, figures] : days) addDay(day, figures);
  }
  kpis["days"] = dayList;

  nlohmann::ordered_json lengthList = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < std::size(lengths); ++i)
    lengthList.push_back({{"label", kSessionLengthLabels[i]}, {"sessions", lengths[i]}});
  kpis["session_lengths"] = lengthList;
  kpis["session_gap_seconds"] = SessionGapMillis / 1000;
  kpis["range"] = {{"from", range.from ? nlohmann::ordered_json(*range.from) : nullptr},
                   {"to", range.to ? nlohmann::ordered_json(*range.to) : nullptr}};
  return kpis;
}

}  // namespace ORV::Tools::EventCollector
