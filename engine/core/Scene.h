#pragma once
// The scene: owns every object, runs the lifecycle and the frame loop, keeps the time,
// the timed sequences and delayed calls, and the engine systems (physics, tweens, ...).
//
// One tick (Scene::Tick), in order:
//   1. pending Start hooks
//   2. fixed steps from the accumulator: FixedUpdate, then each system's FixedStep
//      (the physics step and its contact delivery)
//   3. each system's BeforeUpdate, then Update
//   4. timed sequences, then delayed calls
//   5. each system's Frame (tweens)
//   6. LateUpdate, then each system's LateFrame (rendering indexes, audio)
//   7. deferred destruction
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace eng {

class Scene;

/// An engine subsystem living in the scene (physics world, tween runner, renderer index, ...).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void FixedStep(float /*dt*/) {}
  /// Just before the frame's Update pass, with the frame's game delta.
  virtual void BeforeUpdate(float /*dt*/) {}
  virtual void Frame(float /*dt*/, float /*unscaledDt*/) {}
  virtual void LateFrame() {}
  /// Called just before an object is freed, so systems drop what they hold of it.
  virtual void ObjectDestroyed(GameObject& /*object*/) {}
};

class Scene final {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The scene being built or ticked; engine statics (Time, Physics, Tween) reach it through this.
  static Scene* Current() { return s_current; }
  void MakeCurrent() { s_current = this; }

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Destroys at the end of the frame (now, if called outside a tick). Children go with it.
  void Destroy(GameObject& object);
  void DestroyImmediate(GameObject& object);
  /// Root objects, in creation order.
  const std::vector<GameObject*>& Roots() const { return m_roots; }
  /// First object with this name anywhere in the scene (active or not), or null.
  GameObject* Find(std::string_view name) const;

  /// Runs the Start hooks that are due now instead of at the next tick (before a level starts).
  void FlushStarts() { RunStarts(); }

  /// Advances one frame by realDelta seconds (capped by Time::maximumDeltaTime).
  void Tick(float realDelta);

  Time& time() { return m_time; }
  const Time& time() const { return m_time; }
  Random& random() { return m_random; }

  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    m_systemByType.emplace_back(std::type_index(typeid(T)), owned.get());
    m_systems.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    // A handful of systems: a short scan beats hashing, and components ask on every activation.
    const std::type_index wanted(typeid(T));
    for (const auto& [type, system] : m_systemByType)
      if (type == wanted) return static_cast<T*>(system);
    return nullptr;
  }

  // ---- used by Component ----
  CoroutineId StartCoroutine(Component& owner, Co routine, std::string_view name);
  void StopCoroutine(Component& owner, CoroutineId id);
  void StopCoroutine(Component& owner, std::string_view name);
  void StopAllCoroutines(Component& owner);
  bool IsCoroutineRunning(const Component& owner, CoroutineId id) const;
  void Invoke(Component& owner, std::string_view name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(Component& owner, std::string_view name, bool all);
  bool IsInvoking(const Component& owner, std::string_view name) const;

  /// Number of live coroutines and delayed calls (tests and leak checks).
  size_t CoroutineCount() const;
  size_t InvokeCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  enum List { kUpdateList, kFixedList, kLateList };
  void Register(Component& c);
  void Unregister(Component& c);
  void TakeOffLists(Component& c);
  void QueueResume(Component& c);
  /// Merges resumed components back into their places in the list.
  void MergeResumed(List list);
  void RunList(List list, void (Component::*hook)());
  void CompactList(List list);
  void RunStarts();
  void RunCoroutines();
  void FreeStoppedFrames();
  void RunInvokes();
  void FlushDestroyed();
  void FreeObject(GameObject& object);
  void AddRoot(GameObject& object);
  void RemoveRoot(GameObject& object);

  struct Routine {
    Component* owner;
    CoroutineId id;
    std::string name;
    Co::Handle handle;
    long startedFrame;
  };
  struct Delayed {
    Component* owner;
    std::string name;
    double due;
    float rate;  // < 0: once
    std::function<void()> fn;
    uint64_t serial;
    bool cancelled = false;
  };
  bool Ready(Co::promise_type& p);

  static Scene* s_current;
  Time m_time;
  Random m_random;
  double m_accumulator = 0;
  bool m_ticking = false;
  // Registration serial of the component whose Update runs now; above every serial outside the
  // Update pass (so "past its place" holds for all once the pass is over).
  uint64_t m_updateAt = UINT64_MAX;
  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::unordered_map<GameObject*, size_t> m_objectIndex;
  std::vector<GameObject*> m_roots;
  std::vector<Component*> m_lists[3];
  bool m_listDirty[3] = {};
  std::vector<Component*> m_resumed;  // waiting to go back on the lists
  bool m_resumePending[3] = {};
  uint64_t m_nextListSerial = 1;
  std::vector<Component*> m_pendingStart;
  std::vector<Routine> m_routines;
  std::vector<Co::Handle> m_stoppedFrames;
  std::vector<Delayed> m_delayed;
  uint64_t m_nextSerial = 1;
  CoroutineId m_nextRoutineId = 1;
  std::vector<GameObject*> m_toDestroy;
  std::vector<std::unique_ptr<SceneSystem>> m_systems;
  std::vector<std::pair<std::type_index, SceneSystem*>> m_systemByType;
};

}  // namespace eng
