#pragma once
/// The models of the game scene that are not characters: the ground, the wall, the giant's house,
/// the tree, the guides on the wall, the obstacle templates and their star pools, the branch
/// piece of the chop and the axes.

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Template.h"
#include "game/scene/SceneMaterials.h"

namespace eng {
class Object;
class World;
}  // namespace eng

/// Builders of the scene's props and templates.
class SceneModels {
 public:
  /// The ground at the foot of the wall, tagged "FLOOR": its top is y 0.
  static eng::Object* Ground(eng::World& world, const SceneMaterials& mats);
  /// The wall: pivot at its foot, its face at z -1 (the obstacles' depth), local scale
  /// (`width`, `height`, `depth`), so that the stage flow sets its height by the scale's y.
  /// Its collider stands back from the face, so that the falling character never rubs it.
  static eng::Object* Wall(eng::World& world, const SceneMaterials& mats, float width, float height, float depth);
  /// The giant's house that stands on top of the wall (pivot at its floor).
  static eng::Object* MonsterHouse(eng::World& world, const SceneMaterials& mats, eng::Vec3 position);
  /// The giant's tree at the foot of the wall (pivot at its roots).
  static eng::Object* Tree(eng::World& world, const SceneMaterials& mats, eng::Vec3 position);
  /// A warning stripe over one half of the lane: a thin unit box centred on its pivot, so that
  /// local scale y = the wall height at y = height / 2 covers the wall.
  static eng::Object* WarningStripe(eng::World& world, const SceneMaterials& mats, std::string name,
                                    eng::Vec3 position, float width, float wallHeight);
  /// A steering-limit marker: a thin line up the wall face from its pivot (placed at z 0).
  static eng::Object* MoveGuide(eng::World& world, const SceneMaterials& mats, std::string name, float x);
  /// The invisible surface on the wall face that the editor's drag rays hit: tag and layer
  /// "MOVELAYER", behind the obstacles' colliders so that a press picks an obstacle first.
  static eng::Object* MoveSurface(eng::World& world);
  /// An empty marker object.
  static eng::Object* Marker(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 position);

  /// The obstacle templates, by OBSTACLETYPE; each root is tagged "OBSTACLE" and carries an
  /// Obstacle whose iType is its index.
  static eng::Template SawTemplate(const SceneMaterials& mats);
  static eng::Template BranchTemplate(const SceneMaterials& mats);
  static eng::Template HandTemplate(const SceneMaterials& mats);
  static eng::Template StarTemplate(const SceneMaterials& mats);
  static eng::Template SpecialStarTemplate(const SceneMaterials& mats);
  /// A star that shatters on its first frames into flecks with a burst of sparks, and is gone
  /// when its flecks are; the flecks' push draws from a generator of its own.
  static eng::Template StarShatterTemplate(const SceneMaterials& mats);
  /// A loose star of a pool: an inactive star obstacle (iType 3, trigger collider).
  static eng::Object* LooseStar(eng::World& world, eng::Object* parent, std::string name, const SceneMaterials& mats);
  /// The branch piece that flies off the tree at a chop tap: hidden, with a body and a kick.
  static eng::Template BranchPieceTemplate(const SceneMaterials& mats, eng::Vec3 position);

  /// An axe of band 0 to 3 under `parent` (a hand), its grip at the parent's origin.
  static eng::Object* AxeModel(eng::World& world, eng::Object* parent, std::string name, int band,
                               const SceneMaterials& mats);
  /// An object drawing `mesh` with `materials`.
  static eng::Object* MeshObject(eng::World& world, eng::Object* parent, std::string name, eng::MeshPtr mesh,
                                 std::vector<eng::MaterialPtr> materials, eng::Vec3 position = {},
                                 eng::Vec3 euler = {});
};
