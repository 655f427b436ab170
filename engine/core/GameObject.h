#pragma once
// A named object of the scene: tag, layer, active flag, a transform and components.
// Objects are owned by their Scene; destroy them with Scene::Destroy (deferred to the end of the frame).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;
class ObjectPool;

class GameObject final {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& scene() const { return m_scene; }
  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }

  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& Tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  /// Physics layer, 0 to 31 (see LayerMask).
  int Layer() const { return m_layer; }
  void SetLayer(int layer);

  /// The object's own flag, and whether it and all its ancestors are active.
  bool ActiveSelf() const { return m_activeSelf; }
  bool ActiveInHierarchy() const { return m_activeInHierarchy; }
  void SetActive(bool active);
  bool Destroyed() const { return m_destroyed; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// Searches this object, then its descendants depth first (inactive ones too when includeInactive).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : m_transform.Children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : m_transform.Children())
      child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

  /// The pool this object came from, or null (set by ObjectPool).
  ObjectPool* OriginPool() const { return m_pool; }
  void SetOriginPool(ObjectPool* pool) { m_pool = pool; }
  /// The pool's own bookkeeping slot for this object (-1: none).
  int PoolSlot() const { return m_poolSlot; }
  void SetPoolSlot(int slot) { m_poolSlot = slot; }
  /// Name of the template this object was made from (empty for hand-made objects).
  const std::string& TemplateName() const { return m_templateName; }
  void SetTemplateName(std::string name) { m_templateName = std::move(name); }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> component);
  /// Recomputes activeInHierarchy for this subtree and runs the hooks of what changed.
  void RefreshActive(bool parentActive);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void NotifyTransformChanged();

  Scene& m_scene;
  Transform m_transform;
  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = false;
  bool m_destroyed = false;
  int m_watchers = 0;
  std::vector<std::unique_ptr<Component>> m_components;
  ObjectPool* m_pool = nullptr;
  int m_poolSlot = -1;
  size_t m_sceneIndex = 0;
  std::string m_templateName;
};

}  // namespace eng
