/*
 * Draws a full-window test panel for the object pools and turns its buttons into calls on the pool
 * registry. Each GUI pass redraws the controls from the component's fields, writes edits back to
 * them, and calls the button methods, which look the pool up by name again on each press. The
 * active scene picks one of two layouts: a short one for spawning, or one that also edits the
 * options of a new prefab pool. Spawned cubes and spheres are remembered in lists, oldest first,
 * so that the despawn buttons can return them in that order.
 */
#include "app/demo/PoolDemo.h"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/gui/GuiSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "framework/scenes/SceneManager.h"
#include "pool/NaPoolManager.h"

namespace Tallwick::PoolManager {
namespace {

// The panel is laid out for the 750 x 1334 reference screen and scaled to the window.
constexpr float kReferenceWidth = 750;
constexpr float kReferenceHeight = 1334;
constexpr float kFontSize = 25;
constexpr float kMargin = 30;
const ImVec2 kButtonSize{300, 100};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Accepts the text only when all of it, apart from surrounding blanks, is one number: " +12 "
// gives 12, while "12a", an empty text or a value too large for `T` gives false and leaves `out`
// as it was. One leading plus is dropped first because from_chars does not take it.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  std::string s = Trimmed(text);
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (s.empty()) return false;
  T parsed{};
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, parsed);
  if (ec != std::errc() || ptr != end) return false;
  out = parsed;
  return true;
}

NaPoolManager* Registry() { return NaPoolManager::Instance(); }

}  // namespace

// Zero shows as an empty field, and ReadWholeNumber turns an empty field back into 0.
std::string PoolDemo::WholeNumberText(int value) { return value > 0 ? std::to_string(value) : std::string(); }

std::string PoolDemo::DecimalText(float value) {
  // Written as a negated test so that NaN, which fails every comparison, also gives an empty text.
  if (!(value >= 0)) return {};
  char buffer[64];
  // Always three decimals, so 0.25 shows as "0.250". The largest float has 39 digits before the
  // point and still fits the buffer.
  std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
  return buffer;
}

// Clearing the field means 0, but text that does not parse, such as a lone "-" or a number beyond
// int, keeps the last good value.
void PoolDemo::ReadWholeNumber(const std::string& text, int& value) {
  if (text.empty()) {
    value = 0;
    return;
  }
  (void)ParseNumber(text, value);
}

void PoolDemo::ReadDecimal(const std::string& text, float& value) {
  if (text.empty()) {
    value = 0;
    return;
  }
  // Parsed into a local first, because "inf" and "nan" do parse and must be turned away before
  // they reach `value`.
  float parsed = 0;
  // Infinity and NaN are not numbers a tester types for a delay.
  if (ParseNumber(text, parsed) && std::isfinite(parsed)) value = parsed;
}

void PoolDemo::OnCreate() {
  // Only the instance that the search returns stays. Another one destroys its own object and must
  // leave before KeepAlive.
  if (GetWorld().FindFirstActive<PoolDemo>() != this) {
    GetWorld().Destroy(&GetObject());
    return;
  }
  GetWorld().KeepAlive(&GetObject());
}

void PoolDemo::OnEnable() {
  // Settles which scene is active before the panel can be drawn for the first time.
  PollSceneLoad();
  // The panel's callback holds a Ref rather than `this`, so a call after the component is gone
  // draws nothing.
  eng::Ref<PoolDemo> self = this;
  iPanelId = eng::GuiSystem::Of(GetWorld()).AddPanel([self] {
    if (PoolDemo* panel = self.Get()) panel->DrawGui();
  });
}

void PoolDemo::OnDisable() {
  // An id of 0 stands for no panel; resetting it below makes a second call harmless.
  if (iPanelId != 0) eng::GuiSystem::Of(GetWorld()).RemovePanel(iPanelId);
  iPanelId = 0;
}

void PoolDemo::OnStep() { PollSceneLoad(); }

void PoolDemo::PollSceneLoad() {
  // The engine has no scene-loaded event: a change of the active scene is one.
  const int sceneId = GetWorld().ActiveSceneId();
  if (sceneId == iSeenSceneId) return;
  iSeenSceneId = sceneId;
  _isStartScene = GetWorld().ActiveSceneName() == kStartScene;
}

void PoolDemo::BtnMoveDemo2() { MoveTo(kOptionScene); }

void PoolDemo::BtnMoveDemo1() { MoveTo(kStartScene); }

void PoolDemo::MoveTo(const char* scene) {
  if (Tallwick::SceneManager* manager = Tallwick::SceneManager::Instance()) manager->LoadScene(scene);
}

void PoolDemo::BtnSpawn() {
  // These two tests are all that sets "Spawn" apart from "Spawn Prefab", which goes straight to
  // SpawnPicked.
  if (_spawnPoolName.empty() || prefabList.empty()) return;
  SpawnPicked();
}

void PoolDemo::BtnSpawnPrefab() { SpawnPicked(); }

void PoolDemo::SpawnPicked() {
  // Without the tests of "Spawn" an empty name reaches the registry, which logs and refuses it;
  // a pick outside the list spawns nothing rather than reading past it.
  NaPoolManager* registry = Registry();
  if (!registry) return;
  NaSpawnPool* pool = (*registry)[_spawnPoolName];
  if (!pool || _selectedPrefabIndex < 0 || _selectedPrefabIndex >= static_cast<int>(prefabList.size())) return;
  eng::Object* instance = pool->Spawn(&prefabList[static_cast<std::size_t>(_selectedPrefabIndex)], 0);
  if (instance) instance->SetPosition(RandomPosition());
}

void PoolDemo::BtnDestroySpawnPool() {
  if (NaPoolManager* registry = Registry()) registry->Destroy(_spawnPoolName);
}

void PoolDemo::BtnCreateSpawnPool() {
  if (NaPoolManager* registry = Registry()) (void)registry->Create(_spawnPoolName);
}

void PoolDemo::BtnCreatePrefabPool() {
  if (_spawnPoolName.empty() || _selectedPrefabIndex < 0 || _selectedPrefabIndex >= static_cast<int>(prefabList.size()))
    return;
  NaPoolManager* registry = Registry();
  if (!registry) return;
  NaSpawnPool* pool = (*registry)[_spawnPoolName];
  if (!pool) return;
  // Every press makes a new pool object and copies the options into it, so later edits in the
  // panel do not reach pools made earlier. The options are copied even when their checkbox is off
  // and their fields are hidden.
  auto made = std::make_shared<NaPrefabPool>(&prefabList[static_cast<std::size_t>(_selectedPrefabIndex)]);
  const NaPrefabPool& o = _prefabOptionPool;
  made->preloadAmount = o.preloadAmount;
  made->preloadTime = o.preloadTime;
  made->preloadFrames = o.preloadFrames;
  made->preloadDelay = o.preloadDelay;
  made->limitInstances = o.limitInstances;
  made->limitAmount = o.limitAmount;
  made->limitFIFO = o.limitFIFO;
  made->cullDespawned = o.cullDespawned;
  made->cullAbove = o.cullAbove;
  made->cullDelay = o.cullDelay;
  made->cullMaxPerPass = o.cullMaxPerPass;
  (void)pool->CreatePrefabPool(made);
}

void PoolDemo::BtnSpawnCube() { SpawnShape("Cube", _cubeObjects); }

void PoolDemo::BtnSpawnSphere() { SpawnShape("Sphere", _sphereObjects); }

// Spawns from the shape pool by prefab name. `list` holds each live instance once, in the order
// they were spawned, which DespawnShape relies on.
void PoolDemo::SpawnShape(const std::string& prefabName, std::vector<eng::Ref<eng::Object>>& list) {
  NaPoolManager* registry = Registry();
  if (!registry) return;
  NaSpawnPool* pool = (*registry)[kShapePool];
  if (!pool) return;
  bool isFIFO = false;
  eng::Object* instance = pool->Spawn(prefabName, isFIFO);
  if (!instance) return;
  instance->SetParent(&GetObject());
  instance->SetPosition(RandomPosition());
  // A taken-over instance is listed already; listing it twice would make a later despawn
  // button press do nothing.
  if (!isFIFO) list.push_back(instance);
}

void PoolDemo::BtnDespawnCube() { DespawnShape(_cubeObjects); }

void PoolDemo::BtnDespawnSphere() { DespawnShape(_sphereObjects); }

void PoolDemo::DespawnShape(std::vector<eng::Ref<eng::Object>>& list) {
  if (list.empty()) return;
  // Copied before the erase, which would leave a reference to the front element dangling.
  eng::Ref<eng::Object> oldest = list.front();
  list.erase(list.begin());
  NaPoolManager* registry = Registry();
  if (!registry) return;
  if (NaSpawnPool* pool = (*registry)[kShapePool]) pool->Despawn(oldest.Get());
}

void PoolDemo::BtnTogglePrefabList() { _showSelectPrefab = !_showSelectPrefab; }

void PoolDemo::BtnSelectPrefab(int index) {
  _selectedPrefabIndex = index;
  _showSelectPrefab = false;
}

// Picks a random point of the z = 0 plane between the world positions of the screen's lower left
// and upper right corners, or the origin when there is no main camera.
eng::Vec3 PoolDemo::RandomPosition() {
  eng::Camera* camera = eng::Camera::Main(GetWorld());
  if (!camera) return {};
  // Corners on the z = 0 plane: the screen point's z is the distance in front of the camera.
  const eng::Vec3 eye = camera->GetObject().Position();
  const eng::Vec3 forward = camera->GetObject().Forward();
  float depth = camera->NearClipPlane();
  // Distance along the view direction to the plane: an eye at z = -10 looking along +z gives 10 /
  // 1 = 10. A view almost parallel to the plane would divide by nearly zero, so it keeps the near
  // clip distance, as does a plane behind the camera.
  if (std::abs(forward.z) > 1e-4f) depth = std::max(depth, -eye.z / forward.z);
  const eng::Vec2 screen = camera->ScreenSize();
  const eng::Vec3 lowerLeft = camera->ScreenToWorldPoint({0, 0, depth});
  const eng::Vec3 upperRight = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
  eng::Random& rng = GetWorld().Rng();
  // The corners may come out swapped, for instance when the camera looks along -z, so each range
  // is sorted first. The braces evaluate from left to right, so x is always drawn from the
  // generator before y.
  return {rng.Range(std::min(lowerLeft.x, upperRight.x), std::max(lowerLeft.x, upperRight.x)),
          rng.Range(std::min(lowerLeft.y, upperRight.y), std::max(lowerLeft.y, upperRight.y)), 0};
}

}  // namespace Tallwick::PoolManager

// The GUI pass. The sizes are those of the reference screen, times `scale`.
namespace Tallwick::PoolManager {
namespace {

float g_scale = 1;  // of the GUI pass running now (main thread only)

ImVec2 Scaled(ImVec2 v) { return {v.x * g_scale, v.y * g_scale}; }

bool FixedButton(const char* text) { return ImGui::Button(text, Scaled(kButtonSize)); }

/// A fixed-size button in a flow of two a row; `column` counts the buttons of the flow.
bool RowButton(const char* text, int& column) {
  // The buttons counted 1, 3, 5 and so on join the line of the one before; those counted 0, 2, 4
  // start a new line.
  if (column++ % 2 == 1) ImGui::SameLine();
  return FixedButton(text);
}

/// A text field of at most `maxChars` characters and `maxWidth` reference pixels; true when
/// the tester changed the text.
bool TextField(const char* id, std::string& text, int maxChars, float maxWidth) {
  char buffer[128] = {};
  // One byte more than `maxChars` for the terminating zero, within the buffer's size. A longer
  // text is cut for display only: with 7 characters "1234.500" shows as "1234.50", and `text`
  // itself changes only on an edit.
  const std::size_t capacity = std::min<std::size_t>(static_cast<std::size_t>(maxChars) + 1, sizeof buffer);
  text.copy(buffer, std::min(text.size(), capacity - 1));
  ImGui::SetNextItemWidth(std::min(maxWidth * g_scale, ImGui::GetContentRegionAvail().x));
  if (!ImGui::InputText(id, buffer, capacity)) return false;
  text = buffer;
  return true;
}

constexpr int kUnlimited = 64;  // characters of a field without a limit of its own

}  // namespace

void PoolDemo::DrawGui() {
  // Asked again here so that a scene change since the last step is drawn with the right layout at
  // once.
  PollSceneLoad();
  const ImGuiIO& io = ImGui::GetIO();
  // The smaller ratio makes both directions fit: a 1500 x 2001 window gives min(2, 1.5) = 1.5. The
  // floor keeps the scale above zero when the window has no size.
  g_scale = std::max(0.1f, std::min(io.DisplaySize.x / kReferenceWidth, io.DisplaySize.y / kReferenceHeight));
  _labelStyleForTextField = LabelStyle{10, 30, kFontSize};

  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(io.DisplaySize);
  // These three pushes are undone by the PopStyleVar(3) at the end, so the two counts must change
  // together.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, Scaled({10, 10}));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, Scaled({kMargin, kMargin}));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, Scaled({8, 6}));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
  if (ImGui::Begin("##PoolDemo", nullptr, flags)) {
    // The window's font scale is relative to the font's own size: at scale 1.5 a 13 pixel font
    // needs 25 * 1.5 / 13, about 2.88.
    ImGui::SetWindowFontScale(kFontSize * g_scale / ImGui::GetFont()->FontSize);
    // One copy serves the whole pass, so the layout cannot differ between its parts.
    const bool startScene = _isStartScene;
    if (startScene && FixedButton("Move Demo2")) BtnMoveDemo2();
    if (!startScene && FixedButton("Move Demo1")) BtnMoveDemo1();

    // Grouped so that, after EndGroup, the item rectangle covers the whole column and the frame
    // can be drawn around it.
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Spawn Pool Name");
    ImGui::SameLine(0, _labelStyleForTextField.fMarginRight * g_scale);
    TextField("##SpawnPoolName", _spawnPoolName, 20, 380);
    if (startScene) {
      DrawPrefabPicker();
      if (FixedButton("Spawn")) BtnSpawn();
      if (FixedButton("Destroy Spawn Pool")) BtnDestroySpawnPool();
    } else {
      ImGui::TextUnformatted("PrefabPool Info");
      ImGui::BeginChild("##PrefabOptions", {0, 400 * g_scale}, false);
      DrawPrefabPicker();
      DrawPrefabOptions();
      // Scroll values belong to the current window, so they are read before EndChild.
      _prefabOptionScrollPosition = {ImGui::GetScrollX(), ImGui::GetScrollY()};
      ImGui::EndChild();
    }
    ImGui::EndGroup();
    // The framed column.
    const ImVec2 frameMin{ImGui::GetItemRectMin().x - 4 * g_scale, ImGui::GetItemRectMin().y - 4 * g_scale};
    const ImVec2 frameMax{ImGui::GetItemRectMax().x + 4 * g_scale, ImGui::GetItemRectMax().y + 4 * g_scale};
    ImGui::GetWindowDrawList()->AddRect(frameMin, frameMax, ImGui::GetColorU32(ImGuiCol_Border), 4 * g_scale);

    if (!startScene) {
      // Two a row, so that the whole column fits a phone screen.
      int column = 0;
      NaPoolManager* registry = Registry();
      // While the named pool exists this button is left out and `column` does not advance, so the
      // following buttons move up: "Create PrefabPool" and "Spawn Prefab" then share the first
      // row.
      if (registry && !registry->ContainsKey(_spawnPoolName) && RowButton("Create Spawn Pool", column))
        BtnCreateSpawnPool();
      if (RowButton("Create PrefabPool", column)) BtnCreatePrefabPool();
      if (RowButton("Spawn Prefab", column)) BtnSpawnPrefab();
      if (RowButton("Destroy Spawn Pool", column)) BtnDestroySpawnPool();
    }
    DrawShapeButtons();
  }
  // ImGui requires End after every Begin, even when Begin returned false.
  ImGui::End();
  ImGui::PopStyleVar(3);
}

void PoolDemo::DrawPrefabPicker() {
  ImGui::TextUnformatted("Prefab");
  if (prefabList.empty()) {
    ImGui::TextUnformatted("Empty");
    return;
  }
  // The empty list has returned already; with it the upper bound would be -1, below the lower one,
  // which std::clamp does not allow.
  _selectedPrefabIndex = std::clamp(_selectedPrefabIndex, 0, static_cast<int>(prefabList.size()) - 1);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, Scaled({kMargin, 10}));
  // ImGui shows only the text before "##"; the rest serves the widget's id.
  const std::string picked = prefabList[static_cast<std::size_t>(_selectedPrefabIndex)].name + "##PickPrefab";
  if (ImGui::Button(picked.c_str(), Scaled({200, 50}))) BtnTogglePrefabList();
  ImGui::PopStyleVar();
  if (!_showSelectPrefab) return;
  ImGui::BeginChild("##PrefabList", {0, 150 * g_scale}, true);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, Scaled({10, 10}));
  ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, {0, 0.5f});
  for (std::size_t i = 0; i < prefabList.size(); ++i) {
    // The index keeps the ids apart when two prefabs share a name.
    ImGui::PushID(static_cast<int>(i));
    // A pick hides the list from the next pass on; the loop still draws the remaining rows of this
    // one.
    if (ImGui::Button(prefabList[i].name.c_str(), {-1, 0})) BtnSelectPrefab(static_cast<int>(i));
    ImGui::PopID();
  }
  ImGui::PopStyleVar(3);
  _selectPrefabScrollPosition = {ImGui::GetScrollX(), ImGui::GetScrollY()};
  ImGui::EndChild();
}

// Edits the option template in place. Unticking a box only hides its fields, and their values are
// still there when it is ticked again.
void PoolDemo::DrawPrefabOptions() {
  NaPrefabPool& o = _prefabOptionPool;
  const float gap = _labelStyleForTextField.fMarginRight * g_scale;
  auto whole = [gap](const char* label, const char* id, int& value, int maxChars) {
    ImGui::TextUnformatted(label);
    ImGui::SameLine(0, gap);
    // The text is rebuilt from the value in each pass. That does not disturb typing, because ImGui
    // keeps its own copy of the text while a field is active.
    std::string text = WholeNumberText(value);
    if (TextField(id, text, maxChars, 380)) ReadWholeNumber(text, value);
  };
  auto decimal = [gap](const char* label, const char* id, float& value, int maxChars) {
    ImGui::TextUnformatted(label);
    ImGui::SameLine(0, gap);
    std::string text = DecimalText(value);
    if (TextField(id, text, maxChars, 380)) ReadDecimal(text, value);
  };
  // Nine digits always fit an int. The fields with kUnlimited can hold more, and a number too
  // large then leaves the value unchanged.
  whole("Preload Amount", "##PreloadAmount", o.preloadAmount, 9);
  ImGui::Checkbox("Preload Time", &o.preloadTime);
  if (o.preloadTime) {
    whole("Preload Frames", "##PreloadFrames", o.preloadFrames, kUnlimited);
    decimal("Preload Delay", "##PreloadDelay", o.preloadDelay, 7);
  }
  ImGui::Checkbox("Limit Instances", &o.limitInstances);
  if (o.limitInstances) {
    whole("Limit Amount", "##LimitAmount", o.limitAmount, kUnlimited);
    ImGui::Checkbox("Limit FIFO", &o.limitFIFO);
  }
  ImGui::Checkbox("Cull Despawned", &o.cullDespawned);
  if (o.cullDespawned) {
    whole("Cull Above", "##CullAbove", o.cullAbove, kUnlimited);
    decimal("Cull Delay", "##CullDelay", o.cullDelay, kUnlimited);
    whole("Cull Max Per Pass", "##CullMaxPerPass", o.cullMaxPerPass, kUnlimited);
  }
}

void PoolDemo::DrawShapeButtons() {
  // DrawGui has set the item spacing to this same size, so the height comes to 0 and the dummy
  // only adds one more spacing above the buttons.
  ImGui::Dummy({0, kMargin * g_scale - ImGui::GetStyle().ItemSpacing.y});
  int column = 0;
  if (RowButton("Spawn Cube", column)) BtnSpawnCube();
  if (RowButton("Spawn Sphere", column)) BtnSpawnSphere();
  if (RowButton("Despawn Cube", column)) BtnDespawnCube();
  if (RowButton("Despawn Sphere", column)) BtnDespawnSphere();
}

}  // namespace Tallwick::PoolManager
