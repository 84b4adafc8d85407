#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace {

using eng::Object;
using eng::World;

/// An interface that components may carry beside Component.
class Shiny {
 public:
  virtual ~Shiny() = default;
  virtual int Shine() const = 0;
};

class Base : public eng::Component {};
class Derived : public Base, public Shiny {
 public:
  int Shine() const override { return 3; }
};
class Other : public eng::Component {};

// GetComponent keeps its answers per type: every change of the component list must show.
TEST(ComponentLookup, AnswersFollowComponentsAddedAndDestroyed) {
  World world;
  Object* o = world.CreateObject("o");
  EXPECT_EQ(o->GetComponent<Base>(), nullptr);
  EXPECT_EQ(o->GetComponent<Shiny>(), nullptr);

  Other* other = o->AddComponent<Other>();
  EXPECT_EQ(o->GetComponent<Other>(), other);
  EXPECT_EQ(o->GetComponent<Base>(), nullptr);  // asked again after the add

  Derived* first = o->AddComponent<Derived>();
  Base* second = o->AddComponent<Base>();
  EXPECT_EQ(o->GetComponent<Base>(), first);  // the first of the type or derived, in order
  EXPECT_EQ(o->GetComponent<Derived>(), first);
  ASSERT_NE(o->GetComponent<Shiny>(), nullptr);
  EXPECT_EQ(o->GetComponent<Shiny>()->Shine(), 3);
  EXPECT_EQ(first->GetComponent<Other>(), other);

  world.Destroy(first);
  EXPECT_EQ(o->GetComponent<Base>(), first);  // destruction waits for the end of the frame
  world.Step();
  EXPECT_EQ(o->GetComponent<Base>(), second);
  EXPECT_EQ(o->GetComponent<Derived>(), nullptr);
  EXPECT_EQ(o->GetComponent<Shiny>(), nullptr);
  EXPECT_EQ(o->GetComponent<Other>(), other);

  // Destroying another object's component leaves this one's answers as they are.
  Object* p = world.CreateObject("p");
  world.Destroy(p->AddComponent<Other>());
  world.Step();
  EXPECT_EQ(o->GetComponent<Other>(), other);
  EXPECT_EQ(p->GetComponent<Other>(), nullptr);
}

// GetComponentInChildren answers from each object's remembered answers: a walk asked again must
// see what was added, destroyed or switched off in the tree since.
TEST(ComponentLookup, ChildrenWalkFollowsTheTreeAsItChanges) {
  World world;
  Object* root = world.CreateObject("root");
  Object* left = world.CreateObject("left", root);
  Object* leaf = world.CreateObject("leaf", left);
  Object* right = world.CreateObject("right", root);
  EXPECT_EQ(root->GetComponentInChildren<Other>(), nullptr);

  Other* deep = leaf->AddComponent<Other>();
  Other* near = right->AddComponent<Other>();
  EXPECT_EQ(root->GetComponentInChildren<Other>(), deep);  // depth first, children in order

  left->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Other>(), near);
  EXPECT_EQ(root->GetComponentInChildren<Other>(true), deep);
  left->SetActive(true);

  Other* own = root->AddComponent<Other>();
  EXPECT_EQ(root->GetComponentInChildren<Other>(), own);  // the object itself comes first
  world.Destroy(own);
  world.Destroy(deep);
  world.Step();
  EXPECT_EQ(root->GetComponentInChildren<Other>(), near);
}

}  // namespace
