#pragma once
/// Device queries: screen size and safe area in game pixels, touch support, language, network
/// reachability and display density, for a window or for a simulated phone headless.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/ViewRect.h"
#include "engine/scene/World.h"

namespace eng {

class Window;

/// The device's language, as its settings report it.
enum class SystemLanguage { English, Korean, Japanese, Chinese, Spanish, Portuguese, Vietnamese, Russian, Other };

/// The device's network state. Any state but `NotReachable` counts as reachable.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// The device the game runs on. One per world, made on first use by `Of`. Headless it is a
/// simulated phone of 750 x 1334 pixels whose properties tests set; with a window attached the
/// screen keeps the phone's pixels (the window scales its viewport to them) and touch support
/// comes from SDL.
class Device : public System {
 public:
  /// The world's device, added on first use. Make it once at start-up (before the first frame)
  /// so that it is never added while the world iterates its systems.
  static Device& Of(World& world);

  /// A simulated phone for `world` (use `Of`); sets the world's input screen size.
  explicit Device(World& world);

  /// Takes the screen size, touch support and density from `window` (null detaches). A
  /// simulated screen set before gives the window its proportions; otherwise the simulated
  /// screen takes the window's.
  void AttachWindow(Window* window);
  /// The attached window, or null.
  Window* AttachedWindow() const { return window_; }

  /// Screen width in game pixels.
  int ScreenWidth() const;
  /// Screen height in game pixels.
  int ScreenHeight() const;
  /// Simulates a phone screen of `width` x `height` pixels. With a window the window's game
  /// viewport takes these proportions, and the screen is that viewport's size.
  void SetSimulatedScreen(int width, int height);
  /// The simulated phone's screen width (750 unless set or taken from a window).
  int SimulatedWidth() const { return iSimWidth; }
  /// The simulated phone's screen height (1334 unless set or taken from a window).
  int SimulatedHeight() const { return iSimHeight; }

  /// The part of the screen clear of notches and rounded corners, in game pixels from the
  /// bottom-left; the whole screen unless set.
  ViewRect SafeArea() const;
  /// Sets the safe area in the simulated phone's pixels.
  void SetSafeArea(float x, float y, float width, float height);
  /// Back to a safe area covering the whole screen.
  void ClearSafeArea() { safeArea_.reset(); }

  /// True when the device has a touch screen.
  bool TouchSupported() const;
  /// Sets touch support (used when no window is attached; false unless set).
  void SetTouchSupported(bool supported) { bTouch = supported; }

  /// The device language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), unless set.
  SystemLanguage Language() const;
  /// Two-letter ISO 639-1 code of the device language ("en", "ko", "ja", ...; "en" for C).
  std::string LanguageCode() const;
  /// Overrides the language code (tests, command line); empty returns to the environment.
  void SetLanguageCode(std::string code) { languageOverride_ = std::move(code); }
  /// The two-letter code of a locale text such as "ko_KR.UTF-8", "ja" or "C" ("en" for C and POSIX).
  static std::string ParseLanguageCode(std::string_view locale);
  /// The language of a two-letter code.
  static SystemLanguage LanguageFromCode(std::string_view code);
  /// The first usable language code of the environment variables, "en" when none is set.
  static std::string EnvironmentLanguageCode();

  /// Network reachability: reachable through the local network when any interface other than
  /// loopback is up with an address. Sends nothing. Unless overridden.
  NetworkReachability Reachability() const;
  /// Overrides reachability (tests); no value returns to the interface check.
  void SetSimulatedReachability(std::optional<NetworkReachability> reachability) { reachability_ = reachability; }

  /// Dots per inch of the display (a phone's 326 headless, unless set).
  float Dpi() const;
  /// Sets the density reported while no window is attached.
  void SetDpi(float dpi) { fDpi = dpi; }

  /// Keeps the world's input screen size equal to the device's.
  void OnFrameEnd() override;

 private:
  void SyncInput();

  World* world_;
  Window* window_ = nullptr;
  int iSimWidth = 750;
  int iSimHeight = 1334;
  bool bSimSet = false;  // SetSimulatedScreen was called
  std::optional<ViewRect> safeArea_;  // in simulated pixels
  bool bTouch = false;  // headless runs are driven by the pointer unless a test says otherwise
  float fDpi = 326.0f;
  std::string languageOverride_;
  std::optional<NetworkReachability> reachability_;
};

}  // namespace eng
