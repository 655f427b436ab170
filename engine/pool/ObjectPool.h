#pragma once
// Reuses object trees made from templates, so building and clearing a level allocates nothing
// once its pools are warm. There is one pool per scene, a SceneSystem reached with
// ObjectPool::In(scene); inside it, one list of inactive copies per template.
//
//   GameObject& coin = ObjectPool::In(scene).Spawn("Coin", &level, {12, 3, 0});
//   ...
//   ObjectPool::In(scene).Recycle(coin);
//
// Spawn takes an inactive copy (or builds one: pools grow on demand), puts it under the parent,
// then at the position (world or local), then activates it. So OnEnable, where every pooled
// object resets its own state, already sees its final place. The copy keeps its own local
// rotation and scale as its template made them (the parent's scale is not undone).
//
// Recycle deactivates the object, detaches it from its parent (it becomes a root) and keeps it.
// Recycling it again is harmless; an object that came from no pool is destroyed (Scene::Destroy).
// Tweens and anything else aimed at a recycled object go on unless its components stop them
// in OnDisable or reset them in OnEnable.
//
// A spawned object that is destroyed instead (say, with its parent) leaves the pool's counts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/pool/TemplateRegistry.h"

namespace eng {

class GameObject;
class Transform;

class ObjectPool final : public SceneSystem {
 public:
  ObjectPool(Scene& scene, TemplateRegistry& registry);
  ~ObjectPool() override;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  /// The pool of this scene, made on first use with the default registry.
  static ObjectPool& In(Scene& scene);
  /// The same, with this registry. If the scene's pool already uses another, logs an error and returns it.
  static ObjectPool& In(Scene& scene, TemplateRegistry& registry);

  TemplateRegistry& Registry() const { return m_registry; }

  /// Builds inactive copies until the template has count of them in all. False for an unknown template.
  bool CreatePool(std::string_view templateName, int count);
  /// An active copy of the template under parent (null: a root) at position. An unknown template
  /// logs an error (once per name) and gives an empty object of that name, which no pool keeps.
  GameObject& Spawn(std::string_view templateName, Transform* parent, Vec3 position, bool worldPosition = true);
  void Recycle(GameObject& object);
  /// Recycles every child of parent (destroying those from no pool), last first: clearing a level this
  /// way is safe while the child list shrinks, and takes each child off the end of its parent's list.
  void RecycleChildren(Transform& parent);

  /// Copies waiting in the pool, and copies that exist (waiting or spawned).
  int CountInactive(std::string_view templateName) const;
  int CountAll(std::string_view templateName) const;

  void ObjectDestroyed(GameObject& object) override;

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Group {
    const TemplateRegistry::Entry* entry = nullptr;
    std::vector<GameObject*> inactive;
    int all = 0;
  };
  enum class State : uint8_t { Spawned, Recycling, Inactive };
  struct Member {
    GameObject* object;  // null: a free slot
    Group* group;
    State state;
    int32_t inactiveIndex;  // place in group->inactive while Inactive
  };
  /// The slot of an object of this pool, or -1 (checks the slot still holds this very object).
  int SlotOf(const GameObject& object) const;

  Group* FindGroup(std::string_view templateName, const char* what);
  const Group* FindGroup(std::string_view templateName) const;
  GameObject* Build(Group& group);
  void Place(GameObject& object, Transform* parent, Vec3 position, bool worldPosition);
  void RemoveInactive(Group& group, int32_t index);

  Scene& m_scene;
  TemplateRegistry& m_registry;
  std::unordered_map<std::string, Group, NameHash, std::equal_to<>> m_groups;  // nodes: stable Group*
  std::string m_lastName;  // the last name FindGroup resolved, and its group (nodes are stable)
  Group* m_lastGroup = nullptr;
  std::vector<Member> m_members;  // indexed by GameObject::PoolSlot(), so lookups cost no hashing
  std::vector<int> m_freeSlots;
  std::unordered_set<std::string, NameHash, std::equal_to<>> m_reported;  // unknown names already logged
};

}  // namespace eng
