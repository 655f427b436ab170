/*
 * Keeps an object's effective activity in step with its own flag and its ancestors', and runs the
 * component hooks on a change. SetActive and Attach lead into ActivateComponent or
 * DeactivateComponent, which also put components on the scene's lists or take them off.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace eng {

GameObject::GameObject(Scene& scene, std::string name) : m_scene(scene), m_transform(*this), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) { m_layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active || m_destroyed) return;
  m_activeSelf = active;
  const Transform* parent = m_transform.Parent();
  // A root counts as having an active parent.
  RefreshActive(parent ? parent->gameObject().ActiveInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && m_activeSelf && !m_destroyed;
  // An unchanged result leaves the descendants as they are, so the walk can end here.
  if (now == m_activeInHierarchy) return;
  m_activeInHierarchy = now;
  // Hooks may add components, children or change activation again: walk by index and re-check.
  for (size_t i = 0; i < m_components.size(); ++i) {
    if (m_activeInHierarchy != now) return;
    Component& c = *m_components[i];
    if (now)
      ActivateComponent(c);
    else
      DeactivateComponent(c);
  }
  for (size_t i = 0; i < m_transform.m_children.size(); ++i) {
    if (m_activeInHierarchy != now) return;
    m_transform.m_children[i]->gameObject().RefreshActive(now);
  }
}

void GameObject::ActivateComponent(Component& c) {
  if (!c.m_awoken) {
    // Set before the call, so a nested activation from Awake cannot run it twice.
    c.m_awoken = true;
    c.Awake();
    // Awake may have switched the object off.
    if (!m_activeInHierarchy) return;
  }
  if (!c.m_enabled || c.m_enabledCalled) return;
  c.m_enabledCalled = true;
  m_scene.Register(c);
  if (!c.m_started && c.m_pendingSlot < 0) {  // queued once, however often it is switched on
    c.m_pendingSlot = static_cast<int>(m_scene.m_pendingStart.size());
    m_scene.m_pendingStart.push_back(&c);
  }
  c.OnEnable();
}

void GameObject::DeactivateComponent(Component& c) {
  // The object went inactive: its sequences and delayed calls end with it.
  m_scene.StopAllCoroutines(c);
  m_scene.CancelInvoke(c, {}, true);
  // Pairs OnDisable with an earlier enable; a component that was not enabled gets none.
  if (!c.m_enabledCalled) return;
  c.m_enabledCalled = false;
  m_scene.Unregister(c);
  c.OnDisable();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.m_object = this;
  m_components.push_back(std::move(component));
  // On an inactive object, Awake waits for the first activation.
  if (m_activeInHierarchy) ActivateComponent(c);
}

void GameObject::NotifyTransformChanged() {
  if (m_watchers == 0) return;
  for (const auto& c : m_components)
    if (c->m_watching) c->OnTransformChanged();
}

}  // namespace eng
