#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/files/Files.h"
#include "engine/testing/Simulation.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/GameCoordinatorConstants.h"
#include "template/core/TemplateStartup.h"
#include "tests/support/CaseName.h"
#include "tests/support/MessageOf.h"
#include "tests/template/core/StartupTestSupport.h"

namespace {

using ORV::PrototypeTemplate::DeploymentSettings;
using ORV::PrototypeTemplate::DeploymentSettingsError;
using ORV::PrototypeTemplate::GameCoordinatorConstants;

nlohmann::ordered_json ValidFile() {
  const auto settings = TemplateTests::TestSettings("http://127.0.0.1:8765");
  const auto& c = settings.constants;
  return {{"AttributionDevKey", c.AttributionDevKey},
          {"XAppID", c.XAppID},
          {"AppKeyAndroidWw", c.AppKeyAndroidWw},
          {"AppKeyAndroidCn", c.AppKeyAndroidCn},
          {"AppKeyIosWw", c.AppKeyIosWw},
          {"AppKeyIosCn", c.AppKeyIosCn},
          {"EventsUrlProdWw", c.EventsUrlProdWw},
          {"EventsUrlProdCn", c.EventsUrlProdCn},
          {"EventsUrlDevWw", c.EventsUrlDevWw},
          {"EventsUrlDevCn", c.EventsUrlDevCn},
          {"SessionUrlProd", c.SessionUrlProd},
          {"SessionUrlDev", c.SessionUrlDev},
          {"IosStoreId", settings.iosStoreId}};
}

std::string ErrorOf(const std::string& text) {
  return TestSupport::MessageOf<DeploymentSettingsError>([&] { DeploymentSettings::Parse(text, "deployment.json"); });
}

TEST(DeploymentSettings, TheCommittedFileIsValidFakeAndPointsDevelopmentAtTheLocalCollector) {
  const auto settings = DeploymentSettings::Load(std::filesystem::path(ORV_SOURCE_DIR) / "config/deployment.json");
  EXPECT_NE(settings.constants.AttributionDevKey.find("FAKE"), std::string::npos);
  EXPECT_NE(settings.constants.AppKeyAndroidWw.find("FAKE"), std::string::npos);
  EXPECT_NE(settings.constants.AppKeyIosWw.find("FAKE"), std::string::npos);
  EXPECT_EQ(settings.constants.EventsUrlDevWw, "http://127.0.0.1:8765/ev");
  EXPECT_EQ(settings.constants.SessionUrlDev, "http://127.0.0.1:8765/ping");
  EXPECT_EQ(settings.constants.XAppID, "games_prototypes");
}

TEST(DeploymentSettings, AValidFileReadsIntoTheConstants) {
  const auto settings = DeploymentSettings::Parse(ValidFile().dump(), "deployment.json");
  EXPECT_EQ(settings.constants.AppKeyIosCn, TemplateTests::kIosKey);
  EXPECT_EQ(settings.constants.EventsUrlDevCn, "http://127.0.0.1:8765/cn/ev");
  EXPECT_EQ(settings.iosStoreId, "1234567890");
}

struct BadField {
  const char* field;
  nlohmann::ordered_json value;  // null: the field is removed
  const char* expected;          // part of the message after the field's name
};
void PrintTo(const BadField& bad, std::ostream* out) { *out << bad.field << " = " << bad.value.dump(); }

class DeploymentSettingsBadField : public ::testing::TestWithParam<BadField> {};

TEST_P(DeploymentSettingsBadField, FailsNamingTheFieldWithoutShowingAKey) {
  const BadField& bad = GetParam();
  auto file = ValidFile();
  if (bad.value.is_null())
    file.erase(bad.field);
  else
    file[bad.field] = bad.value;
  const std::string message = ErrorOf(file.dump());
  EXPECT_NE(message.find(std::string("deployment.json: ") + bad.field + ": "), std::string::npos) << message;
  EXPECT_NE(message.find(bad.expected), std::string::npos) << message;
  if (bad.value.is_string() && std::string(bad.field).find("Key") != std::string::npos) {
    EXPECT_EQ(message.find(bad.value.get<std::string>()), std::string::npos) << "key shown: " << message;
  }
}

const std::vector<BadField>& BadFields() {
  static const std::vector<BadField> cases = {
      BadField{"AttributionDevKey", "AbCdEfGhIjKlMnOpQrSt9", "expected 22 letters and digits, got 21 characters"},
      BadField{"AttributionDevKey", "AbCdEfGhIjKlMnOpQrS-9z", "neither at position 20"},
      BadField{"AppKeyAndroidWw", std::string(63, 'k'), "expected 64 letters and digits, got 63 characters"},
      BadField{"AppKeyIosCn", std::string(63, 'k') + "-", "neither at position 64"},
      BadField{"AppKeyIosWw", nullptr, "missing"},
      BadField{"AppKeyIosWw", 42, "expected text"},
      BadField{"XAppID", "games\r\nX-Evil: 1", "expected 1 to 64 letters"},
      BadField{"EventsUrlProdWw", "http://events.example.com/ev", "plain http only to a loopback host"},
      BadField{"EventsUrlDevWw", "http://192.168.1.5:8765/ev", "plain http only to a loopback host"},
      BadField{"EventsUrlDevCn", "http://127.0.0.1:8765/events", "path to end in \"/ev\""},
      BadField{"SessionUrlDev", "http://127.0.0.1:8765/ev", "path to end in \"/ping\""},
      BadField{"SessionUrlProd", "https://user:secret@sessions.example.com/ping", "without user name or password"},
      BadField{"EventsUrlProdCn", "https://events.example.com/ev?key=1", "without query or fragment"},
      BadField{"EventsUrlProdCn", "ftp://events.example.com/ev", "expected an https address"},
      BadField{"EventsUrlDevWw", "http://127.0.0.1:99999/ev", "port from 1 to 65535"},
      BadField{"EventsUrlDevWw", "http://127.0.0.1.evil.com/ev", "plain http only to a loopback host"},
      BadField{"IosStoreId", "12345", "expected ten digits"},
      BadField{"AppKeyAndroid", "typo", "unknown field (known: AttributionDevKey, XAppID, AppKeyAndroidWw,"}};
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Fields, DeploymentSettingsBadField, ::testing::ValuesIn(BadFields()), [](const auto& info) {
  return TestSupport::CaseName(info.param.field) + "_" + std::to_string(info.index);
});

// The same bad values handed over in code: Install (the one way to install settings) refuses them
// with the file's messages (the source named "deployment settings") and installs nothing.
TEST(DeploymentSettings, InstallRefusesWhatTheFileWould) {
  for (const BadField& bad : BadFields()) {
    // Missing, mistyped and unknown fields exist only in a file.
    if (!bad.value.is_string() || std::string(bad.expected).starts_with("unknown field")) continue;
    SCOPED_TRACE(std::string(bad.field) + " = " + bad.value.dump());
    DeploymentSettings settings = TemplateTests::TestSettings("http://127.0.0.1:8765");
    auto& c = settings.constants;
    const std::pair<const char*, std::string*> fields[] = {{"AttributionDevKey", &c.AttributionDevKey},
                                                           {"XAppID", &c.XAppID},
                                                           {"AppKeyAndroidWw", &c.AppKeyAndroidWw},
                                                           {"AppKeyAndroidCn", &c.AppKeyAndroidCn},
                                                           {"AppKeyIosWw", &c.AppKeyIosWw},
                                                           {"AppKeyIosCn", &c.AppKeyIosCn},
                                                           {"EventsUrlProdWw", &c.EventsUrlProdWw},
                                                           {"EventsUrlProdCn", &c.EventsUrlProdCn},
                                                           {"EventsUrlDevWw", &c.EventsUrlDevWw},
                                                           {"EventsUrlDevCn", &c.EventsUrlDevCn},
                                                           {"SessionUrlProd", &c.SessionUrlProd},
                                                           {"SessionUrlDev", &c.SessionUrlDev},
                                                           {"IosStoreId", &settings.iosStoreId}};
    bool set = false;
    for (const auto& [name, member] : fields) {
      if (std::string(name) != bad.field) continue;
      *member = bad.value.get<std::string>();
      set = true;
    }
    ASSERT_TRUE(set);

    Engine::Testing::Simulation sim;
    try {
      DeploymentSettings::Install(sim.runtime(), settings);
      ADD_FAILURE() << "installed";
    } catch (const DeploymentSettingsError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(std::string("deployment settings: ") + bad.field + ": "), std::string::npos) << message;
      EXPECT_NE(message.find(bad.expected), std::string::npos) << message;
      if (std::string(bad.field).find("Key") != std::string::npos) {
        EXPECT_EQ(message.find(bad.value.get<std::string>()), std::string::npos) << "key shown: " << message;
      }
    }
    EXPECT_THROW(GameCoordinatorConstants::Current(), std::logic_error);
    EXPECT_THROW(DeploymentSettings::InstalledIosStoreId(), std::logic_error);
  }
}

// Whatever a settings file holds, the message shows no password, no raw control character (a CR/LF
// would forge a log line) and not all of a long unknown name (it may be a key pasted as a name).
TEST(DeploymentSettings, MessagesRedactPasswordsEscapeControlsAndShortenNames) {
  struct Case {
    const char* field;
    std::string value;
    const char* shown;   // in the message
    const char* hidden;  // never in the message
  };
  const std::string longName = "k" + std::string(63, 'Q');
  const Case cases[] = {
      {"SessionUrlProd", "https://user:s3cret@sessions.example.com/ping", "\"https://***@sessions.example.com/ping\"",
       "s3cret"},
      {"EventsUrlProdWw", "http://admin:hunter2@events.example.com/ev", "\"http://***@events.example.com/ev\"",
       "hunter2"},
      {"EventsUrlDevWw", "http://127.0.0.1:8765/ev\r\n[ORV] forged line", "/ev\\r\\n[ORV] forged line", "\r"},
      {"IosStoreId", "12345\nforged", "12345\\nforged", "\n"},
      {longName.c_str(), "1", "kQQQQ", longName.c_str()},
      {"bad\nname", "1", "bad\\nname", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto file = ValidFile();
    file[c.field] = c.value;
    const std::string message = ErrorOf(file.dump());
    EXPECT_NE(message.find(c.shown), std::string::npos) << message;
    EXPECT_EQ(message.find(c.hidden), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(DeploymentSettings, AFieldGivenTwiceIsAnError) {
  std::string text = ValidFile().dump();
  text.insert(1, R"("XAppID":"other_app",)");
  EXPECT_EQ(ErrorOf(text), "deployment.json: field \"XAppID\" is given twice");
}

TEST(DeploymentSettings, LoopbackAddressesAcceptedForPlainHttp) {
  for (const char* url : {"http://127.0.0.1:8765/ev", "http://localhost/ev", "http://[::1]:80/ev",
                          "http://127.1.2.3/x/ev", "https://events.example.com/v1/ev"})
    EXPECT_EQ(DeploymentSettings::EndpointProblem(url, "/ev"), "") << url;
}

TEST(DeploymentSettings, DamagedOrMissingFilesGiveAClearMessage) {
  EXPECT_NE(ErrorOf("{\"AttributionDevKey\":\"AbCdEfGhIjKlMnOpQrSt9z").find("deployment.json: not valid JSON"),
            std::string::npos);
  // The parser's message could quote a key: only the position is reported.
  EXPECT_EQ(ErrorOf("{\"AttributionDevKey\":\"AbCdEfGhIjKlMnOpQrSt9z").find("AbCdEf"), std::string::npos);
  EXPECT_EQ(ErrorOf("[1,2]"), "deployment.json: expected an object, got an array");
  try {
    DeploymentSettings::Load("/nonexistent/deployment.json");
    ADD_FAILURE() << "no error";
  } catch (const DeploymentSettingsError& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/deployment.json: no such deployment settings file"),
              std::string::npos);
  }
}

TEST(DeploymentSettings, InstalledOnTheRuntimeAndGoneWithIt) {
  {
    Engine::Testing::Simulation sim;
    EXPECT_THROW(GameCoordinatorConstants::Current(), std::logic_error);
    EXPECT_THROW(DeploymentSettings::InstalledIosStoreId(), std::logic_error);
    // Both name what is missing, the settings, and how to provide them.
    for (const std::string& message : {TestSupport::MessageOf([] { GameCoordinatorConstants::Current(); }),
                                       TestSupport::MessageOf([] { DeploymentSettings::InstalledIosStoreId(); })}) {
      EXPECT_EQ(message.rfind("No deployment settings installed: load them (DeploymentSettings::Load)", 0), 0u)
          << message;
      EXPECT_EQ(message.find("store id"), std::string::npos) << message;
    }
    DeploymentSettings::Install(sim.runtime(), TemplateTests::TestSettings());
    EXPECT_EQ(GameCoordinatorConstants::Current().AttributionDevKey, TemplateTests::kDevKey);
    EXPECT_EQ(DeploymentSettings::InstalledIosStoreId(), "1234567890");
  }
  Engine::Testing::Simulation next;
  EXPECT_THROW(GameCoordinatorConstants::Current(), std::logic_error);
}

// The line a program ends with when its start-up raised: the reason, then what to do.
TEST(TemplateStartupFailureLine, SaysWhatToDoForEachKindOfError) {
  using ORV::PrototypeTemplate::TemplateStartup;
  Engine::Testing::Simulation sim;  // no settings installed on it
  EXPECT_EQ(
      TemplateStartup::FailureLine(Engine::FileError("cannot create folder \"/x\": Not a directory")),
      "cannot create folder \"/x\": Not a directory; give the program a data folder it can write (--data-dir DIR)");
  EXPECT_EQ(TemplateStartup::FailureLine(DeploymentSettingsError("deployment.json: IosStoreId: missing")),
            "deployment.json: IosStoreId: missing; correct the deployment settings file (--config FILE)");
  const std::string missing = TestSupport::MessageOf([] { DeploymentSettings::InstalledIosStoreId(); });
  EXPECT_EQ(TemplateStartup::FailureLine(std::logic_error(missing)), missing);
  EXPECT_EQ(TemplateStartup::FailureLine(std::runtime_error("Attribution developer key is missing")),
            "Attribution developer key is missing; the log file in the data folder has the whole run (--verbose shows "
            "it here)");
}

}  // namespace
