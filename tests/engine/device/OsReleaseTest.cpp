/*
 * Table tests for reading one key, VERSION_ID, from os-release text passed in as a string, so no
 * file is touched. The rows cover quoting, spacing, comments, similar keys, repeats and malformed
 * lines.
 */
#include <gtest/gtest.h>

#include "engine/device/OsRelease.h"
#include "tests/support/CaseName.h"

namespace Engine {
namespace {

struct OsReleaseCase {
  const char* name;
  const char* text;
  // nullopt means the key is not there at all; an empty string means it is there with an empty
  // value.
  std::optional<std::string> versionId;
};
void PrintTo(const OsReleaseCase& c, std::ostream* os) { *os << c.name; }

class OsReleaseTable : public ::testing::TestWithParam<OsReleaseCase> {};

TEST_P(OsReleaseTable, ReadsVersionId) {
  EXPECT_EQ(OsReleaseValue(GetParam().text, "VERSION_ID"), GetParam().versionId) << GetParam().text;
}

// Keys must match whole, so VERSION_ID_LIKE and MY_VERSION_ID don't count. In EscapedQuote the
// text holds a\"b between quotes and yields a"b. A missing closing quote still gives the rest of
// the text.
INSTANTIATE_TEST_SUITE_P(
    Table, OsReleaseTable,
    ::testing::Values(OsReleaseCase{"DebianFile",
                                    "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n", "12"},
                      OsReleaseCase{"Unquoted", "VERSION_ID=22.04", "22.04"},
                      OsReleaseCase{"SingleQuotes", "VERSION_ID='3.18'\n", "3.18"},
                      OsReleaseCase{"SpacesAndCrLf", "  VERSION_ID = \"1.2\"  \r\n", "1.2"},
                      OsReleaseCase{"EscapedQuote", "VERSION_ID=\"a\\\"b\"", "a\"b"},
                      OsReleaseCase{"CommentedOut", "# VERSION_ID=9\nID=debian\n", std::nullopt},
                      OsReleaseCase{"LongerKeys", "VERSION_ID_LIKE=7\nMY_VERSION_ID=8", std::nullopt},
                      OsReleaseCase{"EmptyValue", "VERSION_ID=\"\"", ""},
                      OsReleaseCase{"Unterminated", "VERSION_ID=\"unterminated", "unterminated"},
                      OsReleaseCase{"LastWins", "VERSION_ID=1\nVERSION_ID=2", "2"},
                      OsReleaseCase{"GarbageLines", "garbage without equals\n\n=\nVERSION_ID=5", "5"},
                      OsReleaseCase{"EmptyFile", "", std::nullopt}),
    TestSupport::ByName{});

}  // namespace
}  // namespace Engine
