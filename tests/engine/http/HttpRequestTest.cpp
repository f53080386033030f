/*
 * Checks what an HttpRequest puts on the wire and which input it refuses to accept. The wire tests
 * send a request to a server that records raw bytes, take the recording and split it into header
 * lines and body, so order, spelling and exact bytes can be compared. The validation test never
 * sends anything: bad headers and methods must throw as soon as they are set.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "tests/engine/http/LoopbackServer.h"

namespace {

using Engine::HttpClient;
using Engine::HttpRequest;

// Splits the raw request into its header lines (without the request line) and its body.
void SplitRequest(const std::string& raw, std::vector<std::string>& headerLines, std::string& body) {
  // The blank line ends the headers. For "POST / HTTP/1.1\r\nA: 1\r\n\r\nhi" it is found at 21, so
  // the body starts at 25 and the header scan runs from 17 up to 23, giving "A: 1". Without
  // headers the scan starts at its own limit and adds nothing. Results go out by reference because
  // ASSERT macros need a function returning void.
  std::size_t end = raw.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos) << raw;
  body = raw.substr(end + 4);
  std::size_t at = raw.find("\r\n") + 2;
  while (at < end + 2) {
    std::size_t next = raw.find("\r\n", at);
    headerLines.push_back(raw.substr(at, next - at));
    at = next + 2;
  }
}

// The client lives only for this call, and the request keeps its outcome for the caller. The
// checks are EXPECTs because a fatal assertion can't be used in a function that returns a value.
std::string SendToRecorder(HttpRequest& request, EngineTests::RawRecordingServer& recorder) {
  HttpClient client;
  client.Send(request);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.responseCode(), 200) << request.errorText();
  return recorder.TakeRequest();
}

TEST(HttpRequestWire, HeadersGoOutInTheirOrderWithTheBodyBytes) {
  EngineTests::RawRecordingServer recorder;
  const std::vector<std::pair<std::string, std::string>> headers = {
      {"Content-Type", "application/json"},
      {"X-APP-ID", "com.example.game"},
      {"X-Device-Type", "android"},
      {"X-App-Version", "1.2.3"},
      {"X-App-Key", "k3y"},
      {"User-Agent", "com.example.game-android-1.2.3"},
      {"X-Empty", ""},
  };
  HttpRequest request("POST", recorder.Url("/events?x=1"));
  for (const auto& [name, value] : headers) request.SetHeader(name, value);
  request.SetHeader("x-app-version", "1.2.4");  // replaces in place, keeping the position
  std::string body = "{\"events\":[\"\xC3\xA9\xE2\x82\xAC\"]}" + std::string(2000, ' ');
  request.SetBody(body);
  std::string raw = SendToRecorder(request, recorder);

  EXPECT_EQ(raw.substr(0, raw.find("\r\n")), "POST /events?x=1 HTTP/1.1");
  std::vector<std::string> lines;
  std::string received;
  SplitRequest(raw, lines, received);
  EXPECT_EQ(received, body);

  std::vector<std::string> ours;
  // The HTTP library adds headers of its own, such as Host, so only ours are compared. The
  // lower-case name is let through too: if the replacement had been added as a second header or
  // had changed the spelling, the comparison would fail.
  for (const std::string& line : lines) {
    std::string name = line.substr(0, line.find(':'));
    bool isOurs = std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; }) ||
                  name == "x-app-version";
    if (isOurs) ours.push_back(line);
  }
  // The replaced header keeps its first spelling and place but has the new value, and the empty
  // header is still sent, with nothing after its colon.
  const std::vector<std::string> expected = {
      "Content-Type: application/json",
      "X-APP-ID: com.example.game",
      "X-Device-Type: android",
      "X-App-Version: 1.2.4",
      "X-App-Key: k3y",
      "User-Agent: com.example.game-android-1.2.3",
      "X-Empty:",
  };
  EXPECT_EQ(ours, expected) << raw.substr(0, raw.find("\r\n\r\n"));
  // A result of 0 from rfind limited to position 0 means the line starts with that prefix.
  for (const std::string& line : lines) {
    EXPECT_NE(line.rfind("Expect", 0), 0u) << line;
  }
}

TEST(HttpRequestWire, BodilessPostSendsNoContentTypeOfItsOwn) {
  EngineTests::RawRecordingServer recorder;
  HttpRequest request("POST", recorder.Url("/ping"));
  request.SetHeader("X-Sdk-Version", "cpp-1.00.00");
  std::string raw = SendToRecorder(request, recorder);
  std::vector<std::string> lines;
  std::string body;
  SplitRequest(raw, lines, body);
  EXPECT_EQ(raw.substr(0, raw.find("\r\n")), "POST /ping HTTP/1.1");
  EXPECT_EQ(body, "");
  // An empty POST must still state its length, so the server doesn't wait for a body.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Content-Length: 0"), lines.end()) << raw;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "X-Sdk-Version: cpp-1.00.00"), lines.end()) << raw;
  // libcurl by default labels a POST as form data, which would be untrue here.
  for (const std::string& line : lines) {
    EXPECT_NE(line.rfind("Content-Type", 0), 0u) << line;
  }
}

TEST(HttpRequestValidation, HeadersThatWouldInjectAreRefused) {
  struct Case {
    std::string name;
    std::string value;
  };
  // The length 8 keeps the NUL inside the value; a plain literal would end at "nul" and be valid.
  const Case refused[] = {
      {"X-A", "one\r\nX-Injected: yes"},
      {"X-A", "line\nfeed"},
      {"X-A", std::string("nul\0byte", 8)},
      {"", "empty name"},
      {"X A", "space"},
      {"X-A:", "colon"},
      {"X-\r\nB", "v"},
  };
  HttpRequest request("GET", "http://127.0.0.1/");
  for (const Case& c : refused) {
    EXPECT_THROW(request.SetHeader(c.name, c.value), std::invalid_argument) << c.name << " / " << c.value;
  }
  // One request takes all the refused calls, so this shows that none left a partial header behind.
  EXPECT_TRUE(request.headers().empty());
  // Tabs and bytes above ASCII are allowed in values, which keeps the check from being too strict.
  EXPECT_NO_THROW(request.SetHeader("User-Agent", "app-android-1.0 (tab\tok; \xC3\xA9)"));
  EXPECT_THROW(HttpRequest("GE T", "http://127.0.0.1/"), std::invalid_argument);
  EXPECT_THROW(HttpRequest("", "http://127.0.0.1/"), std::invalid_argument);
}

}  // namespace
