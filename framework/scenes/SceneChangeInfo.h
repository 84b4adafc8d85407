#pragma once
/// What a scene change is about: the kind of scene and its depth. Nothing reads these yet.

namespace Tallwick::CustomScene {

enum scene_type { SCENE_NONE = 0, SCENE_START = 1, SCENE_MAINHOME = 2, SCENE_WORLD = 3, SCENE_MAX = 4 };

enum scene_depth_type {
  SCENE_DEPTH_NONE = 0,
  SCENE_DEPTH_WORLD_START = 300,
  SCENE_DEPTH_WORLD_END = 301,
  SCENE_DEPTH_MAX = 302,
};

/// A scene change: the scene's type, its depth and whether it is pushed on a stack.
struct SceneChangeInfo {
  scene_type sceneType = SCENE_NONE;
  scene_depth_type depthType = SCENE_DEPTH_NONE;
  bool pushStack = false;
};

}  // namespace Tallwick::CustomScene
