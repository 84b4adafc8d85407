#pragma once
/// The scene holder of the game scene: the obstacle templates, the wall, the cameras, the
/// character models and the editor's star pool. (The level editor works on the same object.)

#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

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
  int moveLayer = 0;                                // mask of the layer "MOVELAYER"
  int iflychar = 0;                                 // index in flyChars of the model in use

  void OnCreate() override;
  void OnDestroy() override;

 private:
  static eng::Ref<Maptools> _ins;
  float fWallZ = 800;  // = 800  // the wall's depth scale
};
