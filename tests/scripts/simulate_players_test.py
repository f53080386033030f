"""scripts/simulate-players: a small crowd through the real game and kit into a loopback collector,
whose /kpis must give the figures of the days the crowd played (read back from the tool's report)."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts/simulate-players")
GAME = os.environ.get("SIMULATE_GAME", os.path.join(ROOT, "build/release/apps/monster-run/monster-run"))
COLLECTOR = os.environ.get("SIMULATE_COLLECTOR",
                           os.path.join(ROOT, "build/release/apps/event-collector/event-collector"))
# With this seed the three players install on the first day and come back on later days (checked
# below), so retention is a share of more than nobody.
SEED = 2
START = "2026-03-02"


def get_json(url):
    with urllib.request.urlopen(url, timeout=10) as answer:
        return json.loads(answer.read().decode("utf-8"))


class Collector:
    def __init__(self, folder):
        self.process = subprocess.Popen([COLLECTOR, "--port", "0", "--db", os.path.join(folder, "c.db")],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.process.stdout.readline()
        match = re.search(r"listening on (http://127\.0\.0\.1:\d+)", line)
        if not match:
            self.stop()
            raise AssertionError("the collector did not start: " + line)
        self.url = match.group(1)

    def stop(self):
        self.process.terminate()
        try:
            self.process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()


def simulate(*args, timeout=180):
    return subprocess.run([sys.executable, SCRIPT, *args, "--game", GAME, "--collector-binary", COLLECTOR],
                          capture_output=True, text=True, timeout=timeout, stdin=subprocess.DEVNULL)


def expected_figures(report):
    """What the collector's rules give for the days the report says each player played."""
    seen = {p["installation_id"]: {s["day"] for s in p["sessions"]} for p in report["players"]}
    first = {iid: min(days) for iid, days in seen.items()}
    last_day = max(max(days) for days in seen.values())
    retention = {}
    for name, gap in (("d1", 1), ("d7", 7)):
        cohort = [iid for iid, day in first.items() if day + gap <= last_day]
        back = [iid for iid in cohort if first[iid] + gap in seen[iid]]
        retention[name] = len(back) / len(cohort) if cohort else None
    days = {}
    for iid, played in seen.items():
        for day in played:
            entry = days.setdefault(day, {"installs": 0, "active": 0})
            entry["active"] += 1
            entry["installs"] += first[iid] == day
    starts, wins, losses = {}, {}, {}
    for p in report["players"]:
        for s in p["sessions"]:
            for level in s["levels"]:
                starts[level["level"]] = starts.get(level["level"], 0) + 1
                (wins if level["win"] else losses)[level["level"]] = (wins if level["win"] else losses).get(
                    level["level"], 0) + 1
    return retention, days, starts, wins, losses


class SimulatePlayersTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="simulate-players-test-")
        self.collector = Collector(self.folder.name)

    def tearDown(self):
        self.collector.stop()
        self.folder.cleanup()

    def run_crowd(self, name, players=3, days=3):
        report_path = os.path.join(self.folder.name, name + ".json")
        done = simulate(str(players), str(days), "--collector", self.collector.url, "--seed", str(SEED), "--start",
                        START, "--jobs", "3", "--work", os.path.join(self.folder.name, name), "--report",
                        report_path)
        self.assertEqual(done.returncode, 0, done.stderr + done.stdout)
        with open(report_path, encoding="utf-8") as f:
            return json.load(f), done

    def test_a_small_crowd_gives_the_figures_of_the_days_it_played(self):
        report, done = self.run_crowd("crowd")
        players = report["players"]
        self.assertEqual(len(players), 3)
        ids = [p["installation_id"] for p in players]
        self.assertEqual(len(set(ids)), 3, "each player is an installation of its own")
        self.assertTrue(all(ids))
        returned = [p for p in players if len({s["day"] for s in p["sessions"]}) > 1]
        self.assertGreaterEqual(len(returned), 1, "the seed is meant to bring players back")
        for p in players:
            # A run's last events may wait in the offline store for the next run; the last run of
            # each player leaves none behind.
            self.assertEqual(p["sessions"][-1]["waiting"], 0, "the last run leaves nothing in the offline store")
            # A run whose post got no answer in time leaves its events to a later run of the player.
            self.assertGreater(sum(s["delivered"] for s in p["sessions"]), 0)

        kpis = get_json(self.collector.url + "/kpis")
        stats = get_json(self.collector.url + "/stats")
        self.assertEqual(kpis["installs"], 3)
        # Every delivered event is stored once, and every installation pinged.
        self.assertEqual(kpis["events"], sum(s["delivered"] for p in players for s in p["sessions"]))
        self.assertEqual(sorted(stats["pings"]), sorted(ids))
        # The device days are the simulated ones: the first on START, none outside the 3 days.
        retention, days, starts, wins, losses = expected_figures(report)
        by_day = {d["day"]: d for d in kpis["days"]}
        self.assertEqual(sorted(by_day), [f"2026-03-0{2 + day}" for day in sorted(days)])
        for day, figures in days.items():
            got = by_day[f"2026-03-0{2 + day}"]
            self.assertEqual((got["installs"], got["active"]), (figures["installs"], figures["active"]), day)
        self.assertEqual(kpis["retention"]["d1"], retention["d1"])
        self.assertIsNone(kpis["retention"]["d7"], "no cohort is 7 days old in 3 days")
        # One session per run at least; the runs of one day are at most a few hours apart.
        runs = sum(len(p["sessions"]) for p in players)
        self.assertGreaterEqual(kpis["sessions"], len({(p["player"], s["day"]) for p in players for s in p["sessions"]}))
        self.assertLessEqual(kpis["sessions"], runs)
        # The game's level reports: starts, wins and losses per level as played.
        levels = {entry["level"]: entry for entry in kpis["levels"]}
        self.assertEqual({level: e["starts"] for level, e in levels.items()}, starts)
        self.assertEqual({level: e["wins"] for level, e in levels.items() if e["wins"]}, wins)
        self.assertEqual({level: e["losses"] for level, e in levels.items() if e["losses"]}, losses)
        self.assertIn("dashboard: " + self.collector.url + "/", done.stdout)

    def test_the_same_seed_plays_the_same_crowd(self):
        first, _ = self.run_crowd("one", players=2, days=2)
        second, _ = self.run_crowd("two", players=2, days=2)

        def plan(report):
            return [(p["skill"], p["install_day"], [(s["day"], s["start_ms"], s["levels"]) for s in p["sessions"]])
                    for p in report["players"]]

        self.assertEqual(plan(first), plan(second))
        self.assertEqual(get_json(self.collector.url + "/kpis")["installs"], 4)

    def test_its_own_collector_takes_a_crowd_posting_from_one_address(self):
        # Without --collector the script starts one; all its devices post from 127.0.0.1, which a
        # collector holding each address to a client's post rate would answer with 429 and leave
        # events waiting in the players' offline stores.
        work = os.path.join(self.folder.name, "own")
        report_path = os.path.join(self.folder.name, "own.json")
        done = simulate("8", "2", "--seed", str(SEED), "--start", START, "--jobs", "8", "--work", work, "--report",
                        report_path)
        self.assertEqual(done.returncode, 0, done.stderr + done.stdout)
        with open(os.path.join(work, "collector.log"), encoding="utf-8") as f:
            refused = [line for line in f if " 429 " in line]
        self.assertEqual(refused, [], "posts held to one client's rate")
        with open(report_path, encoding="utf-8") as f:
            players = json.load(f)["players"]
        self.assertEqual([p["sessions"][-1]["waiting"] for p in players], [0] * 8)

    def test_bad_requests_are_refused_with_a_reason(self):
        # A port nobody listens on: the collector's own, once it has stopped.
        url = self.collector.url
        self.collector.stop()
        cases = [
            (["1", "1", "--collector", url], 1, "no collector answers at " + url),
            (["0", "3"], 2, "N must be between 1 and 10000"),
            (["2", "400"], 2, "DAYS must be between 1 and 365"),
            (["2", "2", "--collector", "ftp://127.0.0.1:1"], 2, "--collector must be an address"),
            (["2", "2", "--start", "yesterday"], 2, "--start must be a date"),
        ]
        for args, code, message in cases:
            done = simulate(*args, timeout=30)
            self.assertEqual(done.returncode, code, args)
            self.assertIn(message, done.stderr, args)
        self.collector = Collector(self.folder.name)


if __name__ == "__main__":
    unittest.main()
