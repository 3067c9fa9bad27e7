#include "engine/physics/ContinuousPhase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <box2d/b2_time_of_impact.h>

namespace rb {
namespace {

// Half the shape's thickness: the least distance from its middle to its edge.
float halfThickness(const b2Shape& s) {
  if (s.GetType() == b2Shape::e_circle) return s.m_radius;
  if (s.GetType() != b2Shape::e_polygon) return 0;
  const auto& p = static_cast<const b2PolygonShape&>(s);
  float inner = FLT_MAX;
  for (int32 i = 0; i < p.m_count; ++i) inner = std::min(inner, b2Dot(p.m_normals[i], p.m_vertices[i] - p.m_centroid));
  return std::max(inner, 0.0f) + p.m_radius;
}

// About the body's centre of mass: the least distance from a shape's middle to its edge (half
// the thinnest shape's thickness) and the farthest any point of its shapes lies.
struct Extent {
  float thinnest = FLT_MAX;
  float reach = 0;
};

Extent extentOf(const b2Body& b) {
  Extent e;
  const b2Vec2 centre = b.GetLocalCenter();
  for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    const b2Shape* s = f->GetShape();
    if (s->GetType() == b2Shape::e_circle) {
      const auto* c = static_cast<const b2CircleShape*>(s);
      e.thinnest = std::min(e.thinnest, halfThickness(*s));
      e.reach = std::max(e.reach, b2Distance(c->m_p, centre) + c->m_radius);
    } else if (s->GetType() == b2Shape::e_polygon) {
      const auto* p = static_cast<const b2PolygonShape*>(s);
      for (int32 i = 0; i < p->m_count; ++i)
        e.reach = std::max(e.reach, b2Distance(p->m_vertices[i], centre) + p->m_radius);
      e.thinnest = std::min(e.thinnest, halfThickness(*s));
    } else {
      // Edges and chains have no inside: any motion may take them through something.
      e.thinnest = 0;
      const b2Transform& xf = b.GetTransform();
      const b2Vec2 middle = b.GetWorldCenter();
      for (int32 child = 0; child < s->GetChildCount(); ++child) {
        b2AABB box;
        s->ComputeAABB(&box, xf, child);
        const b2Vec2 far(std::max(std::abs(box.lowerBound.x - middle.x), std::abs(box.upperBound.x - middle.x)),
                         std::max(std::abs(box.lowerBound.y - middle.y), std::abs(box.upperBound.y - middle.y)));
        e.reach = std::max(e.reach, far.Length());
      }
    }
  }
  return e;
}

float angleAt(const b2Sweep& s, float t) { return s.a0 + (s.a - s.a0) * t; }

}  // namespace

ContinuousPhase::ContinuousPhase(b2World& world) : world_(world) { world_.SetContinuousPhysics(false); }

namespace {
size_t slotOf(const b2Body* b, size_t mask) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(b) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
}
}  // namespace

void ContinuousPhase::beforeStep() {
  size_t slots = 16;
  while (slots < 2 * static_cast<size_t>(world_.GetBodyCount())) slots *= 2;
  starts_.assign(slots, Start{});
  mask_ = slots - 1;
  for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody) continue;
    size_t i = slotOf(b, mask_);
    while (starts_[i].body) i = (i + 1) & mask_;
    starts_[i] = {b, b->GetWorldCenter(), b->GetAngle()};
  }
}

const ContinuousPhase::Start* ContinuousPhase::startOf(const b2Body& b) const {
  if (starts_.empty() || b.GetType() == b2_staticBody) return nullptr;
  for (size_t i = slotOf(&b, mask_);; i = (i + 1) & mask_) {
    if (starts_[i].body == &b) return &starts_[i];
    if (!starts_[i].body) return nullptr;
  }
}

b2Sweep ContinuousPhase::sweepOf(const b2Body& b) const {
  b2Sweep s;
  s.localCenter = b.GetLocalCenter();
  s.c = b.GetWorldCenter();
  s.a = b.GetAngle();
  s.c0 = s.c;
  s.a0 = s.a;
  s.alpha0 = 0;
  // A body made since the step started has no path of its own to sweep.
  if (const Start* start = startOf(b)) {
    s.c0 = start->centre;
    s.a0 = start->angle;
  }
  return s;
}

void ContinuousPhase::afterStep() {
  sweeps_ = putBacks_ = 0;
  for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() != b2_dynamicBody || !b->IsAwake() || !b->GetContactList()) continue;
    if (b->IsBullet()) {
      sweep(*b, true);
      continue;
    }
    const b2Sweep s = sweepOf(*b);
    const float moved = b2Distance(s.c, s.c0);
    if (moved == 0 && s.a == s.a0) continue;
    const Extent e = extentOf(*b);
    if (moved + std::abs(s.a - s.a0) * e.reach > e.thinnest) sweep(*b, false);
  }
}

// The first moment in the step the body touched one it is paired with (and may be swept
// against); it is put back there, in its place against that body as that body stands now, so
// the pair meet in the next step's contact. A pair already touching when the step began is
// the contact solver's, not this phase's.
void ContinuousPhase::sweep(b2Body& b, bool bullet) {
  const b2Sweep mine = sweepOf(b);
  float first = 1;
  const b2Body* hit = nullptr;
  b2Sweep hitPath{};
  for (b2ContactEdge* edge = b.GetContactList(); edge; edge = edge->next) {
    b2Contact* c = edge->contact;
    const b2Body* other = edge->other;
    if (!c->IsEnabled() || (other->GetType() == b2_dynamicBody && !bullet)) continue;
    const b2Fixture* fa = c->GetFixtureA();
    const b2Fixture* fb = c->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) continue;
    const bool mineIsA = fa->GetBody() == &b;
    b2TOIInput in;
    in.proxyA.Set((mineIsA ? fa : fb)->GetShape(), mineIsA ? c->GetChildIndexA() : c->GetChildIndexB());
    in.proxyB.Set((mineIsA ? fb : fa)->GetShape(), mineIsA ? c->GetChildIndexB() : c->GetChildIndexA());
    in.sweepA = mine;
    in.sweepB = sweepOf(*other);
    in.tMax = first;
    b2TOIOutput out;
    b2TimeOfImpact(&out, &in);
    ++sweeps_;
    if (out.state == b2TOIOutput::e_touching && out.t > 0 && out.t < first) {
      first = out.t;
      hit = other;
      hitPath = in.sweepB;
    }
  }
  if (!hit) return;
  b2Transform at;
  mine.GetTransform(&at, first);
  float angle = angleAt(mine, first);
  if (hit->GetType() != b2_staticBody) {
    b2Transform hitAt;
    hitPath.GetTransform(&hitAt, first);
    at = b2Mul(hit->GetTransform(), b2MulT(hitAt, at));
    angle += hit->GetAngle() - angleAt(hitPath, first);
  }
  b.SetTransform(at.p, angle);
  ++putBacks_;
}

}  // namespace rb
