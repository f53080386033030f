/*
 * Checks the model, OS version, locale and country that DeviceInfo reports, using a temp folder as
 * the root and a map as the environment, so results don't depend on the host's files or variables.
 * Tests write files under the fixture's root, build a device with Make and compare its answers,
 * including the fallbacks. The kernel release is still the host's own, and the last test uses the
 * real machine.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <map>

#include "engine/device/DeviceInfo.h"
#include "engine/log/Log.h"
#include "tests/engine/device/FakeRoot.h"

namespace Engine {
namespace {

std::string KernelRelease() {
  utsname names{};
  uname(&names);
  return names.release;
}

// The lambda owns the map, so the lookup outlives this call. An absent name gives nullopt, while a
// variable set to "" comes back as an empty string.
EnvironmentLookup Environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

class DeviceInfoTest : public ::testing::Test {
 protected:
  // Builds a new DeviceInfo on every call, so a test can write a file and call again to see its
  // effect.
  DeviceInfo Make(std::map<std::string, std::string> variables = {}) {
    return DeviceInfo(DeviceSources{root.path(), Environment(std::move(variables))});
  }
  Testing::FakeRoot root;
};

TEST_F(DeviceInfoTest, ModelIsTheTrimmedProductNameElseDesktop) {
  EXPECT_EQ(Make().model(), "desktop");
  // A name of only whitespace trims to nothing and counts as missing.
  root.Write("sys/class/dmi/id/product_name", " \n");
  EXPECT_EQ(Make().model(), "desktop");
  root.Write("sys/class/dmi/id/product_name", "  ThinkPad X1 Carbon Gen 9\n");
  EXPECT_EQ(Make().model(), "ThinkPad X1 Carbon Gen 9");
}

TEST_F(DeviceInfoTest, OsVersionFromOsReleaseElseKernel) {
  EXPECT_EQ(Make().osVersion(), KernelRelease());
  root.Write("usr/lib/os-release", "ID=debian\nVERSION_ID=\"11\"\n");
  EXPECT_EQ(Make().osVersion(), "11");
  // The usr/lib file still says 11 here, so getting 12 shows that etc is preferred.
  root.Write("etc/os-release", "ID=debian\nVERSION_ID=\"12\"\n");
  EXPECT_EQ(Make().osVersion(), "12");
  root.Write("etc/os-release", "ID=alpine\nVERSION_ID=3.18.4\n");
  EXPECT_EQ(Make().osVersion(), "3.18.4");
  // A rolling release names no version: the kernel's stands in (and /etc wins over /usr/lib).
  root.Write("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux trixie/sid\"\nID=debian\n");
  EXPECT_EQ(Make().osVersion(), KernelRelease());
}

TEST_F(DeviceInfoTest, CountryFromLocaleAndItsName) {
  root.Write("usr/share/iso-codes/json/iso_3166-1.json",
             R"({"3166-1":[{"alpha_2":"FR","name":"France"},{"alpha_2":"US","name":"United States"}]})");
  // The empty LC_ALL is passed over and LC_CTYPE beats LANG, giving FR rather than GB.
  DeviceInfo french = Make({{"LC_ALL", ""}, {"LC_CTYPE", "fr_FR.UTF-8"}, {"LANG", "en_GB.UTF-8"}});
  EXPECT_EQ(french.locale(), "fr_FR.UTF-8");
  EXPECT_EQ(french.countryCode(), "FR");
  EXPECT_EQ(french.CountryName(french.countryCode()), "France");

  DeviceInfo plain = Make({{"LANG", "C.UTF-8"}});
  EXPECT_EQ(plain.countryCode(), "");
  EXPECT_EQ(plain.CountryName(plain.countryCode()), "United States");
  EXPECT_EQ(plain.CountryName("JP"), "United States");  // not in this table
}

TEST_F(DeviceInfoTest, CountryNameWithoutIsoCodesIsTheUnitedStates) {
  auto capture = std::make_shared<CaptureSink>();
  ScopedLogSink scoped(capture);
  DeviceInfo device = Make({{"LANG", "fr_FR.UTF-8"}});
  EXPECT_EQ(device.CountryName("FR"), "United States");
  EXPECT_EQ(device.CountryName("DE"), "United States");
  EXPECT_EQ(capture->lines.size(), 1u);  // the table is read, and complained about, once
}

TEST(DeviceInfoReal, ThisMachine) {
  // Real values vary by host, so only non-emptiness and agreement between the accessors are
  // checked.
  DeviceInfo device;
  EXPECT_FALSE(device.model().empty());
  EXPECT_FALSE(device.osVersion().empty());
  EXPECT_EQ(device.countryCode(), CountryFromLocale(device.locale()));
  EXPECT_FALSE(device.CountryName(device.countryCode()).empty());
}

}  // namespace
}  // namespace Engine
