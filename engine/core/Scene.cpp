/*
 * Runs the game frame by frame: objects, systems, timed sequences and delayed calls. Tick goes
 * through starts, fixed steps, updates, sequences, delayed calls and late updates, and frees
 * destroyed objects last. Hooks may add or remove entries while a list is walked, so entries are
 * set to null or marked and removed later, and those loops go by index. An update list stays
 * sorted by m_listSerial, the order of registration. The counts a component holds of its sequences
 * and delayed calls must match the live entries, because a count of 0 skips the search.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

Scene* Scene::s_current = nullptr;

Scene::Scene() { s_current = this; }

Scene::~Scene() {
  s_current = this;
  // Destroy calls made by hooks from here on act at once, as no end of frame will come to flush a
  // queue.
  m_ticking = false;
  // Objects go first (their OnDestroy may still talk to systems), roots last to first.
  while (!m_roots.empty()) DestroyImmediate(*m_roots.back());
  for (auto& r : m_routines)
    if (r.handle) r.handle.destroy();
  m_routines.clear();
  FreeStoppedFrames();
  m_delayed.clear();
  m_systemByType.clear();
  while (!m_systems.empty()) m_systems.pop_back();
  if (s_current == this) s_current = nullptr;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *owned;
  object.m_sceneIndex = m_objects.size();
  m_objects.push_back(std::move(owned));
  if (parent) {
    object.m_transform.m_parent = parent;
    parent->m_children.push_back(&object.m_transform);
    // The object has no components yet, so this just sets its flag; AddComponent then finds the
    // right state.
    object.RefreshActive(parent->gameObject().ActiveInHierarchy());
  } else {
    AddRoot(object);
    object.RefreshActive(true);
  }
  return object;
}

// With duplicate names the first in m_objects wins. FreeObject fills gaps with the last object, so
// that is not always the oldest.
GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : m_objects)
    if (!o->m_destroyed && o->Name() == name) return o.get();
  return nullptr;
}

void Scene::AddRoot(GameObject& object) { m_roots.push_back(&object); }

void Scene::RemoveRoot(GameObject& object) {
  // From the back: pools take and return the newest objects, so this stays O(1) in practice.
  auto it = std::find(m_roots.rbegin(), m_roots.rend(), &object);
  // base() of a reverse iterator points one past its element, hence the step before converting.
  if (it != m_roots.rend()) m_roots.erase(std::next(it).base());
}

// During a tick the object lives on until FlushDestroyed; outside one it is gone on return and the
// reference is dead.
void Scene::Destroy(GameObject& object) {
  if (object.m_destroyed) return;
  if (!m_ticking) {
    DestroyImmediate(object);
    return;
  }
  if (std::find(m_toDestroy.begin(), m_toDestroy.end(), &object) == m_toDestroy.end()) m_toDestroy.push_back(&object);
}

void Scene::DestroyImmediate(GameObject& object) {
  // The flag is also set while the destruction runs, so a hook that destroys the object again does
  // nothing.
  if (object.m_destroyed) return;
  // The whole subtree is deactivated first, parents before children, so every OnDisable still
  // sees the objects it refers to below it. Then children are destroyed first, so every
  // component sees a whole parent in its OnDestroy.
  object.m_destroyed = true;
  object.RefreshActive(false);
  while (!object.m_transform.m_children.empty()) DestroyImmediate(object.m_transform.m_children.back()->gameObject());
  for (auto& c : object.m_components) {
    StopAllCoroutines(*c);
    CancelInvoke(*c, {}, true);
    if (c->m_awoken) c->OnDestroy();
  }
  for (auto& system : m_systems) system->ObjectDestroyed(object);
  FreeObject(object);
}

// Removes the scene's pointers to the object and its components before the memory goes. The
// children must already be gone.
void Scene::FreeObject(GameObject& object) {
  Transform& t = object.m_transform;
  if (t.m_parent) {
    auto& s = t.m_parent->m_children;
    s.erase(std::next(std::find(s.rbegin(), s.rend(), &t)).base());
    t.m_parent = nullptr;
  } else {
    RemoveRoot(object);
  }
  for (auto& c : object.m_components) {
    Component* p = c.get();
    // Set to null, not erased: other components' m_pendingSlot values are indexes into this
    // vector.
    if (p->m_pendingSlot >= 0) m_pendingStart[static_cast<size_t>(p->m_pendingSlot)] = nullptr;
    if (p->m_resumeQueued) std::erase(m_resumed, p);
    for (int l = 0; l < 3; ++l)
      if (p->m_listIndex[l] >= 0) {
        m_lists[l][static_cast<size_t>(p->m_listIndex[l])] = nullptr;
        m_listDirty[l] = true;
      }
  }
  std::erase(m_toDestroy, &object);
  const size_t index = object.m_sceneIndex;
  // Freeing index 1 of 4 moves object 3 to index 1, so its m_sceneIndex must follow.
  std::swap(m_objects[index], m_objects.back());
  m_objects[index]->m_sceneIndex = index;
  m_objects.pop_back();  // frees the object
}

// FreeObject takes each object off the queue, which ends the loop; objects queued by hooks
// meanwhile are destroyed too.
void Scene::FlushDestroyed() {
  while (!m_toDestroy.empty()) DestroyImmediate(*m_toDestroy.front());
}

// ---------------------------------------------------------------- update lists

void Scene::Register(Component& c) {
  static constexpr uint8_t bits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
  if (c.m_registered) return;
  c.m_registered = true;
  c.m_listSerial = m_nextListSerial++;  // the newest: its place is at the ends of the lists
  // A paused component keeps its serial but gets no place; QueueResume brings it back later.
  if (c.m_updatesPaused) return;
  for (int l = 0; l < 3; ++l) {
    if (!(c.m_hooks & bits[l]) || c.m_listIndex[l] >= 0) continue;
    c.m_listIndex[l] = static_cast<int>(m_lists[l].size());
    m_lists[l].push_back(&c);
  }
}

void Scene::Unregister(Component& c) {
  c.m_registered = false;
  TakeOffLists(c);
}

void Scene::TakeOffLists(Component& c) {
  for (int l = 0; l < 3; ++l) {
    if (c.m_listIndex[l] < 0) continue;
    // Leaves a hole instead of erasing, as RunList may be walking this list by index.
    m_lists[l][static_cast<size_t>(c.m_listIndex[l])] = nullptr;
    c.m_listIndex[l] = -1;
    m_listDirty[l] = true;
  }
}

void Scene::QueueResume(Component& c) {
  if (!c.m_registered || c.m_resumeQueued) return;
  static constexpr uint8_t bits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
  c.m_resumeQueued = true;
  m_resumed.push_back(&c);
  // Both flags are needed: CompactList returns early on a clean list and would not reach
  // MergeResumed.
  for (int l = 0; l < 3; ++l)
    if (c.m_hooks & bits[l]) m_listDirty[l] = m_resumePending[l] = true;
}

// Closes the holes and keeps the order: [A, null, B] becomes [A, B], and B's index goes from 2 to
// 1.
void Scene::CompactList(List list) {
  if (!m_listDirty[list]) return;
  auto& v = m_lists[list];
  size_t out = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i]) continue;
    v[out] = v[i];
    v[out]->m_listIndex[list] = static_cast<int>(out);
    ++out;
  }
  v.resize(out);
  m_listDirty[list] = false;
  MergeResumed(list);
}

// Expects a list without holes, since the comparison reads the entries. Resumed components go back
// to where their serial puts them.
void Scene::MergeResumed(List list) {
  static constexpr uint8_t bits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
  if (!m_resumePending[list]) return;
  m_resumePending[list] = false;
  auto& v = m_lists[list];
  const size_t before = v.size();
  // A component may have been switched off or paused again since it was queued.
  for (Component* c : m_resumed)
    if ((c->m_hooks & bits[list]) && c->m_registered && !c->m_updatesPaused && c->m_listIndex[list] < 0) {
      c->m_listIndex[list] = 0;  // placed below
      v.push_back(c);
    }
  // The last list merged releases the queue (each list takes what it hooks).
  if (!m_resumePending[0] && !m_resumePending[1] && !m_resumePending[2]) {
    for (Component* c : m_resumed) c->m_resumeQueued = false;
    m_resumed.clear();
  }
  if (v.size() == before) return;
  const auto bySerial = [](const Component* a, const Component* b) { return a->m_listSerial < b->m_listSerial; };
  const auto head = v.begin() + static_cast<std::ptrdiff_t>(before);
  std::sort(head, v.end(), bySerial);
  // With serials 2, 7, 9 and a resumed 5, the tail [5] is merged to give 2, 5, 7, 9.
  std::inplace_merge(v.begin(), head, v.end(), bySerial);
  for (size_t i = 0; i < v.size(); ++i) v[i]->m_listIndex[list] = static_cast<int>(i);
}

void Scene::RunList(List list, void (Component::*hook)()) {
  CompactList(list);
  // Components registered during the pass wait for the next one; resumed ones take their
  // place, in this pass when it is still ahead.
  const uint64_t passEnd = m_nextListSerial;
  auto& v = m_lists[list];
  for (size_t i = 0; i < v.size(); ++i) {
    Component* c = v[i];
    if (!c) continue;
    // Copied before the hook, which may switch the component off and on and so give it a new
    // serial.
    const uint64_t serial = c->m_listSerial;
    if (serial >= passEnd) break;
    if (list == kUpdateList) m_updateAt = serial;
    if (c->m_started) (c->*hook)();
    if (!m_resumePending[list]) continue;
    CompactList(list);
    // Finds the place again by serial. At 7 in 2, 7, 9 with 5 and 8 resumed, the list becomes 2,
    // 5, 7, 8, 9 and the result is index 3: 8 runs now, 5 in the next pass.
    const auto next = std::upper_bound(v.begin(), v.end(), serial,
                                       [](uint64_t s, const Component* k) { return s < k->m_listSerial; });
    i = static_cast<size_t>(next - v.begin()) - 1;  // the loop steps onto the one after
  }
  CompactList(list);
}

void Scene::RunStarts() {
  // The size is read each time, so components queued by a Start are started in the same call.
  for (size_t i = 0; i < m_pendingStart.size(); ++i) {
    Component* c = m_pendingStart[i];
    if (!c) continue;
    c->m_pendingSlot = -1;
    if (c->m_started || !c->IsActiveAndEnabled()) continue;  // queued again at its next activation
    c->m_started = true;
    c->Start();
  }
  m_pendingStart.clear();
}

void Scene::Tick(float realDelta) {
  MakeCurrent();
  m_ticking = true;
  const float unscaled = std::clamp(realDelta, 0.f, m_time.maximumDeltaTime);
  const float dt = unscaled * m_time.timeScale;
  ++m_time.frameCount;
  m_time.unscaledDeltaTime = unscaled;
  m_time.deltaTime = dt;
  m_time.unscaledTime += unscaled;

  RunStarts();

  m_accumulator += dt;
  int steps = 0;
  // Takes whole fixed steps out and keeps the rest: from an empty accumulator, a dt of 0.05 with a
  // step of 0.02 runs 2 steps and leaves 0.01. The 1e-9 absorbs rounding.
  while (m_accumulator + 1e-9 >= m_time.fixedDeltaTime && steps < 8) {
    m_accumulator -= m_time.fixedDeltaTime;
    ++steps;
    m_time.inFixedStep = true;
    // Code that reads deltaTime in a fixed step gets the step's length; the frame's value is put
    // back below.
    m_time.deltaTime = m_time.fixedDeltaTime;
    RunList(kFixedList, &Component::FixedUpdate);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->FixedStep(m_time.fixedDeltaTime);
    m_time.deltaTime = dt;
    m_time.inFixedStep = false;
  }
  if (steps == 8) m_accumulator = 0;  // never spiral after a stall
  // Advanced after the fixed steps, so they still see the previous frame's time, while
  // unscaledTime has already moved on.
  m_time.time += dt;

  for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->BeforeUpdate(dt);
  // m_updateAt tells how far the pass has come: 0 before it, the serial of the component reached
  // during it, UINT64_MAX after it.
  m_updateAt = 0;
  RunList(kUpdateList, &Component::Update);
  m_updateAt = UINT64_MAX;
  RunCoroutines();
  RunInvokes();
  for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->Frame(dt, unscaled);
  RunList(kLateList, &Component::LateUpdate);
  for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->LateFrame();
  // Comes last, when no list or sequence is being walked. m_ticking is still true, so a Destroy
  // from a hook joins the queue being emptied.
  FlushDestroyed();
  m_ticking = false;
}

// ---------------------------------------------------------------- timed sequences

namespace {
// Follows nested sequences down to the innermost, whose wait holds up the others.
Co::Handle Leaf(Co::Handle h) {
  while (h.promise().wait == WaitKind::Child && h.promise().child) h = h.promise().child;
  return h;
}
}  // namespace

bool Scene::Ready(Co::promise_type& p) {
  if (p.sinceFrame < 0 || p.sinceFrame >= m_time.frameCount) return false;
  switch (p.wait) {
    case WaitKind::None:
    case WaitKind::Frame: return true;
    case WaitKind::GameSeconds: return m_time.time + 1e-9 >= p.deadline;
    case WaitKind::RealSeconds: return m_time.unscaledTime + 1e-9 >= p.deadline;
    case WaitKind::Until: return !p.until || p.until();
    case WaitKind::Child: return false;
  }
  return true;
}

namespace {
// Stamps the wait the coroutine just began with the current frame and deadline.
void Stamp(Co::Handle h, const Time& time) {
  Co::Handle leaf = Leaf(h);
  auto& p = leaf.promise();
  // An earlier stamp stays, so the deadline is not pushed back.
  if (p.sinceFrame >= 0) return;
  p.sinceFrame = time.frameCount;
  if (p.wait == WaitKind::GameSeconds)
    p.deadline = time.time + p.seconds;
  else if (p.wait == WaitKind::RealSeconds)
    p.deadline = time.unscaledTime + p.seconds;
  // Nested sequences started in await_suspend have stamped parents too.
  for (Co::Handle up = leaf.promise().parent; up; up = up.promise().parent)
    if (up.promise().sinceFrame < 0) up.promise().sinceFrame = time.frameCount;
}
}  // namespace

// Runs the routine at once up to its first wait. Returns 0 if it cannot start; a routine that ends
// without waiting still gets an id, though it is already over.
CoroutineId Scene::StartCoroutine(Component& owner, Co routine, std::string_view name) {
  if (!routine.Valid()) return 0;
  // A disabled component may start one as long as its object is active.
  if (!owner.IsActiveAndEnabled() && !(owner.m_object && owner.m_object->ActiveInHierarchy())) {
    Log::Warning("a timed sequence cannot start on an inactive object: " + owner.gameObject().Name());
    return 0;
  }
  Co::Handle h = routine.Release();
  const CoroutineId id = m_nextRoutineId++;
  // Listed before it runs, so that it can already be stopped during the resume.
  m_routines.push_back({&owner, id, std::string(name), h, m_time.frameCount});
  ++owner.m_routineCount;
  h.resume();
  // The vector may have grown during resume: find our entry again.
  for (auto& r : m_routines) {
    if (r.id != id) continue;
    if (r.handle && r.handle.done()) {
      r.handle.destroy();
      r.handle = {};
      --r.owner->m_routineCount;
    } else if (r.handle) {
      Stamp(r.handle, m_time);
    }
    break;
  }
  return id;
}

void Scene::RunCoroutines() {
  // Sequences started during the pass land behind n and wait for the next one. Nothing is erased
  // before the loop ends, so i stays valid.
  const size_t n = m_routines.size();
  for (size_t i = 0; i < n; ++i) {
    if (!m_routines[i].handle) continue;
    Co::Handle root = m_routines[i].handle;
    Co::Handle leaf = Leaf(root);
    if (!Ready(leaf.promise())) continue;
    const CoroutineId id = m_routines[i].id;
    // Resume the leaf; when it finishes, its parent continues from its co_await, and so on up.
    while (true) {
      auto& p = leaf.promise();
      // Cleared before the resume, because the coroutine sets its next wait during it.
      p.wait = WaitKind::None;
      p.sinceFrame = -1;
      p.until = nullptr;
      leaf.resume();
      if (i >= m_routines.size() || m_routines[i].id != id || !m_routines[i].handle) break;  // stopped itself
      if (!leaf.done()) {
        Stamp(root, m_time);
        break;
      }
      // If A awaits B and B ends here, A goes on in the same frame.
      Co::Handle parent = leaf.promise().parent;
      if (!parent) {
        m_routines[i].handle.destroy();
        m_routines[i].handle = {};
        --m_routines[i].owner->m_routineCount;
        break;
      }
      // The child's frame may be freed as the parent runs on, so the link must go first.
      parent.promise().child = {};
      leaf = parent;
    }
  }
  std::erase_if(m_routines, [](const Routine& r) { return !r.handle; });
  FreeStoppedFrames();
}

// Call this only when no sequence is running: a frame may be destroyed only while it is suspended.
void Scene::FreeStoppedFrames() {
  for (Co::Handle h : m_stoppedFrames) h.destroy();
  m_stoppedFrames.clear();
}

void Scene::StopCoroutine(Component& owner, CoroutineId id) {
  for (auto& r : m_routines)
    if (r.owner == &owner && r.id == id && r.handle) {
      // The sequence may be the one running now: its frame is freed later, at a safe point.
      m_stoppedFrames.push_back(std::exchange(r.handle, {}));
      --owner.m_routineCount;
    }
}

// Stops every sequence of the owner with this name, where an id matches just one.
void Scene::StopCoroutine(Component& owner, std::string_view name) {
  for (auto& r : m_routines)
    if (r.owner == &owner && r.handle && r.name == name) {
      m_stoppedFrames.push_back(std::exchange(r.handle, {}));
      --owner.m_routineCount;
    }
}

void Scene::StopAllCoroutines(Component& owner) {
  if (owner.m_routineCount == 0) return;  // most components never run one: no scan
  for (auto& r : m_routines)
    if (r.owner == &owner && r.handle) m_stoppedFrames.push_back(std::exchange(r.handle, {}));
  owner.m_routineCount = 0;
}

bool Scene::IsCoroutineRunning(const Component& owner, CoroutineId id) const {
  // An entry can outlast its sequence until the next RunCoroutines, so the handle decides.
  for (const auto& r : m_routines)
    if (r.owner == &owner && r.id == id) return static_cast<bool>(r.handle);
  return false;
}

size_t Scene::CoroutineCount() const {
  size_t n = 0;
  for (const auto& r : m_routines) n += r.handle ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- delayed calls

void Scene::Invoke(Component& owner, std::string_view name, float delay, float rate, std::function<void()> fn) {
  if (!owner.m_object || !owner.m_object->ActiveInHierarchy()) return;
  // Even with a delay of 0, the call waits for the next RunInvokes.
  m_delayed.push_back(
      {&owner, std::string(name), m_time.time + std::max(0.f, delay), rate, std::move(fn), m_nextSerial++});
  ++owner.m_invokeCount;
}

void Scene::CancelInvoke(Component& owner, std::string_view name, bool all) {
  if (owner.m_invokeCount == 0) return;
  for (auto& d : m_delayed)
    if (!d.cancelled && d.owner == &owner && (all || d.name == name)) {
      // Just marked, since RunInvokes may be walking the vector; it erases the entry after its
      // loop.
      d.cancelled = true;
      --owner.m_invokeCount;
    }
}

bool Scene::IsInvoking(const Component& owner, std::string_view name) const {
  for (const auto& d : m_delayed)
    if (!d.cancelled && d.owner == &owner && d.name == name) return true;
  return false;
}

size_t Scene::InvokeCount() const {
  size_t n = 0;
  for (const auto& d : m_delayed) n += d.cancelled ? 0 : 1;
  return n;
}

void Scene::RunInvokes() {
  const size_t n = m_delayed.size();
  for (size_t i = 0; i < n; ++i) {
    if (m_delayed[i].cancelled || m_time.time + 1e-9 < m_delayed[i].due) continue;
    auto fn = m_delayed[i].fn;  // the call may add delayed calls and move the vector
    // A negative rate means a single call, cancelled before it runs so that the function can
    // schedule itself anew. A repeat counts from its due time, not from now: due 1.0 with rate 0.1
    // at time 1.35 runs once and becomes due at 1.1, so missed calls follow one per frame.
    if (m_delayed[i].rate < 0) {
      m_delayed[i].cancelled = true;
      --m_delayed[i].owner->m_invokeCount;
    } else
      m_delayed[i].due += std::max(m_delayed[i].rate, 1e-4f);
    if (fn) fn();
  }
  std::erase_if(m_delayed, [](const Delayed& d) { return d.cancelled; });
}

}  // namespace eng
