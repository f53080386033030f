#pragma once
// What both sample programs do alike when a tester's machine gets in the way, written once: a bad
// settings file stops the run naming the field (and no key), the early exits it causes end with the
// settings error every time, and a disk that takes no write lets the run end and say nothing was
// kept. One file of each sample's test program includes this (it defines the cases) and
// instantiates the suite with its program:
//
//   INSTANTIATE_TEST_SUITE_P(KitSample, SampleProcess, ::testing::Values(SampleTests::SampleProgram{...}),
//                            SampleTests::SampleProgramName);

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "tests/samples/support/SampleRun.h"
#include "tests/support/EarlyExits.h"

namespace SampleTests {

struct SampleProgram {
  /// The program's name, which starts its own lines: "kit-sample".
  const char* name;
  const char* binary;
  /// The settings file with one wrong field, what the program says of it after "<name>: " ({file}
  /// standing for the file's path), and a value in it that must never be shown (a key).
  const char* badSettings;
  const char* settingsMessage;
  const char* secret;
  /// What the run prints at its end: on a full disk it still gets there.
  const char* ranToItsEnd;
};

inline std::string SampleProgramName(const ::testing::TestParamInfo<SampleProgram>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (*c != '-') name += *c;
  return name;
}

class SampleProcess : public ::testing::TestWithParam<SampleProgram> {};

TEST_P(SampleProcess, BadSettingsStopWithAMessageNamingTheField) {
  const SampleProgram& sample = GetParam();
  Engine::TempFolder folder;
  const auto settings = folder / "bad.json";
  Engine::Files::WriteAllTextAtomic(settings, sample.badSettings);
  const auto run = RunProgram(std::string(sample.binary) + " --headless --data-dir " + (folder / "data").string() +
                                  " --config " + settings.string(),
                              folder / "errors.txt");
  EXPECT_EQ(run.exitCode, 2);
  std::string message = std::string(sample.name) + ": " + sample.settingsMessage;
  message.replace(message.find("{file}"), 6, settings.string());
  EXPECT_NE(run.errors.find(message), std::string::npos) << message << "\n" << run.errors;
  EXPECT_EQ(run.errors.find(sample.secret), std::string::npos) << "a key value was shown: " << run.errors;
}

// Settings errors end the run within milliseconds, while the HTTP library is still being mapped on
// its helper thread: hundreds of such exits, none ends by a signal.
TEST_P(SampleProcess, EarlyExitsEndWithTheSettingsErrorEveryTime) {
  Engine::TempFolder folder;
  EXPECT_EQ(TestSupport::RunBadSettingsExits(GetParam().binary, folder.Path()),
            (std::map<int, int>{{2, 3 * TestSupport::kBadSettingsRounds}}));
}

// On a disk that takes no write the run goes on to its end all the same (a save that raised used to
// stop it); the program is not killed by SIGXFSZ, says once at its end that nothing was kept and
// exits with 1.
TEST_P(SampleProcess, OnADiskThatTakesNoWriteTheRunEndsAndSaysNothingWasKept) {
  const SampleProgram& sample = GetParam();
  Engine::TempFolder folder;
  const auto run = RunProgramOnAFullDisk("timeout 60 " + std::string(sample.binary) + " --headless --data-dir " +
                                         (folder / "data").string());
  const std::string shown = run.output.substr(0, 4000);
  EXPECT_EQ(run.exitCode, 1) << shown;
  EXPECT_NE(run.output.find(sample.ranToItsEnd), std::string::npos) << shown;
  EXPECT_EQ(Occurrences(run.output, std::string(sample.name) + ": the data folder took no write ("), 1) << shown;
  EXPECT_NE(run.output.find("File too large); what this run made is not kept"), std::string::npos) << shown;
}

}  // namespace SampleTests
