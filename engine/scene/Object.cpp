/*
 * Implements the scene tree: objects linked by raw parent and child pointers, with poses stored
 * only in local form. World-space getters combine the local values up the parent chain on demand,
 * and world-space setters convert back through the parent before storing. Pose changes end in
 * Touch, which moves the stamp that pollers compare. Changes to the active state or the component
 * list are handed to the World, which runs the component hooks, so the object's own fields must be
 * up to date before that call.
 */
#include "engine/scene/Object.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace eng {

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() = default;

// Out-of-range layers are pulled to the nearest end: 40 becomes 31, -3 becomes 0.
void Object::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

bool Object::ActiveInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->RefreshTree(*this);
}

int Object::SceneId() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  // Only the root's id counts, so marking a root persistent moves its whole tree to scene 0.
  return o->sceneId_;
}

Component* Object::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->object_ = this;
  components_.push_back(std::move(component));
  // Must precede Register, which may run the creation hook at once: a GetComponent there would
  // otherwise get a remembered null for this type.
  ComponentsChanged();
  world_->Register(raw);
  return raw;
}

void Object::SendMessageUpwards(std::string_view message) {
  // Receivers may destroy things; destruction is deferred, so the chain stays valid.
  for (Object* o = this; o; o = o->parent_) {
    // The count is fixed first, so components added by a receiver miss this message; indexing
    // survives the vector reallocating.
    const std::size_t count = o->components_.size();
    for (std::size_t i = 0; i < count; ++i) o->components_[i]->OnMessage(message);
  }
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Object* p = parent; p; p = p->parent_) {
    assert(p != this && "an object cannot become its own descendant");
    if (p == this) return;
  }
  // Activity and world pose depend on the ancestors, so both are read before the old link is cut.
  const bool wasActive = ActiveInHierarchy();
  Vec3 pos{};
  Quat rot{};
  Vec3 scale{};
  if (worldPositionStays) {
    pos = Position();
    rot = Rotation();
    scale = LossyScale();
  }
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    sceneId_ = world_->ActiveSceneId();
  }
  if (worldPositionStays) {
    // These convert through parent_, so they must follow the relinking.
    SetPosition(pos);
    SetRotation(rot);
    Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
    // World scale 6 under a parent scale of 2 gives local 3; a zero parent scale keeps the world
    // value instead of dividing by zero.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  }
  Touch();
  if (wasActive != ActiveInHierarchy()) world_->RefreshTree(*this);
}

// "Arm/Hand" looks for "Arm", then "Hand" below it. Only the first child with a matching name is
// followed, without backtracking to a namesake. An empty path returns this object.
Object* Object::Find(std::string_view path) const {
  const Object* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (const Object* c : current->children_) {
      if (c->name_ == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(current);
}

Object* Object::Root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

Mat4 Object::LocalToWorldMatrix() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Vec3 Object::Position() const {
  return parent_ ? parent_->LocalToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void Object::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->WorldToLocalMatrix().MultiplyPoint(p) : p;
  Touch();
}

Quat Object::Rotation() const {
  return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Object::SetRotation(Quat q) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  localRotation_ = parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q.Normalized();
  Touch();
}

Vec3 Object::LossyScale() const {
  Vec3 s = localScale_;
  for (const Object* p = parent_; p; p = p->parent_) s = Scale(s, p->localScale_);
  return s;
}

void Object::Rotate(Vec3 axis, float degrees, Space space) {
  // Spinning objects turn by the same angle about the same axis frame after frame: the last
  // rotation is kept, by the exact bits of its inputs, so that the sine and cosine are not
  // taken again for it.
  struct LastTurn {
    std::array<std::uint32_t, 4> key{};
    Quat r;
    bool set = false;
  };
  thread_local LastTurn last;
  const std::array<std::uint32_t, 4> key{std::bit_cast<std::uint32_t>(axis.x), std::bit_cast<std::uint32_t>(axis.y),
                                         std::bit_cast<std::uint32_t>(axis.z), std::bit_cast<std::uint32_t>(degrees)};
  if (!last.set || last.key != key) {
    last.key = key;
    last.r = Quat::AngleAxis(degrees, axis);
    last.set = true;
  }
  const Quat r = last.r;
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axis; the world case multiplies on the
    // left.
    localRotation_ = (localRotation_ * r).Normalized();
    Touch();
  } else {
    SetRotation(r * Rotation());
  }
}

void Object::Translate(Vec3 delta, Space space) {
  // Only the rotation is applied, so the distance moved ignores the object's scale.
  if (space == Space::Self) delta = Rotation() * delta;
  SetPosition(Position() + delta);
}

}  // namespace eng
