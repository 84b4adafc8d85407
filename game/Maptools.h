#pragma once
/// The scene holder of the game scene: the obstacle templates, the wall, the cameras, the
/// character models and the loose-star pool of the first build, and that build of stage 0,
/// which a launch starts on. The level editor (editor/MaptoolsEditor.h) is a scene holder with
/// the editor on top, which the application puts in this one's place; the game needs none of it.

#include <array>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

class Maptools : public eng::Component {
 public:
  /// The scene holder of `world`, or null when its scene has none.
  static Maptools* Of(eng::World& world);
  /// The instance last made; remains only for the editor code being moved, which has no world
  /// at hand yet (everything else uses `Of`).
  static Maptools* Ins();

  std::array<eng::Template, 5> obstacles;           // templates by OBSTACLETYPE
  std::vector<eng::Ref<eng::Object>> flyChars;      // the character models under the player
  std::vector<eng::Ref<eng::Object>> dummyStars;    // the loose stars of the first build and the editor
  eng::Ref<eng::Object> objWall;                    // local scale y = wall height, z = fWallZ
  eng::Ref<eng::Object> objMonsterHouse;            // the giant's house on top of the wall
  eng::Ref<eng::Object> playCamera;                 // the play camera (CameraFollow)
  eng::Ref<eng::Object> maptoolCamera;              // the editor camera; the editor view is on while it is active
  int moveLayer = 0;                                // mask of the layer "MOVELAYER"
  int iflychar = 0;                                 // index in flyChars of the model in use
  /// The back key, offered to the level editor first (editor/MaptoolsEditor.h, which is a
  /// scene holder with the editor on top): true when it took the key. The game's own holder
  /// never takes it.
  virtual bool EditorTakesBackKey() { return false; }

  /// Hides the current stage's stars for a second, then shows those of the stage current then.
  eng::Routine coShowStars();
  bool bStarsWaiting = false;  // coShowStars is in its second of hidden stars

  void OnCreate() override;
  void OnDestroy() override;
  /// Builds stage 0 for the first run (and the editor) and sets the wall to its height.
  void OnFirstFrame() override;

 protected:
  /// The stage the game is on (GameManager's iCurStage; 0 without one).
  int CurrentStage() const;
  friend class GameRun;  // gives the slot back to the outer world's holder when a nested world ends
  static eng::Ref<Maptools> _ins;
  float fWallZ = 800;  // = 800  // the wall's depth scale
};
