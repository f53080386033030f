/*
 * Table tests for two steps: choosing a locale string from environment variables, and taking a
 * country code out of such a string. Each table row becomes its own test, named by the suite's
 * last argument. The steps are tested apart, so a locale without a region, such as "C", is a valid
 * result of the first and gives "" in the second.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/device/Locale.h"
#include "tests/support/CaseName.h"

namespace Engine {
namespace {

// An empty country means that the locale has no usable region.
struct LocaleCase {
  const char* locale;
  const char* country;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// so it must stay in the struct's namespace.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << '"' << c.locale << '"'; }

class CountryFromLocaleTable : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(CountryFromLocaleTable, TakesTheTwoLetterRegion) {
  EXPECT_EQ(CountryFromLocale(GetParam().locale), GetParam().country) << GetParam().locale;
}

// The region must be exactly two letters and is returned in upper case: en_us.utf8 gives US, while
// es_419 (digits), en_USA (three letters) and _F1 (a digit) give nothing.
INSTANTIATE_TEST_SUITE_P(Table, CountryFromLocaleTable,
                         ::testing::Values(LocaleCase{"fr_FR.UTF-8", "FR"}, LocaleCase{"en_US", "US"},
                                           LocaleCase{"en_us.utf8", "US"}, LocaleCase{"de_DE@euro", "DE"},
                                           LocaleCase{"sr_RS.UTF-8@latin", "RS"}, LocaleCase{"pt_BR", "BR"},
                                           LocaleCase{"C", ""}, LocaleCase{"POSIX", ""}, LocaleCase{"C.UTF-8", ""},
                                           LocaleCase{"en", ""}, LocaleCase{"", ""}, LocaleCase{"es_419.UTF-8", ""},
                                           LocaleCase{"en_", ""}, LocaleCase{"en_USA", ""}, LocaleCase{"_F1", ""}),
                         [](const auto& info) { return TestSupport::CaseName(info.param.locale); });

// A map lets a row tell an unset variable, which has no entry, from one set to "".
struct EnvironmentCase {
  const char* name;
  std::map<std::string, std::string> variables;
  const char* locale;
};
void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class LocaleFromEnvironmentTable : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(LocaleFromEnvironmentTable, FirstNonEmptyOfLcAllLcCtypeLang) {
  const auto& variables = GetParam().variables;
  // Captures the row's map by reference, which is enough because the lookup is used only within
  // this test.
  EnvironmentLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
  EXPECT_EQ(LocaleFromEnvironment(lookup), GetParam().locale);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocaleFromEnvironmentTable,
    ::testing::Values(
        EnvironmentCase{
            "LcAllFirst", {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_CTYPE", "de_DE"}, {"LANG", "en_US"}}, "fr_FR.UTF-8"},
        EnvironmentCase{"LcCtypeBeforeLang", {{"LC_CTYPE", "de_DE"}, {"LANG", "en_US"}}, "de_DE"},
        EnvironmentCase{"EmptyOnesSkipped", {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "en_US"}}, "en_US"},
        EnvironmentCase{"COverrides", {{"LC_ALL", "C"}, {"LANG", "en_US"}}, "C"},  // C overrides: no region
        EnvironmentCase{"OtherCategoriesIgnored", {{"LC_MESSAGES", "it_IT"}}, ""},
        EnvironmentCase{"NothingSet", {}, ""}),
    TestSupport::ByName{});

}  // namespace
}  // namespace Engine
