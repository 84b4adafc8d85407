/*
 * Opens an SDL window with an OpenGL 3.3 core context, limits how far the CPU runs ahead of the
 * GPU, and turns SDL events into queued game input. `Open` builds the window in stages, and the
 * destructor undoes whichever stages were reached. `PumpEvents` passes each event to the listeners
 * and then to `HandleEvent`, which queues pointer, touch, scroll and key input. Positions go from
 * window points to drawable pixels, then relative to the letterboxed viewport, and end in game
 * pixels; `ToGame` runs that chain using `FitAspect` and `WindowToGame`.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/StderrCapture.h"
#include "engine/input/Input.h"

namespace eng {
namespace {

// Not owned: set by `Open` once everything succeeded and cleared by that window's destructor.
Window* g_current = nullptr;

// SDL reads these attributes when the window and context are created, so they must be set before
// each attempt. The reset drops values left by an earlier one.
void SetContextAttributes(int msaaSamples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaaSamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaaSamples > 0 ? msaaSamples : 0);
}

// The window size in points for a game screen of gameWidth:gameHeight on this desktop.
void FitDesktop(const WindowSettings& s, int gameWidth, int gameHeight, int* width, int* height) {
  SDL_Rect usable{0, 0, 1280, 720};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1280, 720};
  // A fraction outside (0, 1] falls back to 0.9.
  const float fraction = s.fDesktopFraction > 0 && s.fDesktopFraction <= 1 ? s.fDesktopFraction : 0.9f;
  float h = usable.h * fraction;
  float w = h * static_cast<float>(gameWidth) / static_cast<float>(gameHeight);
  // Height is fitted first, and width takes over if the result is too wide. With 1920x1080 usable,
  // fraction 0.5 and a 2:1 game, height 540 asks for width 1080; the limit is 960, so the window
  // becomes 960x480.
  if (w > usable.w * fraction) {
    w = usable.w * fraction;
    h = w * static_cast<float>(gameHeight) / static_cast<float>(gameWidth);
  }
  *width = std::max(1, static_cast<int>(std::lround(w)));
  *height = std::max(1, static_cast<int>(std::lround(h)));
}

}  // namespace

Window* Window::Current() { return g_current; }

// Returns null with `*error` filled (when given) on failure. After the video subsystem has
// started, each early return destroys `w`, whose destructor releases what was made so far.
std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
  auto fail = [error](std::string text) -> std::unique_ptr<Window> {
    if (error) *error = std::move(text);
    return nullptr;
  };
  // The drivers SDL tries on its way to one that works print their own complaints (a Wayland
  // library without its runtime folder); the outcome is reported here, so they go to the log.
  StderrCapture chatter;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    chatter.ReleaseToLog("video library");
    return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  std::unique_ptr<Window> w(new Window());
  // Set at once so that the destructor balances the successful `SDL_InitSubSystem`.
  w->videoInitialised_ = true;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const bool bShowsNothing = driver == "offscreen" || driver == "dummy";
  if (bShowsNothing) {
    chatter.ReleaseToLog("video library");
  } else {
    chatter.ReleaseToTerminal();
  }
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // SDL can fall back to a driver that shows nothing. That counts as failure when a display is
  // needed, unless SDL_VIDEODRIVER names that very driver.
  if (settings.bNeedsDisplay && bShowsNothing && !(asked && driver == asked)) {
    const char* display = std::getenv("DISPLAY");
    return fail(display && *display ? "the display " + std::string(display) + " cannot be reached"
                                    : std::string("there is no display"));
  }
  // The game size must be settled before `FitDesktop`, which divides by it.
  w->gameWidth_ = settings.iGameWidth > 0 ? settings.iGameWidth : Input::kDefaultScreenWidth;
  w->gameHeight_ = settings.iGameHeight > 0 ? settings.iGameHeight : Input::kDefaultScreenHeight;

  int width = settings.iWidth, height = settings.iHeight;
  // One missing dimension is enough to have both replaced.
  if (width <= 0 || height <= 0) FitDesktop(settings, w->gameWidth_, w->gameHeight_, &width, &height);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings.bHidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (settings.bResizable) flags |= SDL_WINDOW_RESIZABLE;

  // Multisampling is asked for first; some drivers refuse it, so a second try goes without.
  std::string lastError;
  for (int samples : {std::max(0, settings.iMsaaSamples), 0}) {
    SetContextAttributes(samples);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
    if (!w->window_) {
      lastError = std::string("cannot open a window: ") + SDL_GetError();
    } else {
      w->context_ = SDL_GL_CreateContext(w->window_);
      if (w->context_) break;
      lastError = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
      // The window goes too, not just the context attempt, because its pixel format was chosen
      // with the multisampling attributes.
      SDL_DestroyWindow(w->window_);
      w->window_ = nullptr;
    }
    // When no multisampling was asked for, the second entry would only repeat the first.
    if (samples == 0) break;
  }
  if (!w->context_) return fail(lastError);
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // epoxy reports the version as major times ten plus minor, so 33 means 3.3; it needs the context
  // current.
  if (epoxy_gl_version() < 33) return fail("the OpenGL context is older than 3.3");
  // `bVsync_` records what was obtained, not what was asked: it is true only if the driver
  // accepted the interval. Hidden windows go without vsync.
  w->bVsync_ = settings.bVsync && !settings.bHidden && SDL_GL_SetSwapInterval(1) == 0;
  if (!w->bVsync_) SDL_GL_SetSwapInterval(0);
  g_current = w.get();
  const PixelRect d = w->Drawable();
  Log::Info("window " + std::to_string(d.width) + "x" + std::to_string(d.height) + ", " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return w;
}

// Fences belong to the context, so they are deleted before it, then the window, then the
// subsystem. The checks let a window that `Open` gave up halfway pass through here.
Window::~Window() {
  if (g_current == this) g_current = nullptr;
  for (void* fence : fences_) glDeleteSync(static_cast<GLsync>(fence));
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Ids only count up, so a removed listener's id is not handed to a later one.
int Window::AddEventListener(std::function<void(const SDL_Event&)> listener) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Window::RemoveEventListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Puts a fence behind each frame and waits on the oldest once more than `kFramesInFlight` are
// pending, which bounds the delay between input and picture.
void Window::SwapBuffers() {
  SDL_GL_SwapWindow(window_);
  fences_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  while (static_cast<int>(fences_.size()) > kFramesInFlight) {
    auto oldest = static_cast<GLsync>(fences_.front());
    // A second at most: a driver that never signals must not hang the game.
    constexpr GLuint64 kTimeoutNs = 1'000'000'000;
    (void)glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kTimeoutNs);
    glDeleteSync(oldest);
    fences_.erase(fences_.begin());
  }
}

// Gives 0 when the display or its mode cannot be read; SDL also uses 0 for an unspecified rate.
int Window::RefreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// Measured in pixels, which exceed window points on high-DPI displays. SDL is asked on each call,
// so resizes show up at once.
PixelRect Window::Drawable() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {0, 0, w, h};
}

PixelRect Window::GameViewport() const {
  const PixelRect d = Drawable();
  return FitAspect(d.width, d.height, gameWidth_, gameHeight_);
}

// Does not resize the window; the viewport computed next and the screen size passed on by the next
// `PumpEvents` follow the new values.
void Window::SetGameAspect(int width, int height) {
  if (width <= 0 || height <= 0) return;
  gameWidth_ = width;
  gameHeight_ = height;
}

void Window::SetSize(int width, int height) {
  if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

// Drawable pixels per window point: 1600 pixels across 800 points gives 2.
float Window::PixelScale() const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return ww > 0 ? static_cast<float>(Drawable().width) / static_cast<float>(ww) : 1.0f;
}

// Centres the largest rectangle of the given aspect. For 1920x1080 and 9:16, 30720 exceeds 9720,
// so the width is 607.5 rounded to 608 and the left bar is 656. For 1080x2400 the height is 1920
// with 240 below.
PixelRect Window::FitAspect(int drawableWidth, int drawableHeight, int aspectWidth, int aspectHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0) return {0, 0, 0, 0};
  if (aspectWidth <= 0 || aspectHeight <= 0) return {0, 0, drawableWidth, drawableHeight};
  // Compare in integers so that an exact fit gives the whole drawable without rounding.
  const long long lhs = static_cast<long long>(drawableWidth) * aspectHeight;
  const long long rhs = static_cast<long long>(drawableHeight) * aspectWidth;
  if (lhs > rhs) {  // wider than the game: bars left and right
    const int w = static_cast<int>(std::lround(static_cast<double>(drawableHeight) * aspectWidth / aspectHeight));
    return {(drawableWidth - w) / 2, 0, w, drawableHeight};
  }
  const int h = static_cast<int>(std::lround(static_cast<double>(drawableWidth) * aspectHeight / aspectWidth));
  return {0, (drawableHeight - h) / 2, drawableWidth, h};
}

// SDL counts y downwards from the top, the viewport upwards from the bottom, hence the flip. In an
// 800x600 window with a 1600x1200 drawable, point (100, 50) becomes (200, 1100) before the
// viewport's corner is subtracted. Points on the bars are not clamped and fall outside the
// viewport's range.
Vec2 Window::WindowToGame(Vec2 windowPoint, int windowWidth, int windowHeight, int drawableWidth,
                          int drawableHeight, PixelRect viewport) {
  const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
  const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
  const float px = windowPoint.x * sx;
  const float pyFromBottom = static_cast<float>(drawableHeight) - windowPoint.y * sy;
  return {px - static_cast<float>(viewport.x), pyFromBottom - static_cast<float>(viewport.y)};
}

// Maps the Android back button to "Escape" and strips spaces, so "Left Shift" becomes "LeftShift".
// A key unknown to SDL gives an empty name, which `HandleEvent` drops.
std::string Window::KeyName(int sdlKeycode) {
  if (sdlKeycode == SDLK_AC_BACK) return "Escape";
  const char* raw = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
  std::string name = raw ? raw : "";
  std::erase(name, ' ');
  return name;
}

Vec2 Window::ToGame(float windowX, float windowY) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const PixelRect d = Drawable();
  const PixelRect vp = GameViewport();
  const Vec2 inViewport = WindowToGame({windowX, windowY}, ww, wh, d.width, d.height, vp);
  // The game works in its own screen's pixels (the reference phone, or the simulated one), not
  // the window's: a session recorded in a window of any size replays the same headless.
  if (vp.width <= 0 || vp.height <= 0) return inViewport;
  return {inViewport.x * static_cast<float>(gameWidth_) / static_cast<float>(vp.width),
          inViewport.y * static_cast<float>(gameHeight_) / static_cast<float>(vp.height)};
}

// Maps SDL's arbitrary finger ids to small slots that stay fixed while the finger is down; -1
// marks a free slot. If fingers 7 and 9 hold slots 0 and 1 and 7 lifts, the next new finger gets
// slot 0. Without `create`, an unknown finger gives -1.
int Window::FingerSlot(long long sdlFinger, bool create) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == sdlFinger) return static_cast<int>(i);
  }
  if (!create) return -1;
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == -1) {
      fingers_[i] = sdlFinger;
      return static_cast<int>(i);
    }
  }
  fingers_.push_back(sdlFinger);
  return static_cast<int>(fingers_.size() - 1);
}

bool Window::PumpEvents(Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    // Listeners see the event before the game input does and cannot stop it. One removed during
    // this loop still receives the current event from the copy.
    for (auto& l : listeners) l.second(event);
    HandleEvent(event, input);
  }
  // Passed on at every pump so that the input's screen matches the space `ToGame` maps into, even
  // after `SetGameAspect`.
  input.SetScreenSize(gameWidth_, gameHeight_);
  return !closeRequested_;
}

void Window::HandleEvent(const SDL_Event& event, Input& input) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      // The event queue is shared by all SDL windows, so the id is compared.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID == SDL_GetWindowID(window_)) {
        closeRequested_ = true;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events; SDL's mouse copies of them would press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.QueuePointerPress(ToGame(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      } else {
        input.QueuePointerRelease(ToGame(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input.QueuePointerMove(ToGame(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      float dy = event.wheel.preciseY;
      // A flipped wheel reports the opposite sign; negating it gives one direction on every
      // system.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      if (dy != 0) input.QueueScroll(dy);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touches that SDL makes up from the mouse are the mouse, already handled above.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      // SDL gives finger positions as fractions of the window, so they are scaled to points before
      // `ToGame`.
      const Vec2 pos = ToGame(event.tfinger.x * static_cast<float>(ww), event.tfinger.y * static_cast<float>(wh));
      const long long finger = static_cast<long long>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        input.QueueTouch(FingerSlot(finger, true), TouchPhase::Began, pos);
      } else if (event.type == SDL_FINGERMOTION) {
        int slot = FingerSlot(finger, false);
        // A finger that went down before the window saw it begins now.
        if (slot < 0) {
          slot = FingerSlot(finger, true);
          input.QueueTouch(slot, TouchPhase::Began, pos);
        } else {
          input.QueueTouch(slot, TouchPhase::Moved, pos);
        }
      } else {
        const int slot = FingerSlot(finger, false);
        // The lift of a finger without a slot has no touch to end.
        if (slot < 0) break;
        input.QueueTouch(slot, TouchPhase::Ended, pos);
        // Freed only after the end is queued; the entry stays in place because erasing it would
        // shift the slots of other fingers.
        fingers_[static_cast<std::size_t>(slot)] = -1;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so holding a key queues a single press.
      if (event.key.repeat) break;
      const std::string name = KeyName(event.key.keysym.sym);
      if (!name.empty()) input.QueueKey(name, event.type == SDL_KEYDOWN);
      break;
    }
    default:
      break;
  }
}

}  // namespace eng
