/*
 * Runs HttpClient against servers on the loopback interface and checks how each transfer ends:
 * with an answer, an HTTP error, a network error or an abort. A test builds an HttpRequest, hands
 * it to Send and then polls the client until the request is done, because transfers advance on the
 * polling thread while the server answers on its own. Outcomes are read from the request, and the
 * client's in-flight count shows whether it has let go. The fixture registers the routes once per
 * test; the parameterised suites derive from it to run one body over several statuses or ways of
 * letting go.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "tests/engine/http/LoopbackServer.h"

namespace {

using Engine::HttpClient;
using Engine::HttpRequest;
using EngineTests::LoopbackServer;

// Polls as a frame loop would until `done` holds; wall time only, a few seconds at most.
bool PollUntil(HttpClient& client, const std::function<bool()>& done, double seconds = 4.0) {
  // The steady clock keeps the deadline unaffected by changes to the system time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the deadline, so one that already holds returns true without a
  // single poll, and one met by the last poll still counts even if time has run out.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.Poll();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

// Returns false on timeout rather than failing by itself, so callers wrap it in ASSERT_TRUE before
// reading the outcome.
bool PollUntilDone(HttpClient& client, const HttpRequest& request) {
  return PollUntil(client, [&] { return request.isDone(); });
}

// A port that refuses connections: bound but never listening, held for the test's duration.
class ClosedPort {
 public:
  ClosedPort() {
    _socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the zeroed address is 0, which makes the system pick a free one; getsockname
    // then reads back which. Staying bound without listening keeps other processes from taking the
    // port while connections to it are refused.
    bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~ClosedPort() { close(_socket); }
  int port = 0;

 private:
  int _socket = -1;
};

class HttpClientTest : public ::testing::Test {
 protected:
  // Routes are registered before the server starts, so no request can arrive while the handlers
  // are still being added.
  void SetUp() override {
    server.server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.body, "application/octet-stream");
    });
    // The server calls this for error statuses. Filling in only empty bodies keeps the text that
    // /status sets, which the status tests compare exactly.
    server.server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      if (response.body.empty()) response.set_content("error body", "text/plain");
    });
    // Echoes the method in front of the body, so one comparison shows both: PUT with "put body"
    // comes back as "PUT:put body".
    auto method = [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.method + ":" + request.body, "text/plain");
    };
    server.server.Get("/method", method);
    server.server.Put("/method", method);
    server.server.Delete("/method", method);
    server.server.Patch("/method", method);
    server.server.Post("/method", method);
    server.server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1]);
      response.set_content("status " + std::string(request.matches[1]), "text/plain");
    });
    server.server.Get(R"(/index/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.matches[1], "text/plain");
    });
    // The redirect has a body of its own, which tells an answer handed back ("moved") from one
    // that was followed ("landed").
    auto redirect = [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1]);
      response.set_header("Location", "/landing");
      response.set_content("moved", "text/plain");
    };
    server.server.Get(R"(/redirect/(\d+))", redirect);
    server.server.Post(R"(/redirect/(\d+))", redirect);
    auto landing = [this](const httplib::Request&, httplib::Response& response) {
      ++landed;
      response.set_content("landed", "text/plain");
    };
    server.server.Get("/landing", landing);
    server.server.Post("/landing", landing);
    server.server.Get("/large", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(100000, 'x'), "text/plain");
    });
    server.Start();
  }

  // Atomic because handlers run on server threads while the test reads it. Declared before the
  // server so that it is destroyed after it: the landing handler reaches it through the fixture.
  std::atomic<int> landed{0};  // requests that reached /landing
  LoopbackServer server;
  HttpClient client;
};

TEST_F(HttpClientTest, PostBodyBytesArriveIntactAndComeBack) {
  // Non-ASCII UTF-8, a NUL byte and more than 1 KiB (no "Expect: 100-continue" stall either).
  std::string body = std::string("h\xC3\xA9llo \xE2\x9C\x93 \0 end ", 16) + std::string(3000, 'b');
  // The explicit length 16 carries the first literal past its NUL up to the "d" of "end"; without
  // it the string would stop at the NUL. With the 3000 filler bytes the body is 3016 bytes long.
  HttpRequest request("POST", server.Url("/echo"));
  request.SetHeader("Content-Type", "application/json");
  request.SetBody(body);
  client.Send(request);
  // Send counts the transfer at once, before any poll.
  EXPECT_EQ(client.InFlightCount(), 1u);
  ASSERT_TRUE(PollUntilDone(client, request));
  EXPECT_FALSE(request.isNetworkError()) << request.errorText();
  EXPECT_FALSE(request.isHttpError());
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.responseText(), body);
  EXPECT_EQ(request.errorText(), "");
  EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST_F(HttpClientTest, MethodsCarryTheirNameAndBody) {
  struct Case {
    const char* method;
    const char* body;
    const char* expected;
  };
  const Case cases[] = {
      {"GET", "", "GET:"},   {"PUT", "put body", "PUT:put body"}, {"DELETE", "", "DELETE:"}, {"PATCH", "p", "PATCH:p"},
      {"POST", "", "POST:"},
  };
  // SetBody is called for every case, even with an empty string, so an empty body must leave GET
  // and DELETE as they are and still let POST complete.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    HttpRequest request(c.method, server.Url("/method"));
    request.SetBody(c.body);
    client.Send(request);
    ASSERT_TRUE(PollUntilDone(client, request));
    EXPECT_EQ(request.responseCode(), 200) << request.errorText();
    EXPECT_EQ(request.responseText(), c.expected);
  }
}

// One row of the status table: what the server answers, whether that counts as an HTTP error, and
// the exact error text expected, empty for a success.
struct StatusCase {
  int status;
  bool httpError;
  const char* errorText;
};

// GoogleTest finds this by argument-dependent lookup and prints the status in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.status; }

class HttpStatusTest : public HttpClientTest, public ::testing::WithParamInterface<StatusCase> {};

// An error status is still a complete answer: it is no network error, and its code and body stay
// readable. Only the HTTP error flag and the error text change with the status.
TEST_P(HttpStatusTest, StatusDecidesHttpErrorCodeAndTexts) {
  const StatusCase& c = GetParam();
  HttpRequest request("GET", server.Url("/status/" + std::to_string(c.status)));
  client.Send(request);
  ASSERT_TRUE(PollUntilDone(client, request));
  EXPECT_FALSE(request.isNetworkError()) << request.errorText();
  EXPECT_EQ(request.isHttpError(), c.httpError);
  EXPECT_EQ(request.responseCode(), c.status);
  EXPECT_EQ(request.responseText(), "status " + std::to_string(c.status));
  EXPECT_EQ(request.errorText(), c.errorText);
}

// 399 and 400 pin the boundary: 399 is still no error and has no error text, 400 is the first that
// has both. The generator names each case by its status, such as Status404.
INSTANTIATE_TEST_SUITE_P(Statuses, HttpStatusTest,
                         ::testing::Values(StatusCase{200, false, ""}, StatusCase{201, false, ""},
                                           StatusCase{399, false, ""},
                                           StatusCase{400, true, "HTTP/1.1 400 Bad Request"},
                                           StatusCase{404, true, "HTTP/1.1 404 Not Found"},
                                           StatusCase{429, true, "HTTP/1.1 429 Too Many Requests"},
                                           StatusCase{500, true, "HTTP/1.1 500 Internal Server Error"},
                                           StatusCase{503, true, "HTTP/1.1 503 Service Unavailable"}),
                         [](const auto& info) { return "Status" + std::to_string(info.param.status); });

// A redirect is the answer, never followed: following would re-send a POST as a bodiless GET and
// replay its headers (keys included) to whatever origin the Location names.
TEST_F(HttpClientTest, RedirectsAreHandedBackNotFollowed) {
  // Both methods are tried with each status because clients that follow redirects treat them
  // differently: 303 turns a POST into a GET, while 307 and 308 keep the method.
  for (const char* method : {"GET", "POST"}) {
    for (int status : {301, 302, 303, 307, 308}) {
      SCOPED_TRACE(std::string(method) + " " + std::to_string(status));
      HttpRequest request(method, server.Url("/redirect/" + std::to_string(status)));
      request.SetHeader("X-App-Key", "secret");
      if (std::string(method) == "POST") request.SetBody("{}");
      client.Send(request);
      ASSERT_TRUE(PollUntilDone(client, request));
      EXPECT_FALSE(request.isNetworkError()) << request.errorText();
      EXPECT_FALSE(request.isHttpError());
      EXPECT_EQ(request.responseCode(), status);
      EXPECT_EQ(request.responseText(), "moved");
    }
  }
  // Checked after all ten requests, so a single followed redirect is enough to fail.
  EXPECT_EQ(landed.load(), 0);
}

TEST_F(HttpClientTest, FailuresWithoutAResponseAreNetworkErrors) {
  ClosedPort closed;
  struct Case {
    std::string url;
    std::string errorFragment;
  };
  // The fragments are matched as substrings, since the full text can hold more detail. The last
  // one is empty and is found in any string, so for that URL only the check for a non-empty error
  // text counts. The ftp and file cases show that schemes other than HTTP are turned down, with no
  // local file content handed back.
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(closed.port) + "/", "Couldn't connect"},
      {"ftp://127.0.0.1:" + std::to_string(closed.port) + "/", "Unsupported protocol"},
      {"file:///etc/passwd", "Unsupported protocol"},
      {"not a url", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest request("GET", c.url);
    client.Send(request);
    ASSERT_TRUE(PollUntilDone(client, request));
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_FALSE(request.isHttpError());
    EXPECT_FALSE(request.isAborted());
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_EQ(request.responseText(), "");
    EXPECT_NE(request.errorText(), "");
    EXPECT_NE(request.errorText().find(c.errorFragment), std::string::npos) << request.errorText();
  }
  EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST_F(HttpClientTest, TimeLimitEndsASilentTransferWithANetworkError) {
  HttpRequest request("GET", server.Url("/hang"));
  // Far below the four seconds PollUntilDone waits, so the request's own limit ends the transfer
  // and not the polling deadline.
  request.SetTimeoutSeconds(0.2);
  client.Send(request);
  ASSERT_TRUE(PollUntilDone(client, request));
  EXPECT_TRUE(request.isNetworkError());
  EXPECT_FALSE(request.isAborted());
  EXPECT_NE(request.errorText().find("Timeout"), std::string::npos) << request.errorText();
}

TEST_F(HttpClientTest, OversizedResponseEndsWithANetworkError) {
  // The route sends 100000 bytes against a limit of 1000, so the transfer must be cut off part
  // way.
  HttpRequest request("GET", server.Url("/large"));
  request.SetMaximumResponseBytes(1000);
  client.Send(request);
  ASSERT_TRUE(PollUntilDone(client, request));
  EXPECT_TRUE(request.isNetworkError());
  // The test leaves open whether a partial body is kept, but it may not exceed the limit.
  EXPECT_LE(request.responseText().size(), 1000u);
  EXPECT_EQ(request.errorText(), "Response larger than 1000 bytes");
}

// Every way of letting go of a transfer to a server that never answers.
enum class LetGo { Abort, Dispose, DestroyRequest, DestroyClient };

// Used for both the test name suffix and failure messages, so each name must be unique and made of
// characters valid in a test name.
std::string LetGoName(LetGo way) {
  switch (way) {
    case LetGo::Abort:
      return "Abort";
    case LetGo::Dispose:
      return "Dispose";
    case LetGo::DestroyRequest:
      return "DestroyRequest";
    case LetGo::DestroyClient:
      return "DestroyClient";
  }
  // Reached only for a value outside the enumerators; it gives the function a result on every
  // path.
  return "Unknown";
}

void PrintTo(LetGo way, std::ostream* out) { *out << LetGoName(way); }

class HttpLetGoTest : public HttpClientTest, public ::testing::WithParamInterface<LetGo> {};

TEST_P(HttpLetGoTest, InFlightTransferIsReleasedCleanly) {
  // A client of the test's own, held by pointer like the request, because either may be destroyed
  // half way through; the fixture's client can't be.
  auto ownClient = std::make_unique<HttpClient>();
  auto request = std::make_unique<HttpRequest>("GET", server.Url("/hang"));
  ownClient->Send(*request);
  // Waiting until the handler has been entered makes sure the request is on the wire, not just
  // queued, when it is let go.
  ASSERT_TRUE(PollUntil(*ownClient, [&] { return server.hangingEntered() == 1; }));
  ASSERT_FALSE(request->isDone());
  ASSERT_EQ(ownClient->InFlightCount(), 1u);

  switch (GetParam()) {
    case LetGo::Abort:
      request->Abort();
      break;
    case LetGo::Dispose:
      request->Dispose();
      break;
    case LetGo::DestroyRequest:
      request.reset();
      break;
    case LetGo::DestroyClient:
      ownClient.reset();
      break;
  }
  // Null only after DestroyClient. In the other three cases the count must drop to zero at once,
  // and the poll that follows must cope with a transfer that was removed between polls.
  if (ownClient) {
    EXPECT_EQ(ownClient->InFlightCount(), 0u);
    ownClient->Poll();
  }
  // Null only after DestroyRequest. After DestroyClient the request outlives its client, so Abort
  // and Dispose below run with no client left to notify and must keep the first outcome.
  if (request) {
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->isAborted());
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_FALSE(request->isHttpError());
    EXPECT_EQ(request->errorText(), "Request aborted");
    request->Abort();  // again: nothing changes
    request->Dispose();
    EXPECT_TRUE(request->isDisposed());
    EXPECT_EQ(request->errorText(), "Request aborted");
  }
  // Lets the held handler return, so the server can finish with the abandoned connection.
  server.ReleaseHanging();
  // The client still works after letting go.
  if (ownClient) {
    HttpRequest next("GET", server.Url("/status/200"));
    ownClient->Send(next);
    ASSERT_TRUE(PollUntilDone(*ownClient, next));
    EXPECT_EQ(next.responseCode(), 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, HttpLetGoTest,
                         ::testing::Values(LetGo::Abort, LetGo::Dispose, LetGo::DestroyRequest, LetGo::DestroyClient),
                         [](const auto& info) { return LetGoName(info.param); });

// Aborting an unsent request already finishes it, so a later Send is refused as misuse and leaves
// nothing in flight.
TEST_F(HttpClientTest, AbortBeforeSendMeansNeverSent) {
  HttpRequest request("GET", server.Url("/status/200"));
  request.Abort();
  EXPECT_TRUE(request.isDone());
  EXPECT_TRUE(request.isAborted());
  EXPECT_THROW(client.Send(request), std::logic_error);
  EXPECT_EQ(client.InFlightCount(), 0u);
}

// Dispose aborts only what is unfinished. Here the answer is already in, so the 500 and its body
// survive and the request isn't marked aborted.
TEST_F(HttpClientTest, DisposeOfAFinishedRequestKeepsItsOutcome) {
  HttpRequest request("GET", server.Url("/status/500"));
  client.Send(request);
  ASSERT_TRUE(PollUntilDone(client, request));
  request.Dispose();
  EXPECT_FALSE(request.isAborted());
  EXPECT_TRUE(request.isHttpError());
  EXPECT_EQ(request.responseCode(), 500);
  EXPECT_EQ(request.responseText(), "status 500");
}

TEST_F(HttpClientTest, ManyConcurrentTransfersEachGetTheirOwnAnswer) {
  // A transfer the server holds stays in flight while the others start, finish and are read, and
  // aborting it disturbs none of them.
  HttpRequest hanging("GET", server.Url("/hang"));
  client.Send(hanging);
  // The held transfer must be in its handler first, so the 32 that follow really overlap with it.
  ASSERT_TRUE(PollUntil(client, [&] { return server.hangingEntered() == 1; }));
  constexpr int count = 32;
  std::vector<std::unique_ptr<HttpRequest>> requests;
  for (int i = 0; i < count; ++i) {
    requests.push_back(std::make_unique<HttpRequest>("GET", server.Url("/index/" + std::to_string(i))));
    client.Send(*requests.back());
  }
  EXPECT_EQ(client.InFlightCount(), count + 1u);
  // Falling to 1 means all the numbered requests have ended and only the held one is left.
  ASSERT_TRUE(PollUntil(client, [&] { return client.InFlightCount() == 1; }));
  EXPECT_FALSE(hanging.isDone());
  hanging.Abort();
  EXPECT_EQ(client.InFlightCount(), 0u);
  // Each request asked for its own index, so an answer delivered to the wrong request shows up as
  // a different number.
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(requests[i]->responseCode(), 200) << i << " " << requests[i]->errorText();
    EXPECT_EQ(requests[i]->responseText(), std::to_string(i));
  }
}

// Once sent, a request is frozen: a second Send and late changes throw, and the transfer already
// running must still complete with its 200.
TEST_F(HttpClientTest, ARequestIsSentOnce) {
  HttpRequest request("GET", server.Url("/status/200"));
  client.Send(request);
  EXPECT_THROW(client.Send(request), std::logic_error);
  EXPECT_THROW(request.SetHeader("X-Late", "1"), std::logic_error);
  EXPECT_THROW(request.SetBody("late"), std::logic_error);
  ASSERT_TRUE(PollUntilDone(client, request));
  EXPECT_EQ(request.responseCode(), 200);
}

TEST(HttpClientHttps, UntrustedCertificateIsRefused) {
  // A TLS server whose self-signed certificate is in no CA bundle must not be talked to.
  httplib::SSLServer server(TEST_DATA_DIR "/loopback-cert.pem", TEST_DATA_DIR "/loopback-key.pem");
  ASSERT_TRUE(server.is_valid());
  server.Get("/secret", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("secret", "text/plain");
  });
  // Binding happens here rather than in the thread, so the port is known before the URL is built.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  HttpClient client;
  HttpRequest request("GET", "https://127.0.0.1:" + std::to_string(port) + "/secret");
  client.Send(request);
  bool done = PollUntilDone(client, request);
  // The server is stopped and joined before any assertion: a fatal one returns from the test, and
  // destroying a thread that is still joinable would terminate the process.
  server.stop();
  thread.join();
  ASSERT_TRUE(done);
  // The refusal has to come as a network error that mentions the certificate, with none of the
  // body delivered.
  EXPECT_TRUE(request.isNetworkError());
  EXPECT_EQ(request.responseText(), "");
  EXPECT_NE(request.errorText().find("certificate"), std::string::npos) << request.errorText();
}

}  // namespace
