#pragma once
/// The look-up that both singleton bases share (`Utility::Singleton` and the pool library's
/// `NaSingleton`): the held instance, else the first active one in the loaded scenes, else a new
/// one on an object of its own.

#include <string>
#include <typeinfo>

#include "engine/core/Handle.h"
#include "engine/scene/World.h"

namespace Tallwick::Utility {

/// The T that `held` refers to; when it is gone, the first active T of the current world, or
/// else a new T on a new object named `typeName(typeid(T))` + " (Singleton)". `held` keeps the
/// result. None without a world. T's creation hook runs inside, so a re-entrant look-up from it
/// finds the new component in the scene.
template <class T, class TypeNameOf>
T* FindOrMakeSingleton(eng::Ref<T>& held, TypeNameOf typeName) {
  eng::World* world = eng::World::Current();
  if (!world) return nullptr;
  if (!held) held = world->FindFirstActive<T>();
  if (!held) {
    eng::Object* object = world->CreateObject(typeName(typeid(T)) + " (Singleton)");
    held = object->AddComponent<T>();
  }
  return held.Get();
}

}  // namespace Tallwick::Utility
