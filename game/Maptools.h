#pragma once
/// The scene holder of the game scene: the obstacle templates, the wall, the cameras, the
/// character models and the editor's star pool. (The level editor works on the same object.)

#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace eng {
class InputField;
class Label;
}  // namespace eng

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

 private:
  int CurrentStage() const;
  static eng::Ref<Maptools> _ins;
  float fWallZ = 800;  // = 800  // the wall's depth scale
};
