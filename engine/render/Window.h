#pragma once
/// The application window: an SDL2 window with an OpenGL 3.3 core context, the letter-boxed
/// game viewport inside it, and the event pump that turns window events into game input.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ViewRect.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class Input;

/// How a window opens.
struct WindowSettings {
  /// The window's title.
  std::string title = "Wallfall";
  int iGameWidth = 750;           // = 750   // the game screen's proportions (the reference phone)
  int iGameHeight = 1334;         // = 1334
  int iWidth = 0;                 // = 0     // window size in screen points; 0 fits the desktop
  int iHeight = 0;                // = 0
  float fDesktopFraction = 0.9f;  // = 0.9   // share of the usable desktop height when fitting
  bool bHidden = false;           // = false // never shown (tests, screenshots, offscreen driver)
  bool bResizable = true;         // = true
  bool bVsync = true;             // = true  // ignored when hidden
  int iMsaaSamples = 4;           // = 4     // 0 for none; falls back to none when unavailable
  bool bNeedsDisplay = false;     // = false // refuse SDL's drivers that show nothing (offscreen,
                                  //            dummy), which it falls back to when no display can
                                  //            be reached, unless SDL_VIDEODRIVER asks for them
};

/// An open window with its current OpenGL context. Main thread only. The game draws into
/// `GameViewport()`, the largest rectangle of the game's proportions centred in the drawable;
/// the bars around it stay black. Input positions reach the game in the pixels of the game's
/// own screen (the reference phone, 750 x 1334, or the simulated one), measured from the
/// viewport's bottom-left corner, whatever the window's size.
class Window {
 public:
  /// Opens a window and makes its context current; null with `*error` set on failure (for a
  /// window that needs a display, also when none can be reached).
  [[nodiscard]] static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error);
  /// Closes the window and releases the context and the video subsystem.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// The window opened last that is still open, or null (screenshots read its drawable).
  static Window* Current();

  /// The SDL window.
  SDL_Window* Handle() const { return window_; }
  /// The OpenGL context (an SDL_GLContext), for the immediate-mode GUI's backend.
  void* GlContext() const { return context_; }
  /// Drains the window's events: listeners see every raw event first, then pointer, touch,
  /// key and wheel events are queued on `input` in game pixels, and `input`'s screen size is
  /// set to the game's screen. Returns false once the window was asked to close.
  bool PumpEvents(Input& input);
  /// Adds a listener that receives every raw SDL event (the immediate-mode GUI); returns an id.
  int AddEventListener(std::function<void(const SDL_Event&)> listener);
  /// Removes a listener by id (no-op for an unknown id).
  void RemoveEventListener(int id);
  /// Presents the frame drawn since the last swap. At most kFramesInFlight frames are ever
  /// queued for the driver: past that the swap waits for the oldest to finish drawing (a
  /// software driver without vertical sync otherwise queues frames without bound).
  void SwapBuffers();
  /// Most frames handed to the driver and not yet drawn.
  static constexpr int kFramesInFlight = 2;
  /// The display's refresh rate in hertz; 0 when the display does not say.
  int RefreshRate() const;
  /// True when the swap waits for the display's vertical sync (asked for and granted).
  bool Vsync() const { return bVsync_; }
  /// True once a quit or close request arrived.
  bool CloseRequested() const { return closeRequested_; }

  /// Size of the drawable in pixels (may exceed the window size on high-density displays).
  PixelRect Drawable() const;
  /// The game's rectangle inside the drawable, in drawable pixels.
  PixelRect GameViewport() const;
  /// Changes the game screen's proportions (a simulated phone); the viewport follows at once.
  void SetGameAspect(int width, int height);
  /// The game screen's proportions: width part.
  int GameAspectWidth() const { return gameWidth_; }
  /// The game screen's proportions: height part.
  int GameAspectHeight() const { return gameHeight_; }
  /// Resizes the window (screen points).
  void SetSize(int width, int height);
  /// Drawable pixels per window point (1 on ordinary displays).
  float PixelScale() const;

  /// The largest rectangle of proportions `aspectWidth`:`aspectHeight` centred in a drawable of
  /// `drawableWidth` x `drawableHeight` pixels.
  static PixelRect FitAspect(int drawableWidth, int drawableHeight, int aspectWidth, int aspectHeight);
  /// Converts a window point (from the top-left, in window points) into game pixels from the
  /// bottom-left of `viewport`, for a window of `windowWidth` x `windowHeight` points whose
  /// drawable is `drawableWidth` x `drawableHeight` pixels.
  static Vec2 WindowToGame(Vec2 windowPoint, int windowWidth, int windowHeight, int drawableWidth,
                           int drawableHeight, PixelRect viewport);
  /// The single-word key name the game reads for an SDL key code ("Escape", "Space",
  /// "Return", "A"); the phone's back button reads as "Escape". Empty for an unknown key.
  static std::string KeyName(int sdlKeycode);

 private:
  Window() = default;
  void HandleEvent(const SDL_Event& event, Input& input);
  Vec2 ToGame(float windowX, float windowY) const;
  int FingerSlot(long long sdlFinger, bool create);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  int gameWidth_ = 750;
  int gameHeight_ = 1334;
  bool closeRequested_ = false;
  bool bVsync_ = false;
  std::vector<void*> fences_;  // GLsync of the frames in flight, oldest first
  bool videoInitialised_ = false;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> listeners_;
  // SDL finger ids are arbitrary 64-bit values; the game sees small ids, the lowest free one
  // for each new finger, as a phone reports them.
  std::vector<long long> fingers_;  // index = game finger id; -1 for a free slot
};

}  // namespace eng
