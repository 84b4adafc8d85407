#pragma once
/// Drawing of the 3D scene into a window: every enabled camera by depth, then the overlay
/// passes (the user interface, the immediate-mode GUI), then the swap.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/AdaptiveResolution.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ViewRect.h"
#include "engine/scene/World.h"

namespace eng {

class Camera;
class Material;
class ParticleEmitter;
class Renderer;
class Window;

/// The world's drawing. Exists only when a window exists (add it with the window's context
/// current, after the window opened, and let it go before the window closes); headless there
/// is none and nothing draws. In its frame step (step 11 of a frame) it clears the drawable
/// black, draws each enabled camera in ascending depth into its rectangle of the game
/// viewport, runs the overlays in ascending order, takes requested captures and swaps.
///
/// Overlays find this state: viewport = the whole drawable, no scissor, depth test, culling and
/// blending off, depth writes on, no program, vertex array or buffers bound, texture unit 0.
class RenderSystem : public System {
 public:
  /// Overlay order of the GUI (the user interface's canvases and the immediate-mode panels):
  /// after the cameras and any other overlay of the 3D picture.
  static constexpr int kGuiOverlay = 1000;

  /// The world's render system, or null (headless).
  static RenderSystem* Of(World& world);

  /// Draws `world` into `window`. Makes the device follow the window. Builds the shaders now;
  /// a failure is logged and leaves `Ready()` false (frames then only clear and run overlays).
  RenderSystem(World& world, Window& window);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  /// True when the shader programs were built.
  bool Ready() const { return bReady; }
  /// The window drawn into.
  Window& GetWindow() const { return *window_; }
  /// Light, sky and fog; change freely between frames.
  RenderSettings& Settings() { return settings_; }

  /// Registers a pass drawn after the cameras, in ascending `order` (equal orders keep the
  /// order of registration). Returns an id for `RemoveOverlay`.
  int AddOverlay(int order, std::function<void()> draw);
  /// Removes an overlay (no-op for an unknown id).
  void RemoveOverlay(int id);

  /// Reads the game viewport at the end of the next frame, after the overlays and before the
  /// swap, and hands the picture to `done`.
  void RequestCapture(std::function<void(const Bitmap&)> done);
  /// Writes the next frame's game viewport to a PNG; `done` learns the outcome, and without
  /// one the outcome is logged (information, or an error).
  void RequestScreenshot(std::string path, std::function<void(bool ok, const std::string& error)> done = {});

  /// Draws one frame; `swap` false leaves it in the back buffer (to read it back).
  void RenderFrame(bool swap = true);

  /// From the next frame on, draws the 3D view offscreen with the multisampling and internal
  /// resolution that the frame times allow (see AdaptiveResolution), scaled up into the game
  /// viewport; the overlays stay at the window's resolution. Off until called: the cameras
  /// then draw straight into the window (screenshots and tests draw that way). The window must
  /// have no multisampling of its own; with it, this logs a warning and changes nothing.
  void SetAdaptiveQuality(const AdaptiveResolution::Settings& settings);
  /// The quality the 3D view is drawn with now: the window's own when not adaptive.
  RenderQuality CurrentQuality() const;

  void OnRender() override { RenderFrame(true); }
  void OnShutdown() override;

 private:
  struct Gl;
  struct Overlay {
    int id;
    int order;
    std::function<void()> draw;
  };

  // What a frame can draw, gathered once for all its cameras: the enabled renderers that have a
  // mesh and the enabled emitters, on active objects.
  struct Drawables {
    std::vector<Renderer*> renderers;
    std::vector<ParticleEmitter*> emitters;
  };
  // One sub-mesh to draw with its material; `distance` from the camera orders blended ones.
  struct MeshItem {
    Renderer* renderer;
    int subMesh;
    const Material* material;
    float distance;
  };

  void DrawCamera(Camera& camera, PixelRect gameViewport, const Drawables& drawables);
  // Splits what the camera sees into opaque sub-meshes (in renderer order) and blended ones
  // (back to front).
  static void SortMeshes(const Camera& camera, Vec3 cameraPos, const std::vector<Renderer*>& renderers,
                         std::vector<MeshItem>& opaque, std::vector<MeshItem>& transparent);
  void DrawMeshes(const std::vector<MeshItem>& items);
  void DrawParticles(const Camera& camera, const Mat4& viewProjection, const std::vector<ParticleEmitter*>& emitters);
  void DrawBlobShadows(const Camera& camera, const Mat4& viewProjection, const std::vector<Renderer*>& renderers);
  void DrawBillboards(const std::vector<float>& data, bool additive);
  void RestoreState(PixelRect drawable);
  void ReleaseGl();
  // Draws the cameras into the scene target at the current quality and copies the picture into
  // `vp`; false when the target cannot be had (the cameras then draw straight into the window).
  bool DrawScaled(PixelRect vp, const std::vector<Camera*>& cameras, const Drawables& drawables);
  void NoteFrameTime(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point swapStart);

  World* world_;
  Window* window_;
  RenderSettings settings_;
  std::unique_ptr<Gl> gl_;
  std::vector<Overlay> ltOverlays;
  std::vector<std::function<void(const Bitmap&)>> ltCaptures;
  int iNextOverlayId = 1;
  bool bReady = false;
  int iWindowSamples = 0;  // the window's own multisampling
  std::unique_ptr<AdaptiveResolution> adaptive_;  // null: the cameras draw straight into the window
  std::chrono::steady_clock::time_point lastFrameEnd_{};
};

}  // namespace eng
