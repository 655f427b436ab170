#pragma once
// Base of every component. Hooks, in the order the scene calls them:
//   Awake      once, when the object is first active in the hierarchy (at AddComponent if it already is)
//   OnEnable   at every activation, after Awake
//   Start      once, before the component's first frame update (next scene tick)
//   FixedUpdate every physics step (0.02 s of game time, from an accumulator)
//   Update     every frame;  LateUpdate every frame after updates, coroutines and tweens
//   OnDisable  at every deactivation (object or component); deactivating the object also
//              stops the component's timed sequences and delayed calls
//   OnDestroy  once, when the object is destroyed (deferred to the end of the frame)
// Only components that ask for them (the hooks mask) are put on the update lists, so
// plain renderers and colliders cost nothing per frame; a component with nothing to do for a
// while (a monster the view has not reached) can step off them too (SetUpdatesPaused) and take
// its old place in the order when it resumes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Coroutine.h"

namespace eng {

class GameObject;
class Transform;
class Scene;
class Collider2D;
struct Collision2D;

enum HookMask : uint8_t {
  kHookNone = 0,
  kHookUpdate = 1,
  kHookFixedUpdate = 2,
  kHookLateUpdate = 4,
  kHookAll = 7,
};

class Component {
 public:
  explicit Component(uint8_t hooks = kHookAll) : m_hooks(hooks) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *m_object; }
  Transform& transform() const;
  Scene& scene() const;

  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  /// While paused, Update, FixedUpdate and LateUpdate are not called (Start and the other
  /// hooks are). Resumed, the component runs where it stood in the order, in the pass under way
  /// too if its place is still ahead. For components whose updates would do nothing meanwhile.
  void SetUpdatesPaused(bool paused);
  bool UpdatesPaused() const { return m_updatesPaused; }
  /// Has this frame's Update pass gone past this component's place in the order (or ended)?
  /// Outside the pass, true. What a paused component would have done by now hangs on it.
  bool UpdatePassedHere() const;

  // ---- timed sequences (coroutines) and delayed calls; all run on game time unless named Real ----
  /// Starts a sequence now (it runs to its first wait before this returns). The name may be empty.
  CoroutineId StartCoroutine(Co routine, std::string_view name = {});
  void StopCoroutine(CoroutineId id);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();
  bool IsCoroutineRunning(CoroutineId id) const;
  /// Calls fn after delay game seconds, under a name that CancelInvoke can find.
  void Invoke(std::string_view name, float delay, std::function<void()> fn);
  /// Calls fn after delay, then every rate seconds.
  void InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // ---- hooks ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Contacts, delivered after the physics step to every component of both objects.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  /// Called when this object's transform or an ancestor's changes, if WatchTransform() was called.
  virtual void OnTransformChanged() {}

 protected:
  /// Ask for OnTransformChanged (renderers and colliders keep caches in sync with it).
  void WatchTransform();

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* m_object = nullptr;
  uint8_t m_hooks;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_onLists = false;        // registered on the scene's update lists
  bool m_enabledCalled = false;  // OnEnable ran without a matching OnDisable
  bool m_watching = false;
  bool m_updatesPaused = false;
  bool m_registered = false;    // registered for the update lists (on them unless paused)
  bool m_resumeQueued = false;  // waiting to be merged back into the lists
  uint64_t m_listSerial = 0;    // registration order: the lists are sorted by it
  int m_listIndex[3] = {-1, -1, -1};
  int m_pendingSlot = -1;  // index in the scene's queue of Start hooks, or -1
  int m_routineCount = 0;  // live sequences and delayed calls, so deactivation skips the scans
  int m_invokeCount = 0;
};

}  // namespace eng
