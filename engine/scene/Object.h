#pragma once
/// A scene object: name, tag, layer, active flag, transform hierarchy and ordered components.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {

class Component;
class World;

/// Which frame of reference a relative rotation or translation is given in.
enum class Space { Self, World };

/// An object of the scene. Objects are made and destroyed by their World; everything that is
/// kept across frames refers to them by `Ref<Object>`.
class Object : public Trackable {
 public:
  Object(World& world, std::string name);
  ~Object() override;

  /// The world this object belongs to.
  World& GetWorld() const { return *world_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  /// True when the tag equals `tag`.
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  /// The object's own active flag.
  bool ActiveSelf() const { return activeSelf_; }
  /// True when it and all its ancestors are active.
  bool ActiveInHierarchy() const;
  /// Sets the active flag, running the hooks of every component whose effective state changes.
  void SetActive(bool active);
  /// True once the destruction of this object has been requested.
  bool IsDestroying() const { return destroying_; }
  /// Identifier of the scene the object belongs to (the persistent scene is 0).
  int SceneId() const;

  // Components.
  /// Adds a component; its creation and enable hooks run inside this call when the object is
  /// active (or when the world's current batch ends).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  /// The first component of type T (or derived), or null.
  template <class T>
  T* GetComponent() const;
  /// All components of type T (or derived) on this object.
  template <class T>
  std::vector<T*> GetComponents() const;
  /// The first component of type T on this object or its descendants (active ones unless asked).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// All components of type T on this object and its descendants.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// GetComponentsInChildren into `out` (cleared first), whose room a caller keeps between calls.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    CollectInChildren(out, includeInactive, false);
  }
  /// The first component of type T on this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const;
  /// The components in order.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Calls OnMessage(message) on every component of this object and then of each ancestor,
  /// nearest first, in component order.
  void SendMessageUpwards(std::string_view message);

  // Hierarchy.
  Object* Parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
  void SetParent(Object* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Object* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  const std::vector<Object*>& Children() const { return children_; }
  /// A descendant by a slash-separated path of names ("Arm/Hand"), or null.
  Object* Find(std::string_view path) const;
  /// The topmost ancestor (this when it has no parent).
  Object* Root();

  // Transform: scale, then rotation, then translation; world = parent world * local.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    Touch();
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
  }
  /// Local Euler angles in degrees, each read back in [0, 360).
  Vec3 LocalEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalEulerAngles(Vec3 e) {
    localRotation_ = Quat::Euler(e);
    Touch();
  }

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  /// The product of the scales along the chain of parents.
  Vec3 LossyScale() const;
  Mat4 LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
  /// Rotates by `degrees` about `axis`; in Space::Self the axis is the object's own.
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  /// Moves by `delta`, in world axes or (Space::Self) the object's own axes.
  void Translate(Vec3 delta, Space space = Space::World);
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  /// A number that grows whenever the local transform or the parent of this object or of any
  /// ancestor is set: equal values mean an unchanged world pose (a cheap test for polling).
  std::uint64_t TransformStamp() const {
    std::uint64_t stamp = stamp_;
    for (const Object* p = parent_; p; p = p->parent_) stamp = p->stamp_ > stamp ? p->stamp_ : stamp;
    return stamp;
  }
  /// Transforms a local point to world space.
  Vec3 TransformPoint(Vec3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
  /// Transforms a world point to local space.
  Vec3 InverseTransformPoint(Vec3 p) const { return WorldToLocalMatrix().MultiplyPoint(p); }

 private:
  friend class World;
  Component* AttachComponent(std::unique_ptr<Component> component);
  /// Marks the transform as set (see TransformStamp).
  void Touch() { stamp_ = ++s_lastStamp; }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
  /// Forgets GetComponent's answers: the component list changed.
  void ComponentsChanged() {
    iFoundNear = 0;
    found_.clear();
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool persistent_ = false;  // kept alive across scene loads (roots only)
  int sceneId_ = 0;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  // GetComponent's answers by requested type (null included) while the component list stays
  // as it is: a component's type never changes, so the first match stays the first match.
  // The answer is kept as the T* itself, so reading it back is exact for any T. The first few
  // types asked live in the object itself, so that asking a new object allocates nothing.
  static constexpr std::size_t kFoundNear = 4;
  mutable std::array<std::pair<const std::type_info*, void*>, kFoundNear> foundNear_{};
  mutable std::size_t iFoundNear = 0;
  mutable std::vector<std::pair<const std::type_info*, void*>> found_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::One();
  std::uint64_t stamp_ = ++s_lastStamp;
  static inline std::uint64_t s_lastStamp = 0;  // main thread only, like every transform
};

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  AttachComponent(std::move(component));
  return raw;
}

template <class T>
T* Object::GetComponent() const {
  // Frame loops ask the same objects for the same types again and again; the search with a
  // cast per component runs once per type until a component is added or removed.
  const std::type_info* type = &typeid(T);
  for (std::size_t i = 0; i < iFoundNear; ++i) {
    if (foundNear_[i].first == type) return static_cast<T*>(foundNear_[i].second);
  }
  for (const auto& [seen, answer] : found_) {
    if (seen == type) return static_cast<T*>(answer);
  }
  T* first = nullptr;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) {
      first = t;
      break;
    }
  }
  void* answer = const_cast<void*>(static_cast<const void*>(first));
  if (iFoundNear < kFoundNear) foundNear_[iFoundNear++] = {type, answer};
  else found_.emplace_back(type, answer);
  return first;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
void Object::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !ActiveInHierarchy()) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (Object* child : children_) {
    if (firstOnly && !out.empty()) return;
    child->CollectInChildren(out, includeInactive, firstOnly);
  }
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  // The same walk as CollectInChildren's, without a list: asked every frame, it allocates nothing
  // once each object has answered, and each object answers from what GetComponent remembers.
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Object* child : children_) {
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace eng
