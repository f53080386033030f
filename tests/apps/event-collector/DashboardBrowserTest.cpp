// The dashboard in a real browser: headless Chromium loads GET / from a collector filled with a
// known crowd, with every address but the collector's unreachable; the figures the page shows
// (read from its ids and data- attributes after its script ran) must be those of /kpis, and its
// screenshot must show charts. ORV_DASHBOARD_SCREENSHOT=FILE.png keeps the screenshot there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/apps/event-collector/KpiTestSupport.h"

extern char** environ;

namespace {

using namespace CollectorTests;
using Json = nlohmann::json;

constexpr const char* kChromium = "/usr/bin/chromium";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `arguments` (no shell) with its standard output into `output` and its errors into
// `errors`; ends it after `seconds`. Returns its exit code, or -1.
int RunProgram(std::vector<std::string> arguments, const std::filesystem::path& output,
               const std::filesystem::path& errors, int seconds = 90) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Headless Chromium on `url` with a profile in `folder`; every host but the loopback collector
// resolves to nothing, so a page that needed anything from elsewhere would show no charts.
std::vector<std::string> Chromium(const std::filesystem::path& folder, const std::string& url,
                                  const std::vector<std::string>& extra) {
  std::vector<std::string> arguments = {kChromium,
                                        "--headless=new",
                                        "--disable-gpu",
                                        "--disable-dev-shm-usage",
                                        "--no-first-run",
                                        "--hide-scrollbars",
                                        "--user-data-dir=" + (folder / "profile").string(),
                                        "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                                        "--virtual-time-budget=8000"};
  // The sandbox cannot start as root; anyone else keeps it.
  if (geteuid() == 0) arguments.insert(arguments.begin() + 1, "--no-sandbox");
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back(url);
  return arguments;
}

// The value of attribute `name` in the element with id `id`.
std::string ById(const std::string& dom, const std::string& id, const std::string& name = "data-value") {
  const std::regex tag("<[^>]*\\bid=\"" + id + "\"[^>]*>");
  std::smatch found;
  if (!std::regex_search(dom, found, tag)) return "(no element #" + id + ")";
  const std::regex attribute("\\b" + name + "=\"([^\"]*)\"");
  std::smatch value;
  const std::string element = found.str();
  return std::regex_search(element, value, attribute) ? value[1].str() : "(no " + name + ")";
}

// The attributes of every element of class `cls`, in page order.
std::vector<std::map<std::string, std::string>> ByClass(const std::string& dom, const std::string& cls) {
  std::vector<std::map<std::string, std::string>> elements;
  const std::regex tag("<[a-z]+ class=\"" + cls + "\"([^>]*)>");
  const std::regex attribute("([a-z-]+)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), tag); it != std::sregex_iterator(); ++it) {
    std::map<std::string, std::string> attributes;
    const std::string inside = (*it)[1].str();
    for (auto a = std::sregex_iterator(inside.begin(), inside.end(), attribute); a != std::sregex_iterator(); ++a)
      attributes[(*a)[1].str()] = (*a)[2].str();
    elements.push_back(std::move(attributes));
  }
  return elements;
}

std::string Shown(const Json& value) { return value.is_null() ? "null" : value.dump(); }

void ExpectSameNumber(const std::string& shown, const Json& expected, const std::string& what) {
  if (expected.is_null()) {
    EXPECT_EQ(shown, "null") << what;
    return;
  }
  char* end = nullptr;
  const double value = std::strtod(shown.c_str(), &end);
  ASSERT_TRUE(end && *end == '\0' && !shown.empty()) << what << ": the page shows \"" << shown << "\"";
  EXPECT_NEAR(value, expected.get<double>(), 1e-9) << what;
}

class DashboardInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kChromium))
        << kChromium << " is missing: scripts/install-deps installs Debian's chromium package";
  }
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
};

TEST_F(DashboardInBrowser, ShowsTheFiguresOfKpisAndDrawsTheCharts) {
  PostEvents(client, CrowdEvents(200, 14, 5));
  const Json kpis = GetKpis(client);
  ASSERT_GT(kpis["installs"].get<int>(), 150);
  ASSERT_GE(kpis["levels"].size(), 5u);
  ASSERT_FALSE(kpis["retention"]["d7"].is_null());

  const std::string url = collector.Base() + "/";
  const auto dump = folder.Path() / "dom.html", errors = folder.Path() / "chromium.log";
  ASSERT_EQ(RunProgram(Chromium(folder.Path(), url, {"--dump-dom"}), dump, errors), 0) << ReadFile(errors);
  const std::string dom = ReadFile(dump);
  ASSERT_NE(dom.find("data-status=\"loaded\""), std::string::npos) << "the page never showed /kpis:\n"
                                                                   << dom.substr(0, 2000);
  // In the 8 s the browser's clock ran, the page asked for the figures again after 5 s.
  const auto lines = collector.Lines();
  EXPECT_GE(std::count(lines.begin(), lines.end(), "GET /kpis 200"), 3) << "the test's own request and two of the page";

  EXPECT_EQ(ById(dom, "installs"), Shown(kpis["installs"]));
  ExpectSameNumber(ById(dom, "d1"), kpis["retention"]["d1"], "D1");
  ExpectSameNumber(ById(dom, "d7"), kpis["retention"]["d7"], "D7");
  ExpectSameNumber(ById(dom, "median-session"), kpis["session_seconds"]["median"], "median session");
  ExpectSameNumber(ById(dom, "median-playtime"), kpis["playtime_seconds"]["median"], "median play time");

  const auto days = ByClass(dom, "day");
  ASSERT_EQ(days.size(), kpis["days"].size());
  for (std::size_t i = 0; i < days.size(); ++i) {
    const Json& day = kpis["days"][i];
    EXPECT_EQ(days[i].at("data-day"), day["day"].get<std::string>());
    EXPECT_EQ(days[i].at("data-installs"), Shown(day["installs"])) << day["day"];
    EXPECT_EQ(days[i].at("data-active"), Shown(day["active"])) << day["day"];
  }
  const auto levels = ByClass(dom, "level");
  ASSERT_EQ(levels.size(), std::min<std::size_t>(kpis["levels"].size(), 24));
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const Json& level = kpis["levels"][i];
    EXPECT_EQ(levels[i].at("data-level"), Shown(level["level"]));
    EXPECT_EQ(levels[i].at("data-starts"), Shown(level["starts"])) << "level " << level["level"];
    EXPECT_EQ(levels[i].at("data-wins"), Shown(level["wins"])) << "level " << level["level"];
    EXPECT_EQ(levels[i].at("data-drop-off"), Shown(level["drop_off"])) << "level " << level["level"];
  }
  const auto rates = ByClass(dom, "winrate");
  ASSERT_EQ(rates.size(), levels.size());
  for (std::size_t i = 0; i < rates.size(); ++i)
    ExpectSameNumber(rates[i].at("data-win-rate"), kpis["levels"][i]["win_rate"], "win rate " + std::to_string(i));
  const auto lengths = ByClass(dom, "session-length");
  ASSERT_EQ(lengths.size(), kpis["session_lengths"].size());
  for (std::size_t i = 0; i < lengths.size(); ++i)
    EXPECT_EQ(lengths[i].at("data-sessions"), Shown(kpis["session_lengths"][i]["sessions"]));

  // The screenshot: a picture of the page with its charts drawn.
  const char* keep = std::getenv("ORV_DASHBOARD_SCREENSHOT");
  const std::filesystem::path png = keep && *keep ? std::filesystem::absolute(keep) : folder.Path() / "dashboard.png";
  std::filesystem::remove(png);
  ASSERT_EQ(RunProgram(Chromium(folder.Path(), url, {"--screenshot=" + png.string(), "--window-size=1280,1400"}),
                       folder.Path() / "out.log", errors),
            0)
      << ReadFile(errors);
  const std::string picture = ReadFile(png);
  ASSERT_GT(picture.size(), 8u);
  EXPECT_EQ(picture.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // An empty page compresses to a few kilobytes; one with charts and figures to many more.
  EXPECT_GT(picture.size(), 40'000u);
}

TEST_F(DashboardInBrowser, AnEmptyCollectorShowsZerosAndSaysThereIsNoData) {
  const auto dump = folder.Path() / "dom.html", errors = folder.Path() / "chromium.log";
  ASSERT_EQ(RunProgram(Chromium(folder.Path(), collector.Base() + "/", {"--dump-dom"}), dump, errors), 0)
      << ReadFile(errors);
  const std::string dom = ReadFile(dump);
  ASSERT_NE(dom.find("data-status=\"loaded\""), std::string::npos) << dom.substr(0, 2000);
  EXPECT_EQ(ById(dom, "installs"), "0");
  EXPECT_EQ(ById(dom, "d1"), "null");
  EXPECT_NE(dom.find("no installations seen yet"), std::string::npos);
  EXPECT_NE(dom.find("no level started yet"), std::string::npos);
}

// The page itself names no address to load: no script, style or picture from elsewhere.
TEST(Dashboard, ThePageLoadsNothingFromElsewhere) {
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
  const auto answer = client.Get("/");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->get_header_value("Content-Type"), "text/html; charset=utf-8");
  const std::string& page = answer->body;
  EXPECT_EQ(page.find(" src="), std::string::npos);
  EXPECT_EQ(page.find("<link"), std::string::npos);
  EXPECT_EQ(page.find("@import"), std::string::npos);
  // The one address in it is SVG's namespace name, which is never fetched.
  const std::regex address("https?://[^\"'` ]+");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), address); it != std::sregex_iterator(); ++it)
    EXPECT_EQ(it->str(), "http://www.w3.org/2000/svg");
}

}  // namespace
