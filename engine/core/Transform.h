#pragma once
// Position, rotation about z and scale of one object, with a parent and ordered children.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GameObject;

class Transform final {
 public:
  explicit Transform(GameObject& owner) : m_object(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return m_object; }

  /// Local values, relative to the parent. Rotation is degrees about z.
  const Vec3& LocalPosition() const { return m_localPosition; }
  float LocalRotation() const { return m_localRotation; }
  const Vec3& LocalScale() const { return m_localScale; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(float degrees);
  void SetLocalScale(Vec3 s);
  /// Moves by a local offset (the hero's horizontal steps use this).
  void TranslateLocal(Vec3 d) { SetLocalPosition(m_localPosition + d); }

  /// World values (through every parent).
  Vec3 Position() const;
  float Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(float degrees);
  /// World point of a local point, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* Parent() const { return m_parent; }
  /// Re-parents; keeps the world position when worldPositionStays (as the engine default does).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  Transform* GetChild(int index) const { return m_children[static_cast<size_t>(index)]; }
  const std::vector<Transform*>& Children() const { return m_children; }
  /// Direct child by object name, or null.
  Transform* Find(std::string_view name) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform* ancestor) const;

  /// Bumped at every change of this transform or of any ancestor; lets caches test staleness cheaply.
  unsigned Version() const { return m_version; }

 private:
  friend class GameObject;
  friend class Scene;
  void Changed();

  GameObject& m_object;
  Vec3 m_localPosition;
  float m_localRotation = 0;
  Vec3 m_localScale{1, 1, 1};
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
  unsigned m_version = 0;
};

}  // namespace eng
