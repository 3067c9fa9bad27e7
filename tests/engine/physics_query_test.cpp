// Queries: the point query's nearest-the-camera rule (menus with popups in front), colliders
// following a moved or re-parented page, rays, circles, masks and concave polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/RigidBody2D.h"

namespace rb {
namespace {

// Each test starts with an empty scene in a new engine and a drained log, so counts of log lines
// refer to that test alone.
class QueryTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  PhysicsWorld& world() { return PhysicsWorld::of(engine_.activeScene()); }
  // The position is a world position even when a parent is given. The parents used here still
  // stand at the origin at that moment, so it equals the local one. The size is written after the
  // collider was added, as a later field change.
  BoxCollider2D* button(const std::string& name, Vec3 pos, Vec2 size = {2, 1}, GameObject* parent = nullptr) {
    GameObject* o = engine_.createObject(name, parent);
    o->setPosition(pos);
    auto* b = o->addComponent<BoxCollider2D>();
    b->size = size;
    return b;
  }
  // Turns a miss into a name too, so a failed comparison prints who was hit instead of a pointer.
  static std::string nameOf(const Collider2D* c) { return c ? c->gameObject()->name : "none"; }
  Engine engine_{EngineConfig{"", 7}};
};

TEST_F(QueryTest, ThePointQueryPicksTheColliderNearestTheCamera) {
  struct Case {
    std::array<float, 3> z;  // of colliders made in the order a, b, c
    const char* expected;
  };
  // The smaller z is nearer the camera: of -1, -5 and 3 the middle one wins, whatever the order of
  // creation.
  const Case cases[] = {
      {{0, -1, -2}, "c"},
      {{-2, -1, 0}, "a"},
      {{-1, -5, 3}, "b"},
      {{-1, -1, 0}, "b"},  // a tie goes to the one enabled last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const char* names[] = {"a", "b", "c"};
    // The boxes are 2 wide and start at x -1, -0.8 and -0.6, so the point (0.1, 0) lies in all
    // three and z alone decides.
    for (int i = 0; i < 3; ++i) button(names[i], {0.2f * i, 0, c.z[i]});
    // No frame has run since the boxes were made; the query has to see them anyway.
    EXPECT_EQ(nameOf(world().overlapPoint({0.1f, 0})), c.expected);
    EXPECT_EQ(nameOf(Physics2D::overlapPoint({0.1f, 0})), c.expected);
    const std::vector<Collider2D*> all = world().overlapPointAll({0.1f, 0});
    ASSERT_EQ(all.size(), 3u);
    // The single answer and the head of the full list must agree, and the rest follows from near
    // to far.
    EXPECT_EQ(nameOf(all[0]), c.expected);
    for (size_t i = 1; i < all.size(); ++i)
      EXPECT_LE(all[i - 1]->gameObject()->position().z, all[i]->gameObject()->position().z);
    for (const char* n : names) engine_.destroy(engine_.find(n));
    // Runs the destruction to its end before the next case makes three boxes with the same names.
    engine_.runFrame(0.02f);
  }
}

TEST_F(QueryTest, TriggersDisabledCollidersAndMasks) {
  BoxCollider2D* blocker = button("blocker", {0, 0, -5}, {10, 10});
  blocker->isTrigger = true;  // a popup's blocker catches taps though nothing bumps into it
  button("play", {0, 0, 0});
  EXPECT_EQ(nameOf(world().overlapPoint({0, 0})), "blocker");
  blocker->gameObject()->layer = 4;
  // The mask has a bit per layer to search: this one has each bit set but that of layer 4, so the
  // button behind the blocker is found.
  EXPECT_EQ(nameOf(world().overlapPoint({0, 0}, ~(1u << 4))), "play");
  blocker->setEnabled(false);
  EXPECT_EQ(nameOf(world().overlapPoint({0, 0})), "play");
  // Switched on again first, so that the inactive object alone explains the next miss.
  blocker->setEnabled(true);
  blocker->gameObject()->setActive(false);
  EXPECT_EQ(nameOf(world().overlapPoint({0, 0})), "play");
  EXPECT_EQ(world().overlapPoint({50, 50}), nullptr);
}

TEST_F(QueryTest, CollidersFollowAPageThatSlidesOrIsReparented) {
  struct Case {
    const char* name;
    std::function<void(GameObject* page, GameObject* other)> move;
    Vec2 expectedCentre;  // of the button afterwards
  };
  // The button sits at (3, 2) on its page. A quarter turn takes that to (-2, 3) and doubling to
  // (6, 4). Moving to the page at (-50, 0) without keeping the world position leaves (3, 2) as the
  // local one, hence (-47, 2).
  const Case cases[] = {
      {"slid 100 right", [](GameObject* page, GameObject*) { page->setPosition({100, 0, 0}); }, {103, 2}},
      {"slid step by step",
       [](GameObject* page, GameObject*) {
         // Ten moves to absolute places 10, 20 and so on up to 100, with no frame between: the
         // collider must end at the last one, not at their sum.
         for (int i = 1; i <= 10; ++i) page->setLocalPosition({10.0f * i, 0, 0});
       },
       {103, 2}},
      {"turned a quarter", [](GameObject* page, GameObject*) { page->setRotation(Quat::euler(0, 0, 90)); }, {-2, 3}},
      {"scaled twice", [](GameObject* page, GameObject*) { page->setLocalScale({2, 2, 1}); }, {6, 4}},
      {"moved to another page", [](GameObject* page, GameObject* other) { page->child(0)->setParent(other, false); }, {-47, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* menu = engine_.createObject("menu");
    GameObject* page = engine_.createObject("page", menu);
    GameObject* other = engine_.createObject("other", menu);
    other->setPosition({-50, 0, 0});
    button("button", {3, 2, 0}, {1, 1}, page);
    engine_.runFrame(0.02f);
    // The old place has to answer before the move, or finding it empty afterwards would mean
    // nothing.
    ASSERT_EQ(nameOf(world().overlapPoint({3, 2})), "button");
    c.move(page, other);
    // Asked between frames, with no step since the move.
    EXPECT_EQ(world().overlapPoint({3, 2}), nullptr);
    EXPECT_EQ(nameOf(world().overlapPoint(c.expectedCentre)), "button");
    // A frame must not change the answer that was already right between frames.
    engine_.runFrame(0.02f);
    EXPECT_EQ(nameOf(world().overlapPoint(c.expectedCentre)), "button");
    engine_.destroy(menu);
    engine_.runFrame(0.02f);
  }
}

TEST_F(QueryTest, ARaycastFindsTheFirstColliderOnItsWay) {
  button("near", {5, 0, 0}, {2, 2});
  button("far", {10, 0, 0}, {2, 2});
  // The near box spans x 4..6, so the ray enters at 4 through the side facing it, with normal (-1,
  // 0); 4 of 20 gives the fraction 0.2.
  RaycastHit2D hit = world().raycast({0, 0}, {1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(nameOf(hit.collider), "near");
  EXPECT_NEAR(hit.point.x, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.fraction, 0.2f, 1e-5f);
  engine_.find("near")->layer = 3;
  // The direction need not have length 1. With layer 3 masked out the ray passes through the near
  // box.
  hit = world().raycast({0, 0}, {2, 0}, 20, ~(1u << 3));
  EXPECT_EQ(nameOf(hit.collider), "far");
  EXPECT_FALSE(world().raycast({0, 0}, {1, 0}, 3));       // too short
  EXPECT_FALSE(world().raycast({0, 0}, {0, 1}, 20));      // wrong way
  EXPECT_FALSE(world().raycast({0, 0}, {0, 0}, 20));      // no direction: a message
  // Misses are silent; of all the casts above, the one without a direction is the one that logs.
  EXPECT_EQ(takeLogLines().size(), 1u);
}

TEST_F(QueryTest, ACircleFindsEverythingItOverlaps) {
  button("left", {-2, 0, 1}, {1, 1});
  button("right", {2, 0, -1}, {1, 1});
  button("away", {20, 0, 0}, {1, 1});
  // Both near boxes have their closest edge 1.5 from the origin (2 minus half the width 1), so a
  // radius of 1.6 reaches them and 1.4 below does not.
  const std::vector<Collider2D*> found = world().overlapCircle({0, 0}, 1.6f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(nameOf(found[0]), "right");  // nearest the camera first
  EXPECT_EQ(nameOf(found[1]), "left");
  EXPECT_EQ(world().overlapCircle({0, 0}, 1.4f).size(), 0u);
  // A negative radius finds nothing rather than being taken as its absolute value.
  EXPECT_TRUE(world().overlapCircle({0, 0}, -1).empty());
}

TEST_F(QueryTest, PolygonsMayBeConcaveButNotBroken) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    Vec2 inside, outside;
    int fixtures;  // 0: refused with a message
  };
  // Up to Box2D's 8 corners a convex outline is one fixture, in either winding. A concave outline
  // or one with more corners is cut into triangles, two fewer than corners: 6 give 4 for the L, 10
  // give 8. The L's outside point (2, 2) lies in its notch, which a convex hull of the first four
  // cases' kind would not reveal without this check.
  const Case cases[] = {
      {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 1}, {3, 1}, 1},
      {"clockwise triangle", {{0, 0}, {0, 2}, {2, 0}}, {0.5f, 0.5f}, {1.5f, 1.5f}, 1},
      {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, {0.5f, 2.5f}, {2, 2}, 4},
      {"ten corners", {{2, 0}, {1.6f, 1.2f}, {0.6f, 1.9f}, {-0.6f, 1.9f}, {-1.6f, 1.2f}, {-2, 0}, {-1.6f, -1.2f},
                       {-0.6f, -1.9f}, {0.6f, -1.9f}, {1.6f, -1.2f}},
       {0, 0}, {0, 2.1f}, 8},
      {"crossing edges", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {}, {}, 0},
      {"a line", {{0, 0}, {1, 1}, {2, 2}}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = engine_.createObject(c.name);
    auto* p = o->addComponent<PolygonCollider2D>();
    p->points = c.points;
    // The points were written after the collider was added, so a frame passes before the fixtures
    // are counted.
    engine_.runFrame(0.02f);
    EXPECT_EQ(p->fixtureCount(), c.fixtures);
    if (c.fixtures > 0) {
      EXPECT_TRUE(p->overlapPoint(c.inside));
      EXPECT_FALSE(p->overlapPoint(c.outside));
      EXPECT_TRUE(takeLogLines().empty());
    } else {
      // A refused outline is reported once and leaves the collider without fixtures.
      EXPECT_EQ(takeLogLines().size(), 1u);
    }
    engine_.destroy(o);
    engine_.runFrame(0.02f);
  }
}

TEST_F(QueryTest, AColliderBelowABodyMovesWithIt) {
  // The blade of a weapon: a child collider held by the weapon's body.
  GameObject* weapon = engine_.createObject("weapon");
  RigidBody2D* body = weapon->addComponent<RigidBody2D>();
  // Without gravity the weapon flies straight, so its place can be worked out exactly.
  body->gravityScale = 0;
  weapon->addComponent<CircleCollider2D>()->radius = 0.2f;
  button("blade", {0, 1, 0}, {0.2f, 1}, weapon);
  body->setVelocity({5, 0});
  for (int i = 0; i < 50; ++i) engine_.runFrame(0.02f);
  // 50 frames of 0.02 s at 5 m/s carry the blade from (0, 1) to (5, 1). It is 0.2 wide, so the
  // query also proves the distance to within 0.1.
  EXPECT_EQ(nameOf(world().overlapPoint({5, 1})), "blade");
  EXPECT_EQ(world().overlapPoint({0, 1}), nullptr);
  EXPECT_EQ(engine_.find("blade")->getComponent<BoxCollider2D>()->attachedBody(), body);
}

}  // namespace
}  // namespace rb
