/*
 * Loads country tables from temporary files and checks lookup by two-letter code, the fallback to
 * the United States, and the handling of damaged input. A capturing log sink shows whether loading
 * warned. The last test reads the table installed on the machine, if there is one.
 */
#include <gtest/gtest.h>

#include "engine/device/CountryNames.h"
#include "engine/log/Log.h"
#include "tests/engine/device/FakeRoot.h"

namespace Engine {
namespace {

// Six entries, of which three are usable: the others lack a two-letter code, have a number for a
// name, or are not objects at all. The odd name for US lets a test tell the table's own entry from
// a built-in fallback.
const char* kSmallTable = R"({"3166-1": [
  {"alpha_2": "FR", "alpha_3": "FRA", "name": "France", "numeric": "250"},
  {"alpha_2": "BO", "alpha_3": "BOL", "common_name": "Bolivia", "name": "Bolivia, Plurinational State of"},
  {"alpha_2": "US", "alpha_3": "USA", "name": "United States of Testing"},
  {"alpha_3": "XXX", "name": "No code"},
  {"alpha_2": "QQ", "name": 5},
  7
]})";

TEST(CountryNames, ReadsTheIsoCodesTableAndFallsBackToTheUnitedStates) {
  Testing::FakeRoot root;
  root.Write("table.json", kSmallTable);
  auto capture = std::make_shared<CaptureSink>();
  // Installed before loading so that a warning from the load is captured.
  ScopedLogSink scoped(capture);
  CountryNames names = CountryNames::Load(root.path() / "table.json");
  EXPECT_TRUE(capture->lines.empty());
  EXPECT_EQ(names.size(), 3u);  // entries without a text code and name are skipped
  EXPECT_EQ(names.Find("FR"), "France");
  EXPECT_EQ(names.Find("fr"), "France");
  EXPECT_EQ(names.Find("BO"), "Bolivia, Plurinational State of");  // `name`, not `common_name`
  EXPECT_EQ(names.Find("ZZ"), std::nullopt);
  EXPECT_EQ(names.NameOrUnitedStates("FR"), "France");
  // The fallback is the table's own name for US.
  EXPECT_EQ(names.NameOrUnitedStates(""), "United States of Testing");
  EXPECT_EQ(names.NameOrUnitedStates("ZZ"), "United States of Testing");
  // QQ has an entry in the file, but its name is not text, so it was skipped and behaves like an
  // unknown code.
  EXPECT_EQ(names.NameOrUnitedStates("QQ"), "United States of Testing");
}

struct DamagedTable {
  const char* name;
  const char* text;  // nullptr: no file at all
};
void PrintTo(const DamagedTable& c, std::ostream* os) { *os << c.name; }

class CountryNamesDamaged : public ::testing::TestWithParam<DamagedTable> {};

// Damage must not throw: loading yields an empty table and a single warning that names the file.
// With no US entry to borrow a name from, the fallback is the fixed text "United States".
TEST_P(CountryNamesDamaged, GivesAnEmptyTableAndOneWarning) {
  Testing::FakeRoot root;
  // This tests the pointer, not the length, so an empty string still writes an empty file while
  // null leaves the file absent.
  if (GetParam().text) root.Write("table.json", GetParam().text);
  auto capture = std::make_shared<CaptureSink>();
  ScopedLogSink scoped(capture);
  CountryNames names = CountryNames::Load(root.path() / "table.json");
  EXPECT_EQ(names.size(), 0u);
  EXPECT_EQ(names.NameOrUnitedStates("FR"), "United States");
  EXPECT_EQ(names.NameOrUnitedStates(""), "United States");
  ASSERT_EQ(capture->lines.size(), 1u);
  EXPECT_EQ(capture->lines[0].level, LogLevel::Warning);
  EXPECT_TRUE(capture->Contains((root.path() / "table.json").string()));
}

// Some rows are not valid JSON, while others parse but have the wrong shape, such as an object
// where the list should be. The names become test names, which is why they use underscores and no
// spaces.
INSTANTIATE_TEST_SUITE_P(Table, CountryNamesDamaged,
                         ::testing::Values(DamagedTable{"missing", nullptr}, DamagedTable{"empty", ""},
                                           DamagedTable{"truncated", R"({"3166-1": [{"alpha_2": "FR")"},
                                           DamagedTable{"array", R"([{"alpha_2": "FR", "name": "France"}])"},
                                           DamagedTable{"wrong_member", R"({"3166-1": {"FR": "France"}})"},
                                           DamagedTable{"binary", "\x01\xff\xfe{"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CountryNames, RealIsoCodesData) {
  std::filesystem::path path = CountryNames::DefaultPath();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "iso-codes is not installed (" << path << ")";
  CountryNames names = CountryNames::Load(path);
  // A lower bound rather than an exact count, since the installed list can differ between
  // machines.
  EXPECT_GT(names.size(), 240u);
  EXPECT_EQ(names.Find("FR"), "France");
  EXPECT_EQ(names.Find("GB"), "United Kingdom");
  EXPECT_EQ(names.Find("DE"), "Germany");
  EXPECT_EQ(names.NameOrUnitedStates(""), "United States");
  EXPECT_EQ(names.NameOrUnitedStates("XK"), "United States");  // not an ISO 3166-1 code
}

}  // namespace
}  // namespace Engine
