/*
 * Puts the level editor into a world built in code and drives it with queued pointer input. Start
 * lays the test's stage files on disk, points the world's resources at them, registers the layers
 * and one scene, loads it and switches to the editor view, so it has to run before the helpers
 * that go through the world. Press, Move and Release queue their events and then step one frame,
 * which is when the editor sees them. ItemFile and LevelFile read the disk again at each call, so
 * a test can compare what the editor holds with what it saved.
 */
#include "tests/editor/EditorFixture.h"

#include "editor/MaptoolsEditor.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/GameScene.h"
#include "game/scene/SceneUi.h"
#include "tests/stagescene/StageScene.h"

namespace wftest {
namespace {

eng::InputField* Field(eng::World& w, const std::string& name) {
  auto* field = w.CreateObject(name)->AddComponent<eng::InputField>();
  field->fieldName = name;
  return field;
}

}  // namespace

// The world is destroyed here, while the temporary directory and the log capture are still alive.
void EditorFixture::TearDown() { world.reset(); }

void EditorFixture::Start(const std::string& itemData, const std::string& levelInfo, int dummyStarPool) {
  // A failure while writing the files returns from Start at once, with world still null.
  ASSERT_NO_FATAL_FAILURE(UseStageFiles(dir.Path(), itemData, levelInfo));
  world = std::make_unique<eng::World>();
  eng::Resources::Of(*world).SetDataDir(dir.Path());
  eng::EventSystem::Of(*world);
  RegisterGameScenes(*world);  // the layers
  world->RegisterScene("editor-test", [dummyStarPool](eng::World& w) {
    StageSceneOptions options;
    options.wallHeight = 100;
    options.dummyStars = dummyStarPool;
    options.obstacleCollider = {2, 2, 1};  // easy to hit with a pointer ray
    options.deletableObstacles = true;
    options.loopEveryClip = true;
    // Tools() casts the scene's Maptools to MaptoolsEditor, so the holder has to be built as the
    // derived type here.
    options.addHolder = [](eng::Object& holder) -> Maptools* { return holder.AddComponent<MaptoolsEditor>(); };
    const StageScene scene = BuildStageScene(w, options);
    scene.monster->GetComponent<eng::Rigidbody>()->SetKinematic(true);

    // The editor camera looks at the wall face; pointer rays drag along the move surface.
    eng::Object* editCamera = scene.editCamera;
    editCamera->SetTag("MainCamera");
    editCamera->SetPosition({0, 100, -60});
    editCamera->AddComponent<eng::Camera>();
    eng::Object* surface = w.CreateObject("MoveSurface");
    surface->SetTag("MOVELAYER");
    // NameToLayer can find this name because RegisterGameScenes ran before the scene was loaded.
    surface->SetLayer(eng::World::NameToLayer("MOVELAYER"));
    surface->SetPosition({0, 0, -1});
    // The box is 0.1 deep with its centre 0.05 behind the object, so it spans z -1 to -0.9. Its
    // face toward the camera at z -60 lies exactly at z -1, and a pointer ray meets it there.
    surface->AddComponent<eng::BoxCollider>(eng::Vec3{400, 4000, 0.1f}, eng::Vec3{0, 0, 0.05f})->SetTrigger(true);

    auto* tools = dynamic_cast<MaptoolsEditor*>(scene.tools);
    tools->inputStage = Field(w, "inputStage");
    tools->inputWallHeight = Field(w, "inputWallHeight");
    tools->inputWallWidth = Field(w, "inputWallWidth");
    tools->inputObstaclePosX = Field(w, "inputObstaclePosX");
    tools->inputObstacleHeight = Field(w, "inputObstacleHeight");
    tools->inputObstacleCount = Field(w, "inputObstacleCount");
    tools->inputSawWidth = Field(w, "inputSawWidth");
    tools->inputSnapStep = Field(w, "inputSnapStep");
    tools->txtWallHeight = w.CreateObject("txtWallHeight")->AddComponent<eng::Label>();
    // These labels can share one object name because the tests reach them through the editor's own
    // members.
    for (auto* label : {&tools->txtEditorStatus, &tools->txtEditorNote, &tools->txtPicked, &tools->txtSnap}) {
      *label = w.CreateObject("feedback")->AddComponent<eng::Label>();
    }
    tools->txtPosX = w.CreateObject("txtPosX")->AddComponent<eng::Label>();
    tools->txtHeight = w.CreateObject("txtHeight")->AddComponent<eng::Label>();
    for (std::size_t k = 0; k < 4; ++k) {
      tools->txtObstacleCount[k] = w.CreateObject("count" + std::to_string(k))->AddComponent<eng::Label>();
    }

    GameManager* gm = scene.gm;
    gm->panelAlert = w.CreateObject("PanelAlert");
    gm->canvasInGame = w.CreateObject("CanvasInGame");
    gm->moveGuides = {w.CreateObject("MoveL"), w.CreateObject("MoveR")};

    // The editor canvas: one blocking panel in the top-left corner.
    eng::Object* canvas = w.CreateObject("CanvasEdit");
    canvas->SetLayer(eng::World::NameToLayer("UI"));
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::CanvasScaler>();
    SceneUi::Panel(w, canvas, "Blocker", SceneUi::FromTopLeft(0, 0, 200, 200), {1, 1, 1, 1});
    gm->canvasEdit = canvas;
  });
  world->LoadSceneNow("editor-test");
  world->Step();
  Tools().BtnPlay();  // into the editor view
  world->Step();
}

eng::Camera& EditorFixture::EditCamera() const { return *Tools().maptoolCamera->GetComponent<eng::Camera>(); }

// at() throws on an index out of range, and a negative one becomes a huge unsigned value that
// throws as well, so a wrong index ends the test instead of reading stray memory.
eng::Object* EditorFixture::Instance(int s, int k) const {
  return Data().stageObstacles.at(static_cast<std::size_t>(s)).at(static_cast<std::size_t>(k)).Get();
}

eng::Vec2 EditorFixture::ScreenOf(eng::Vec3 point) const {
  const eng::Vec3 p = EditCamera().WorldToScreenPoint(point);
  return {p.x, p.y};
}

// The move is queued ahead of the press, so both arrive in the same frame with the pointer already
// in place.
void EditorFixture::Press(eng::Vec2 screen) {
  world->GetInput().QueuePointerMove(screen);
  world->GetInput().QueuePointerPress(screen);
  world->Step();
}

void EditorFixture::Move(eng::Vec2 screen) {
  world->GetInput().QueuePointerMove(screen);
  world->Step();
}

void EditorFixture::Release(eng::Vec2 screen) {
  world->GetInput().QueuePointerMove(screen);
  world->GetInput().QueuePointerRelease(screen);
  world->Step();
}

void EditorFixture::Drag(eng::Vec2 from, eng::Vec2 to) {
  Press(from);
  Move(to);
  Release(to);
}

// Sets the text directly, with no focus, no key events and no frame run.
void EditorFixture::Type(eng::Ref<eng::InputField>& field, const std::string& text) { field->SetText(text); }

// A missing or unreadable file comes back as an empty string, so a comparison with expected text
// fails rather than crashes.
std::string EditorFixture::ItemFile() const {
  return eng::ReadTextFile(dir.Path() / "Resources/ItemData.json").value_or("");
}

std::string EditorFixture::LevelFile() const {
  return eng::ReadTextFile(dir.Path() / "Resources/levelinfo.json").value_or("");
}

}  // namespace wftest
