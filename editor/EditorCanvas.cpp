/*
 * Builds the level editor's whole interface in code and hands its live parts to MaptoolsEditor.
 * Elements are placed in rows by small helper lambdas; labels, input fields and the view strip's
 * limits are stored in the editor's fields, while buttons carry the name of their handler and
 * sometimes an argument. The overlay comes first, then the top panel, the strip between the
 * panels, and the bottom panel. The finished tree is returned switched off.
 */
#include "editor/EditorCanvas.h"

#include <optional>
#include <string>

#include "editor/MaptoolsEditor.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/scene/SceneCanvas.h"
#include "game/scene/ScenePalette.h"
#include "game/scene/SceneUi.h"
#include "sound/ButtonSoundHelper.h"

namespace {

using P = ScenePalette;
using eng::TextAnchor;
using Box = SceneUi::Box;

constexpr float kSafe = SceneCanvas::kSafeMargin;

// A top panel (stage, wall, views) and a bottom panel (obstacles); the wall shows between them.
constexpr float kEditorRow = 46, kEditorGap = 8;
constexpr float kEditorFont = 24;

}  // namespace

// The caller gets the outer canvas object, inactive, and has to activate it to show the editor.
// The texts and numbers given to the widgets here are fixed starting values; none is read from the
// stage or the wall.
eng::Object* BuildEditorCanvas(eng::World& world, MaptoolsEditor& tools) {
  eng::Object* canvas = world.CreateObject("CanvasEdit");
  canvas->SetLayer(eng::World::NameToLayer("UI"));
  canvas->AddComponent<eng::Canvas>()->sortingOrder = 1;
  canvas->AddComponent<eng::CanvasScaler>()->matchWidthOrHeight = 0;
  eng::Object* root = canvas;
  // The grid and the Shift box are drawn over the view of the wall, under the panels.
  eng::Object* overlay = SceneUi::Element(world, root, "Overlay", SceneUi::kFill);
  tools.objOverlay = overlay;
  // From here on `canvas` is the object FitToScreen returns, and the panels go under it. `root`
  // still names the outer canvas, which is the overlay's parent and the object returned at the
  // end.
  canvas = SceneCanvas::FitToScreen(world, canvas);

  // Rows inside the top panel from its top edge, inside the bottom panel from its bottom edge.
  const auto topRow = [](int row) { return kEditorGap + (kEditorRow + kEditorGap) * static_cast<float>(row); };
  // The same distances serve both panels, but bottom rows count upwards: row 0 is the lowest and
  // row 4 the highest. Rows are 46 + 8 = 54 apart, so row 2 starts 8 + 2 x 54 = 116 from its
  // panel's edge.
  const auto bottomRow = topRow;
  // A top row hangs from the panel's top edge, so its y is negated; a bottom row stands on the
  // bottom edge and keeps y positive.
  const auto at = [](float x, float y, float w, bool top) -> Box {
    return top ? Box{{0, 1}, {x, -y}, {w, kEditorRow}, {0, 1}} : Box{{0, 0}, {x, y}, {w, kEditorRow}, {0, 0}};
  };
  const auto caption = [&](eng::Object* panel, const char* name, const char* text, float x, float y, float w,
                           bool top) {
    eng::Label* label = SceneUi::Text(world, panel, name, at(x, y, w, top), text, kEditorFont, P::kUiText,
                                      TextAnchor::MiddleLeft, false);
    // Captions stay on one line unless the caller turns wrapping on again through the returned
    // label.
    label->wrap = false;
    return label;
  };
  const auto button = [&](eng::Object* panel, const char* handler, const char* text, float x, float y, float w,
                          bool top, eng::Color color, std::optional<std::string> arg = std::nullopt) {
    // The argument becomes part of the object name, so buttons sharing a handler stay distinct:
    // "BtnCreateObstacle" with "3" is named "BtnCreateObstacle3". The name must be made before
    // `arg` is moved into the call below.
    std::string name = arg ? std::string(handler) + *arg : std::string(handler);
    eng::Button* b = SceneUi::Button(world, panel, name, at(x, y, w, top), text, kEditorFont, color, P::kUiText,
                                     handler, std::move(arg));
    b->GetObject().AddComponent<ButtonSoundHelper>();
    return b;
  };
  const auto input = [&](eng::Object* panel, const char* field, const char* hint, float x, float y, float w, bool top,
                         bool whole) {
    // `whole` is true for the stage number and the star's column, and false for measures such as
    // heights, widths and the snap step.
    return SceneUi::Input(world, panel, field, at(x, y, w, top), hint, true, whole);
  };
  const eng::Color go = P::kUiButtonGo, plain = P::kUiEditorButton, arm = P::kUiEditorArm;

  // Top panel: the stage, the wall, the views.
  eng::Object* top = &SceneUi::Panel(world, canvas, "TopPanel",
                                     {{0.5f, 1}, {0, -kSafe}, {750, topRow(7)}, {0.5f, 1}}, P::kUiEditorPanel)
                          ->GetObject();
  button(top, "BtnStageLeft", "< STAGE", 16, topRow(0), 140, true, plain);
  tools.inputStage = input(top, "inputStage", "0", 166, topRow(0), 90, true, true);
  button(top, "BtnStageRight", "STAGE >", 266, topRow(0), 140, true, plain);
  button(top, "BtnPlay", "PLAY VIEW", 440, topRow(0), 150, true, go);
  button(top, "BtnReplay", "REPLAY", 600, topRow(0), 134, true, go);

  caption(top, "WallHeightCaption", "WALL HEIGHT", 16, topRow(1), 200, true);
  tools.inputWallHeight = input(top, "inputWallHeight", "300", 216, topRow(1), 120, true, false);
  button(top, "BtnWallHeight", "SET", 346, topRow(1), 90, true, plain);
  caption(top, "WallHeightNow", "now", 456, topRow(1), 70, true);
  tools.txtWallHeight = SceneUi::Text(world, top, "txtWallHeight", at(520, topRow(1), 100, true), "300", kEditorFont,
                                      P::kStar, TextAnchor::MiddleLeft, false);
  // The play cycle's length, from the balance file (which the game never writes).
  caption(top, "CycleCaption", "cycle", 626, topRow(1), 70, true)->fontSize = 20;
  tools.txtCycle = SceneUi::Text(world, top, "txtCycle", at(694, topRow(1), 40, true), "3", kEditorFont, P::kStar,
                                 TextAnchor::MiddleLeft, false);

  caption(top, "WallWidthCaption", "WALL WIDTH", 16, topRow(2), 200, true);
  tools.inputWallWidth = input(top, "inputWallWidth", "90", 216, topRow(2), 120, true, false);
  button(top, "BtnWallWidth", "SET", 346, topRow(2), 90, true, plain);
  button(top, "BtnChangeFlyAni", "CHARACTER", 456, topRow(2), 160, true, plain);
  button(top, "BtnResetData", "RESET", 626, topRow(2), 108, true, plain);

  // How many obstacles of each kind the stage has (stars are not counted).
  const char* countNames[] = {"SAWS", "BRANCHES", "HANDS", "SPECIALS"};
  for (int k = 0; k < 4; ++k) {
    const float x = 16 + 184 * static_cast<float>(k);
    caption(top, countNames[k], countNames[k], x, topRow(3), 130, true)->fontSize = 24;
    // Slot k of txtObstacleCount belongs to countNames[k], so the two orders must change together.
    // The last column starts at 16 + 3 x 184 = 568, and its number runs from 694 to 750, exactly
    // the panel's right edge.
    tools.txtObstacleCount[static_cast<std::size_t>(k)] =
        SceneUi::Text(world, top, "txtObstacleCount" + std::to_string(k), at(x + 126, topRow(3), 56, true), "0",
                      kEditorFont, P::kStar, TextAnchor::MiddleLeft, false);
  }

  // The history, snapping, the check and the reload; then what the last change did, and a load
  // error or a stage that play never reaches.
  button(top, "BtnUndo", "UNDO", 16, topRow(4), 100, true, plain);
  button(top, "BtnRedo", "REDO", 124, topRow(4), 100, true, plain);
  eng::Button* snap = button(top, "BtnSnap", "SNAP OFF", 240, topRow(4), 150, true, plain);
  // The button's own label is kept so that the editor can change the text "SNAP OFF" later.
  tools.txtSnap = snap->GetObject().GetComponentInChildren<eng::Label>();
  tools.inputSnapStep = input(top, "inputSnapStep", "1", 398, topRow(4), 80, true, false);
  button(top, "BtnCheck", "CHECK", 494, topRow(4), 110, true, go);
  button(top, "BtnReload", "RELOAD", 612, topRow(4), 122, true, plain);
  tools.txtEditorStatus = caption(top, "txtEditorStatus", "", 16, topRow(5), 718, true);
  // Two lines at size 20 take about 40 of the row's 46 units; the usual size of 24 would need
  // about 48.
  tools.txtEditorStatus->fontSize = 20;
  // This has to follow the caption call, which switches wrapping off.
  tools.txtEditorStatus->wrap = true;  // two lines: a check's result per seed
  tools.txtEditorStatus->color = P::kStar;
  tools.txtEditorNote = SceneUi::Text(world, top, "txtEditorNote", at(16, topRow(6), 718, true), "", 20, P::kUiText,
                                      TextAnchor::UpperLeft, false);
  tools.txtEditorNote->wrap = true;  // two lines; a longer note is cut, the log has it whole

  // Between the panels: placing fast down the left edge, the height ruler down the right edge.
  const float viewBottom = kSafe + bottomRow(5), viewTop = 1334 - kSafe - topRow(7);
  // The strip's limits are kept as fractions of the 1334-unit layout height. The top panel takes 8
  // + 7 x 54 = 386 units and the bottom one 8 + 5 x 54 = 278, which leaves 670 less the two safe
  // margins.
  tools.fViewBottom = viewBottom / 1334;
  tools.fViewTop = viewTop / 1334;
  const auto side = [&](const char* handler, const char* text, int k) {
    // These buttons sit outside both panels, so their place is counted from the screen area's top:
    // margin, top panel, a gap of 8, then 54 per button. PASTE, with k = 3, is 162 units below
    // FIT.
    const Box box{{0, 1}, {8, -(kSafe + topRow(7) + 8 + 54 * static_cast<float>(k))}, {132, kEditorRow}, {0, 1}};
    eng::Button* b = SceneUi::Button(world, canvas, handler, box, text, 20, plain, P::kUiText, handler);
    b->GetObject().AddComponent<ButtonSoundHelper>();
  };
  side("BtnFit", "FIT", 0);
  side("BtnDuplicate", "DUPLICATE", 1);
  side("BtnCopy", "COPY", 2);
  side("BtnPaste", "PASTE", 3);
  // Takes the fifth place in the column, right under PASTE. Another side button would need this 4
  // raised, or the two would overlap.
  tools.txtPointer = SceneUi::Text(world, canvas, "txtPointer", {{0, 1}, {8, -(kSafe + topRow(7) + 8 + 54 * 4)}, {150, 60}, {0, 1}},
                                   "", 20, P::kStar, TextAnchor::UpperLeft, true);
  // Stands on the bottom panel's upper edge and reaches up to the top panel, so it follows any
  // change in the number of rows.
  eng::Image* ruler = SceneUi::Panel(world, canvas, "Ruler", {{1, 0}, {-4, viewBottom}, {70, viewTop - viewBottom}, {1, 0}},
                                     {0, 0, 0, 0.35f});
  tools.objRuler = &ruler->GetObject();

  // Bottom panel: making obstacles and changing the one tapped next. The orange buttons arm a
  // command that the next tap on an obstacle carries out.
  eng::Object* bottom = &SceneUi::Panel(world, canvas, "BottomPanel",
                                        {{0.5f, 0}, {0, kSafe}, {750, bottomRow(5)}, {0.5f, 0}}, P::kUiEditorPanel)
                             ->GetObject();
  caption(bottom, "NewCaption", "NEW", 16, bottomRow(4), 80, false);
  const char* kinds[] = {"SAW", "BRANCH", "HAND", "STAR", "SPECIAL"};
  for (int k = 0; k < 5; ++k) {
    // The handler receives the position in `kinds` as text. STAR is 3 and SPECIAL 4 here, whereas
    // the counts in the top panel leave stars out and keep specials in slot 3. The buttons are 122
    // wide and 128 apart, so the last ends at 726, inside the 750-unit panel.
    button(bottom, "BtnCreateObstacle", kinds[k], 92 + 128 * static_cast<float>(k), bottomRow(4), 122, false, go,
           std::to_string(k));
  }
  caption(bottom, "StarCountCaption", "NEW STAR'S COLUMN", 16, bottomRow(3), 270, false);
  // Despite the field's name, the caption presents this number as the column of a new star, not as
  // an amount of obstacles.
  tools.inputObstacleCount = input(bottom, "inputObstacleCount", "10", 290, bottomRow(3), 100, false, true);
  caption(bottom, "HelpCaption", "orange: tap an obstacle next", 410, bottomRow(3), 330, false)->fontSize = 22;

  caption(bottom, "PickedCaption", "PICKED", 16, bottomRow(2), 100, false)->fontSize = 22;
  tools.txtPicked = SceneUi::Text(world, bottom, "txtPicked", at(104, bottomRow(2), 150, false), "none", 22,
                                  P::kStar, TextAnchor::MiddleLeft, false);
  caption(bottom, "PickedXCaption", "x", 258, bottomRow(2), 24, false);
  tools.txtPosX = SceneUi::Text(world, bottom, "txtPosX", at(282, bottomRow(2), 110, false), "0", kEditorFont,
                                P::kStar, TextAnchor::MiddleLeft, false);
  caption(bottom, "PickedHeightCaption", "y", 396, bottomRow(2), 24, false);
  tools.txtHeight = SceneUi::Text(world, bottom, "txtHeight", at(420, bottomRow(2), 110, false), "0", kEditorFont,
                                  P::kStar, TextAnchor::MiddleLeft, false);
  // The orange colour is all that marks an arming button here; it is built like the others, and
  // the waiting for a tap is up to its handler.
  button(bottom, "BtnDelObstacle", "DELETE", 560, bottomRow(2), 174, false, arm);

  button(bottom, "BtnSetObstaclePosX", "SET X", 16, bottomRow(1), 130, false, arm);
  tools.inputObstaclePosX = input(bottom, "inputObstaclePosX", "x", 156, bottomRow(1), 120, false, false);
  button(bottom, "BtnSetObstacleHeight", "SET Y", 300, bottomRow(1), 130, false, arm);
  tools.inputObstacleHeight = input(bottom, "inputObstacleHeight", "y", 440, bottomRow(1), 120, false, false);

  button(bottom, "BtnSetSawWidth", "SAW WIDTH", 16, bottomRow(0), 180, false, arm);
  tools.inputSawWidth = input(bottom, "inputSawWidth", "20", 206, bottomRow(0), 120, false, false);
  button(bottom, "BtnSawReverse", "REVERSE SAW", 350, bottomRow(0), 230, false, arm);

  // Switched off last, once everything is attached, so a single call hides the overlay and the
  // panels together.
  root->SetActive(false);
  return root;
}
