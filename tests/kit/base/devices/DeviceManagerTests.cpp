/*
 * Checks what a device manager answers about country, model, system version, build, screen and
 * advertising id. The fixture writes a few system files into a temp folder and builds a device
 * description rooted there, with an environment that knows only the language, so the fixture's
 * managers do not depend on the host for these. Screen classes are tested first as plain functions
 * of numbers, then through a manager that reads the simulation's screen. The module test at the
 * end uses the real machine, so it checks the form of the answers and not fixed values.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/device/AdvertisingIdSource.h"
#include "engine/device/DeviceInfo.h"
#include "engine/files/TempFolder.h"
#include "engine/testing/Simulation.h"
#include "kit/base/devices/DeviceManagerImpl.h"
#include "kit/base/devices/DeviceModule.h"

namespace ORV::Kit::BaseKit::Devices {
namespace {

// An output stream does not create folders, so the parents are made first. The temporary stream
// closes at the end of its statement, which puts the text in the file before the caller goes on.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A device whose files live in a temp folder: a model, os-release and a small iso-codes table.
class DeviceManagerTest : public ::testing::Test {
 protected:
  DeviceManagerTest() {
    WriteFile(root / "sys/class/dmi/id/product_name", "ThinkPad X1\n");
    WriteFile(root / "etc/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    // Three countries are enough: two with names of their own and the United States, which is also
    // the fallback. A code such as ZZ is simply not in the table.
    WriteFile(root / "usr/share/iso-codes/json/iso_3166-1.json",
              R"({"3166-1":[{"alpha_2":"FR","name":"France"},{"alpha_2":"CN","name":"China"},)"
              R"({"alpha_2":"US","name":"United States"}]})");
  }

  std::shared_ptr<const Engine::DeviceInfo> Device(const std::string& lang) {
    Engine::DeviceSources sources;
    sources.root = root.Path();
    // `lang` is captured by value because the function is kept in the sources after this call has
    // returned.
    sources.environment = [lang](const std::string& name) -> std::optional<std::string> {
      if (name == "LANG") return lang;
      return std::nullopt;
    };
    return std::make_shared<const Engine::DeviceInfo>(sources);
  }

  // The country is passed in separately from the French locale, so a test can tell which of the
  // two an answer follows. Without a build argument the default profile applies, which answers as
  // the editor.
  DeviceManagerImpl Manager(const std::string& country, Engine::BuildProfile build = {}) {
    return DeviceManagerImpl("ThinkPad X1", country, Device("fr_FR.UTF-8"), build);
  }

  Engine::TempFolder root{"orv-kit-device"};
  Engine::Testing::Simulation sim;
};

TEST_F(DeviceManagerTest, CountryNamesFallBackToTheUnitedStates) {
  // US is found in the table while ZZ reaches the same name through the fallback. The code itself
  // is handed back unchanged in both cases.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"FR", "France"}, {"CN", "China"}, {"", "United States"}, {"ZZ", "United States"}, {"US", "United States"},
  };
  for (const auto& [code, name] : table) {
    DeviceManagerImpl manager = Manager(code);
    EXPECT_EQ(manager.GetDeviceCountryCode(), code);
    EXPECT_EQ(manager.GetDeviceCountryName(), name) << "code '" << code << "'";
  }
}

TEST_F(DeviceManagerTest, MissingRegionDataStillAnswersUnitedStates) {
  // Removed before the manager and its device description are built, so no earlier read can hide
  // the loss.
  std::filesystem::remove(root / "usr/share/iso-codes/json/iso_3166-1.json");
  EXPECT_EQ(Manager("FR").GetDeviceCountryName(), "United States");
}

TEST_F(DeviceManagerTest, ModelAndVersionComeFromTheDevice) {
  DeviceManagerImpl manager = Manager("FR");
  // The model is the string `Manager` passes in; the version is the fixture's VERSION_ID without
  // its quotes.
  EXPECT_EQ(manager.GetDeviceType(), "ThinkPad X1");
  EXPECT_EQ(manager.GetDeviceVersion(), "12");
}

TEST_F(DeviceManagerTest, BuildAnswersFollowTheProfile) {
  struct Row {
    Engine::BuildProfile build;
    bool editor, development;
    RuntimeType runtime;
    DeviceTarget target;
  };
  // A profile that is neither a known runtime nor a known target, for the NotSupported answers.
  Engine::BuildProfile other;
  other.runtime = Engine::BuildRuntime::Other;
  other.target = Engine::BuildTarget::Other;
  other.developmentBuild = false;
  // Runtime and target are separate questions: the default profile runs in the editor, yet its
  // target is Android.
  const std::vector<Row> table = {
      {Engine::BuildProfile{}, true, true, RuntimeType::Editor, DeviceTarget::Android},
      {Engine::BuildProfile::ReleaseFor(Engine::BuildTarget::Android), false, false, RuntimeType::Android,
       DeviceTarget::Android},
      {Engine::BuildProfile::ReleaseFor(Engine::BuildTarget::Ios), false, false, RuntimeType::Ios, DeviceTarget::Ios},
      {other, false, false, RuntimeType::NotSupported, DeviceTarget::NotSupported},
  };
  for (const Row& row : table) {
    DeviceManagerImpl manager = Manager("FR", row.build);
    SCOPED_TRACE(Engine::ToString(row.build.runtime));
    EXPECT_EQ(manager.IsEditor(), row.editor);
    EXPECT_EQ(manager.IsDevelopmentBuild(), row.development);
    EXPECT_EQ(manager.GetRuntimeType(), row.runtime);
    EXPECT_EQ(manager.GetDeviceTarget(), row.target);
  }
  // Pins the numeric values, so an enumerator added ahead of NotSupported is noticed here.
  EXPECT_EQ(static_cast<int>(RuntimeType::NotSupported), 3);
  EXPECT_EQ(static_cast<int>(DeviceTarget::NotSupported), 2);
}

TEST(ScreenShapeTest, RatioClassesByTheLongerSide) {
  struct Row {
    int width, height;
    ScreenRatio ratio;
  };
  // The ratio is the longer side divided by the shorter, so turning the screen changes nothing:
  // 1920 / 1080 is 1.78 both ways. From 1.9 up it is 18:9, as with 2340 / 1080 = 2.17; from 1.7 up
  // it is 16:9; below that, as with 2048 / 1536 = 1.33, it is 4:3.
  const std::vector<Row> table = {
      {1080, 1920, ScreenRatio::ratio_16_9}, {1920, 1080, ScreenRatio::ratio_16_9},
      {1080, 2340, ScreenRatio::ratio_18_9}, {1536, 2048, ScreenRatio::ratio_4_3},
      {1000, 1900, ScreenRatio::ratio_18_9},  // exactly 1.9
      {1000, 1700, ScreenRatio::ratio_16_9},  // exactly 1.7
      {1000, 1699, ScreenRatio::ratio_4_3},  {1000, 1000, ScreenRatio::ratio_4_3},
      {0, 0, ScreenRatio::ratio_16_9},  // no window yet: no division by zero
  };
  for (const Row& row : table)
    EXPECT_EQ(DeviceManagerImpl::ScreenRatioOf(row.width, row.height), row.ratio) << row.width << " x " << row.height;
}

TEST(ScreenShapeTest, QualityClassesByDensity) {
  // Both limits belong to the lower class: 400 is still Average and 200 still Poor.
  const std::vector<std::pair<float, ScreenQuality>> table = {
      {401, ScreenQuality::Good}, {400, ScreenQuality::Average}, {201, ScreenQuality::Average},
      {200, ScreenQuality::Poor}, {0, ScreenQuality::Poor},      {640, ScreenQuality::Good},
  };
  for (const auto& [dpi, quality] : table) EXPECT_EQ(DeviceManagerImpl::ScreenQualityOf(dpi), quality) << dpi;
}

TEST(ScreenShapeTest, ASquareIsNotLandscape) {
  // Landscape means strictly wider than high, so equal sides do not count and one more pixel of
  // width does.
  EXPECT_FALSE(DeviceManagerImpl::IsLandscapeOf(1000, 1000));
  EXPECT_TRUE(DeviceManagerImpl::IsLandscapeOf(1001, 1000));
  EXPECT_FALSE(DeviceManagerImpl::IsLandscapeOf(1080, 1920));
}

TEST_F(DeviceManagerTest, ScreenAnswersReadTheRuntimesScreen) {
  DeviceManagerImpl manager = Manager("FR");
  // The simulation's default phone: 1080 x 1920 at 440 dpi.
  EXPECT_EQ(manager.GetScreenRatio(), ScreenRatio::ratio_16_9);
  EXPECT_EQ(manager.ReadScreenQuality(), ScreenQuality::Good);
  EXPECT_FALSE(manager.IsLandscape());
  // The screen changes after the manager was built, and the answers must follow it, so they cannot
  // be stored at construction. 2340 / 1080 is 2.17, 300 dpi lies between 200 and 400, and the
  // width is now the longer side.
  Engine::Screen::Set(2340, 1080, 300);
  EXPECT_EQ(manager.GetScreenRatio(), ScreenRatio::ratio_18_9);
  EXPECT_EQ(manager.ReadScreenQuality(), ScreenQuality::Average);
  EXPECT_TRUE(manager.IsLandscape());
}

TEST_F(DeviceManagerTest, AdvertisingIdFromAStandInSource) {
  auto source = std::make_shared<Engine::StandInAdvertisingIdSource>();
  DeviceManagerImpl manager("m", "FR", Device(""), {}, source);
  // The length counts the calls, while an empty element is an answer without an id. A single
  // optional could not tell that from no answer at all.
  std::vector<std::optional<std::string>> received;
  auto record = [&](const std::optional<std::string>& id) { received.push_back(id); };

  manager.RequestAdvertisingId(record);
  EXPECT_TRUE(received.empty());  // the answer comes later
  source->Answer({.advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d", .trackingEnabled = true});
  // No frame has run since `Answer`, so the callback is called inside it. The fatal check keeps
  // the next line from reading an empty list.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], "38400000-8cf0-11bd-b23e-10b96e40000d");

  manager.RequestAdvertisingId(record);
  source->Answer({.advertisingId = std::nullopt, .error = "limited ad tracking"});
  // A failed request still calls back, with an empty id; the error text does not reach the
  // callback.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1], std::nullopt);

  manager.RequestAdvertisingId(record);  // never answered
  // Only the third request is left, so the two answered ones are no longer pending.
  EXPECT_EQ(source->pendingCount(), 1);
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(DeviceManagerTest, DesktopPlatformNeverAnswersTheAdvertisingId) {
  DeviceManagerImpl manager = Manager("FR");  // no source given: the process's platform source
  bool called = false;
  manager.RequestAdvertisingId([&](const std::optional<std::string>&) { called = true; });
  // Gives a late answer some frames to arrive before its absence is taken as final.
  sim.RunFrames(10);
  EXPECT_FALSE(called);

  auto standIn = std::make_shared<Engine::StandInAdvertisingIdSource>();
  // Set to answer by itself, so the request below is answered before it returns and the platform
  // source can be put back at once.
  standIn->SetAutomaticAnswer(Engine::AdvertisingIdAnswer{.advertisingId = "abc"});
  // The manager was built before this change and still uses the new source, so it looks up the
  // platform source on each request. The old one is restored before the check because it is shared
  // by the whole process.
  auto previous = Engine::AdvertisingIdSource::SetPlatform(standIn);
  std::optional<std::string> answer;
  manager.RequestAdvertisingId([&](const std::optional<std::string>& id) { answer = id; });
  Engine::AdvertisingIdSource::SetPlatform(previous);
  EXPECT_EQ(answer, "abc");
}

TEST(DeviceModuleTest, ProvidesAManagerOfThisMachine) {
  std::shared_ptr<DeviceManager> manager = DeviceModule::ProvideDeviceManager();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->GetDeviceType(), DeviceModule::ProvideDeviceType());
  EXPECT_EQ(manager->GetDeviceCountryCode(), DeviceModule::ProvideDeviceCountry());
  EXPECT_FALSE(manager->GetDeviceType().empty());
  // Holds even for a machine without a country code, because the name falls back to the United
  // States.
  EXPECT_FALSE(manager->GetDeviceCountryName().empty());
  const std::string code = manager->GetDeviceCountryCode();
  // The machine may have no country set, so an empty code passes; any other must be two capital
  // letters.
  EXPECT_TRUE(code.empty() || (code.size() == 2 && std::isupper(code[0]) && std::isupper(code[1]))) << code;
}

}  // namespace
}  // namespace ORV::Kit::BaseKit::Devices
