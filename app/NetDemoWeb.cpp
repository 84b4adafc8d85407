// The web build's stand-in for the network client's panel: a page has no TCP sockets, so the
// panel is left out and its scene says so.
#ifdef __EMSCRIPTEN__
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

// The declarations of app/NetDemo.h, whose header brings in the socket client.
bool ParseServerAddress(std::string_view text, std::string& host, std::int32_t& port, std::string& error);
void SetNetDemoServer(std::string host, std::int32_t port);
void BuildNetDemo(eng::World& w);

bool ParseServerAddress(std::string_view, std::string&, std::int32_t&, std::string& error) {
  error = "the network panel is not part of the web build (a page has no TCP sockets)";
  return false;
}

void SetNetDemoServer(std::string, std::int32_t) {}

void BuildNetDemo(eng::World& w) {
  w.CreateObject("Main Camera")->SetTag("MainCamera");
  eng::Log::Error("the network panel is not part of the web build (a page has no TCP sockets)");
}
#endif  // __EMSCRIPTEN__
