#include "engine/pool/ObjectPool.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {

ObjectPool::ObjectPool(Scene& scene, TemplateRegistry& registry) : m_scene(scene), m_registry(registry) {}

// The scene has destroyed every object (and told us) before it frees its systems.
ObjectPool::~ObjectPool() = default;

ObjectPool& ObjectPool::In(Scene& scene) {
  if (auto* pool = scene.GetSystem<ObjectPool>()) return *pool;
  return scene.AddSystem<ObjectPool>(scene, TemplateRegistry::Default());
}

ObjectPool& ObjectPool::In(Scene& scene, TemplateRegistry& registry) {
  if (auto* pool = scene.GetSystem<ObjectPool>()) {
    if (&pool->m_registry != &registry)
      Log::Error("ObjectPool: this scene's pool already uses another template registry; keeping it");
    return *pool;
  }
  return scene.AddSystem<ObjectPool>(scene, registry);
}

ObjectPool::Group* ObjectPool::FindGroup(std::string_view templateName, const char* what) {
  // A level build asks for the same template thousands of times in a row: skip the hashing.
  if (m_lastGroup && templateName == m_lastName) return m_lastGroup;
  if (auto it = m_groups.find(templateName); it != m_groups.end()) {
    m_lastName.assign(templateName);
    m_lastGroup = &it->second;
    return m_lastGroup;
  }
  const TemplateRegistry::Entry* entry = m_registry.Find(templateName);
  if (!entry) {
    if (m_reported.find(templateName) == m_reported.end()) {
      m_reported.emplace(templateName);
      Log::Error(std::string("ObjectPool ") + what + ": there is no template named '" + std::string(templateName) +
                 "'");
    }
    return nullptr;
  }
  // "Prefabs/Coin" and "Coin" share one group, keyed by the template's own name.
  Group& group = m_groups.try_emplace(entry->name).first->second;  // copies the key only when it is new
  group.entry = entry;
  return &group;
}

const ObjectPool::Group* ObjectPool::FindGroup(std::string_view templateName) const {
  auto it = m_groups.find(templateName);
  if (it != m_groups.end()) return &it->second;
  const TemplateRegistry::Entry* entry = m_registry.Find(templateName);
  if (entry) it = m_groups.find(entry->name);
  return it == m_groups.end() ? nullptr : &it->second;
}

GameObject* ObjectPool::Build(Group& group) {
  const TemplateRegistry::Entry& entry = *group.entry;
  GameObject& object = entry.build(m_scene);
  if (&object.scene() != &m_scene) {
    Log::Error("ObjectPool: the builder of template '" + entry.name + "' made its object in another scene");
    return nullptr;
  }
  if (object.ActiveSelf()) object.SetActive(false);
  if (object.transform().Parent()) object.transform().SetParent(nullptr, false);
  object.SetOriginPool(this);
  object.SetTemplateName(entry.name);
  int slot;
  if (!m_freeSlots.empty()) {
    slot = m_freeSlots.back();
    m_freeSlots.pop_back();
    m_members[static_cast<size_t>(slot)] = Member{&object, &group, State::Inactive, -1};
  } else {
    slot = static_cast<int>(m_members.size());
    m_members.push_back(Member{&object, &group, State::Inactive, -1});
  }
  object.SetPoolSlot(slot);
  ++group.all;
  // Room for every copy to come back: recycling in play then never allocates, and this growth
  // happens while a level is built, which allocates anyway.
  if (group.inactive.capacity() < static_cast<size_t>(group.all))
    group.inactive.reserve(std::max(static_cast<size_t>(group.all), 2 * group.inactive.capacity()));
  return &object;
}

bool ObjectPool::CreatePool(std::string_view templateName, int count) {
  Group* group = FindGroup(templateName, "CreatePool");
  if (!group) return false;
  if (count < 0) {
    Log::Error("ObjectPool CreatePool: the count for '" + std::string(templateName) + "' must be >= 0, got " +
               std::to_string(count));
    return false;
  }
  group->inactive.reserve(static_cast<size_t>(count));
  while (group->all < count) {
    GameObject* object = Build(*group);
    if (!object) return false;
    Member& m = m_members[static_cast<size_t>(object->PoolSlot())];
    m.inactiveIndex = static_cast<int32_t>(group->inactive.size());
    group->inactive.push_back(object);
  }
  return true;
}

void ObjectPool::Place(GameObject& object, Transform* parent, Vec3 position, bool worldPosition) {
  if (parent && (&parent->gameObject().scene() != &m_scene || parent->gameObject().Destroyed())) {
    Log::Error("ObjectPool Spawn: the parent of '" + object.Name() +
               "' is destroyed or in another scene; spawning it as a root");
    parent = nullptr;
  }
  Transform& t = object.transform();
  t.SetParent(parent, false);
  if (worldPosition)
    t.SetPosition(position);
  else
    t.SetLocalPosition(position);
  object.SetActive(true);
}

GameObject& ObjectPool::Spawn(std::string_view templateName, Transform* parent, Vec3 position, bool worldPosition) {
  Group* group = FindGroup(templateName, "Spawn");
  GameObject* object = nullptr;
  if (group && !group->inactive.empty()) {
    object = group->inactive.back();
    group->inactive.pop_back();
  } else if (group) {
    object = Build(*group);
  }
  if (!object) {
    // Keep the level going with a visible gap rather than a crash; the error names the template.
    GameObject& standIn = m_scene.CreateObject(std::string(templateName));
    standIn.SetActive(false);
    Place(standIn, parent, position, worldPosition);
    return standIn;
  }
  Member& m = m_members[static_cast<size_t>(object->PoolSlot())];
  m.state = State::Spawned;
  m.inactiveIndex = -1;
  Place(*object, parent, position, worldPosition);
  return *object;
}

void ObjectPool::Recycle(GameObject& object) {
  if (object.Destroyed()) return;
  if (object.OriginPool() != this) {
    if (object.OriginPool())
      object.OriginPool()->Recycle(object);
    else
      m_scene.Destroy(object);
    return;
  }
  const int slot = SlotOf(object);
  if (slot < 0 || m_members[static_cast<size_t>(slot)].state != State::Spawned) return;  // already back (or on its way)
  m_members[static_cast<size_t>(slot)].state = State::Recycling;  // OnDisable may recycle it again
  object.SetActive(false);
  // OnDisable may have destroyed it outright, which freed its slot (and the object): look, don't touch.
  if (m_members[static_cast<size_t>(slot)].object != &object) return;
  object.transform().SetParent(nullptr, false);
  if (m_members[static_cast<size_t>(slot)].object != &object) return;
  Member& m = m_members[static_cast<size_t>(slot)];
  m.state = State::Inactive;
  m.inactiveIndex = static_cast<int32_t>(m.group->inactive.size());
  m.group->inactive.push_back(&object);
}

int ObjectPool::SlotOf(const GameObject& object) const {
  const int slot = object.PoolSlot();
  if (slot < 0 || static_cast<size_t>(slot) >= m_members.size()) return -1;
  return m_members[static_cast<size_t>(slot)].object == &object ? slot : -1;
}

void ObjectPool::RecycleChildren(Transform& parent) {
  // By index from the end: a child from no pool is only marked for destruction during a tick and
  // stays in the list until the frame ends, and hooks may change the list as we go.
  for (int i = parent.ChildCount() - 1; i >= 0; --i)
    if (i < parent.ChildCount()) Recycle(parent.GetChild(i)->gameObject());
}

void ObjectPool::RemoveInactive(Group& group, int32_t index) {
  auto& list = group.inactive;
  const auto i = static_cast<size_t>(index);
  if (i >= list.size()) return;
  if (i + 1 != list.size()) {
    list[i] = list.back();
    m_members[static_cast<size_t>(list[i]->PoolSlot())].inactiveIndex = index;
  }
  list.pop_back();
}

void ObjectPool::ObjectDestroyed(GameObject& object) {
  if (object.OriginPool() != this) return;
  const int slot = SlotOf(object);
  if (slot < 0) return;
  Member& m = m_members[static_cast<size_t>(slot)];
  if (m.state == State::Inactive) RemoveInactive(*m.group, m.inactiveIndex);
  --m.group->all;
  m = Member{nullptr, nullptr, State::Inactive, -1};
  m_freeSlots.push_back(slot);
}

int ObjectPool::CountInactive(std::string_view templateName) const {
  const Group* group = FindGroup(templateName);
  return group ? static_cast<int>(group->inactive.size()) : 0;
}

int ObjectPool::CountAll(std::string_view templateName) const {
  const Group* group = FindGroup(templateName);
  return group ? group->all : 0;
}

}  // namespace eng
