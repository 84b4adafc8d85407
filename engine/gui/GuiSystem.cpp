#include "engine/gui/GuiSystem.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <chrono>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/gui/CanvasPainter.h"
#include "engine/gui/GuiFonts.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace eng {
namespace {

// Makes `context` current for a scope and restores the previous one: every world has its own.
class ContextScope {
 public:
  // The previous context may be null, and scopes may nest: each one puts back what it found.
  explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(context); }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

}  // namespace

struct GuiSystem::Impl {
  explicit Impl(World& w) : world(w), painter(fonts) {}

  World& world;
  std::vector<std::pair<int, std::function<void()>>> panels;
  int nextPanelId = 1;
  // Declared before the painter, which keeps a reference to it.
  GuiFonts fonts;
  CanvasPainter painter;
  GuiFrameStats stats;

  ImGuiContext* context = nullptr;
  Window* window = nullptr;
  int overlayId = 0;
  int listenerId = 0;
  bool attached = false;
  bool attachFailed = false;
  bool headless = false;        // panels run without a window: own context, no backends
  bool headlessFailed = false;
  ImGuiStyle baseStyle;         // the style before scaling to the game screen
  // Each flag records that its backend started, so that Shutdown ends just those, even after a
  // start that stopped halfway.
  bool sdlBackend = false;
  bool glBackend = false;
  bool wantMouse = false;  // ImGui's wishes in the last frame
  bool wantText = false;

  // Needs the world's context to be current, because it fills that context's atlas. The count
  // rises for failed builds too.
  bool BuildFonts() {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = fonts.Build(*ImGui::GetIO().Fonts);
    ++stats.iAtlasBuilds;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (ok) {
      // Building clears the atlas and with it the old fonts, so the default must be set again
      // after each build.
      ImGui::GetIO().FontDefault = fonts.Default();
      if (stats.iAtlasBuilds == 1) Log::Info("gui: font atlas built in " + std::to_string(ms) + " ms");
      else Log::Info("gui: font atlas rebuilt for new characters in " + std::to_string(ms) + " ms");
    }
    return ok;
  }

  // True for the window's mouse events: ImGui takes the pointer from the latched input instead.
  static bool IsMouseEvent(const SDL_Event& event) {
    return event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
           event.type == SDL_MOUSEWHEEL;
  }

  void OnEvent(const SDL_Event& event) {
    if (!attached) return;
    ContextScope scope(context);
    if (!IsMouseEvent(event)) ImGui_ImplSDL2_ProcessEvent(&event);
    // Typed characters (Korean and Japanese ones too) join the atlas before the next frame, so
    // that an ImGui text field (the debug console's) shows them instead of boxes.
    if (event.type == SDL_TEXTINPUT) fonts.Require(event.text.text);
    if (event.type == SDL_TEXTEDITING) fonts.Require(event.edit.text);
    EventSystem* events = world.GetSystem<EventSystem>();
    // An ImGui text widget (the debug console) keeps the keyboard to itself.
    if (!events || ImGui::GetIO().WantTextInput) return;
    if (event.type == SDL_TEXTINPUT) {
      events->QueueTypedText(event.text.text);
    } else if (event.type == SDL_KEYDOWN) {
      switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE: events->QueueEditKey(EditKey::Backspace); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: events->QueueEditKey(EditKey::Submit); break;
        case SDLK_ESCAPE: events->QueueEditKey(EditKey::Cancel); break;
        case SDLK_DELETE: events->QueueEditKey(EditKey::Delete); break;
        case SDLK_LEFT: events->QueueEditKey(EditKey::Left); break;
        case SDLK_RIGHT: events->QueueEditKey(EditKey::Right); break;
        case SDLK_HOME: events->QueueEditKey(EditKey::Home); break;
        case SDLK_END: events->QueueEditKey(EditKey::End); break;
        case SDLK_a:
          if ((event.key.keysym.mod & KMOD_CTRL) != 0) events->QueueEditKey(EditKey::SelectAll);
          break;
        default: break;
      }
    }
  }

  // Converts the letter-boxed game rectangle from drawable pixels to ImGui points. Needs the
  // context to be current, since the scale comes from its IO.
  GuiViewport Viewport() const {
    const ImGuiIO& io = ImGui::GetIO();
    const PixelRect drawable = window->Drawable();
    const PixelRect game = window->GameViewport();
    const float sx = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1.0f;
    const float sy = io.DisplayFramebufferScale.y > 0 ? io.DisplayFramebufferScale.y : 1.0f;
    GuiViewport vp;
    // The viewport counts from the drawable's bottom-left; ImGui from the window's top-left.
    vp.fLeft = static_cast<float>(game.x) / sx;
    // The gap above the game is what remains over its top edge: with a drawable 2000 high, y 100,
    // height 1800 and scale 2, that is (2000 - 100 - 1800) / 2 = 50 points.
    vp.fTop = static_cast<float>(drawable.height - game.y - game.height) / sy;
    vp.fWidth = static_cast<float>(game.width) / sx;
    vp.fHeight = static_cast<float>(game.height) / sy;
    vp.fPixelScale = sy;
    vp.vScreen = Canvas::ScreenSizeOf(world);
    return vp;
  }

  // ImGui's pointer is the one the game reads: the frame's latched input, in game-screen pixels
  // from the bottom-left, mapped into ImGui's points over the game viewport. The window's mouse
  // and fingers, an input script and a recording all reach the panels the same way, so that a
  // replay presses the widgets that the session pressed. Called after the backend's new frame,
  // whose own reading of the mouse it replaces. A press and release in one frame hold the
  // button for that frame and let it go in the next, which ImGui counts as a click.
  void FeedPointer(const GuiViewport& vp) {
    ImGuiIO& io = ImGui::GetIO();
    const Input& input = world.GetInput();
    const float scale = vp.vScreen.x > 0 ? vp.fWidth / vp.vScreen.x : 1.0f;
    const Vec2 p = input.PointerPosition();
    io.MousePos = ImVec2(vp.fLeft + p.x * scale, vp.fTop + (vp.vScreen.y - p.y) * scale);
    io.MouseDown[0] = input.PointerHeld();
    for (int i = 1; i < 5; ++i) io.MouseDown[i] = false;
    io.MouseWheel += input.ScrollDelta();
  }

  // The style's sizes (padding, spacing, scroll bars) follow the game screen's scale, as the
  // panels' own sizes do: a panel laid out in screen pixels then has the same layout in a window
  // of any size and headless, and a recorded press lands on the same widget.
  void ScaleStyle(const GuiViewport& vp) {
    const float scale = vp.vScreen.x > 0 ? vp.fWidth / vp.vScreen.x : 1.0f;
    ImGuiStyle& style = ImGui::GetStyle();
    style = baseStyle;
    style.ScaleAllSizes(scale);
  }

  // The game screen as ImGui's whole display, one point per pixel.
  GuiViewport HeadlessViewport() const {
    GuiViewport vp;
    vp.vScreen = Canvas::ScreenSizeOf(world);
    vp.fWidth = vp.vScreen.x;
    vp.fHeight = vp.vScreen.y;
    return vp;
  }

  // Without a window the panels still run, each frame, on a context of their own with the same
  // fonts as a window's (the layout depends on them) and no drawing at all.
  bool StartHeadless() {
    if (headless) return true;
    if (headlessFailed) return false;
    context = ImGui::CreateContext();
    ContextScope scope(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    baseStyle = ImGui::GetStyle();
    if (!BuildFonts()) {
      headlessFailed = true;
      ImGuiContext* own = context;
      context = nullptr;
      ImGui::DestroyContext(own);
      return false;
    }
    headless = true;
    if (EventSystem* events = world.GetSystem<EventSystem>()) {
      // The pointer reaches the user interface only while no panel is under it, as in a window.
      events->SetPointerCapture([this] { return headless && wantMouse; });
    }
    return true;
  }

  void HeadlessFrame() {
    if (panels.empty() || !StartHeadless()) return;
    ContextScope scope(context);
    if (fonts.NeedsRebuild()) (void)BuildFonts();
    ImGuiIO& io = ImGui::GetIO();
    const GuiViewport vp = HeadlessViewport();
    io.DisplaySize = ImVec2(vp.vScreen.x, vp.vScreen.y);
    io.DeltaTime = world.DeltaTime() > 0 ? world.DeltaTime() : 1.0f / 60.0f;
    FeedPointer(vp);
    ScaleStyle(vp);
    ImGui::NewFrame();
    RunPanels();
    ImGui::EndFrame();
    wantMouse = io.WantCaptureMouse;
    wantText = io.WantTextInput;
  }

  void RunPanels() {
    const auto current = panels;  // a panel may add or remove panels
    stats.iPanels = 0;
    for (const auto& [id, panel] : current) {
      try {
        panel();
        ++stats.iPanels;
      } catch (const std::exception& e) {
        Log::Error("gui: panel " + std::to_string(id) + " failed and was removed: " + e.what());
        std::erase_if(panels, [id = id](const auto& p) { return p.first == id; });
      }
    }
  }

  void Frame() {
    if (!attached) return;
    ContextScope scope(context);
    // What the user interface shows, for the glyphs and the drawing alike.
    const GuiScene scene = CanvasPainter::Gather(world);
    // New characters are added to the atlas between frames, never inside one.
    painter.RequireGlyphs(scene);
    if (fonts.NeedsRebuild() && BuildFonts() && stats.iFrames > 0) {
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    if (ImGui::GetIO().WantTextInput && !SDL_IsTextInputActive()) SDL_StartTextInput();

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    const GuiViewport vp = Viewport();
    FeedPointer(vp);
    ScaleStyle(vp);
    ImGui::NewFrame();
    stats.iCanvases = painter.Paint(world, scene, *ImGui::GetBackgroundDrawList(), vp, &stats.iCanvasVertices);
    RunPanels();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    wantMouse = ImGui::GetIO().WantCaptureMouse;
    wantText = ImGui::GetIO().WantTextInput;
    ++stats.iFrames;
  }

  void Shutdown() {
    if (!context) return;
    if (headless) {
      if (EventSystem* events = world.GetSystem<EventSystem>()) events->SetPointerCapture(nullptr);
      ImGuiContext* own = context;
      context = nullptr;
      headless = false;
      ImGuiContext* previous = ImGui::GetCurrentContext();
      ImGui::DestroyContext(own);
      if (previous != own) ImGui::SetCurrentContext(previous);
      return;
    }
    {
      ContextScope scope(context);
      if (RenderSystem* render = RenderSystem::Of(world)) render->RemoveOverlay(overlayId);
      if (window) window->RemoveEventListener(listenerId);
      if (glBackend) ImGui_ImplOpenGL3_Shutdown();
      if (sdlBackend) ImGui_ImplSDL2_Shutdown();
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context);
    if (previous != context) ImGui::SetCurrentContext(previous);
    context = nullptr;
    window = nullptr;
    attached = glBackend = sdlBackend = false;
  }
};

GuiSystem& GuiSystem::Of(World& world) {
  if (auto* s = world.GetSystem<GuiSystem>()) return *s;
  EventSystem::Of(world);  // now, so that drawing never has to add it during a frame
  return world.AddSystem<GuiSystem>(world);
}

GuiSystem::GuiSystem(World& world) : impl_(std::make_shared<Impl>(world)) {}

GuiSystem::~GuiSystem() { impl_->Shutdown(); }

int GuiSystem::AddPanel(std::function<void()> panel) {
  // Ids start at 1 and are not reused, so a stale id cannot remove a later panel.
  const int id = impl_->nextPanelId++;
  impl_->panels.emplace_back(id, std::move(panel));
  return id;
}

void GuiSystem::RemovePanel(int id) {
  std::erase_if(impl_->panels, [id](const auto& p) { return p.first == id; });
}

int GuiSystem::PanelCount() const { return static_cast<int>(impl_->panels.size()); }

void GuiSystem::AddGlyphs(std::string_view utf8) { impl_->fonts.Require(utf8); }

bool GuiSystem::Attached() const { return impl_->attached; }

const GuiFrameStats& GuiSystem::Stats() const { return impl_->stats; }

GuiScreenMapping GuiSystem::ScreenMapping() const {
  GuiScreenMapping mapping;
  if (!impl_->attached) return mapping;
  ContextScope scope(impl_->context);
  const GuiViewport vp = impl_->Viewport();
  mapping.fLeft = vp.fLeft;
  mapping.fTop = vp.fTop;
  // Taken from the width alone: a game 375 points wide showing a 750-pixel screen gives 0.5 points
  // per pixel.
  mapping.fPointsPerPixel = vp.vScreen.x > 0 ? vp.fWidth / vp.vScreen.x : 1.0f;
  return mapping;
}

bool GuiSystem::Attach() {
  Impl& d = *impl_;
  if (d.attached) return true;
  if (d.attachFailed) return false;
  RenderSystem* render = RenderSystem::Of(d.world);
  if (!render) return false;
  Window& window = render->GetWindow();

  IMGUI_CHECKVERSION();
  d.context = ImGui::CreateContext();
  bool ok = false;
  {
    ContextScope scope(d.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panel positions are not saved next to the executable
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    d.baseStyle = ImGui::GetStyle();
    // The texts already on screen: no rebuild in the first frame.
    d.painter.RequireGlyphs(CanvasPainter::Gather(d.world));
    d.sdlBackend = ImGui_ImplSDL2_InitForOpenGL(window.Handle(), SDL_GL_GetCurrentContext());
    d.glBackend = d.sdlBackend && ImGui_ImplOpenGL3_Init("#version 330");
    ok = d.glBackend && d.BuildFonts();
  }
  if (!ok) {
    Log::Error("gui: starting ImGui on the window failed; the user interface is not drawn");
    d.window = &window;
    d.Shutdown();
    d.attachFailed = true;
    return false;
  }
  d.window = &window;
  d.attached = true;

  std::weak_ptr<Impl> weak = impl_;
  d.listenerId = window.AddEventListener([weak](const SDL_Event& e) {
    if (auto p = weak.lock()) p->OnEvent(e);
  });
  d.overlayId = render->AddOverlay(RenderSystem::kGuiOverlay, [weak] {
    if (auto p = weak.lock()) p->Frame();
  });
  if (EventSystem* events = d.world.GetSystem<EventSystem>()) {
    events->SetPointerCapture([weak] {
      auto p = weak.lock();
      return p && p->attached && p->wantMouse;
    });
    events->SetTextInputHook([weak](bool active) {
      auto p = weak.lock();
      if (!p || !p->attached) return;
      if (active) SDL_StartTextInput();
      else if (!p->wantText) SDL_StopTextInput();
    });
  }
  return true;
}

void GuiSystem::OnFrameEnd() {
  if (!impl_->attached && !impl_->attachFailed && RenderSystem::Of(impl_->world)) Attach();
}

void GuiSystem::OnRender() {
  if (!RenderSystem::Of(impl_->world)) impl_->HeadlessFrame();
}

void GuiSystem::OnShutdown() { impl_->Shutdown(); }

}  // namespace eng
