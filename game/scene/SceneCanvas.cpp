#include "game/scene/SceneCanvas.h"

#include <cmath>
#include <optional>
#include <functional>
#include <string>

#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Wired.h"
#include "engine/device/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "framework/localization/LocalizationText.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameText.h"
#include "game/QuitPanel.h"
#include "game/GameUtil.h"
#include "game/scene/AgePanel.h"
#include "game/scene/ScenePalette.h"
#include "game/scene/SceneUi.h"
#include "game/scene/UiPulse.h"
#include "platform/screen/CanvasCameraResolution.h"
#include "platform/screen/SafeArea.h"
#include "sound/ButtonSoundHelper.h"

namespace {

using P = ScenePalette;
using eng::TextAnchor;
using Box = SceneUi::Box;

// Layout in reference pixels of the 750 x 1334 portrait screen; y from the top edge for the
// HUD and from the bottom edge for the lower controls. The top and bottom 60 pixels (notch,
// home bar) hold nothing.
constexpr float kSafe = SceneCanvas::kSafeMargin;

// HUD: stage number at the top centre, star count at the top right, the progress bar under them.
constexpr Box kStageCaption{{0.5f, 1}, {0, -(kSafe + 28)}, {320, 52}};
constexpr Box kStageNumber{{0.5f, 1}, {0, -(kSafe + 92)}, {320, 84}};
constexpr Box kStarIcon{{1, 1}, {-150, -(kSafe + 24)}, {64, 64}, {1, 1}};
constexpr Box kStarCount{{1, 1}, {-24, -(kSafe + 24)}, {120, 64}, {1, 1}};
constexpr Box kWallet{{1, 1}, {-24, -(kSafe + 96)}, {220, 80}, {1, 1}};
constexpr float kBarWidth = 560;
constexpr Box kLocationBar{{0.5f, 1}, {0, -(kSafe + 170)}, {kBarWidth, 26}};
constexpr Box kTreeBar{{0.5f, 1}, {0, -(kSafe + 170)}, {kBarWidth, 44}};
constexpr float kLocationMarkerStart = 0.06f;  // the player's smallest marker position
constexpr Box kWarning{{0.5f, 1}, {0, -(kSafe + 265)}, {560, 110}};

// Prompts in the middle band.
constexpr Box kFallHint{{0.5f, 0.5f}, {0, 250}, {720, 96}};
constexpr Box kFallHintSub{{0.5f, 0.5f}, {0, 170}, {720, 56}};
constexpr Box kCountdown{{0.5f, 0.5f}, {0, 260}, {240, 240}};
constexpr Box kAlert{{0.5f, 0.5f}, {0, 90}, {720, 100}};
constexpr Box kTapText{{0.5f, 0}, {0, 330}, {720, 110}};
constexpr Box kTapHint{{0.5f, 0}, {0, 250}, {720, 56}};
// Below the character, who stands a little under the middle of the view of the wall top.
constexpr Box kTutoTitle{{0.5f, 0}, {0, 330}, {720, 110}};
constexpr Box kTutoHint{{0.5f, 0}, {0, 245}, {720, 56}};
constexpr Box kTutoHint2{{0.5f, 0}, {0, 185}, {720, 48}};

// The axe gauge at the bottom, shown from the first second of the fall.
constexpr Box kAxeGaugeGroup{{0.5f, 0}, {0, kSafe + 90}, {680, 130}};
constexpr Box kAxeGaugeBar{{0.5f, 0.5f}, {50, -10}, {540, 46}};
constexpr Box kAxeGaugeCaption{{0.5f, 0.5f}, {50, 38}, {540, 40}};
constexpr Box kAxeIcon{{0.5f, 0.5f}, {-282, -4}, {100, 100}};

// Result screens: the title high up, the button low down, the 3D result between them.
// Right under the HUD, which stays on screen, and above the falling character of a failure
// on the way down (the play camera keeps it about a third down the screen).
constexpr Box kResultShade{{0.5f, 1}, {0, -(kSafe + 190)}, {750, 250}, {0.5f, 1}};
constexpr Box kResultTitle{{0.5f, 1}, {0, -(kSafe + 250)}, {720, 110}};
constexpr Box kResultStage{{0.5f, 1}, {0, -(kSafe + 335)}, {720, 64}};
constexpr Box kResultReason{{0.5f, 1}, {0, -(kSafe + 400)}, {720, 56}};
// Above the axe gauge, which a failure during the fall leaves on screen.
constexpr Box kResultButton{{0.5f, 0}, {0, kSafe + 250}, {460, 124}};
constexpr Box kTutoReached{{0.5f, 0}, {0, 125}, {720, 48}};

// The quit question of the back key: a small panel in the middle.
constexpr Box kQuitPanel{{0.5f, 0.5f}, {0, 0}, {600, 420}};
constexpr Box kQuitTitle{{0.5f, 1}, {0, -70}, {560, 90}};
constexpr Box kQuitHint{{0.5f, 1}, {0, -150}, {560, 48}};
constexpr Box kQuitButton{{0.5f, 0}, {-140, 80}, {250, 110}};
constexpr Box kKeepButton{{0.5f, 0}, {140, 80}, {250, 110}};

// The test panel: small tools in the top-left corner beside the HUD's stage number, above the
// progress bar, where neither a panel nor the character ever is; TUNE's sliders open on the
// left under them.
constexpr Box kToolEdit{{0, 1}, {8, -(kSafe + 4)}, {88, 42}, {0, 1}};
constexpr Box kToolTune{{0, 1}, {8, -(kSafe + 52)}, {88, 42}, {0, 1}};
constexpr Box kToolAxe{{0, 1}, {8, -(kSafe + 100)}, {88, 42}, {0, 1}};
constexpr Box kSliderSwipe{{0, 1}, {116, -(kSafe + 490)}, {300, 34}, {0, 1}};
constexpr Box kSliderSpeed{{0, 1}, {116, -(kSafe + 570)}, {300, 34}, {0, 1}};
constexpr Box kSliderValue{{1, 0.5f}, {12, 0}, {160, 44}, {0, 0.5f}};
constexpr Box kSliderCaption{{0, 1}, {0, 4}, {300, 34}, {0, 0}};
// Slider ranges; the game scales their values (GameManager::kSwipeSliderScale and
// kSpeedSliderScale). Both start at the game's own values.
constexpr float kSwipeMax = 1000;
constexpr float kSpeedMax = 1;

// The tallest picture the fitted cameras show, in reference pixels (their MaxHeight).
constexpr float kMaxPictureHeight = 1500;

// Fits `canvas` to the device's screen and returns the element that its content goes in. The
// scaler follows the width on screens at least as tall as the reference and the height on wider
// ones; the content lies in the safe area, and there over the picture of the fitted cameras: in
// a centred column of the reference proportions on a wider safe area, in a centred band of the
// tallest picture on a much taller one. On the reference screen it covers the canvas exactly.
eng::Object* FittedContent(eng::World& world, eng::Object* canvas) {
  auto* fit = canvas->AddComponent<CanvasCameraResolution>();
  eng::Object* safe = SceneUi::Element(world, canvas, "SafeArea", SceneUi::kFill);
  safe->AddComponent<SafeArea>();
  const eng::Device& device = eng::Device::Of(world);
  const eng::ViewRect area = device.SafeArea();
  const bool wider = area.width / fit->Width > area.height / fit->Height;
  const bool taller = area.width / area.height < fit->Width / kMaxPictureHeight;
  if (!wider && !taller) return safe;
  eng::Object* content = SceneUi::Element(world, safe, "Picture", SceneUi::kFill);
  auto* rect = content->GetComponent<eng::RectTransform>();
  if (wider) {
    // Canvas units follow the screen's height: the column is as wide as the safe area's height
    // at the reference proportions.
    const float unitsPerPixel = fit->Height / static_cast<float>(device.ScreenHeight());
    rect->SetAnchors({0.5f, 0}, {0.5f, 1});
    rect->sizeDelta = {area.height * unitsPerPixel * fit->Width / fit->Height, 0};
  } else {
    // Canvas units follow the screen's width: the band is the tallest picture of that width.
    const float unitsPerPixel = fit->Width / static_cast<float>(device.ScreenWidth());
    rect->SetAnchors({0, 0.5f}, {1, 0.5f});
    rect->sizeDelta = {0, area.width * unitsPerPixel * kMaxPictureHeight / fit->Width};
  }
  return content;
}

// Calls an operation of the stage conductor, if there is one.
std::function<void()> OnGame(eng::World& world, void (GameManager::*op)()) {
  return [op, w = &world] {
    if (GameManager* gm = GameManager::Of(*w)) (gm->*op)();
  };
}

eng::Button* GameButton(eng::World& world, eng::Object* parent, const char* handler, const Box& box,
                        const char* caption, float font, eng::Color color, eng::Color text,
                        void (GameManager::*op)(), bool clickSound) {
  eng::Button* b = SceneUi::Button(world, parent, handler, box, caption, font, color, text, handler);
  b->onClick.AddListener(OnGame(world, op));
  if (clickSound) b->GetObject().AddComponent<ButtonSoundHelper>();
  return b;
}

// A coloured rectangle that lets the pointer through (a backing, a mark, a glow).
eng::Image* Backdrop(eng::World& world, eng::Object* parent, std::string name, const Box& box, eng::Color color) {
  eng::Image* image = SceneUi::Panel(world, parent, std::move(name), box, color);
  image->raycastTarget = false;
  return image;
}

// A small axe drawn from rectangles: a handle and a head.
void AxeIcon(eng::World& world, eng::Object* parent, eng::Color head, eng::Color handle) {
  Backdrop(world, parent, "Handle", SceneUi::FromCenter(6, -6, 14, 84), handle);
  Backdrop(world, parent, "Head", SceneUi::FromCenter(-12, 24, 44, 34), head);
  Backdrop(world, parent, "Edge", SceneUi::FromCenter(-30, 24, 10, 46), head);
}

// The full-gauge pulse: the glow behind the icon swells and fades, over and over.
void AddGaugeMaxEffect(eng::Object& glow) {
  auto* anim = glow.AddComponent<eng::LegacyAnimation>();
  anim->AddClip({"Gauge_Max_effect", 0.6f, true, [](eng::Object& o, float t) {
                   const float s = 1.0f + 0.35f * std::sin(eng::kPi * t);
                   o.SetLocalScale({s, s, 1});
                   eng::Wired(o.GetComponent<eng::Image>(), "the gauge glow's Image").color.a = 0.75f - 0.55f * t;
                 }});
}

std::string Number(int value) { return std::to_string(value); }

// The label shows the game's text `id` from the string table and follows the language.
eng::Label* Localized(eng::Label* label, int id) {
  label->text = game_text::Get(id);
  label->GetObject().AddComponent<Tallwick::Localization::LocalizationText>()->StringNumber = id;
  return label;
}

eng::Button* Localized(eng::Button* button, int id) {
  // A button made without a caption has no label.
  if (auto* label = button->GetObject().GetComponentInChildren<eng::Label>(true)) Localized(label, id);
  return button;
}

}  // namespace

std::vector<eng::Sprite> SceneCanvas::CountdownNumbers() {
  std::vector<eng::Sprite> numbers;
  for (int n = 5; n >= 0; --n) numbers.push_back({"num_" + Number(n), Number(n)});
  return numbers;
}

eng::Object* SceneCanvas::BuildInGame(eng::World& world, GameManager& gm, DataMgr& data) {
  game_text::Load();  // before any text shows
  eng::Object* canvas = world.CreateObject("CanvasInGame");
  canvas->SetLayer(eng::World::NameToLayer("UI"));
  canvas->AddComponent<eng::Canvas>()->sortingOrder = 0;
  canvas->AddComponent<eng::CanvasScaler>()->matchWidthOrHeight = 0;
  gm.canvasInGame = canvas;
  canvas = FittedContent(world, canvas);

  // HUD.
  eng::Object* hud = SceneUi::Element(world, canvas, "Hud", SceneUi::kFill);
  Localized(SceneUi::Text(world, hud, "StageCaption", kStageCaption, "STAGE", 48, P::kUiText), game_text::kHudStage);
  gm.txtStage = SceneUi::Text(world, hud, "txtStage", kStageNumber, "1", 76, P::kUiText);
  SceneUi::Icon(world, hud, "StarIcon", kStarIcon, "\xE2\x98\x85", P::kStar);  // a star
  gm.txtGetStarCount =
      SceneUi::Text(world, hud, "txtGetStarCount", kStarCount, "0", 56, P::kUiText, TextAnchor::MiddleLeft);
  // The coin and experience counters: kept for the progress store's display, not shown in play.
  eng::Object* wallet = SceneUi::Element(world, hud, "Wallet", kWallet);
  data.txtMyMoney = &SceneUi::Text(world, wallet, "txtMyMoney", SceneUi::FromTop(0, 20, 220, 40), "0", 36,
                                   P::kStar, TextAnchor::MiddleRight)
                         ->GetObject();
  data.txtMyExp = &SceneUi::Text(world, wallet, "txtMyExp", SceneUi::FromTop(0, 60, 220, 40), "0", 36,
                                 P::kUiText, TextAnchor::MiddleRight)
                       ->GetObject();
  wallet->SetActive(false);

  // Progress down the wall: start (the top) on the left, end (the ground) on the right.
  eng::Object* location = SceneUi::Gauge(world, hud, "gaugeLocation", kLocationBar, P::kUiLocationFill);
  gm.gaugeLocation = location;
  const float half = kBarWidth * 0.5f;
  gm.locationGaugeStart = SceneUi::Element(world, location, "locationGaugeStart", SceneUi::FromCenter(-half, 0, 4, 26));
  gm.locationGaugeEnd = SceneUi::Element(world, location, "locationGaugeEnd", SceneUi::FromCenter(half, 0, 4, 26));
  Localized(SceneUi::Text(world, location, "TopMark", {{0, 0}, {0, -6}, {160, 30}, {0, 1}}, "TOP", 24, P::kUiText,
                          TextAnchor::UpperLeft),
            game_text::kHudTop);
  Localized(SceneUi::Text(world, location, "GroundMark", {{1, 0}, {0, -6}, {160, 30}, {1, 1}}, "GROUND", 24,
                          P::kUiText, TextAnchor::UpperRight),
            game_text::kHudGround);
  eng::Image* point = Backdrop(world, location, "locationPoint",
                                SceneUi::FromCenter(-half + kBarWidth * kLocationMarkerStart, 0, 40, 40), P::kUiText);
  Backdrop(world, &point->GetObject(), "Dot", SceneUi::FromCenter(0, 0, 26, 26), P::kCharSuit);
  gm.locationPoint = &point->GetObject();

  // The tree's gauge takes the progress bar's place during the chop.
  eng::Object* tree = SceneUi::Gauge(world, hud, "gaugeAxeAttackCount", kTreeBar, P::kUiTreeFill);
  Localized(SceneUi::Text(world, tree, "Caption", SceneUi::kFill, "TREE", 32, P::kUiText), game_text::kHudTree);
  tree->SetActive(false);
  gm.gaugeAxeAttackCount = tree;

  // The warning of a coming slap, blinking with the stripe on the wall.
  eng::Object* warning = SceneUi::Element(world, hud, "imgWarning", kWarning);
  Backdrop(world, warning, "Back", SceneUi::kFill, {P::kHand.r, P::kHand.g, P::kHand.b, 0.85f});
  SceneUi::Text(world, warning, "Mark", {{0, 0.5f}, {16, 0}, {90, 100}, {0, 0.5f}}, "!", 96, P::kUiText);
  Localized(SceneUi::Text(world, warning, "Text", {{0, 0.5f}, {110, 0}, {440, 100}, {0, 0.5f}}, "GIANT'S HAND!", 56,
                          P::kUiText, TextAnchor::MiddleLeft),
            game_text::kGiantsHand);
  warning->SetActive(false);
  gm.imgWarning = warning;

  // Prompts.
  eng::Object* fallHint = SceneUi::Element(world, canvas, "panelFalltoEscape", SceneUi::kFill);
  Localized(SceneUi::Text(world, fallHint, "Title", kFallHint, "DODGE AND FALL!", 72, P::kUiText),
            game_text::kFallTitle);
  Localized(SceneUi::Text(world, fallHint, "Sub", kFallHintSub, "drag left and right", 48, P::kStar),
            game_text::kFallHint);
  fallHint->SetActive(false);
  gm.panelFalltoEscape = fallHint;

  eng::Object* tap = SceneUi::Element(world, canvas, "panelTap", SceneUi::kFill);
  // The countdown sits in the tap prompt, so that it leaves with it.
  const std::vector<eng::Sprite> numbers = CountdownNumbers();
  eng::Image* countdown = SceneUi::Icon(world, tap, "imgCountDownNum", kCountdown, numbers.front().glyphs, P::kUiText);
  countdown->sprite = numbers.front();
  gm.imgCountDownNum = countdown;
  gm.sprNumbers = numbers;
  eng::Label* tapText =
      Localized(SceneUi::Text(world, tap, "TapText", kTapText, "TAP! TAP! TAP!", 88, P::kStar), game_text::kTapTitle);
  tapText->GetObject().AddComponent<UiPulse>()->fRate = 3;
  Localized(SceneUi::Text(world, tap, "TapHint", kTapHint, "chop before time runs out", 48, P::kUiText),
            game_text::kTapHint);
  tap->SetActive(false);
  gm.panelTap = tap;

  eng::Object* alert = SceneUi::Element(world, canvas, "panelAlert", SceneUi::kFill);
  Backdrop(world, alert, "EdgeTop", {{0.5f, 1}, {0, 0}, {750, 24}, {0.5f, 1}}, P::kSawTeeth);
  Backdrop(world, alert, "EdgeBottom", {{0.5f, 0}, {0, 0}, {750, 24}, {0.5f, 0}}, P::kSawTeeth);
  Backdrop(world, alert, "EdgeLeft", {{0, 0.5f}, {0, 0}, {24, 1334}, {0, 0.5f}}, P::kSawTeeth);
  Backdrop(world, alert, "EdgeRight", {{1, 0.5f}, {0, 0}, {24, 1334}, {1, 0.5f}}, P::kSawTeeth);
  Localized(SceneUi::Text(world, alert, "Text", kAlert, "HURRY UP!", 80, P::kSawTeeth), game_text::kHurryUp);
  alert->SetActive(false);
  gm.panelAlert = alert;

  // The axe gauge: the icon on the left, the bar with its band marks on the right.
  eng::Object* axeGauge = SceneUi::Element(world, canvas, "uiAxeGauge", kAxeGaugeGroup);
  Localized(SceneUi::Text(world, axeGauge, "Caption", kAxeGaugeCaption, "AXE POWER", 32, P::kUiText,
                          TextAnchor::MiddleLeft),
            game_text::kAxePower);
  eng::Object* power = SceneUi::Gauge(world, axeGauge, "gaugeAxePower", kAxeGaugeBar, P::kUiAxeFill);
  for (float band : {gm.fChangeAxeMount0, gm.fChangeAxeMount1}) {
    Backdrop(world, power, "BandMark", SceneUi::FromCenter(kAxeGaugeBar.size.x * (band - 0.5f), 0, 5, 46), P::kUiText);
  }
  gm.gaugeAxePower = power;
  eng::Object* baseIcon = SceneUi::Element(world, axeGauge, "baseAxeIcon", kAxeIcon);
  AxeIcon(world, baseIcon, P::kAxeHead1, P::kAxeHandle);
  gm.baseAxeIcon = baseIcon;
  eng::Object* maxIcon = SceneUi::Element(world, axeGauge, "aniShowAxeIcon", kAxeIcon);
  eng::Image* glow = Backdrop(world, maxIcon, "aniAxeIcon", SceneUi::FromCenter(0, 0, 120, 120),
                              {P::kLightning.r, P::kLightning.g, P::kLightning.b, 0.6f});
  AddGaugeMaxEffect(glow->GetObject());
  gm.aniAxeIcon = &glow->GetObject();
  AxeIcon(world, maxIcon, P::kAxeHead3, P::kUiText);
  maxIcon->SetActive(false);
  gm.aniShowAxeIcon = maxIcon;
  axeGauge->SetActive(false);
  gm.uiAxeGauge = axeGauge;

  // Tap to start: a full-screen button over the view of the wall top.
  eng::Button* start = SceneUi::Button(world, canvas, "panelTuto", SceneUi::kFill, "", 0, {0, 0, 0, 0.001f},
                                       P::kUiText, "BtnTapToStart");
  start->onClick.AddListener(OnGame(world, &GameManager::BtnTapToStart));
  eng::Object* tuto = &start->GetObject();
  eng::Label* tapToStart = Localized(SceneUi::Text(world, tuto, "Title", kTutoTitle, "TAP TO START", 84, P::kUiText),
                                     game_text::kTapToStart);
  tapToStart->GetObject().AddComponent<UiPulse>();
  Localized(SceneUi::Text(world, tuto, "Hint", kTutoHint, "drag left and right to dodge", 46, P::kStar),
            game_text::kTutoHint);
  Localized(SceneUi::Text(world, tuto, "Hint2", kTutoHint2, "stars make your axe bigger", 40, P::kUiText),
            game_text::kTutoHint2);
  gm.txtReachedStage = SceneUi::Text(world, tuto, "txtReachedStage", kTutoReached,
                                     game_text::Format(game_text::kReachedStage, "1"), 40, P::kStar);
  gm.panelTuto = tuto;

  // The test panel, above the tap-to-start panel and under the result screens and the quit
  // panel, so that its tools never cover a panel.
  eng::Object* tools = SceneUi::Element(world, canvas, "TestPanel", SceneUi::kFill);
  // The editor switch is the editor's own operation (on the scene holder).
  eng::Button* edit = SceneUi::Button(world, tools, "BtnPlay", kToolEdit, "EDIT", 24, P::kUiTool, P::kUiText, "BtnPlay");
  edit->GetObject().AddComponent<ButtonSoundHelper>();
  GameButton(world, tools, "BtnShowNFSlider", kToolTune, "TUNE", 24, P::kUiTool, P::kUiText,
             &GameManager::BtnShowNFSlider, true);
  GameButton(world, tools, "BtnChangeAxe", kToolAxe, "AXE", 24, P::kUiTool, P::kUiText, &GameManager::BtnChangeAxe,
             true);

  eng::Slider* swipe = SceneUi::Slider(world, tools, "sliderSwipe", kSliderSwipe, 0, kSwipeMax,
                                       gm.fSensity / GameManager::kSwipeSliderScale, "SliderSwipe");
  swipe->onValueChanged.AddListener([w = &world](float) {
    if (GameManager* g = GameManager::Of(*w)) g->SliderSwipe();
  });
  SceneUi::Text(world, &swipe->GetObject(), "Caption", kSliderCaption, "steering", 28, P::kUiText,
                TextAnchor::LowerLeft);
  gm.txtSwipe = SceneUi::Text(world, &swipe->GetObject(), "txtSwipe", kSliderValue,
                              game_util::FormatGrouped(gm.fSensity, 4), 32, P::kUiText, TextAnchor::MiddleLeft);
  swipe->GetObject().SetActive(false);
  gm.sliderSwipe = swipe;

  eng::Slider* speed = SceneUi::Slider(world, tools, "sliderSpeed", kSliderSpeed, 0, kSpeedMax,
                                       gm.fmaxSpeed / GameManager::kSpeedSliderScale, "SliderSpeed");
  speed->onValueChanged.AddListener([w = &world](float) {
    if (GameManager* g = GameManager::Of(*w)) g->SliderSpeed();
  });
  SceneUi::Text(world, &speed->GetObject(), "Caption", kSliderCaption, "fall speed", 28, P::kUiText,
                TextAnchor::LowerLeft);
  gm.txtSpeed = SceneUi::Text(world, &speed->GetObject(), "txtSpeed", kSliderValue,
                              Number(static_cast<int>(gm.fmaxSpeed)), 32, P::kUiText, TextAnchor::MiddleLeft);
  speed->GetObject().SetActive(false);
  gm.sliderSpeed = speed;

  // The privacy check's age question, above the prompt and the tools, under the quit panel.
  AgePanel::Build(world, canvas);

  // Result screens.
  eng::Object* result = SceneUi::Element(world, canvas, "panelResult", SceneUi::kFill);
  Backdrop(world, result, "Shade", kResultShade, P::kUiShade);
  eng::Object* effCompleted = SceneUi::Element(world, result, "panelEffCompleted", SceneUi::kFill);
  for (int k = 0; k < 8; ++k) {
    // A ring of stars around the title.
    const float a = eng::kPi * 2 * static_cast<float>(k) / 8;
    const Box at{{0.5f, 1}, {310 * std::cos(a), kResultTitle.pos.y + 75 * std::sin(a)}, {52, 52}};
    eng::Image* star = SceneUi::Icon(world, effCompleted, "Star", at, "\xE2\x98\x85", P::kStar);
    auto* pulse = star->GetObject().AddComponent<UiPulse>();
    pulse->fAmount = 0.25f;
    pulse->fRate = 1.5f + 0.1f * static_cast<float>(k);
  }
  effCompleted->SetActive(false);
  gm.panelEffCompleted = effCompleted;

  eng::Object* completed = SceneUi::Element(world, result, "panelCompleted", SceneUi::kFill);
  Localized(SceneUi::Text(world, completed, "Title", kResultTitle, "STAGE CLEAR!", 88, P::kStar),
            game_text::kStageClear);
  gm.txtSuccessStage = SceneUi::Text(world, completed, "txtSuccessStage", kResultStage, "STAGE 1", 56, P::kUiText);
  Localized(GameButton(world, completed, "BtnShowOffResult", kResultButton, "NEXT STAGE", 56, P::kUiButtonGo,
                       P::kUiTextDark, &GameManager::BtnShowOffResult, false),
            game_text::kNextStage);
  completed->SetActive(false);
  gm.panelCompleted = completed;

  eng::Object* failure = SceneUi::Element(world, result, "panelFailure", SceneUi::kFill);
  Localized(SceneUi::Text(world, failure, "Title", kResultTitle, "FAILED...", 88, P::kUiButtonRetry),
            game_text::kFailed);
  gm.txtFailStage = SceneUi::Text(world, failure, "txtFailStage", kResultStage, "STAGE 1", 56, P::kUiText);
  gm.txtFailReason = SceneUi::Text(world, failure, "txtFailReason", kResultReason, "", 44, P::kStar);
  Localized(GameButton(world, failure, "BtnRetry", kResultButton, "RETRY", 60, P::kUiButtonRetry, P::kUiTextDark,
                       &GameManager::BtnRetry, false),
            game_text::kRetry);
  failure->SetActive(false);
  gm.panelFailure = failure;
  result->SetActive(false);
  gm.panelResult = result;

  // The back key's question, over everything but the test panel.
  auto* quit = canvas->AddComponent<QuitPanel>();
  eng::Object* panelQuit = SceneUi::Element(world, canvas, "panelQuit", SceneUi::kFill);
  SceneUi::Panel(world, panelQuit, "Shade", SceneUi::kFill, P::kUiShade);  // takes the taps around the panel
  eng::Object* box = &SceneUi::Panel(world, panelQuit, "Box", kQuitPanel, P::kUiEditorPanel)->GetObject();
  Localized(SceneUi::Text(world, box, "Title", kQuitTitle, "QUIT?", 72, P::kUiText), game_text::kQuitTitle);
  // A phone's back key, or Escape on a desktop, which has no touch screen.
  const int quitHint = eng::Device::Of(world).TouchSupported() ? game_text::kQuitHint : game_text::kQuitHintDesktop;
  Localized(SceneUi::Text(world, box, "Hint", kQuitHint, std::string(game_text::English(quitHint)), 36, P::kStar),
            quitHint);
  eng::Button* quitButton = SceneUi::Button(world, box, "BtnQuit", kQuitButton, "QUIT", 48, P::kUiButtonRetry,
                                            P::kUiTextDark, "BtnQuit");
  quitButton->onClick.AddListener([ref = eng::Ref<QuitPanel>(quit)] {
    if (QuitPanel* q = ref.Get()) q->BtnQuit();
  });
  Localized(quitButton, game_text::kQuit);
  eng::Button* keep = SceneUi::Button(world, box, "BtnKeepPlaying", kKeepButton, "PLAY ON", 48, P::kUiButtonGo,
                                      P::kUiTextDark, "BtnKeepPlaying");
  keep->onClick.AddListener([ref = eng::Ref<QuitPanel>(quit)] {
    if (QuitPanel* q = ref.Get()) q->BtnKeepPlaying();
  });
  Localized(keep, game_text::kKeepPlaying);
  panelQuit->SetActive(false);
  quit->panelQuit = panelQuit;


  return gm.canvasInGame.Get();
}

eng::Object* SceneCanvas::FitToScreen(eng::World& world, eng::Object* canvas) { return FittedContent(world, canvas); }
