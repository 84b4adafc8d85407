/*
 * Builds the demonstration scenes for platform features, sound and localization in code, and ties
 * short demo names to registered scene names. RegisterDemoScenes hands the world one builder per
 * scene, and DemoSceneName turns a word such as "sound" into the name that builder is registered
 * under, so the two must agree. WithBackKey wraps a builder so that the scene also gets a
 * DemoBackKey, which ends the demonstration. Inside a scene, button and slider callbacks reach
 * components through eng::Ref and test it at each call. Clips, the localization manager and
 * component fields are set up before the parts that read them.
 */
#include "app/DemoScene.h"

#include <fmt/format.h>

#include "app/ConsoleDemo.h"
#include "app/NetDemo.h"
#include "app/PoolDemoScene.h"
#include "app/demo/SoundTestUI.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Wired.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshLabel.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/localization/LocalizationText.h"
#include "framework/utility/InputManager.h"
#include "sound/SoundManager.h"

namespace {

// Shared by RegisterDemoScenes and DemoSceneName. The other scene names are written out in both
// places, so a rename there has to be made twice.
constexpr const char* kPlatformScene = "demo-platform";
const eng::Vec3 kBoxStart{0, 7, 0};

/// The falling box: it turns green inside the trigger and bursts and knocks on the floor.
class DemoBox : public eng::Component {
 public:
  // The material the box's own renderer draws with, so changing its colour here changes the box on
  // screen. BuildPlatformDemo sets it; while it is null, the colour changes are skipped.
  eng::MaterialPtr material;
  // Burst and knock sit together on a separate object, so moving them to a contact point does not
  // move the box.
  eng::Ref<eng::ParticleEmitter> burst;
  eng::Ref<eng::AudioSource> knock;

  // Puts the box back at its start for another fall. The speed is cleared because the box would
  // otherwise begin the new fall with what was left of the last one, and the red undoes the green
  // of the trigger. The tilt makes a corner, not a flat face, lead the way down.
  void Drop() {
    GetObject().SetPosition(kBoxStart);
    GetObject().SetRotation(eng::Quat::Euler(20, 30, 10));
    eng::Wired(GetComponent<eng::Rigidbody>(), "the demo box's Rigidbody").SetVelocity({0, 0, 0});
    if (material) material->color = eng::Color::Hex(0xE53935);
  }
  void OnTriggerEnter(eng::Collider& other) override {
    (void)other;
    if (material) material->color = eng::Color::Hex(0x43A047);
  }
  // Moves the shared effects object to the contact point before emitting, so the 40 particles
  // start where the box hit. Nothing here limits repeats: each call gives a fresh burst and knock,
  // a bounce included if it reports a new contact.
  void OnContactEnter(const eng::Contact& contact) override {
    eng::ParticleEmitter& sparks = eng::Wired(burst.Get(), "the demo box's burst");
    sparks.GetObject().SetPosition(contact.point);
    sparks.Emit(40);
    eng::Wired(knock.Get(), "the demo box's knock").Play();
  }
};

// Makes an object with a mesh and a single material, named like the object. It adds no collider;
// callers that need one add it themselves, with a size that matches the mesh.
eng::Object* MeshObject(eng::World& w, const std::string& name, eng::MeshPtr mesh, eng::Color color, eng::Vec3 at) {
  eng::Object* o = w.CreateObject(name);
  o->SetPosition(at);
  o->AddComponent<eng::MeshRenderer>(std::move(mesh), std::vector<eng::MaterialPtr>{eng::Material::Create(color, name)});
  return o;
}

eng::Label* AddLabel(eng::World& w, eng::Object* parent, const std::string& name, const std::string& text,
                     eng::Vec2 anchor, eng::Vec2 at, eng::Vec2 size, float fontSize) {
  auto* label = eng::CreateUiElement(w, parent, name, anchor, at, size)->AddComponent<eng::Label>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = eng::TextAnchor::MiddleCenter;
  label->color = eng::Color::Hex(0xFFFFFF);
  label->outline = true;
  return label;
}

void BuildPlatformDemo(eng::World& w) {
  eng::AudioSystem& sound = eng::AudioSystem::Of(w);
  // The clips must be loaded before the FindClip calls further down. Looking for one known clip
  // first avoids loading the folder again when the scene is rebuilt. The load's result is dropped
  // on purpose, so the scene is built either way.
  if (!sound.FindClip("sound_woodbump")) (void)sound.LoadClipsFrom(eng::Resources::Of(w).DataDir() / "Sounds");
  eng::Object* camera = w.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->SetPosition({0, 4.5f, -11});
  camera->SetEulerAngles({14, 0, 0});
  camera->AddComponent<eng::Camera>()->SetFieldOfView(50);

  // A box 1 unit high centred at y = -0.5 has its top face at y = 0, the ground level of the
  // scene. The collider below repeats the mesh size, so change both together.
  eng::Object* floor = MeshObject(w, "Floor", eng::Primitives::Box({8, 1, 8}), eng::Color::Hex(0x607D8B), {0, -0.5f, 0});
  floor->AddComponent<eng::BoxCollider>()->SetSize({8, 1, 8});

  // A thin plate from y = 2.85 to 3.15, between the box's start at 7 and the floor at 0, so each
  // drop passes through it. As a trigger it reports the box without stopping it.
  eng::Object* gate = MeshObject(w, "Trigger", eng::Primitives::Box({4, 0.3f, 4}), eng::Color::Hex(0x64B5F6, 0.6f), {0, 3, 0});
  auto* gateBox = gate->AddComponent<eng::BoxCollider>();
  gateBox->SetSize({4, 0.3f, 4});
  gateBox->SetTrigger(true);

  eng::Object* box = MeshObject(w, "Box", eng::Primitives::Box(), eng::Color::Hex(0xE53935), kBoxStart);
  box->AddComponent<eng::BoxCollider>();
  box->AddComponent<eng::Rigidbody>();
  auto* demo = box->AddComponent<DemoBox>();
  // MeshObject gave the box exactly one material, so the front entry is the one DemoBox has to
  // recolour.
  demo->material = box->GetComponent<eng::MeshRenderer>()->Materials().front();
  eng::Object* sparks = w.CreateObject("Burst");
  sparks->SetPosition({0, 0.2f, 0});
  auto* emitter = sparks->AddComponent<eng::ParticleEmitter>();
  // Particles are to come only from DemoBox's Emit on a contact, not when the scene starts.
  emitter->bPlayOnAwake = false;
  emitter->startColor = eng::Color::Hex(0xFFD54F);
  // The zero alpha makes the particles fade out while they turn from yellow to orange.
  emitter->endColor = eng::Color::Hex(0xFF7043, 0);
  emitter->fGravityModifier = 0.5f;
  emitter->fSpreadAngle = 60;
  emitter->fStartSize = 0.6f;
  emitter->fStartLifetime = 1.2f;
  emitter->fStartSpeed = 6;
  demo->burst = emitter;
  auto* knock = sparks->AddComponent<eng::AudioSource>();
  knock->SetClip(eng::AudioSystem::Of(w).FindClip("sound_woodbump"));
  demo->knock = knock;
  // Called once the material and effects are wired. It also gives the first fall its tilt, which
  // MeshObject does not set.
  demo->Drop();

  eng::Object* canvas = w.CreateObject("Canvas");
  canvas->SetLayer(eng::World::NameToLayer("UI"));
  canvas->AddComponent<eng::CanvasScaler>();
  canvas->AddComponent<eng::Canvas>();
  AddLabel(w, canvas, "Greeting", "Hello · 안녕하세요 · こんにちは", {0.5f, 1}, {0, -160}, {700, 80}, 52);

  eng::Object* buttonObj = eng::CreateUiElement(w, canvas, "BtnDrop", {0.5f, 0}, {0, 260}, {420, 110});
  buttonObj->AddComponent<eng::Image>()->color = eng::Color::Hex(0x1E88E5);
  auto* button = buttonObj->AddComponent<eng::Button>();
  button->handler = "BtnDrop";
  eng::Ref<DemoBox> demoRef = demo;
  auto* click = buttonObj->AddComponent<eng::AudioSource>();
  click->SetClip(eng::AudioSystem::Of(w).FindClip("fx_button"));
  eng::Ref<eng::AudioSource> clickRef = click;
  // The callbacks hold weak references: a callback may outlive what it drives.
  button->onClick.AddListener([demoRef, clickRef] {
    if (DemoBox* d = demoRef.Get()) d->Drop();
    if (eng::AudioSource* s = clickRef.Get()) s->Play();
  });
  AddLabel(w, buttonObj, "Text", "Drop again", {0.5f, 0.5f}, {0, 0}, {400, 100}, 48);

  eng::Object* sliderObj = eng::CreateUiElement(w, canvas, "SliderSize", {0.5f, 0}, {0, 120}, {560, 50});
  sliderObj->AddComponent<eng::Image>()->color = eng::Color::Hex(0x37474F);
  eng::Object* fill = eng::CreateUiElement(w, sliderObj, "Fill", {0, 0}, {0, 0}, {0, 0});
  fill->GetComponent<eng::RectTransform>()->Stretch();
  fill->AddComponent<eng::Image>()->color = eng::Color::Hex(0xFFB300);
  auto* slider = sliderObj->AddComponent<eng::Slider>();
  slider->handler = "SliderSize";
  slider->minValue = 0.5f;
  slider->maxValue = 2.0f;
  // The slider drives this rectangle to show its value, so the fill is a child stretched over the
  // slider's own area.
  slider->fillRect = fill->GetComponent<eng::RectTransform>();
  eng::Label* value = AddLabel(w, canvas, "SizeValue", "size 1.00", {0.5f, 0}, {0, 185}, {400, 60}, 40);
  eng::Ref<eng::Label> valueRef = value;
  eng::Ref<eng::Object> boxRef = box;
  // One value feeds both the text and the box: 1.5 shows "size 1.50" and scales the box by 1.5 on
  // all three axes. Each reference is tested by itself, so losing one target leaves the other
  // working.
  slider->onValueChanged.AddListener([valueRef, boxRef](float v) {
    if (eng::Label* l = valueRef.Get()) l->text = fmt::format("size {:.2f}", v);
    if (eng::Object* b = boxRef.Get()) {
      b->SetLocalScale({v, v, v});
    }
  });
  // Set after the range and the listener, so a change it reports already reaches the label and the
  // box. The value 1 agrees with the starting text "size 1.00" and the unscaled box.
  slider->SetValue(1.0f);
}

/// A button with a label that calls `onClick`.
eng::Button* AddButton(eng::World& w, eng::Object* parent, const std::string& handler, const std::string& text,
                       eng::Vec2 anchor, eng::Vec2 at, eng::Vec2 size, eng::Color color, std::function<void()> onClick) {
  // `handler` serves twice, as the object's name and as the button's handler name, so buttons that
  // share a handler also share an object name.
  eng::Object* o = eng::CreateUiElement(w, parent, handler, anchor, at, size);
  o->AddComponent<eng::Image>()->color = color;
  auto* button = o->AddComponent<eng::Button>();
  button->handler = handler;
  button->onClick.AddListener(std::move(onClick));
  AddLabel(w, o, "Text", text, {0.5f, 0.5f}, {0, 0}, size, 30);
  return button;
}

/// Every clip of the game on a sound player, and the test panel that drives them.
void BuildSoundDemo(eng::World& w) {
  eng::AudioSystem& audio = eng::AudioSystem::Of(w);
  // Must come before ClipNames() is read below, since both the player's entries and the selection
  // buttons are made from that list. With no clips the panel still appears, just without selection
  // buttons.
  if (audio.ClipCount() == 0) (void)audio.LoadClipsFrom(eng::Resources::Of(w).DataDir() / "Sounds");
  w.CreateObject("Main Camera")->AddComponent<eng::Camera>();

  eng::Object* soundObject = w.CreateObject("SoundManager");
  auto* player = soundObject->AddComponent<SoundPlayer>();
  for (const std::string& name : audio.ClipNames()) {
    SoundPlayerData entry;
    entry.soundClip = audio.FindClip(name);
    entry.maxAudioCount = 2;
    // Only the music and the saw loop; the other clips play through once.
    entry.loopSound = name == "sound_bgm" || name == "sound_saw";
    player->soundPlayerData.push_back(std::move(entry));
  }
  // Added after the player's list is complete, so whatever it reads from the player on the same
  // object finds every entry.
  soundObject->AddComponent<SoundManager>();

  eng::Object* canvas = w.CreateObject("Canvas");
  canvas->SetLayer(eng::World::NameToLayer("UI"));
  canvas->AddComponent<eng::CanvasScaler>();
  canvas->AddComponent<eng::Canvas>();
  auto* panel = canvas->AddComponent<SoundTestUI>();
  panel->bgmSoundKey = "sound_bgm";
  eng::Ref<SoundTestUI> panelRef = panel;
  eng::Label* current = AddLabel(w, canvas, "Key", "key: (every sound)", {0.5f, 1}, {0, -110}, {700, 60}, 40);
  eng::Ref<eng::Label> currentRef = current;

  const std::vector<std::string> names = audio.ClipNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Two columns, filled left to right. The integer division i / 2 gives the row: i = 3 lands at
    // x = 180, y = -190 - 72 = -262. Rows are 72 apart for buttons 62 high, which leaves a gap of
    // 10.
    const float x = (i % 2 == 0) ? -180.0f : 180.0f;
    const float y = -190.0f - 72.0f * static_cast<float>(i / 2);
    // A copy of its own for the callback, because `names` is gone once this function returns.
    const std::string key = names[i];
    eng::Button* b = AddButton(w, canvas, "SelectKey", key, {0.5f, 1}, {x, y}, {340, 62}, eng::Color::Hex(0x455A64),
                               [panelRef, currentRef, key] {
                                 if (SoundTestUI* p = panelRef.Get()) p->playSoundKey = key;
                                 if (eng::Label* l = currentRef.Get()) l->text = "key: " + key;
                               });
    // The selection buttons all have the handler "SelectKey", so the argument is what tells one
    // from another.
    b->arg = key;
  }
  // One row per control button. The member pointer lets a single loop wire them all, so a new
  // control needs only a new row.
  struct Op {
    const char* handler;
    const char* text;
    void (SoundTestUI::*fn)();
  };
  const Op ops[] = {{"OnPlaySound", "Play", &SoundTestUI::OnPlaySound},
                    {"OnPauseButtonClick", "Pause", &SoundTestUI::OnPauseButtonClick},
                    {"OnStopSound", "Stop", &SoundTestUI::OnStopSound},
                    {"OnMuteButtonClick", "Mute", &SoundTestUI::OnMuteButtonClick},
                    {"OnPlayBgm", "Music", &SoundTestUI::OnPlayBgm},
                    {"OnStopBgm", "Stop music", &SoundTestUI::OnStopBgm}};
  // Three to a row, counted from the bottom edge: i = 4, "Music", gets x = -230 + 230 = 0 and y =
  // 230 - 100 = 130, in the middle of the second row.
  for (std::size_t i = 0; i < std::size(ops); ++i) {
    const float x = -230.0f + 230.0f * static_cast<float>(i % 3);
    const float y = 230.0f - 100.0f * static_cast<float>(i / 3);
    // Copied out so that the callback holds the member pointer itself and not a reference into the
    // local table.
    auto fn = ops[i].fn;
    AddButton(w, canvas, ops[i].handler, ops[i].text, {0.5f, 0}, {x, y}, {210, 80}, eng::Color::Hex(0x1E88E5),
              [panelRef, fn] {
                if (SoundTestUI* p = panelRef.Get()) (p->*fn)();
              });
  }
  AddButton(w, canvas, "SelectAll", "every sound", {0.5f, 0}, {0, 330}, {340, 70}, eng::Color::Hex(0x6D4C41),
            [panelRef, currentRef] {
              // Takes back a choice made with a "SelectKey" button and returns the label to its
              // starting text.
              if (SoundTestUI* p = panelRef.Get()) p->playSoundKey.clear();
              if (eng::Label* l = currentRef.Get()) l->text = "key: (every sound)";
            });
}

namespace loc = Tallwick::Localization;

/// Loads the demonstration's string file as the scene starts, before its texts show.
class DemoStrings : public eng::Component {
 public:
  void OnCreate() override {
    if (loc::LocalizationManager* m = loc::LocalizationManager::Instance()) m->LoadStringAsset("Strings/demo");
  }
};

/// A localized text of string `id` on `label`.
loc::LocalizationText* Localize(eng::Label* label, int id, std::vector<std::string> params = {}) {
  // The text component goes on the label's own object. It holds only the string's number and
  // parameters, so the label can be created with empty text.
  auto* text = label->GetObject().AddComponent<loc::LocalizationText>();
  text->StringNumber = id;
  // The count has to be taken before the next line moves the vector away; afterwards `params` no
  // longer reliably holds its entries.
  text->_stringParamLength = static_cast<int>(params.size());
  text->_stringParam = std::move(params);
  return text;
}

/// Texts from the string table in Korean, Japanese or English, switched by three buttons: a
/// greeting, a text with parameters, a line with a typeface per language and a label in the
/// scene.
void BuildLocalizationDemo(eng::World& w) {
  // Comes before the "Strings" object, whose DemoStrings asks for the manager's instance and skips
  // loading if it gets none.
  w.CreateObject("LocalizationManager")->AddComponent<loc::LocalizationManager>();
  w.CreateObject("Strings")->AddComponent<DemoStrings>();
  eng::Object* camera = w.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->SetPosition({0, 1.5f, -8});
  camera->AddComponent<eng::Camera>()->SetFieldOfView(50);
  eng::Object* box = MeshObject(w, "Box", eng::Primitives::Box({1.4f, 1.4f, 1.4f}), eng::Color::Hex(0x43A047), {0, 0.6f, 0});
  box->SetEulerAngles({20, 35, 0});
  eng::Object* sign = w.CreateObject("Sign");
  sign->SetPosition({0, 1.9f, 0});
  auto* signLabel = sign->AddComponent<eng::TextMeshLabel>();
  signLabel->fontSize = 44;
  // The sign is a TextMeshLabel in the scene, not a canvas label, so it takes the TMP variant
  // directly instead of going through Localize.
  sign->AddComponent<loc::TMP_LocalizationText>()->StringNumber = 4;

  eng::Object* canvas = w.CreateObject("Canvas");
  canvas->SetLayer(eng::World::NameToLayer("UI"));
  canvas->AddComponent<eng::CanvasScaler>();
  canvas->AddComponent<eng::Canvas>();
  Localize(AddLabel(w, canvas, "Greeting", "", {0.5f, 1}, {0, -150}, {700, 90}, 64), 1);
  // The two parameters are handed over as strings, for string 2 to place in its text.
  Localize(AddLabel(w, canvas, "Stage", "", {0.5f, 1}, {0, -250}, {700, 70}, 44), 2, {"3", "5"});
  auto* typeface = Localize(AddLabel(w, canvas, "Typeface", "", {0.5f, 1}, {0, -340}, {700, 70}, 40), 3);
  const std::string fonts = "/usr/share/fonts/truetype/dejavu/";
  // The font table is indexed by language. Only Japanese and English get an entry here; the Korean
  // one is left as it was.
  typeface->_fonts[static_cast<int>(loc::LanguageType::jp)] = eng::Font::FromFile(fonts + "DejaVuSansMono.ttf");
  typeface->_fonts[static_cast<int>(loc::LanguageType::en)] = eng::Font::FromFile(fonts + "DejaVuSerif-Bold.ttf");
  Localize(AddLabel(w, canvas, "Current", "", {0.5f, 0}, {0, 300}, {700, 60}, 36), 5);

  // The button texts are fixed and each is in its own language, so they stay the same after a
  // switch. The codes are what SetLanguage receives.
  const struct {
    const char* handler;
    const char* text;
    const char* code;
  } languages[] = {{"BtnKorean", "한국어", "kr"}, {"BtnJapanese", "日本語", "jp"}, {"BtnEnglish", "English", "en"}};
  for (std::size_t i = 0; i < std::size(languages); ++i) {
    const std::string code = languages[i].code;
    AddButton(w, canvas, languages[i].handler, languages[i].text, {0.5f, 0}, {-230.0f + 230.0f * static_cast<float>(i), 170},
              {210, 90}, eng::Color::Hex(0x1E88E5), [code] {
                if (loc::LocalizationManager* m = loc::LocalizationManager::Instance()) m->SetLanguage(code);
              });
  }
}

}  // namespace

namespace {

/// The back key of a demonstration scene: at the bottom of the back-key stack (a panel that
/// registers later, such as the debug console, closes first), it ends the demonstration as
/// Escape ends the game.
class DemoBackKey : public eng::Component {
 public:
  // Waits for the first frame to register. The component is passed together with its method, and
  // OnDestroy builds the same pair again to name the entry it removes.
  void OnFirstFrame() override {
    if (auto* input = Tallwick::Utility::InputManager::Instance()) {
      input->RegistKeyBackClickedEvent(Tallwick::Utility::Action::Of(this, &DemoBackKey::BackKey));
    }
  }
  // Takes the entry off again, so the stack does not keep a call to a component that has gone. The
  // check has to stay ahead of Instance(), so that a manager is not asked for during shutdown.
  void OnDestroy() override {
    if (!Tallwick::Utility::InputManager::CheckInstance()) return;  // the application is closing
    if (auto* input = Tallwick::Utility::InputManager::Instance()) {
      input->UnRegistKeyBackClickedEvent(Tallwick::Utility::Action::Of(this, &DemoBackKey::BackKey));
    }
  }
  void BackKey() {
    eng::Log::Info("demo: the back key ends the demonstration");
    GetWorld().Quit();
  }
};

// The returned builder keeps the function pointer by value, so it stays valid after this call and
// can run each time the scene is built. The back key is added once the scene's own objects exist.
eng::SceneBuilder WithBackKey(void (*build)(eng::World&)) {
  return [build](eng::World& w) {
    build(w);
    AddDemoBackKey(w);
  };
}

}  // namespace

// Defined outside the unnamed namespace, so scene builders in other files can add the back key
// themselves.
void AddDemoBackKey(eng::World& world) { world.CreateObject("DemoBackKey")->AddComponent<DemoBackKey>(); }

// Only hands over builders under their names. A new demonstration needs a line here and a matching
// one in DemoSceneName.
void RegisterDemoScenes(eng::World& world) {
  world.RegisterScene(kPlatformScene, WithBackKey(BuildPlatformDemo));
  world.RegisterScene("demo-sound", WithBackKey(BuildSoundDemo));
  world.RegisterScene("demo-localization", WithBackKey(BuildLocalizationDemo));
  world.RegisterScene("demo-console", WithBackKey(BuildConsoleDemo));
  world.RegisterScene("demo-pool", BuildPoolDemo);  // its scenes have their own back key
  world.RegisterScene("demo-net", WithBackKey(BuildNetDemo));
}

// The match is exact, so "Sound" with a capital finds nothing. An unknown name gives nullptr,
// which the caller must test before using it as a string. The other results point to constant text
// and need no freeing.
const char* DemoSceneName(std::string_view demo) {
  if (demo == "platform") return kPlatformScene;
  if (demo == "sound") return "demo-sound";
  if (demo == "localization") return "demo-localization";
  if (demo == "console") return "demo-console";
  if (demo == "pool") return "demo-pool";
  if (demo == "net") return "demo-net";
  return nullptr;
}
