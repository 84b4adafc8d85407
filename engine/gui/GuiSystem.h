#pragma once
/// The 2D drawing path: the user interface's canvases and the immediate-mode GUI panels (the
/// debug console, the pool demonstration panel), both through Dear ImGui over the 3D picture.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/scene/World.h"

namespace eng {

class Window;

/// What the last drawn frame held (for tests and the debug console).
struct GuiFrameStats {
  int iFrames = 0;          ///< frames drawn since attaching
  int iCanvases = 0;        ///< canvases drawn in the last frame
  int iCanvasVertices = 0;  ///< vertices the canvases produced in the last frame
  int iPanels = 0;          ///< panels run in the last frame
  int iAtlasBuilds = 0;     ///< font atlas builds since attaching
};

/// Where the game screen lies in ImGui's coordinates: its top-left corner in points and the
/// points per screen pixel, for panels laid out in screen pixels.
struct GuiScreenMapping {
  float fLeft = 0, fTop = 0;
  float fPointsPerPixel = 1;
};

/// One per world (`Of`). Headless, while panels are registered, it runs them every frame on an
/// ImGui context of its own with the window's fonts, the game screen as the display and nothing
/// drawn, so that scripted input reaches them as a person's does. Once the world has a
/// RenderSystem (a window), the first frame end attaches: it makes
/// the world's own ImGui context with the SDL2 and OpenGL 3 backends, builds the font atlas,
/// listens to the window's events and registers one overlay with the RenderSystem. Each frame
/// that overlay starts an ImGui frame, draws every canvas (in sorting order, inside the
/// letter-boxed game viewport, scaled by the canvas's scale factor) and the labels placed in
/// the 3D scene into the background draw list, runs the panels in the order they were added,
/// and renders.
///
/// Fonts: DejaVu Sans, with the Korean and Japanese glyphs merged from WenQuanYi Micro Hei when
/// it is installed, baked at a few sizes (18, 36 and 72 pixels, and 128 for Latin text) and
/// scaled to the size asked for. The atlas holds Latin-1 plus every character that the texts on
/// screen or `AddGlyphs` have asked for: it is built once at attaching, and again (before a
/// frame, never inside one) only when a text shows characters it lacks.
///
/// Keyboard text goes to the focused input field of the user interface unless an ImGui widget
/// wants it; the pointer reaches the user interface only while no ImGui window is under it.
/// ImGui takes the pointer from the world's latched input (the window's mouse and fingers, an
/// input script or a recording), never from the window's mouse directly, and its style's sizes
/// follow the game screen's scale: a session recorded in a window presses the same widgets when
/// it is replayed, in a window or headless.
class GuiSystem : public System {
 public:
  /// The GUI system of `world`, added on first use.
  static GuiSystem& Of(World& world);
  /// A GUI system for `world` (use `Of`).
  explicit GuiSystem(World& world);
  ~GuiSystem() override;
  GuiSystem(const GuiSystem&) = delete;
  GuiSystem& operator=(const GuiSystem&) = delete;

  /// Registers an immediate-mode panel: called inside each GUI frame, after the canvases, to
  /// issue ImGui calls. Returns an id for `RemovePanel`.
  int AddPanel(std::function<void()> panel);
  /// Removes a panel (no-op for an unknown id).
  void RemovePanel(int id);
  /// Number of registered panels.
  int PanelCount() const;
  /// Asks the font atlas to hold the characters of `utf8` (the game's localised strings), so
  /// that showing them later needs no rebuild.
  void AddGlyphs(std::string_view utf8);

  /// Attaches to the world's RenderSystem now (also done by the first frame end once one
  /// exists). False, and nothing is drawn, when there is no RenderSystem or ImGui cannot start.
  bool Attach();
  /// True once attached to a window.
  bool Attached() const;
  /// What the last drawn frame held.
  const GuiFrameStats& Stats() const;
  /// The game screen in ImGui's coordinates now (one point per pixel at the origin when not
  /// attached).
  GuiScreenMapping ScreenMapping() const;

  void OnFrameEnd() override;
  /// Headless: runs the panels (see the class comment).
  void OnRender() override;
  void OnShutdown() override;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;  // shared with the window's event listener, which holds it weakly
};

}  // namespace eng
