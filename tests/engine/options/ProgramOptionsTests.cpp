// Every program refuses a bad command line the same way: exit code 2 and one line on the error
// stream, "<program>: <what is wrong, naming the option> (see --help)"; --help exits 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/ProgramRun.h"

namespace {

// Runs the program binaries with the bad command lines of a table and checks the exit code and
// error text of each, then runs the same binaries with --help. Each row becomes one shell command
// for TestSupport::RunProgram, whose result holds the exit code and output the checks read.
struct Case {
  const char* program;
  const char* binary;
  // Spliced in unquoted, so spaces separate words: "--levels 0" reaches the program as two
  // arguments.
  const char* arguments;
  const char* named;  // what the line must name
};

// The text to name need not be on the command line: "--screenshot a.png" must be answered with
// "--at".
const Case kCases[] = {
    {"monster-run", MONSTER_RUN_BINARY, "--bogus", "--bogus"},
    {"monster-run", MONSTER_RUN_BINARY, "stray", "stray"},
    {"monster-run", MONSTER_RUN_BINARY, "--levels 0", "--levels"},
    {"monster-run", MONSTER_RUN_BINARY, "--levels", "--levels"},
    {"monster-run", MONSTER_RUN_BINARY, "--playtest 0", "--playtest"},
    {"monster-run", MONSTER_RUN_BINARY, "--bot-skill 2", "--bot-skill"},
    {"monster-run", MONSTER_RUN_BINARY, "--replay a.rec --record b.rec", "--record"},
    {"monster-run", MONSTER_RUN_BINARY, "--screenshot a.png", "--at"},
    {"monster-run", MONSTER_RUN_BINARY, "--log-level loud", "--log-level"},
    {"template-sample", TEMPLATE_SAMPLE_BINARY, "--seed -1", "--seed"},
    {"template-sample", TEMPLATE_SAMPLE_BINARY, "--levels 1.5", "--levels"},
    {"kit-sample", KIT_SAMPLE_BINARY, "--window-size 900", "--window-size"},
    {"engine-showroom", ENGINE_SHOWROOM_BINARY, "--levels 2", "--levels"},
    {"event-collector", EVENT_COLLECTOR_BINARY, "--port 70000", "--port"},
    {"event-collector", EVENT_COLLECTOR_BINARY, "--port 1 --listen 127.0.0.1:2", "--listen"},
    {"event-collector", EVENT_COLLECTOR_BINARY, "--bogus", "--bogus"},
};

// The redirections work left to right: 2>&1 must come before >/dev/null, or the error stream would
// be discarded too.
TEST(ProgramOptionsTest, ABadCommandLineExitsTwoWithOneLineNamingTheOption) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
    // The error stream alone.
    const TestSupport::ProgramRun run =
        TestSupport::RunProgram("(timeout 60 " + std::string(c.binary) + " " + c.arguments + " 2>&1 >/dev/null)");
    // A program that hangs is stopped after 60 seconds and timeout exits 124, which fails here.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // Counts newlines, so a message without a final newline gives 0 and fails.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    // With position 0, rfind can match only at the very start.
    EXPECT_EQ(run.output.rfind(std::string(c.program) + ": ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
  }
}

TEST(ProgramOptionsTest, HelpExitsZero) {
  for (const char* binary : {MONSTER_RUN_BINARY, TEMPLATE_SAMPLE_BINARY, KIT_SAMPLE_BINARY, ENGINE_SHOWROOM_BINARY,
                             EVENT_COLLECTOR_BINARY}) {
    SCOPED_TRACE(binary);
    const TestSupport::ProgramRun run = TestSupport::RunProgram("timeout 60 " + std::string(binary) + " --help");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // A refusal ending in "(see --help)" would also match, so the exit code above is what tells
    // them apart.
    EXPECT_NE(run.output.find("--help"), std::string::npos) << run.output;
  }
}

}  // namespace
