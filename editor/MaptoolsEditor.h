#pragma once
/// The level editor of the game scene: picking and dragging obstacles in the editor view, the
/// panel's commands, the history, the stage files' watch and the view switch. The game runs
/// without it.
///
/// It is a scene holder (game/Maptools.h) with the editor on top, which the application puts in
/// the game's holder's place (EditorScene.h) rather than beside it: the holder's object keeps
/// one component, so every other object and component keeps its handle slot (effects seed their
/// particles by it) and its place in the frame's order, with or without the editor.

#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"
#include "game/Item.h"
#include "game/Maptools.h"

namespace eng {
class Camera;
class InputField;
class Label;
}  // namespace eng

class Obstacle;
class RepeatMove;

/// A command that an editor button arms and the next press on an obstacle carries out. When
/// several are armed, a press carries out the first in this order; the others wait.
enum class PendingCommand { Delete, Place, SawWidth, SawReverse };

/// The scene holder with the level editor on top.
class MaptoolsEditor : public Maptools {
 public:
  /// Builds stage 0 as the holder does, then shows its number, wall height and counters on the
  /// panel and starts the history.
  void OnFirstFrame() override;
  /// Escape while a field of the panel is typed in ends the typing; in the editor view it goes
  /// back to the play view.
  bool EditorTakesBackKey() override;

  eng::Ref<eng::InputField> inputStage;             // the editor panel's stage number
  eng::Ref<eng::Label> txtWallHeight;               // the editor panel's wall height display
  std::array<eng::Ref<eng::Label>, 4> txtObstacleCount;  // saws, branches, hands, special stars
  /// Refreshes the four counters of the current stage's obstacles by type (stars not counted).
  void ShowObstacleCount();

  // The level editor.
  eng::Ref<eng::Object> objSelected;        // the obstacle the pointer picked; none when nothing is
  eng::Ref<eng::Label> txtPosX, txtHeight;  // x and y of the obstacle while it is dragged
  eng::Ref<eng::InputField> inputWallHeight, inputWallWidth;         // typed wall height and width
  eng::Ref<eng::InputField> inputObstaclePosX, inputObstacleHeight;  // typed x and y for the picked obstacle
  eng::Ref<eng::InputField> inputObstacleCount;                      // stars of a new star obstacle
  eng::Ref<eng::InputField> inputSawWidth;                           // travel typed for the picked saw
  /// Whether `command` is armed and waits for a press on an obstacle.
  bool IsArmed(PendingCommand command) const;
  std::optional<eng::RaycastHit> hit;  // the last pointer ray's hit
  eng::Ray ray;                        // the last pointer ray

  /// The editor's per-frame step in its view: the panel's buttons bound once, the disk watch,
  /// the keys, then the pointer (pick, carry out a pending command, drag, write at the release).
  void OnStep() override;
  /// True when the pointer is over a user-interface element on the layer "UI".
  bool IsPointerOverOnlyUIObject() const;

  // Feedback and aids of the editor panel (the scene sets the labels and fields).
  eng::Ref<eng::Label> txtEditorStatus;  // the last change: "saved", "not saved: reason", an armed command
  eng::Ref<eng::Label> txtEditorNote;    // a load error and "saving is off", or a stage play never reaches
  eng::Ref<eng::Label> txtPicked;        // what is picked ("none" when nothing is)
  eng::Ref<eng::Label> txtSnap;          // the snapping toggle's caption
  eng::Ref<eng::InputField> inputSnapStep;  // the snapping step typed on the panel
  bool bSnap = false;                    // drags and typed positions snap to the step
  double fSnapStep = 1;                  // the step used when the field is empty
  /// The beatability check of a stage, set by the application: runs stage `stage` as the
  /// stage lists hold it now and returns the text for the panel. Unset: CHECK says it is not
  /// available.
  std::function<std::string(int stage)> stageCheck;
  /// Lowest and highest wall height the editor accepts.
  static constexpr double kMinWallHeight = 20, kMaxWallHeight = 1000;
  /// Pixels that a press must travel before it drags the obstacle under it (less is a click).
  static constexpr float kDragThreshold = 8;

  // Picking several obstacles, placing fast and getting around the wall.
  std::vector<eng::Ref<eng::Object>> ltPicked;  // what is picked (a tap, Shift+tap, a Shift box, NEW, DUPLICATE, PASTE)
  eng::Ref<eng::Label> txtPointer;     // the pointer's wall coordinates
  eng::Ref<eng::Label> txtCycle;       // the play cycle's length
  eng::Ref<eng::Object> objRuler;      // the height ruler: a strip whose height is the wall's
  eng::Ref<eng::Object> objOverlay;    // the full-screen element that the grid and the Shift box are drawn in
  float fViewBottom = 0.25f, fViewTop = 0.67f;  // the view between the panels, as fractions of the screen's height
  /// True while a field of the panel has the keyboard focus: keys go to the field.
  bool IsTyping() const;
  /// True while the pointer works on obstacles (a press on one, a Shift box): the view stays.
  bool PointerBusy() const;
  /// The whole wall in view.
  void BtnFit();
  /// Copies the picked obstacles beside themselves and picks the copies (Ctrl+D).
  void BtnDuplicate();
  /// Keeps the picked obstacles' records for PASTE, on any stage (Ctrl+C).
  void BtnCopy();
  /// Puts the copied obstacles on the current stage where the view is, and picks them (Ctrl+V).
  void BtnPaste();
  /// Deletes every picked obstacle at once (the Delete key).
  void DeletePicked();
  /// Brings the editor camera to the height `y` (within its bounds).
  void LookAtHeight(float y);
  /// The height at the middle of the view between the panels.
  double ViewCentreHeight() const;
  /// Half the height of the wall that the view between the panels shows.
  double ViewHalfHeight() const;
  /// Looks at the stage files on disk: a change made there since they were read reloads them
  /// when nothing was edited since, and otherwise keeps the files and says so.
  void CheckStageFilesOnDisk();

  /// Takes back the last change (of any stage, showing that stage) and saves.
  void BtnUndo();
  /// Makes the last change taken back again and saves.
  void BtnRedo();
  /// Turns snapping on or off.
  void BtnSnap();
  /// Reads the stage files again (the lists are emptied first) and shows the current stage.
  void BtnReload();
  /// Runs the beatability check of the current stage through `stageCheck`.
  void BtnCheck();
  /// Steps that can be taken back and made again.
  std::size_t UndoCount() const { return undoSteps.size(); }
  std::size_t RedoCount() const { return redoSteps.size(); }

  /// Arms the delete of the next obstacle pressed.
  void BtnDelObstacle();
  /// Arms placing the next obstacle pressed at the typed x and y.
  void BtnSetObstaclePosX();
  /// The same as BtnSetObstaclePosX (one command sets both).
  void BtnSetObstacleHeight();
  /// Arms giving the next saw pressed the typed travel width.
  void BtnSetSawWidth();
  /// Arms flipping the direction of the next saw pressed.
  void BtnSawReverse();
  /// Sets the wall's width on screen (the stage files hold no width).
  void BtnWallWidth();
  /// Sets the current stage's wall height, moves the giant and its house onto it, and saves.
  void BtnWallHeight();
  /// Makes a new obstacle of type `index` at the wall top, records it and saves.
  void BtnCreateObstacle(int index);
  /// Shows the stage before the current one (not below 0).
  void BtnStageLeft();
  /// Shows the next stage, making a new empty one past the last.
  void BtnStageRight();
  /// Switches to the next character model.
  void BtnChangeFlyAni();
  /// Puts the stage's obstacles and the giant back to their start without leaving the view.
  void BtnResetData();
  /// Switches between the editor view and the play view.
  void BtnPlay();
  /// Restarts the stage in the play view.
  void BtnReplay();

  /// Deletes the picked obstacle and its record, renumbering the rest (a star with its column).
  void ProcessDel();
  /// Places the picked obstacle at the typed x and y (an empty field keeps that coordinate).
  void SetObstacle();
  /// Gives the picked saw the typed travel width.
  void SetSawWidth();
  /// Flips the picked saw's direction and records it.
  void SetSawReverse();
  /// The editor's direction toggle of a saw: moves it to the other end of its travel; with
  /// `bclick` it also writes iReverse of its record in the current stage.
  static void SawReverse(RepeatMove& move, bool bclick);

 private:
  /// The stage lists as one step of the history holds them.
  struct StageSnapshot {
    std::vector<std::vector<Item>> ltStage;
    std::vector<Item2> ltStage2;
    bool operator==(const StageSnapshot&) const = default;
  };
  struct HistoryStep {
    StageSnapshot before, after;
    int stageBefore = 0, stageAfter = 0;
    std::string what;
  };
  StageSnapshot TakeSnapshot() const;
  /// Records a change of the stage lists made by `what` and saves; false (nothing saved, no
  /// step) when no record changed.
  bool CommitChange(const std::string& what);
  /// Writes the stage files and shows "saved" or why not.
  void SaveWithStatus(const std::string& what);
  /// Puts the stage lists back to `snapshot` and shows `stage`.
  void ApplySnapshot(const StageSnapshot& snapshot, int stage);
  /// Takes the last step of `from` (undo or redo), puts its lists as they were after it
  /// (`forward`) or before it, saves and moves the step to `to`.
  void StepHistory(std::vector<HistoryStep>& from, std::vector<HistoryStep>& to, bool forward);
  /// Forgets the history; the lists as they are now are the committed state.
  void ResetHistory();
  void ShowStatus(const std::string& text);
  /// Refreshes the panel's header: stage number, wall height, counters, the note.
  void RefreshPanel();
  void ShowPicked();
  /// The panel's fields as the stage on the wall has them (wall height), and those of a picked
  /// obstacle emptied.
  void RefreshFields();
  /// Makes the current stage look as the editor shows it: saw guides on, hand traps drawn and
  /// at their editor size.
  void ShowEditorLook();
  /// The obstacle of the current stage that a pressed object belongs to: the object itself when
  /// it is one of the stage's instances, the star obstacle when it is one of a column's loose
  /// stars; none otherwise.
  eng::Object* RecordObjectOf(eng::Object* pressed) const;
  /// The value on the snapping grid when snapping is on.
  double Snapped(double value) const;
  void HandleShortcuts();
  void HandleNavigationKeys();
  /// The pointer's press, drag and release on the wall (the view's part of OnStep).
  void HandlePointer();
  /// What the pointer needs in a frame: the camera, where it is, whether it is over a panel and
  /// the wall point under it.
  struct PointerFrame {
    eng::Camera* camera = nullptr;
    eng::Vec2 pointer{};
    bool overUi = false;
    std::optional<eng::Vec3> surface;
  };
  /// A press: picks (a tap, Shift+tap, a Shift box) or carries out the first pending command.
  void HandlePress(const PointerFrame& frame);
  /// A press on the stage's obstacle `record`, no Shift held or a command pending.
  void PressObstacle(eng::Object& record, const PointerFrame& frame);
  /// Takes the first armed command off and carries it out on the obstacle `record` pressed.
  void RunPendingCommand(PendingCommand command, eng::Object& record);
  /// Notes where each picked obstacle stands, for a drag from the press.
  void StartDrag(const PointerFrame& frame);
  /// A hold past the threshold drags the picked obstacles.
  void HandleDrag(const PointerFrame& frame);
  /// A release: ends a Shift box, a drag or a tap on the bare wall.
  void HandleRelease(const PointerFrame& frame);
  /// Picks what the Shift box from the press to the release holds, with what is picked.
  void FinishBox(const PointerFrame& frame);
  /// The obstacle of the current stage whose drawing (or collider) lies under screen point
  /// `screen`, nearest the camera first; none when there is none.
  eng::Object* DrawnObstacleAt(eng::Vec2 screen) const;
  /// Moves the obstacles picked for the drag by the pointer's travel from the press.
  void DragPicked(eng::Vec3 surfacePoint);
  /// Writes the records of a finished drag and saves, naming what moved.
  void FinishDrag();
  /// Picks `objects` (the panel shows the first).
  void Pick(std::vector<eng::Object*> objects);
  bool IsPicked(const eng::Object* object) const;
  /// The picked obstacles that still exist on the current stage, in list order.
  std::vector<eng::Object*> PickedObjects() const;
  /// Makes the obstacle of `record` on the current stage as a new one is made; null when it
  /// cannot be (with the reason shown).
  eng::Object* AddRecord(const Item& record);
  /// A place near (x, y) where no obstacle of the current stage stands, on the wall.
  eng::Vec2 FreePlace(const Item& record, double x, double y) const;
  /// Puts the saw where its record says: its start, or the far end of a reversed saw.
  static void PlaceSaw(eng::Object& instance, Obstacle& obstacle, const Item& record);
  /// The wall's top (the current wall height).
  double WallTop() const;
  /// Draws the snapping grid and the Shift box, and the ruler's marks.
  void UpdateOverlay();
  /// Line `k` of the overlay's lines (grid and Shift box), made when it is not there yet.
  eng::Object& GridLine(eng::Object& overlay, std::size_t k);
  /// Draws the snapping grid in the view; the number of lines it used.
  std::size_t DrawSnapGrid(const eng::Camera& camera, eng::Object& overlay, float scale);
  void UpdateRuler();
  /// The fog as the editor's view from afar needs it (`editorView`), or the scene's own.
  void KeepWallOutOfFog(bool editorView);
  float fFogDensity = -1;  // the scene's own fog, once read
  /// A press on the height ruler brings the view to that height; true when it was one.
  bool HandleRulerTap();
  /// The surface point under screen point `screen` (the move layer), if any.
  std::optional<eng::Vec3> SurfacePoint(eng::Vec2 screen) const;
  /// Shows a refused character of a number field on the status line.
  void ShowRefused(const std::string& what, const std::string& character);
  /// The fingerprint of the stage files on disk (what a change there changes).
  std::string DiskStamp() const;
  /// True when a stage file on disk differs from what was last read or written.
  bool DiskChanged() const;
  /// Remembers the stage files on disk as the ones read or written.
  void TakeDiskStamp();

  /// Reads the stage files again; a reload that fails changes nothing. `bySelf` when the disk
  /// watch starts it.
  void Reload(bool bySelf);
  /// Deactivates and destroys the obstacle instances of every stage in `instances`, their
  /// stars back in the pool.
  void DestroyInstances(std::vector<std::vector<eng::Ref<eng::Object>>>& instances);
  /// Makes a reload that changed the lists a step of the history (`what` names it).
  void RecordReload(const std::string& what);
  bool bDragged = false;  // the picked obstacle was dragged since the press
  eng::Vec3 vDraggedTo{};  // where the drag put it last
  eng::Vec2 vPressScreen{};  // where the press went down
  eng::Vec3 vPressSurface{};  // the wall point under the press: a drag moves by the pointer's travel from it
  struct DragStart {
    eng::Ref<eng::Object> object;
    double fX = 0, fY = 0;      // the record's place at the press
    double fToX = 0, fToY = 0;  // where the drag has put it
  };
  std::vector<DragStart> ltDragStarts;  // where the dragged obstacles stood at the press
  bool bBoxing = false;                 // a Shift box is being drawn
  bool bEmptyPress = false;             // the press went down on the bare wall
  eng::Vec2 vBoxFrom{};
  std::vector<Item> ltClipboard;        // copied records
  std::string sDiskStamp;               // the stage files as last read or written
  bool bUnsaved = false;                // an edit is not in the files (a save was refused or failed)
  bool bStampTaken = false;
  int iDiskCheckFrame = 0;
  std::vector<eng::Ref<eng::Object>> ltGridLines, ltRulerMarks, ltPickMarks, ltHeightLabels;
  /// Frames the picked obstacles and labels the heights along the lane's left edge.
  void UpdateMarks(const eng::Camera& camera, eng::Object& overlay, float scale);
  eng::Ref<eng::Object> objRulerView;  // the band of the ruler that the view shows
  double fRulerTop = -1;               // the wall height the ruler's marks were made for
  bool bFieldsHooked = false;
  std::vector<HistoryStep> undoSteps, redoSteps;
  StageSnapshot committed;
  bool bHistoryStarted = false;
  /// Deactivates the current stage's obstacles and every loose star.
  void HideCurrentStage();
  /// Scales the wall to `height` and shows it; the giant's house goes to the top.
  void ShowWallHeight(float height);
  /// Rebuilds an existing stage for the editor and puts the wall, house, giant and hands at its height.
  void ShowExistingStage(int stage);
  /// The play view: its camera and canvas, the tap-to-start panel.
  void ToPlayView();
  /// The editor view: the run stopped, the stage on the wall shown as its records say.
  void ToEditorView();
  /// Hides the current stage's star obstacles and their columns.
  void HideStars();
  /// Hooks the editor's buttons up by their handler names (the scene sets the panel's fields and
  /// labels when it builds them).
  void BindEditorPanel();
  /// Says on the status line each character that a number field of the panel refuses.
  void HookNumberFields();
  bool bPanelBound = false;
  /// Arms `command` (the buttons' part) and says on the status line what it waits for.
  void Arm(PendingCommand command, const char* status);
  /// The first armed command, taken off the list; none when none is armed.
  std::optional<PendingCommand> TakePendingCommand();
  std::bitset<4> ltPending;  // the armed commands, by PendingCommand
};
