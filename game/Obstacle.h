#pragma once
/// Every obstacle on the wall (saw, branch, hand, star, special star): its kind, its place in the
/// stage's list, and the extra stars that hang under a star obstacle.

#include <vector>

#include "engine/scene/Component.h"

class Obstacle : public eng::Component {
 public:
  std::vector<eng::Ref<eng::Object>> dummyStars;  // extra stars hanging under a star obstacle
  std::vector<eng::Ref<eng::Object>> branches;    // alternative branch models of a branch
  eng::Ref<eng::Object> guideBox;                 // marker of a saw's path
  eng::Ref<eng::Object> objSaw;                   // the saw blade model
  eng::Ref<eng::Object> effRoundHitRed;           // hit effect shown when the obstacle breaks
  bool bColl = true;                              // = true  // still acts on a solid contact
  bool bNoDel = true;                             // = true  // a star the editor refuses to delete
  bool bHandReady = false;                        // a hand obstacle has been set off in this run
  int iIndex = 0;                                 // position in the stage's obstacle list
  int iType = 0;                                  // the OBSTACLETYPE, given by the template

  /// Hangs the dummy stars in a column under the obstacle, 3 units apart.
  void SetDummyStars();

  /// Lays the stars out every second while enabled.
  void OnEnable() override;
  void OnDisable() override;
  /// A hand trap entered by the player warns, then swings the giant's hands once per run.
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  eng::Routine StartMonsterHand();
};
