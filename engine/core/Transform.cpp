/*
 * Derives world position, rotation and scale by walking up the parent chain on each call, and
 * keeps parent links, child lists and the scene's root list in step. World setters convert into
 * the parent's space and then use the local setters. Those ignore equal values and otherwise call
 * Changed, which bumps versions and notifies the whole subtree.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {
Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0.f) return v;
  const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
  if (p == m_localPosition) return;
  m_localPosition = p;
  Changed();
}

void Transform::SetLocalRotation(float degrees) {
  if (degrees == m_localRotation) return;
  m_localRotation = degrees;
  Changed();
}

void Transform::SetLocalScale(Vec3 s) {
  if (s == m_localScale) return;
  m_localScale = s;
  Changed();
}

// Applies scale, rotation and translation in that order, then lets the parent do the same. With
// position (10, 0), rotation 90 and scale 2, local (1, 0) becomes (2, 0), then (0, 2), then (10,
// 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
  const Vec2 scaled{local.x * m_localScale.x, local.y * m_localScale.y};
  const Vec2 turned = Rotate(scaled, m_localRotation);
  const Vec3 p{m_localPosition.x + turned.x, m_localPosition.y + turned.y, m_localPosition.z + local.z};
  return m_parent ? m_parent->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse: the recursion removes the ancestors first, then this
// transform's translation, rotation and scale.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Vec3 inParent = m_parent ? m_parent->InverseTransformPoint(world) : world;
  const Vec2 d = Rotate({inParent.x - m_localPosition.x, inParent.y - m_localPosition.y}, -m_localRotation);
  // A zero scale has no inverse; dividing by 1 instead avoids infinities and NaN.
  const float sx = m_localScale.x != 0.f ? m_localScale.x : 1.f;
  const float sy = m_localScale.y != 0.f ? m_localScale.y : 1.f;
  return {d.x / sx, d.y / sy, inParent.z - m_localPosition.z};
}

Vec3 Transform::Position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }

float Transform::Rotation() const { return m_localRotation + (m_parent ? m_parent->Rotation() : 0.f); }

Vec3 Transform::LossyScale() const {
  if (!m_parent) return m_localScale;
  const Vec3 p = m_parent->LossyScale();
  return {p.x * m_localScale.x, p.y * m_localScale.y, p.z * m_localScale.z};
}

void Transform::SetPosition(Vec3 world) { SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(world) : world); }

void Transform::SetRotation(float degrees) { SetLocalRotation(degrees - (m_parent ? m_parent->Rotation() : 0.f)); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // World values must be read before the links change, while the old parent still counts.
  const Vec3 worldPos = Position();
  const float worldRot = Rotation();
  const Vec3 worldScale = LossyScale();
  Scene& scene = m_object.scene();
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    // The search runs from the back; next and base turn the reverse iterator into a forward one at
    // the same element.
    siblings.erase(std::next(std::find(siblings.rbegin(), siblings.rend(), this)).base());
  } else {
    scene.RemoveRoot(m_object);
  }
  m_parent = parent;
  if (m_parent)
    m_parent->m_children.push_back(this);
  else
    scene.AddRoot(m_object);
  if (worldPositionStays) {
    // The fields are written directly so that the one Changed call below covers all three.
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(worldPos) : worldPos;
    m_localRotation = worldRot - (m_parent ? m_parent->Rotation() : 0.f);
    const Vec3 ps = m_parent ? m_parent->LossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent of scale 4 gives local scale 0.5.
    m_localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                    ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
  }
  Changed();
  // A root has no parent to switch it off, so it is refreshed as if under an active one.
  m_object.RefreshActive(m_parent ? m_parent->gameObject().ActiveInHierarchy() : true);
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : m_children)
    if (child->gameObject().Name() == name) return child;
  return nullptr;
}

int Transform::SiblingIndex() const {
  if (!m_parent) return 0;
  const auto& s = m_parent->m_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!m_parent) return;
  auto& s = m_parent->m_children;
  s.erase(std::find(s.begin(), s.end(), this));
  // The index counts the siblings left after the removal: in A, B, C, moving A to 9 clamps to 2
  // and gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == ancestor) return true;
  return false;
}

void Transform::Changed() {
  ++m_version;
  m_object.NotifyTransformChanged();
  for (Transform* child : m_children) child->Changed();
}

}  // namespace eng
