/*
 * Keeps the whole dashboard as one string literal and hands it out with the refresh period written
 * into its script. The page carries no figures itself: in the browser, refresh fetches /kpis, and
 * render fills the tiles and passes the days, levels, session lengths and purchases to one draw
 * function each. A draw function builds a new node and swaps it into its holder element, so
 * repeated refreshes do not pile up charts. When a request or the drawing fails, the body's
 * data-status becomes "error", the figures already drawn stay, and the timer tries again at the
 * next period.
 */
#include "apps/event-collector/collector/Dashboard.h"

namespace ORV::Tools::EventCollector {
namespace {

// The figures shown carry their raw values in data- attributes (and ids), so a test reads the
// page as a person sees it and compares it with /kpis.
constexpr const char* kPage = R"html(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Prototype analytics</title>
<style>
  :root { --ink:#1d2233; --soft:#6b7280; --line:#e6e8ef; --card:#ffffff; --bg:#f3f4f8;
          --accent:#5b5bd6; --accent2:#16a37f; --warn:#e5484d; --amber:#f5a524; }
  * { box-sizing: border-box; }
  body { margin:0; font-family: "DejaVu Sans", system-ui, sans-serif; color:var(--ink); background:var(--bg); }
  header { display:flex; align-items:baseline; gap:16px; padding:22px 32px 8px; }
  header h1 { margin:0; font-size:22px; letter-spacing:.2px; }
  header .sub { color:var(--soft); font-size:13px; }
  header .live { margin-left:auto; font-size:12px; color:var(--soft); display:flex; align-items:center; gap:6px; }
  header .dot { width:8px; height:8px; border-radius:50%; background:var(--accent2); box-shadow:0 0 0 3px #16a37f33; }
  body[data-status="error"] header .dot { background:var(--warn); box-shadow:0 0 0 3px #e5484d33; }
  main { padding:8px 32px 32px; display:grid; gap:16px; grid-template-columns: repeat(12, 1fr); }
  .card { background:var(--card); border-radius:14px; padding:16px 18px; box-shadow:0 1px 2px #0000000d, 0 4px 14px #1d22330a; }
  .tiles { grid-column: span 12; display:grid; gap:16px; grid-template-columns: repeat(auto-fit, minmax(190px, 1fr)); }
  .tile .label { font-size:12px; text-transform:uppercase; letter-spacing:.8px; color:var(--soft); }
  .tile .value { font-size:30px; font-weight:700; margin-top:6px; }
  .tile .note { font-size:12px; color:var(--soft); margin-top:4px; }
  .chart { grid-column: span 12; }
  @media (min-width: 900px) { .chart.half { grid-column: span 6; } }
  .chart h2 { font-size:14px; margin:0 0 10px; font-weight:600; }
  .chart h2 span { font-weight:400; color:var(--soft); font-size:12px; margin-left:8px; }
  svg { width:100%; height:auto; display:block; font-family: inherit; }
  svg text { fill:var(--soft); font-size:11px; }
  svg .grid { stroke:var(--line); stroke-width:1; }
  .legend { display:flex; gap:14px; font-size:12px; color:var(--soft); margin-top:6px; }
  .legend i { display:inline-block; width:10px; height:10px; border-radius:3px; margin-right:5px; vertical-align:-1px; }
  .empty { color:var(--soft); font-size:13px; padding:24px 0; text-align:center; }
  table { border-collapse:collapse; width:100%; font-size:13px; }
  td, th { text-align:left; padding:4px 6px; border-bottom:1px solid var(--line); }
  th { color:var(--soft); font-weight:500; }
</style>
</head>
<body data-status="loading">
<header>
  <h1>Prototype analytics</h1>
  <span class="sub" id="subtitle">reading the collector…</span>
  <span class="live"><span class="dot"></span><span id="updated">–</span></span>
</header>
<main>
  <div class="tiles">
  <section class="card tile"><div class="label">Installs</div><div class="value" id="installs">–</div><div class="note" id="installs-note"></div></section>
  <section class="card tile"><div class="label">Day-1 retention</div><div class="value" id="d1">–</div><div class="note" id="d1-note"></div></section>
  <section class="card tile"><div class="label">Day-7 retention</div><div class="value" id="d7">–</div><div class="note" id="d7-note"></div></section>
  <section class="card tile"><div class="label">Median session</div><div class="value" id="median-session">–</div><div class="note" id="session-note"></div></section>
  <section class="card tile"><div class="label">Median play time</div><div class="value" id="median-playtime">–</div><div class="note" id="playtime-note"></div></section>
  </div>
  <section class="card chart"><h2>Installs per day<span>new installations and active ones, by device day</span></h2>
    <div id="days-chart"></div>
    <div class="legend"><span><i style="background:var(--accent)"></i>new installs</span><span><i style="background:var(--accent2)"></i>active installs</span></div></section>
  <section class="card chart half"><h2>Level funnel<span>starts and wins per level; ▼ installations that stopped there</span></h2>
    <div id="funnel-chart"></div>
    <div class="legend"><span><i style="background:#c9c9f3"></i>starts</span><span><i style="background:var(--accent)"></i>wins</span><span><i style="background:var(--warn)"></i>drop-off</span></div></section>
  <section class="card chart half"><h2>Win rate per level<span>wins of decided ends</span></h2>
    <div id="winrate-chart"></div></section>
  <section class="card chart half"><h2>Session length<span>sessions end after 5 minutes without a signal</span></h2>
    <div id="sessions-chart"></div></section>
  <section class="card chart half"><h2>Purchases<span>in-app purchases by currency</span></h2>
    <div id="purchases"></div></section>
</main>
<script>
"use strict";
const REFRESH_MS = %REFRESH_MS%;
const NS = "http://www.w3.org/2000/svg";
function el(tag, attrs, text) {
  const node = document.createElementNS(NS, tag);
  for (const [k, v] of Object.entries(attrs || {})) node.setAttribute(k, v);
  if (text !== undefined) node.textContent = text;
  return node;
}
function svg(width, height) { return el("svg", {viewBox: `0 0 ${width} ${height}`, role: "img"}); }
function percent(share) { return share === null || share === undefined ? "–" : `${Math.round(share * 1000) / 10}%`; }
function duration(seconds) {
  if (seconds === null || seconds === undefined) return "–";
  const s = Math.round(seconds);
  if (s < 60) return `${s}s`;
  if (s < 3600) return `${Math.floor(s / 60)}m ${String(s % 60).padStart(2, "0")}s`;
  return `${Math.floor(s / 3600)}h ${String(Math.floor((s % 3600) / 60)).padStart(2, "0")}m`;
}
// The top of an axis with four equal ticks of a round size, at or above `value`.
function niceMax(value) {
  if (value <= 0) return 4;
  const quarter = value / 4, scale = Math.pow(10, Math.floor(Math.log10(quarter)));
  for (const m of [1, 1.5, 2, 2.5, 3, 4, 5, 6, 7.5, 8, 10]) if (m * scale >= quarter) return Math.max(4, 4 * Math.ceil(m * scale));
  return 40 * scale;
}
function setFigure(id, value, text) {
  const node = document.getElementById(id);
  node.textContent = text;
  node.dataset.value = value === null || value === undefined ? "null" : String(value);
}
function replace(id, node) {
  const holder = document.getElementById(id);
  holder.replaceChildren(node);
}
function empty(text) { const d = document.createElement("div"); d.className = "empty"; d.textContent = text; return d; }

function drawDays(days) {
  if (!days.length) return replace("days-chart", empty("no installations seen yet"));
  const W = 1100, H = 240, L = 40, R = 12, T = 12, B = 28;
  const s = svg(W, H);
  const top = niceMax(Math.max(...days.map(d => Math.max(d.installs, d.active))));
  for (let i = 0; i <= 4; ++i) {
    const y = T + (H - T - B) * (1 - i / 4);
    s.append(el("line", {x1: L, x2: W - R, y1: y, y2: y, class: "grid"}));
    s.append(el("text", {x: L - 6, y: y + 4, "text-anchor": "end"}, String(Math.round(top * i / 4))));
  }
  const band = (W - L - R) / days.length, y = v => T + (H - T - B) * (1 - v / top);
  const points = [];
  const labelEvery = Math.max(1, Math.ceil(days.length / 14));
  days.forEach((d, i) => {
    const x = L + band * i;
    const g = el("g", {class: "day", "data-day": d.day, "data-installs": d.installs, "data-active": d.active});
    g.append(el("rect", {x: x + band * 0.18, width: band * 0.64, y: y(d.installs), height: Math.max(0, y(0) - y(d.installs)), rx: 3, fill: "#5b5bd6"}));
    g.append(el("title", {}, `${d.day}: ${d.installs} new, ${d.active} active`));
    s.append(g);
    points.push(`${x + band / 2},${y(d.active)}`);
    if (i % labelEvery === 0) s.append(el("text", {x: x + band / 2, y: H - 8, "text-anchor": "middle"}, d.day.slice(5)));
  });
  s.append(el("polyline", {points: points.join(" "), fill: "none", stroke: "#16a37f", "stroke-width": 2.5, "stroke-linejoin": "round"}));
  points.forEach(p => { const [cx, cy] = p.split(","); s.append(el("circle", {cx, cy, r: 3.2, fill: "#fff", stroke: "#16a37f", "stroke-width": 2})); });
  replace("days-chart", s);
}

function drawFunnel(levels) {
  if (!levels.length) return replace("funnel-chart", empty("no level started yet"));
  const shown = levels.slice(0, 24);
  const W = 540, row = 22, L = 44, R = 104, T = 4, H = T + row * shown.length + 4;
  const s = svg(W, H);
  const top = Math.max(1, ...shown.map(l => l.starts));
  const x = v => L + (W - L - R) * v / top;
  shown.forEach((l, i) => {
    const y = T + row * i;
    const g = el("g", {class: "level", "data-level": l.level, "data-starts": l.starts, "data-wins": l.wins, "data-drop-off": l.drop_off});
    g.append(el("text", {x: L - 8, y: y + 15, "text-anchor": "end"}, `L${l.level}`));
    g.append(el("rect", {x: L, y: y + 3, width: Math.max(1, x(l.starts) - L), height: row - 6, rx: 4, fill: "#c9c9f3"}));
    g.append(el("rect", {x: L, y: y + 6, width: Math.max(0, x(l.wins) - L), height: row - 12, rx: 3, fill: "#5b5bd6"}));
    g.append(el("text", {x: x(l.starts) + 6, y: y + 15}, `${l.wins}/${l.starts}`));
    if (l.drop_off > 0) {
      g.append(el("text", {x: W - 8, y: y + 15, "text-anchor": "end", style: "fill:#e5484d;font-weight:600"}, `▼ ${l.drop_off}`));
    }
    g.append(el("title", {}, `level ${l.level}: ${l.starts} starts, ${l.wins} wins, ${l.losses} losses, ${l.drop_off} stopped here`));
    s.append(g);
  });
  replace("funnel-chart", s);
}

function drawWinRate(levels) {
  const shown = levels.slice(0, 24);
  if (!shown.length) return replace("winrate-chart", empty("no level decided yet"));
  const W = 540, H = Math.max(220, 8 + 22 * shown.length), L = 40, R = 8, T = 10, B = 24;
  const s = svg(W, H);
  for (const p of [0, 0.25, 0.5, 0.75, 1]) {
    const y = T + (H - T - B) * (1 - p);
    s.append(el("line", {x1: L, x2: W - R, y1: y, y2: y, class: "grid", "stroke-dasharray": p === 0.5 ? "4 3" : ""}));
    s.append(el("text", {x: L - 6, y: y + 4, "text-anchor": "end"}, `${p * 100}%`));
  }
  const band = (W - L - R) / shown.length;
  // A label needs about 30 px: with many levels, every second or third is named (each bar's title
  // still names its own).
  const labelEvery = Math.max(1, Math.ceil(30 / band));
  shown.forEach((l, i) => {
    const rate = l.win_rate;
    const x = L + band * i;
    const g = el("g", {class: "winrate", "data-level": l.level, "data-win-rate": rate === null ? "null" : rate});
    if (rate !== null) {
      const h = Math.max(2, (H - T - B) * rate);
      const hue = Math.round(rate * 130);
      g.append(el("rect", {x: x + band * 0.15, width: band * 0.7, y: T + (H - T - B) - h, height: h, rx: 3, fill: `hsl(${hue} 62% 52%)`}));
    }
    if (i % labelEvery === 0) g.append(el("text", {x: x + band / 2, y: H - 8, "text-anchor": "middle"}, `L${l.level}`));
    g.append(el("title", {}, `level ${l.level}: ${percent(rate)} won, median ${duration(l.median_level_seconds)}`));
    s.append(g);
  });
  replace("winrate-chart", s);
}

function drawSessions(lengths) {
  const total = lengths.reduce((a, b) => a + b.sessions, 0);
  if (!total) return replace("sessions-chart", empty("no session yet"));
  const W = 540, H = 220, L = 40, R = 8, T = 10, B = 24;
  const s = svg(W, H);
  const top = niceMax(Math.max(...lengths.map(b => b.sessions)));
  for (let i = 0; i <= 4; ++i) {
    const y = T + (H - T - B) * (1 - i / 4);
    s.append(el("line", {x1: L, x2: W - R, y1: y, y2: y, class: "grid"}));
    s.append(el("text", {x: L - 6, y: y + 4, "text-anchor": "end"}, String(Math.round(top * i / 4))));
  }
  const band = (W - L - R) / lengths.length;
  lengths.forEach((b, i) => {
    const h = (H - T - B) * b.sessions / top, x = L + band * i;
    const g = el("g", {class: "session-length", "data-label": b.label, "data-sessions": b.sessions});
    g.append(el("rect", {x: x + band * 0.14, width: band * 0.72, y: T + (H - T - B) - h, height: h, rx: 4, fill: "#f5a524"}));
    g.append(el("text", {x: x + band / 2, y: H - 8, "text-anchor": "middle"}, b.label));
    g.append(el("title", {}, `${b.label}: ${b.sessions} sessions`));
    s.append(g);
  });
  replace("sessions-chart", s);
}

function drawPurchases(purchases) {
  if (!purchases.count) return replace("purchases", empty("no purchase yet"));
  const t = document.createElement("table");
  t.innerHTML = "<tr><th>currency</th><th>purchases</th><th>revenue</th></tr>";
  for (const c of purchases.by_currency) {
    const r = t.insertRow();
    r.dataset.currency = c.currency;
    r.insertCell().textContent = c.currency || "(none)";
    r.insertCell().textContent = c.count;
    r.insertCell().textContent = c.revenue.toFixed(2);
  }
  replace("purchases", t);
}

function render(k) {
  setFigure("installs", k.installs, k.installs.toLocaleString("en"));
  document.getElementById("installs-note").textContent = `${k.events.toLocaleString("en")} events, ${k.sessions.toLocaleString("en")} sessions`;
  setFigure("d1", k.retention.d1, percent(k.retention.d1));
  setFigure("d7", k.retention.d7, percent(k.retention.d7));
  const cohorts = k.retention.cohorts;
  document.getElementById("d1-note").textContent = k.retention.d1 === null ? "no cohort a day old yet" : `over ${cohorts.filter(c => c.d1 !== null).length} daily cohorts`;
  document.getElementById("d7-note").textContent = k.retention.d7 === null ? "no cohort a week old yet" : `over ${cohorts.filter(c => c.d7 !== null).length} daily cohorts`;
  setFigure("median-session", k.session_seconds.median, duration(k.session_seconds.median));
  document.getElementById("session-note").textContent = `90% of sessions under ${duration(k.session_seconds.p90)}`;
  setFigure("median-playtime", k.playtime_seconds.median, duration(k.playtime_seconds.median));
  document.getElementById("playtime-note").textContent = `per install; p90 ${duration(k.playtime_seconds.p90)}`;
  const days = k.days;
  document.getElementById("subtitle").textContent = days.length ? `${days[0].day} to ${days[days.length - 1].day}, device days (UTC)` : "no data yet";
  drawDays(days);
  drawFunnel(k.levels);
  drawWinRate(k.levels);
  drawSessions(k.session_lengths);
  drawPurchases(k.purchases);
}

async function refresh() {
  try {
    const answer = await fetch("/kpis", {cache: "no-store"});
    if (!answer.ok) throw new Error(`HTTP ${answer.status}`);
    render(await answer.json());
    document.body.dataset.status = "loaded";
    document.getElementById("updated").textContent = `updated ${new Date().toLocaleTimeString("en-GB")}`;
  } catch (error) {
    document.body.dataset.status = "error";
    document.getElementById("updated").textContent = `collector unreachable (${error.message})`;
  }
}
refresh();
setInterval(refresh, REFRESH_MS);
</script>
</body>
</html>
)html";

}  // namespace

// The text is the same for each caller, since whatever varies reaches the page later through
// /kpis. That ties the script to the key names ComputeKpis writes: render reads installs, events,
// sessions, retention, session_seconds, playtime_seconds, days, levels, session_lengths and
// purchases directly. Renaming one of these there without changing the script makes render throw
// on the missing value. The catch in refresh then reports "collector unreachable" with the
// script's error message, although the collector did answer, so that text can also mean that the
// two sides no longer agree.
const std::string& DashboardPage() {
  // Built on the first call and kept until the program ends, so later requests cost no copying or
  // searching. The language makes the initialisation of a local static run once even when several
  // threads arrive together: the others wait until it is done. If the lambda throws, the static
  // counts as not initialised and the next call runs it again. The lambda is there so that the
  // text can be edited in a local variable and still end up in a const string.
  static const std::string page = [] {
    // A copy is needed because kPage points to a literal, which can't be edited. In that raw
    // literal backslashes, quotes and line breaks stand for themselves, and only a closing
    // parenthesis followed by html and a quote ends it, so the page must not contain that
    // sequence. The script finds its places by id: an id changed in the markup but not in the
    // script makes getElementById return null, and the refresh fails there. Currency names come
    // from event data and are written with textContent, so markup in one appears as plain
    // characters; innerHTML receives just the fixed heading row.
    std::string text = kPage;
    // Has to match the placeholder in the script character for character. The percent signs
    // matter: the bare name REFRESH_MS is also the script's own constant, which stands before the
    // placeholder on the same line and again in the setInterval call, so a search without the
    // signs would hit the constant's name first and leave broken script. The placeholder sits
    // where a JavaScript number belongs, without quotes, so what replaces it must be a plain
    // number.
    const std::string token = "%REFRESH_MS%";
    // The header's constant is in seconds and setInterval takes milliseconds: 5 gives 5 * 1000,
    // and the script reads "const REFRESH_MS = 5000;". Just the first occurrence is replaced, so
    // further uses in the page should go through the script's constant and not repeat the
    // placeholder. The placeholder must be present: otherwise find gives npos and replace raises
    // std::out_of_range, on each call, as the static is then never set. The script also calls
    // refresh once before it starts the timer, so the first figures don't wait for a whole period.
    text.replace(text.find(token), token.size(), std::to_string(DashboardRefreshSeconds * 1000));
    // From here on the text is fixed, and its charts scale themselves in the browser. niceMax
    // picks an axis top that splits into four round steps: for 50 the quarter is 12.5, the first
    // round size at or above it is 15, and the top is 60, with lines at 0, 15, 30, 45 and 60. Day
    // labels are thinned to about 14: 30 days give ceil(30 / 14) = 3, so every third day is named.
    // Both level charts show the first 24 levels in the order received, which ComputeKpis makes
    // ascending by level number.
    return text;
  }();
  // The reference stays valid until static objects are destroyed at exit, and the string is not
  // changed after it is built, so threads can read it together without a lock. The page it holds
  // keeps "no figure" apart from zero: a null share or duration shows a dash and sets data-value
  // to "null", while a retention of 0 shows 0%. In the win rate chart a level with no decided end
  // gets no bar, and one with a rate of 0 gets a bar 2 units high, so the two can be told apart.
  return page;
}

}  // namespace ORV::Tools::EventCollector
