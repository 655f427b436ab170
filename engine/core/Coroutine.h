#pragma once
// Timed sequences as C++20 coroutines. A sequence is a function returning Co:
//
//   Co Blink() { while (true) { SetTint(white); co_await WaitForSeconds(0.1f); ... } }
//   StartCoroutine(Blink(), "ChangeColor");
//
// It can co_await: WaitForSeconds (game time, halts at time scale 0), WaitForRealSeconds,
// NextFrame, WaitUntil(condition tested once per frame), or another Co (runs it to its end).
// A wait begun in frame N is first tested in frame N + 1.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

using CoroutineId = uint64_t;

namespace detail {
// Coroutine frames come from free lists by size, so restarting a sequence in steady play
// (the checkpoint sampling, blinking) allocates nothing once the lists are warm.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

enum class WaitKind : uint8_t { None, Frame, GameSeconds, RealSeconds, Until, Child };

class Co final {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;    // requested duration; turned into a deadline by the scheduler
    double deadline = -1;  // set when first seen by the scheduler
    long sinceFrame = -1;  // frame in which the wait began; -1 until the scheduler sees it
    std::function<bool()> until;
    std::coroutine_handle<promise_type> child;
    std::coroutine_handle<promise_type> parent;

    static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeFrame(frame, size); }

    Co get_return_object() { return Co(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Co() = default;
  explicit Co(Handle h) : m_handle(h) {}
  Co(Co&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Co& operator=(Co&& o) noexcept {
    if (this != &o) {
      Reset();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  Co(const Co&) = delete;
  Co& operator=(const Co&) = delete;
  ~Co() { Reset(); }

  Handle Release() { return std::exchange(m_handle, {}); }
  bool Valid() const { return static_cast<bool>(m_handle); }

  // Awaiting a Co from another runs it as a nested sequence.
  bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
  bool await_suspend(Handle parent) {
    m_handle.promise().parent = parent;
    m_handle.resume();  // run the child to its first wait
    if (m_handle.done()) return false;
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = m_handle;
    return true;
  }
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (m_handle) {
      m_handle.destroy();
      m_handle = {};
    }
  }
  Handle m_handle;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.seconds = seconds;
    p.deadline = -1;
    p.sinceFrame = -1;
    p.until = std::move(until);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Wait this many seconds of scaled game time.
inline detail::WaitAwaiter WaitForSeconds(double seconds) { return {WaitKind::GameSeconds, seconds, {}}; }
/// Wait this many seconds of real time (goes on while the game is paused).
inline detail::WaitAwaiter WaitForRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
/// Wait one frame.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::Frame, 0, {}}; }
/// Wait until the condition holds; tested once per frame.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0, std::move(condition)};
}

}  // namespace eng
