/*
 * Answers screen, touch, language, network and density queries from an attached window or from
 * stored simulated values. Attaching a window or simulating a screen passes the resulting size to
 * the world's input at once, and the frame-end hook passes it again, which picks up changes made
 * on the window itself. Language and reachability overrides win over the environment and the
 * interface list.
 */
#include "engine/device/Device.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdlib>

#include "engine/render/Window.h"

namespace eng {

Device& Device::Of(World& world) {
  return world.SystemOf<Device>(world);
}

Device::Device(World& world) : world_(&world) { SyncInput(); }

void Device::AttachWindow(Window* window) {
  window_ = window;
  // A simulated size reaches the window whichever comes first: here when it was set earlier, in
  // SetSimulatedScreen when the window is already attached. Detaching leaves the stored size
  // alone, so a size copied from a window stays in use afterwards.
  if (window_ && bSimSet) {
    window_->SetGameAspect(iSimWidth, iSimHeight);
  } else if (window_) {
    iSimWidth = window_->GameAspectWidth();
    iSimHeight = window_->GameAspectHeight();
  }
  SyncInput();
}

// The game's screen is the phone's (the reference one or the simulated one) whatever the
// window's size: the window scales its viewport to it, and input arrives in its pixels.
int Device::ScreenWidth() const { return window_ ? window_->GameAspectWidth() : iSimWidth; }

int Device::ScreenHeight() const { return window_ ? window_->GameAspectHeight() : iSimHeight; }

void Device::SetSimulatedScreen(int width, int height) {
  // An invalid size is ignored whole; SafeArea divides by the stored width and height.
  if (width <= 0 || height <= 0) return;
  iSimWidth = width;
  iSimHeight = height;
  bSimSet = true;
  if (window_) window_->SetGameAspect(width, height);
  SyncInput();
}

ViewRect Device::SafeArea() const {
  const float w = static_cast<float>(ScreenWidth());
  const float h = static_cast<float>(ScreenHeight());
  if (!safeArea_) return {0, 0, w, h};
  // Kept in the simulated phone's pixels so that it scales with the window.
  const float sx = w / static_cast<float>(iSimWidth);
  // A safe width of 700 set for a 750-wide phone becomes 1400 on a 1500-wide game screen.
  const float sy = h / static_cast<float>(iSimHeight);
  return {safeArea_->x * sx, safeArea_->y * sy, safeArea_->width * sx, safeArea_->height * sy};
}

void Device::SetSafeArea(float x, float y, float width, float height) {
  safeArea_ = ViewRect{x, y, width, height};
}

bool Device::TouchSupported() const {
  if (window_) return SDL_GetNumTouchDevices() > 0;
  return bTouch;
}

SystemLanguage Device::Language() const { return LanguageFromCode(LanguageCode()); }

std::string Device::LanguageCode() const {
  if (!languageOverride_.empty()) return languageOverride_;
  return EnvironmentLanguageCode();
}

std::string Device::ParseLanguageCode(std::string_view locale) {
  // Handled first because the one-letter code would fail the length check below.
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "en";
  std::string code;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // "ko_KR.UTF-8" stops at the underscore and gives "ko", while a digit before a separator
    // rejects the whole text. The cast matters because isalpha is undefined for negative char
    // values.
    if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (code.size() < 2 || code.size() > 3) return {};
  return code;
}

SystemLanguage Device::LanguageFromCode(std::string_view code) {
  if (code == "en") return SystemLanguage::English;
  if (code == "ko") return SystemLanguage::Korean;
  if (code == "ja") return SystemLanguage::Japanese;
  if (code == "zh") return SystemLanguage::Chinese;
  if (code == "es") return SystemLanguage::Spanish;
  if (code == "pt") return SystemLanguage::Portuguese;
  if (code == "vi") return SystemLanguage::Vietnamese;
  if (code == "ru") return SystemLanguage::Russian;
  // Three-letter codes pass ParseLanguageCode but match nothing above, so "fil" ends here.
  return SystemLanguage::Other;
}

std::string Device::EnvironmentLanguageCode() {
  // The order gettext uses: a language list first, then the locale categories.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    std::string_view list(value);
    // Unusable entries are skipped: "x1:ko:en" gives "ko". A variable with no usable entry falls
    // through to the next one.
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      const std::string code = ParseLanguageCode(list.substr(0, colon));
      if (!code.empty()) return code;
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  return "en";
}

NetworkReachability Device::Reachability() const {
  if (reachability_) return *reachability_;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* ifa = list; ifa && !up; ifa = ifa->ifa_next) {
    // An interface without an address has a null pointer here.
    if (!ifa->ifa_addr) continue;
    const int family = ifa->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = ifa->ifa_flags;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  // The interface check can't tell a carrier network apart; that state comes only from an
  // override.
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

float Device::Dpi() const {
  if (!window_) return fDpi;
  float ddpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window_->Handle());
  // A failed lookup or a zero density falls back to 96 per unit of pixel scale, so a scale of 2
  // reports 192.
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
  return 96.0f * window_->PixelScale();
}

void Device::OnFrameEnd() { SyncInput(); }

void Device::SyncInput() {
  const int w = ScreenWidth(), h = ScreenHeight();
  // An empty size is held back, so input keeps its last usable one.
  if (w > 0 && h > 0) world_->GetInput().SetScreenSize(w, h);
}

}  // namespace eng
