/*
 * Draws a world into its window with OpenGL. The constructor builds the shader programs and the
 * billboard buffer and sets bReady as its last step; until then RenderFrame still clears, runs
 * overlays and swaps, but draws no camera. RenderFrame gathers cameras, renderers and emitters
 * once and passes them to DrawCamera, directly or through DrawScaled's offscreen picture, then
 * runs overlays, serves captures and swaps. DrawCamera's passes run in a fixed order and rely on
 * the program, culling and blend state left by the pass before. The shared GL objects live in Gl
 * and are deleted only while their window is current.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneTarget.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"

namespace eng {
namespace {

// Drawn when a renderer has no material at all: a neutral grey that reads as "unfinished".
const Material& FallbackMaterial() {
  // Built once and kept for the life of the program, because SortMeshes stores its address in the
  // draw items.
  static const Material m = [] {
    Material d;
    d.color = Color(0.7f, 0.7f, 0.7f);
    return d;
  }();
  return m;
}

void Uniform(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }
void Uniform(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }

// The camera's rectangle inside the game viewport, in drawable pixels.
PixelRect CameraPixels(const Camera& camera, PixelRect vp) {
  // Rounds the two edges instead of the width, so that cameras side by side share a pixel edge.
  // With a viewport 101 wide, the halves 0..0.5 and 0.5..1 become 0..51 and 51..101; rounding each
  // width would give 51 twice and overlap. A rectangle that sticks out is cut at the viewport, and
  // one wholly outside comes out empty, which DrawCamera skips.
  const ViewRect r = camera.Rect();
  const float x0 = Clamp01(r.x), x1 = Clamp01(r.x + r.width);
  const float y0 = Clamp01(r.y), y1 = Clamp01(r.y + r.height);
  const auto px = [](float f, int size) { return static_cast<int>(std::lround(f * static_cast<float>(size))); };
  const int left = px(x0, vp.width), right = px(x1, vp.width);
  const int bottom = px(y0, vp.height), top = px(y1, vp.height);
  return {vp.x + left, vp.y + bottom, right - left, top - bottom};
}

// Floats per vertex (3 + 2 + 4). The attribute offsets in the constructor, the layout written by
// AppendBillboard and the vertex count in DrawBillboards must all agree with it.
constexpr std::size_t kBillboardFloats = 9;  // position, corner, colour

// Two triangles of a quad around `centre` spanning +-`halfU` and +-`halfV`.
void AppendBillboard(std::vector<float>& data, Vec3 centre, Vec3 halfU, Vec3 halfV, Color colour) {
  const Vec3 corners[4] = {centre - halfU - halfV, centre + halfU - halfV, centre + halfU + halfV,
                           centre - halfU + halfV};
  const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // There is no index buffer, so the two corners on the diagonal are written twice: 6 vertices, 54
  // floats per quad.
  for (int k : {0, 1, 2, 0, 2, 3}) {
    data.insert(data.end(),
                {corners[k].x, corners[k].y, corners[k].z, uv[k].x, uv[k].y, colour.r, colour.g, colour.b, colour.a});
  }
}

// Signed volume of the matrix's upper 3x3 part. It is negative when an odd number of axes is
// mirrored: scale (-1, 1, 1) gives -1, while (-1, -1, 1) gives +1 and keeps the winding.
float Determinant3(const Mat4& m) {
  const Vec3 c0{m.m[0][0], m.m[0][1], m.m[0][2]};
  const Vec3 c1{m.m[1][0], m.m[1][1], m.m[1][2]};
  const Vec3 c2{m.m[2][0], m.m[2][1], m.m[2][2]};
  return Dot(c0, Cross(c1, c2));
}

}  // namespace

// Everything that belongs to the GL context, held in one place so that ReleaseGl can drop it as a
// whole. A null gl_ means it has been released.
struct RenderSystem::Gl {
  GlProgram mesh, sky, particle;
  GpuMeshCache meshes;
  // Has no attributes; a core profile needs some vertex array bound even for the sky triangle,
  // which reads no buffers.
  GLuint emptyVao = 0;
  GLuint particleVao = 0, particleVbo = 0;
  // Scratch space shared by the blob shadows and the particles, which keeps its capacity between
  // frames. Each user clears it first and uploads it before the next one refills it.
  std::vector<float> particleData;
  // Uniform locations of the mesh program, looked up once in the constructor so that drawing needs
  // no lookups by name.
  struct {
    GLint model, normalMatrix, viewProjection, color, emission, unlit, flat, pattern, patternScale, patternStrength,
        specular, toLight, lightColor, ambientSky, ambientGround, cameraPos, fogMode, fogColor, fogDensity, skyTop,
        skyHorizon, skyGround;
  } m{};
  struct {
    GLint inverseViewProjection, skyTop, skyHorizon, skyGround;
  } s{};
  GLint particleViewProjection = -1;
  SceneTarget scene;
};

RenderSystem* RenderSystem::Of(World& world) { return world.GetSystem<RenderSystem>(); }

// Needs the window's GL context to be current, since it queries and creates GL objects straight
// away.
RenderSystem::RenderSystem(World& world, Window& window) : world_(&world), window_(&window), gl_(std::make_unique<Gl>()) {
  Device::Of(world).AttachWindow(&window);
  world.SetDrawn(true);
  // A value above 0 later makes SetAdaptiveQuality decline, and CurrentQuality reports it while
  // there is no adaptive quality.
  glGetIntegerv(GL_SAMPLES, &iWindowSamples);
  std::string error;
  // Stops at the first program that fails, so `error` holds that one's message. The early return
  // leaves bReady unset and the buffer names 0; ReleaseGl copes with both.
  if (!gl_->mesh.Build(RenderShaders::MeshVertex(), RenderShaders::MeshFragment(), &error) ||
      !gl_->sky.Build(RenderShaders::SkyVertex(), RenderShaders::SkyFragment(), &error) ||
      !gl_->particle.Build(RenderShaders::ParticleVertex(), RenderShaders::ParticleFragment(), &error)) {
    Log::Error("render system: " + error);
    return;
  }
  auto& m = gl_->m;
  const GlProgram& p = gl_->mesh;
  m.model = p.Location("uModel");
  m.normalMatrix = p.Location("uNormalMatrix");
  m.viewProjection = p.Location("uViewProjection");
  m.color = p.Location("uColor");
  m.emission = p.Location("uEmission");
  m.unlit = p.Location("uUnlit");
  m.flat = p.Location("uFlat");
  m.pattern = p.Location("uPattern");
  m.patternScale = p.Location("uPatternScale");
  m.patternStrength = p.Location("uPatternStrength");
  m.specular = p.Location("uSpecular");
  m.toLight = p.Location("uToLight");
  m.lightColor = p.Location("uLightColor");
  m.ambientSky = p.Location("uAmbientSky");
  m.ambientGround = p.Location("uAmbientGround");
  m.cameraPos = p.Location("uCameraPos");
  m.fogMode = p.Location("uFogMode");
  m.fogColor = p.Location("uFogColor");
  m.fogDensity = p.Location("uFogDensity");
  m.skyTop = p.Location("uSkyTop");
  m.skyHorizon = p.Location("uSkyHorizon");
  m.skyGround = p.Location("uSkyGround");
  gl_->s.inverseViewProjection = gl_->sky.Location("uInverseViewProjection");
  gl_->s.skyTop = gl_->sky.Location("uSkyTop");
  gl_->s.skyHorizon = gl_->sky.Location("uSkyHorizon");
  gl_->s.skyGround = gl_->sky.Location("uSkyGround");
  gl_->particleViewProjection = gl_->particle.Location("uViewProjection");

  glGenVertexArrays(1, &gl_->emptyVao);
  glGenVertexArrays(1, &gl_->particleVao);
  glGenBuffers(1, &gl_->particleVbo);
  // The vertex array records the buffer bound at each glVertexAttribPointer call, so the buffer
  // has to be bound before them. Later uploads to the same buffer name then need no new attribute
  // setup. With a stride of 36 bytes, position starts at byte 0, corner at 12 and colour at 20.
  glBindVertexArray(gl_->particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
  const GLsizei stride = kBillboardFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  bReady = true;
}

// Does nothing more if OnShutdown has already released the GL objects.
RenderSystem::~RenderSystem() { ReleaseGl(); }

void RenderSystem::OnShutdown() {
  world_->SetDrawn(false);
  ReleaseGl();
}

void RenderSystem::ReleaseGl() {
  if (!gl_) return;
  // Object names only mean something in the context that made them: deleting them while another
  // window is current could destroy that window's objects with the same numbers.
  if (Window::Current() == window_) {
    gl_->mesh.Release();
    gl_->sky.Release();
    gl_->particle.Release();
    gl_->meshes.Release();
    gl_->scene.Release();
    if (gl_->emptyVao) glDeleteVertexArrays(1, &gl_->emptyVao);
    if (gl_->particleVao) glDeleteVertexArrays(1, &gl_->particleVao);
    if (gl_->particleVbo) glDeleteBuffers(1, &gl_->particleVbo);
  } else {
    // Without its window the context is gone and its objects with it: only forget the names.
    gl_->mesh.Abandon();
    gl_->sky.Abandon();
    gl_->particle.Abandon();
    gl_->meshes.Abandon();
    gl_->scene.Abandon();
  }
  gl_.reset();
  bReady = false;
}

// Keeps the list sorted by ascending order; upper_bound puts a newcomer after its equals, so
// overlays of the same order draw in the order they were added. The returned id is what
// RemoveOverlay takes.
int RenderSystem::AddOverlay(int order, std::function<void()> draw) {
  const int id = iNextOverlayId++;
  Overlay o{id, order, std::move(draw)};
  const auto at = std::upper_bound(ltOverlays.begin(), ltOverlays.end(), order,
                                   [](int value, const Overlay& e) { return value < e.order; });
  ltOverlays.insert(at, std::move(o));
  return id;
}

// An unknown id changes nothing. When called from inside an overlay, the removed one may still
// draw in the current frame, because RenderFrame walks a copy.
void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(ltOverlays, [id](const Overlay& o) { return o.id == id; });
}

// Served once, by the next RenderFrame that reaches its capture step with a non-empty game
// viewport; a request made by an overlay is still met in the same frame.
void RenderSystem::RequestCapture(std::function<void(const Bitmap&)> done) { ltCaptures.push_back(std::move(done)); }

// The picture is encoded and written inside RenderFrame, from the capture callback, so `done` also
// runs there and the frame waits for the file.
void RenderSystem::RequestScreenshot(std::string path, std::function<void(bool, const std::string&)> done) {
  RequestCapture([path = std::move(path), done = std::move(done)](const Bitmap& image) {
    std::string error;
    const bool ok = image.SavePng(path, &error);
    // A caller that asked to hear the outcome reports it itself.
    if (done) {
      done(ok, error);
    } else if (ok) {
      Log::Info("screenshot " + path);
    } else {
      Log::Error("screenshot failed: " + error);
    }
  });
}

// Calling it again replaces the running adaptation with a fresh one. When the window is
// multisampled, adaptive_ is left as it was, and RenderFrame draws directly as long as it is null.
void RenderSystem::SetAdaptiveQuality(const AdaptiveResolution::Settings& settings) {
  if (iWindowSamples > 0) {
    // A multisampled window cannot take the offscreen picture's copy.
    Log::Warning(fmt::format("render quality: the window has {}x multisampling of its own; the 3D view is drawn "
                             "straight into it",
                             iWindowSamples));
    return;
  }
  adaptive_ = std::make_unique<AdaptiveResolution>(settings);
  const RenderQuality q = adaptive_->Current();
  Log::Info(fmt::format("render quality: {}x multisampling, {:.0f} % resolution{}", q.iSamples, q.fScale * 100,
                        adaptive_->Fixed() ? " (forced)" : ", adapting to the frame times"));
}

RenderQuality RenderSystem::CurrentQuality() const {
  if (adaptive_) return adaptive_->Current();
  return {iWindowSamples, 1.0f};
}

// Draws the cameras offscreen and copies the result to `vp`. False means nothing was drawn and the
// caller must draw into the window itself. Needs adaptive_ to be set.
bool RenderSystem::DrawScaled(PixelRect vp, const std::vector<Camera*>& cameras, const Drawables& drawables) {
  const RenderQuality q = adaptive_->Current();
  // Full resolution without multisampling is the window's own picture: no copy needed.
  if (q.iSamples == 0 && q.fScale >= 1.0f) return false;
  // At scale 0.75 a 1920 pixel width becomes 1440; the floor of 1 keeps a tiny viewport from
  // rounding to an empty target.
  const int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(vp.width) * q.fScale)));
  const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(vp.height) * q.fScale)));
  if (!gl_->scene.Bind(width, height, q.iSamples)) return false;
  // glClear obeys the scissor box and the depth mask, so both are reset to make the clear cover
  // the whole target.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The target holds only the game viewport, so its rectangle starts at 0, 0 here; Present puts
  // the picture at the viewport's place in the window.
  for (Camera* c : cameras) DrawCamera(*c, {0, 0, width, height}, drawables);
  gl_->scene.Present(vp);
  return true;
}

// Feeds one frame's cost to the adaptive quality and logs when the quality changes. Needs
// adaptive_ to be set, and must run after the swap, since its own clock reading marks the end of
// the frame.
void RenderSystem::NoteFrameTime(std::chrono::steady_clock::time_point start,
                                 std::chrono::steady_clock::time_point swapStart) {
  const auto end = std::chrono::steady_clock::now();
  const double period = FramePacer::PeriodFor(window_->RefreshRate());
  // Without vertical sync the swap is part of the drawing (a software renderer finishes the
  // picture in it). With it the swap waits for the display, so the drawing is what comes before
  // it, and a frame that missed its display refresh counts with its whole interval.
  double seconds = std::chrono::duration<double>(end - start).count();
  if (window_->Vsync()) {
    seconds = std::chrono::duration<double>(swapStart - start).count();
    const double interval = std::chrono::duration<double>(end - lastFrameEnd_).count();
    // The first frame has no predecessor to measure from. The limit lies midway between one and
    // two refreshes: with a period of 16.7 ms, an interval of 33 ms passes 25 ms and counts as 33
    // ms, even if the drawing took only 12.
    if (lastFrameEnd_ != std::chrono::steady_clock::time_point{} && interval > 1.5 * period) {
      seconds = std::max(seconds, interval);
    }
  }
  lastFrameEnd_ = end;
  // Read before AddFrame, which may change the current quality; the log line needs both values.
  const RenderQuality before = adaptive_->Current();
  if (!adaptive_->AddFrame(seconds)) return;
  const RenderQuality now = adaptive_->Current();
  Log::Info(fmt::format("render quality: {}x multisampling, {:.0f} % resolution (was {}x, {:.0f} %; frames took "
                        "{:.1f} ms of {:.1f})",
                        now.iSamples, now.fScale * 100, before.iSamples, before.fScale * 100, seconds * 1000,
                        period * 1000));
}

// Draws one frame. With `swap` false the picture stays in the back buffer and the frame is not
// timed.
void RenderSystem::RenderFrame(bool swap) {
  if (!window_) return;
  const auto start = std::chrono::steady_clock::now();
  const PixelRect drawable = window_->Drawable();
  const PixelRect vp = window_->GameViewport();

  glDisable(GL_SCISSOR_TEST);
  // The whole window is cleared, not just the game viewport, so any border around it is black.
  glViewport(0, 0, drawable.width, drawable.height);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  if (bReady && vp.width > 0 && vp.height > 0) {
    gl_->meshes.Collect();
    std::vector<Camera*> cameras;
    for (Camera* c : world_->FindAllActive<Camera>()) {
      if (c->IsActiveAndEnabled()) cameras.push_back(c);
    }
    // Lower depths draw first and higher ones paint over them; the stable sort keeps cameras of
    // equal depth in the order they were found.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    // What can be drawn is the same for every camera: one walk over the world per frame.
    Drawables drawables;
    for (Renderer* r : world_->FindAllActive<Renderer>()) {
      // SortMeshes dereferences the mesh unchecked, so renderers without one must be dropped here.
      if (r->IsActiveAndEnabled() && r->SharedMesh()) drawables.renderers.push_back(r);
    }
    for (ParticleEmitter* e : world_->FindAllActive<ParticleEmitter>()) {
      if (e->IsActiveAndEnabled()) drawables.emitters.push_back(e);
    }
    if (!adaptive_ || !DrawScaled(vp, cameras, drawables)) {
      for (Camera* c : cameras) DrawCamera(*c, vp, drawables);
    }
  }

  // Overlays start from plain state instead of whatever the last camera pass left, and the second
  // call after them does the same for the read-back.
  RestoreState(drawable);
  // Copy: an overlay may add or remove overlays.
  const std::vector<Overlay> overlays = ltOverlays;
  for (const Overlay& o : overlays) {
    if (o.draw) o.draw();
  }
  RestoreState(drawable);

  // Read before the swap, because the back buffer's contents are undefined afterwards. With an
  // empty viewport the requests stay queued for a later frame.
  if (!ltCaptures.empty() && vp.width > 0 && vp.height > 0) {
    const Bitmap image = ReadBackBuffer(vp);
    // Taken out of the member first: a callback that requests another capture then adds to a new
    // list, served next frame, without disturbing this loop.
    auto captures = std::move(ltCaptures);
    ltCaptures.clear();
    for (auto& done : captures) done(image);
  }
  if (swap) {
    const auto swapStart = std::chrono::steady_clock::now();
    window_->SwapBuffers();
    if (adaptive_) NoteFrameTime(start, swapStart);
  }
}

// Turns off what the camera passes switch on and unbinds their objects. Blend factors, the depth
// function and the clear colour stay as last used, so an overlay that depends on them sets its
// own.
void RenderSystem::RestoreState(PixelRect drawable) {
  glBindVertexArray(0);
  glUseProgram(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glViewport(0, 0, drawable.width, drawable.height);
}

// Draws one camera into its part of the given viewport. The viewport does not limit glClear but
// the scissor box does, so the scissor is set before clearing to protect the other cameras'
// pixels.
void RenderSystem::DrawCamera(Camera& camera, PixelRect gameViewport, const Drawables& drawables) {
  const PixelRect px = CameraPixels(camera, gameViewport);
  if (px.width <= 0 || px.height <= 0) return;
  glViewport(px.x, px.y, px.width, px.height);
  glScissor(px.x, px.y, px.width, px.height);
  glEnable(GL_SCISSOR_TEST);

  const Mat4 view = camera.WorldToCameraMatrix();
  const Mat4 viewProjection = camera.ProjectionMatrix() * view;
  const Vec3 cameraPos = camera.GetObject().Position();

  // With depth writes off, the depth clears below would have no effect.
  glDepthMask(GL_TRUE);
  switch (camera.ClearFlags()) {
    case CameraClearFlags::SolidColor: {
      const Color bg = camera.BackgroundColor();
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Skybox: {
      // Colour needs no clear, as the sky covers every pixel. With the depth test off the triangle
      // writes no depth either, so all the meshes can still draw in front of it.
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glUseProgram(gl_->sky.Id());
      const Mat4 inverse = viewProjection.Inverse();
      glUniformMatrix4fv(gl_->s.inverseViewProjection, 1, GL_FALSE, inverse.Data());
      Uniform(gl_->s.skyTop, settings_.skyTop);
      Uniform(gl_->s.skyHorizon, settings_.skyHorizon);
      Uniform(gl_->s.skyGround, settings_.skyGround);
      glBindVertexArray(gl_->emptyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      break;
    }
    // Keeps the earlier cameras' colours and draws on top of them regardless of their depth.
    case CameraClearFlags::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    // Keeps depth as well, so this camera's objects can be hidden by what was drawn before.
    case CameraClearFlags::Nothing:
      break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glUseProgram(gl_->mesh.Id());
  const auto& m = gl_->m;
  glUniformMatrix4fv(m.viewProjection, 1, GL_FALSE, viewProjection.Data());
  // The setting is the way the light travels while the shader takes the way back to it: (0.35,
  // -0.6, 0.72) is sent as about (-0.35, 0.6, -0.72).
  Uniform(m.toLight, -settings_.vLightDirection.Normalized());
  Uniform(m.lightColor, settings_.lightColor);
  Uniform(m.ambientSky, settings_.ambientSky);
  Uniform(m.ambientGround, settings_.ambientGround);
  Uniform(m.cameraPos, cameraPos);
  Uniform(m.skyTop, settings_.skyTop);
  Uniform(m.skyHorizon, settings_.skyHorizon);
  Uniform(m.skyGround, settings_.skyGround);
  const bool solid = camera.ClearFlags() == CameraClearFlags::SolidColor;
  // 0 is no fog, 2 is for cameras cleared to a solid colour and 1 is for the other clear modes.
  glUniform1i(m.fogMode, settings_.bFog ? (solid ? 2 : 1) : 0);
  Uniform(m.fogColor, camera.BackgroundColor());
  glUniform1f(m.fogDensity, settings_.fFogDensity);

  std::vector<MeshItem> opaque, transparent;
  SortMeshes(camera, cameraPos, drawables.renderers, opaque, transparent);
  DrawMeshes(opaque);
  glEnable(GL_BLEND);
  // Blended surfaces are still tested against the opaque depth but no longer write their own, so
  // they do not cut holes into each other.
  glDepthMask(GL_FALSE);
  DrawBlobShadows(camera, viewProjection, drawables.renderers);
  // Set here because DrawBlobShadows may return before it sets any blend factors. The separate
  // alpha factors keep an opaque target opaque: a + 1 * (1 - a) = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawMeshes(transparent);
  // Comes last because it leaves the particle program bound and culling off; the next DrawCamera
  // sets both again.
  DrawParticles(camera, viewProjection, drawables.emitters);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Makes one item per sub-mesh. The items hold plain pointers, so renderers and materials must stay
// alive until they are drawn. Items of one renderer share a distance and, being sorted stably,
// keep their sub-mesh order.
void RenderSystem::SortMeshes(const Camera& camera, Vec3 cameraPos, const std::vector<Renderer*>& renderers,
                              std::vector<MeshItem>& opaque, std::vector<MeshItem>& transparent) {
  for (Renderer* r : renderers) {
    if (!camera.SeesLayer(r->GetObject().Layer())) continue;
    const Mesh& mesh = *r->SharedMesh();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
      const MaterialPtr mp = r->MaterialFor(s);
      const Material* mat = mp ? mp.get() : &FallbackMaterial();
      if (mat->color.a < 1.0f) transparent.push_back({r, s, mat, Distance(r->GetObject().Position(), cameraPos)});
      else opaque.push_back({r, s, mat, 0.0f});
    }
  }
  // Blended surfaces go back to front.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });
}

// Expects the mesh program to be bound with its camera uniforms set. Transform and vertex array
// are uploaded only when the renderer changes, which the grouping from SortMeshes makes rare.
void RenderSystem::DrawMeshes(const std::vector<MeshItem>& items) {
  const auto& u = gl_->m;
  const Renderer* current = nullptr;
  const GpuMesh* gpu = nullptr;
  for (const MeshItem& it : items) {
    if (it.renderer != current) {
      current = it.renderer;
      gpu = &gl_->meshes.Get(it.renderer->SharedMesh());
      const Mat4 model = it.renderer->GetObject().LocalToWorldMatrix();
      const Mat4 inverse = model.Inverse();
      float normalMatrix[9];
      for (int c = 0; c < 3; ++c) {
        // Copies the inverse with rows and columns swapped, because normals need the inverse
        // transpose to stay perpendicular. A scale of 2 along x multiplies a normal's x by 0.5.
        for (int r = 0; r < 3; ++r) normalMatrix[c * 3 + r] = inverse.m[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      }
      glUniformMatrix4fv(u.model, 1, GL_FALSE, model.Data());
      glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normalMatrix);
      // A mirroring transform turns the winding around.
      glFrontFace(Determinant3(model) < 0 ? GL_CCW : GL_CW);
      glBindVertexArray(gpu->vao);
    }
    const GpuMesh::Range range = gpu->subMeshes.at(static_cast<std::size_t>(it.subMesh));
    if (range.count == 0) continue;
    const Material& mat = *it.material;
    glUniform4f(u.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    Uniform(u.emission, mat.emission);
    glUniform1i(u.unlit, mat.bUnlit ? 1 : 0);
    glUniform1i(u.flat, mat.bFlat ? 1 : 0);
    glUniform1i(u.pattern, static_cast<int>(mat.pattern));
    glUniform1f(u.patternScale, mat.fPatternScale);
    glUniform1f(u.patternStrength, mat.fPatternStrength);
    glUniform1f(u.specular, mat.fSpecular);
    // The range counts indices while GL wants bytes: an offset of 36 indices becomes 144.
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(range.offset) * sizeof(std::uint32_t)));
  }
  glFrontFace(GL_CW);
}

// Uploads and draws the quads. The caller has to enable blending, bind the particle program and
// set its matrix.
void RenderSystem::DrawBillboards(const std::vector<float>& data, bool additive) {
  if (data.empty()) return;
  if (additive) {
    // Adds the colour, weighted by its alpha, to what is there and leaves the target's alpha
    // alone: white at alpha 0.5 over 0.2 gives 0.7.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glBindVertexArray(gl_->particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / kBillboardFloats));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Builds quads from the camera's right and up axes so that they face it. All emitters of a kind go
// into one draw call, in emitter order.
void RenderSystem::DrawParticles(const Camera& camera, const Mat4& viewProjection,
                                 const std::vector<ParticleEmitter*>& emitters) {
  const Vec3 right = camera.GetObject().Right();
  const Vec3 up = camera.GetObject().Up();
  glDisable(GL_CULL_FACE);
  glUseProgram(gl_->particle.Id());
  glUniformMatrix4fv(gl_->particleViewProjection, 1, GL_FALSE, viewProjection.Data());
  // Blended effects first, then the additive glows on top of them.
  for (bool additive : {false, true}) {
    auto& data = gl_->particleData;
    data.clear();
    for (const ParticleEmitter* e : emitters) {
      if (e->bAdditive != additive || !camera.SeesLayer(e->GetObject().Layer())) continue;
      for (const Particle& p : e->Particles()) {
        const float h = e->SizeOf(p) * 0.5f;
        AppendBillboard(data, e->WorldPosition(p), right * h, up * h, e->ColorOf(p));
      }
    }
    DrawBillboards(data, additive);
  }
}

// Lays a dark quad per caster on the nearest receiver box that the light reaches through the
// caster's centre. Early returns leave the GL state untouched; the full path restores culling and
// the mesh program for the transparent meshes that follow.
void RenderSystem::DrawBlobShadows(const Camera& camera, const Mat4& viewProjection,
                                   const std::vector<Renderer*>& renderers) {
  if (settings_.fBlobShadowStrength <= 0) return;
  std::vector<std::pair<Vec3, Vec3>> receivers;
  std::vector<const Renderer*> casters;
  for (const Renderer* r : renderers) {
    if (!camera.SeesLayer(r->GetObject().Layer())) continue;
    if (r->bReceiveBlobShadow) receivers.push_back(r->WorldBounds());
    if (r->bCastBlobShadow) casters.push_back(r);
  }
  if (receivers.empty() || casters.empty()) return;
  const Vec3 light = settings_.vLightDirection.Normalized();
  const Vec3 cameraPos = camera.GetObject().Position();
  auto& data = gl_->particleData;
  data.clear();
  for (const Renderer* caster : casters) {
    const auto [lo, hi] = caster->WorldBounds();
    const Vec3 centre = (lo + hi) * 0.5f;
    const Vec3 extent = hi - lo;
    const float radius = 0.5f * std::max({extent.x, extent.y, extent.z});
    // The light direction is normalized, so ray parameters are world distances and starting at the
    // reach rejects anything further. A reach of 0 accepts no hit, so the divisions by it below
    // are not reached.
    float nearest = settings_.fBlobShadowReach;
    Vec3 normal{};
    for (const auto& [rlo, rhi] : receivers) {
      // The ray from the caster along the light against the receiver's box: the slab entered
      // last is the face it lands on. A caster inside the box casts nothing on it.
      float tEnter = -INFINITY, tExit = INFINITY;
      int axis = -1;
      bool miss = false;
      for (int a = 0; a < 3 && !miss; ++a) {
        const float o = centre[a], d = light[a];
        // A ray parallel to this pair of faces either stays outside them, and misses, or does not
        // limit the hit at all.
        if (std::fabs(d) < 1e-6f) {
          miss = o < rlo[a] || o > rhi[a];
          continue;
        }
        // Centre (0, 5, 0), light (0, -1, 0) and a floor from y = -1 to 0 give 6 and 5, swapped to
        // enter at 5 and leave at 6. The hit is 5 below, on the top face.
        float t0 = (rlo[a] - o) / d, t1 = (rhi[a] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
          tEnter = t0;
          axis = a;
        }
        tExit = std::min(tExit, t1);
      }
      // A caster that also receives does not shadow itself: its centre lies inside its own box, so
      // the entry is not ahead of it.
      if (miss || axis < 0 || tEnter <= 0 || tEnter > tExit || tEnter >= nearest) continue;
      nearest = tEnter;
      normal = Vec3{};
      // The face that is hit looks against the light's travel along that axis.
      normal[axis] = light[axis] > 0 ? -1.0f : 1.0f;
    }
    // Still zero when no receiver was hit within reach.
    if (normal.SqrLength() == 0) continue;
    // Lifted slightly off the face so that the quad does not lie in the same plane and flicker.
    const Vec3 hit = centre + light * nearest + normal * 0.02f;
    // The normal runs along one axis, so picking x for floors and ceilings and y for walls gives a
    // perpendicular pair spanning the face.
    const Vec3 u = std::fabs(normal.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 v = Cross(normal, u);
    // At distance 5 with a reach of 25 the fade is 0.8, so a strength of 0.45 gives alpha 0.36
    // before fog, and the quad is 1.1 times the radius.
    const float fade = 1.0f - nearest / settings_.fBlobShadowReach;
    // Thins the shadow with distance from the camera so that it does not stand out dark on a
    // fogged surface. At density 0.0045 and 100 units, about 0.64 remains.
    const float fog = settings_.bFog ? std::exp(-settings_.fFogDensity * Distance(hit, cameraPos)) : 1.0f;
    const float size = radius * (1.0f + 0.5f * nearest / settings_.fBlobShadowReach);
    AppendBillboard(data, hit, u * size, v * size, Color(0, 0, 0, settings_.fBlobShadowStrength * fade * fog));
  }
  if (data.empty()) return;
  // Depending on the normal, the two axes can wind the quad either way, so culling would drop some
  // shadows.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets pull the quads towards the viewer in depth, helping them pass the depth test
  // against the surface just beneath.
  glPolygonOffset(-1.0f, -4.0f);
  glUseProgram(gl_->particle.Id());
  glUniformMatrix4fv(gl_->particleViewProjection, 1, GL_FALSE, viewProjection.Data());
  DrawBillboards(data, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glUseProgram(gl_->mesh.Id());
}

}  // namespace eng
