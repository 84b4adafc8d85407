#pragma once
/// The scene holder of the game scene (the obstacle templates, the wall, the cameras, the
/// character models and the editor's star pool) and the level editor on the same object.
///
/// The scene-holder half is defined in game/Maptools.cpp; the editor half (pointer picking and
/// dragging, the panel's commands, the view switch) in game/editor/, part of the same library.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace eng {
class InputField;
class Label;
}  // namespace eng

class RepeatMove;

class Maptools : public eng::Component {
 public:
  /// The instance, set at creation (null before).
  static Maptools* Ins();

  std::array<eng::Template, 5> obstacles;           // templates by OBSTACLETYPE
  std::vector<eng::Ref<eng::Object>> flyChars;      // the character models under the player
  std::vector<eng::Ref<eng::Object>> dummyStars;    // the editor's pool of loose stars
  eng::Ref<eng::Object> objWall;                    // local scale y = wall height, z = fWallZ
  eng::Ref<eng::Object> objMonsterHouse;            // the giant's house on top of the wall
  eng::Ref<eng::Object> playCamera;                 // the play camera (CameraFollow)
  eng::Ref<eng::Object> maptoolCamera;              // the editor camera; the editor view is on while it is active
  eng::Ref<eng::InputField> inputStage;             // the editor panel's stage number
  eng::Ref<eng::Label> txtWallHeight;               // the editor panel's wall height display
  std::array<eng::Ref<eng::Label>, 4> txtObstacleCount;  // saws, branches, hands, special stars
  int moveLayer = 0;                                // mask of the layer "MOVELAYER"
  int iflychar = 0;                                 // index in flyChars of the model in use

  /// Refreshes the four counters of the current stage's obstacles by type (stars not counted).
  void ShowObstacleCount();
  /// Hides the current stage's stars for a second, then shows those of the stage current then.
  eng::Routine coShowStars();

  void OnCreate() override;
  void OnDestroy() override;
  /// Builds stage 0 for the editor and the first run.
  void OnFirstFrame() override;

  // The level editor.
  eng::Ref<eng::Object> objSelected;        // the obstacle the pointer picked; none when nothing is
  eng::Ref<eng::Label> txtPosX, txtHeight;  // x and y of the obstacle while it is dragged
  eng::Ref<eng::InputField> inputWallHeight, inputWallWidth;         // typed wall height and width
  eng::Ref<eng::InputField> inputObstaclePosX, inputObstacleHeight;  // typed x and y for the picked obstacle
  eng::Ref<eng::InputField> inputObstacleCount;                      // stars of a new star obstacle
  eng::Ref<eng::InputField> inputSawWidth;                           // travel typed for the picked saw
  // Pending commands, carried out by the next press on an obstacle (first set first).
  bool bDelable = false, bMoveable = false, bSawWidth = false, bSawReverse = false;
  std::optional<eng::RaycastHit> hit;  // the last pointer ray's hit
  eng::Ray ray;                        // the last pointer ray

  /// The editor's per-frame pointer step: pick, carry out a pending command, drag, and write
  /// the records and the stage files at the release.
  void OnStep() override;
  /// True when the pointer is over a user-interface element on the layer "UI".
  bool IsPointerOverOnlyUIObject() const;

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

  /// Deletes the picked obstacle and its record, renumbering the rest; a star marked bNoDel stays.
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
  /// Deactivates the current stage's obstacles and the editor's stars.
  void HideCurrentStage();
  /// Scales the wall to `height` and shows it; the giant's house goes to the top.
  void ShowWallHeight(float height);
  /// Rebuilds an existing stage for the editor and puts the wall, house, giant and hands at its height.
  void ShowExistingStage(int stage);
  /// Hooks the editor's buttons up by their handler names (the scene sets the panel's fields and
  /// labels when it builds them).
  void BindEditorPanel();
  bool bPanelBound = false;
  int CurrentStage() const;
  static eng::Ref<Maptools> _ins;
  float fWallZ = 800;  // = 800  // the wall's depth scale
};
