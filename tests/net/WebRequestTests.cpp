/*
 * Sends real HTTP requests through NetworkManager to a local one-request server and checks three
 * things: the response given to the caller, the request as the server received it, and the lines
 * written to the log. Successful exchanges are logged, failures are only returned. The last test
 * checks the ASCII encoding of request text by itself, without a network.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "net/NetworkManager.h"
#include "net/WebClient.h"
#include "tests/net/LoopbackPeer.h"
#include "tests/net/TinyHttpServer.h"

namespace {

using eng::LogLevel;

// Members are initialised in the order written, so the world and the log capture are in place
// before Instance is called.
struct WebRequestFixture : ::testing::Test {
  eng::World world;
  eng::LogCapture log;
  NetworkManager* manager = NetworkManager::Instance();
};

TEST_F(WebRequestFixture, GetLogsTheAnswerBody) {
  wftest::TinyHttpServer server(200, "hello there");
  const WebClient::Response response = manager->SendWebGetPacket(server.Url("/status?x=1"));
  EXPECT_TRUE(response.bOk) << response.error;
  EXPECT_EQ(response.iStatus, 200);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check on the request line.
  EXPECT_EQ(server.Served().head.rfind("GET /status?x=1 HTTP/1.1\r\n", 0), 0u) << server.Served().head;
  EXPECT_TRUE(log.Contains(LogLevel::Info, "responsed 'hello there' from server."));
}

TEST_F(WebRequestFixture, PostSendsTheTextAsAsciiWithItsLengthAndContentType) {
  // The second text is 7 bytes of UTF-8 holding 4 characters, so the body is a?b? and
  // Content-Length must be 4. The literal is split because a following b would be read as part of
  // the hex escape.
  const struct {
    const char* data;
    const char* body;
  } cases[] = {{"abcde", "abcde"}, {"a\xc3\xb1" "b\xe2\x82\xac", "a?b?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    // One capture serves all cases, and the count of two lines below holds only if it starts
    // empty.
    log.Clear();
    wftest::TinyHttpServer server(200, "ok");
    const WebClient::Response response = manager->SendWebPostPacket(server.Url("/post"), c.data);
    EXPECT_TRUE(response.bOk) << response.error;
    const auto& request = server.Served();
    EXPECT_EQ(request.head.rfind("POST /post HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.head.find("\r\nContent-Type: application/text\r\n"), std::string::npos) << request.head;
    EXPECT_NE(request.head.find("\r\nContent-Length: " + std::to_string(std::string(c.body).size()) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(request.body, c.body);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The log keeps the text as the caller gave it, while the body on the wire has the question
    // marks.
    EXPECT_EQ(lines[0].text, std::string("request post '") + c.data + "'");
    EXPECT_EQ(lines[1].text, "responsed 'ok' from server.");
  }
}

// Goes through an error status, an oversized body, a refused connection and a scheme that is not
// HTTP. The status stays readable for the 404, and the log must still be empty after the last
// request.
TEST_F(WebRequestFixture, FailuresAreReturnedToTheCallerAndNotLogged) {
  {
    wftest::TinyHttpServer server(404, "missing");
    const WebClient::Response response = manager->SendWebGetPacket(server.Url("/nothing"));
    EXPECT_FALSE(response.bOk);
    EXPECT_EQ(response.iStatus, 404);
    EXPECT_NE(response.error.find("404"), std::string::npos);
  }
  {
    // One byte over the limit of 1048576. The caller must get no partial body.
    wftest::TinyHttpServer server(200, std::string(WebClient::MaxResponseSize + 1, 'x'));
    const WebClient::Response response = manager->SendWebGetPacket(server.Url("/big"));
    EXPECT_FALSE(response.bOk);
    EXPECT_NE(response.error.find("larger than 1048576 bytes"), std::string::npos) << response.error;
    EXPECT_TRUE(response.body.empty());
  }
  // Borrows a port number from a peer that is destroyed before the request, so nothing of the test
  // listens there any more.
  std::uint16_t closedPort = 0;
  {
    wftest::LoopbackPeer gone;
    closedPort = gone.Port();
  }
  const WebClient::Response refused = manager->SendWebGetPacket("http://127.0.0.1:" + std::to_string(closedPort) + "/");
  EXPECT_FALSE(refused.bOk);
  EXPECT_FALSE(refused.error.empty());
  const WebClient::Response notWeb = manager->SendWebGetPacket("file:///etc/hostname");
  EXPECT_FALSE(notWeb.bOk);
  EXPECT_TRUE(log.Lines().empty());
}

// One question mark stands for a whole character, whatever its length in bytes: two Korean
// syllables of three bytes each give two. Bytes that form no valid character, such as a lone 0xff
// or a sequence cut off at the end, are replaced too, and the ASCII letter between them survives.
TEST(WebClientTest, EncodeAsciiReplacesEachNonAsciiCharacterOnce) {
  const struct {
    const char* text;
    const char* ascii;
  } cases[] = {
      {"plain text 123", "plain text 123"},
      {"caf\xc3\xa9", "caf?"},              // two-byte character
      {"\xed\x95\x9c\xea\xb8\x80", "??"},   // two three-byte characters
      {"\xf0\x9f\x8e\xae!", "?!"},          // four-byte character
      {"a\xff" "b\xc3", "a?b?"},            // stray and cut-off bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WebClient::EncodeAscii(c.text), c.ascii);
  }
}

}  // namespace
