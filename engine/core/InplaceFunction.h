/*
 * Stores a copyable callable behind one call signature. The constructor builds it in the buffer
 * or, if it does not fit, on the heap with just its pointer in the buffer; m_ops then points to
 * the table of functions that know the real type. Calls, copies, moves and destruction go through
 * that table. A null m_ops means empty, with nothing in the buffer to destroy.
 */
#pragma once
// A copyable callable wrapper like std::function that keeps captures of up to Capacity bytes
// inside itself, so callbacks made in steady play (tween completions, setters) allocate nothing.
// Larger callables still work; they go to the heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class Signature, std::size_t Capacity = 64>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> final {
 public:
  InplaceFunction() = default;
  InplaceFunction(std::nullptr_t) {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InplaceFunction(F&& f) {  // NOLINT: converts like std::function
    // An empty function pointer or std::function makes an empty wrapper, as with std::function.
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (!f) return;
    } else if constexpr (requires(const D& d) { d == nullptr; }) {
      if (f == nullptr) return;
    }
    // With the default capacity of 64, a 48-byte capture that moves without throwing stays inline,
    // while an 80-byte one goes to the heap.
    if constexpr (kFits<D>) {
      ::new (static_cast<void*>(m_storage)) D(std::forward<F>(f));
      m_ops = &InlineOps<D>::table;
    } else {
      *reinterpret_cast<D**>(m_storage) = new D(std::forward<F>(f));
      m_ops = &HeapOps<D>::table;
    }
  }
  InplaceFunction(const InplaceFunction& o) {
    if (o.m_ops) {
      o.m_ops->copy(m_storage, o.m_storage);
      m_ops = o.m_ops;
    }
  }
  InplaceFunction(InplaceFunction&& o) noexcept {
    if (o.m_ops) {
      // This also ends the source's object, so o must become empty here or its destructor would
      // destroy it a second time.
      o.m_ops->move(m_storage, o.m_storage);
      m_ops = std::exchange(o.m_ops, nullptr);
    }
  }
  InplaceFunction& operator=(const InplaceFunction& o) {
    if (this != &o) {
      // Copies first: if that throws, the old callable is still in place.
      InplaceFunction copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  InplaceFunction& operator=(InplaceFunction&& o) noexcept {
    if (this != &o) {
      // The old callable must go before its buffer is reused.
      Reset();
      if (o.m_ops) {
        o.m_ops->move(m_storage, o.m_storage);
        m_ops = std::exchange(o.m_ops, nullptr);
      }
    }
    return *this;
  }
  InplaceFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~InplaceFunction() { Reset(); }

  explicit operator bool() const { return m_ops != nullptr; }
  // Needs a non-empty wrapper, as m_ops is followed unchecked; test with operator bool first. A
  // const wrapper can still change the callable's own state, as with std::function.
  R operator()(Args... args) const {
    return m_ops->invoke(const_cast<unsigned char*>(m_storage), std::forward<Args>(args)...);
  }

 private:
  struct Ops {
    R (*invoke)(void*, Args&&...);
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from);  // leaves from destroyed
    void (*destroy)(void*);
  };
  // The nothrow move is required because the wrapper's own move is noexcept.
  template <class D>
  static constexpr bool kFits = sizeof(D) <= Capacity &&
                                alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
  template <class D>
  struct InlineOps {
    static R Invoke(void* p, Args&&... a) { return (*static_cast<D*>(p))(std::forward<Args>(a)...); }
    static void Copy(void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); }
    static void Move(void* to, void* from) {
      ::new (to) D(std::move(*static_cast<D*>(from)));
      static_cast<D*>(from)->~D();
    }
    static void Destroy(void* p) { static_cast<D*>(p)->~D(); }
    static constexpr Ops table{&Invoke, &Copy, &Move, &Destroy};
  };
  template <class D>
  struct HeapOps {
    static D*& Ptr(void* p) { return *static_cast<D**>(p); }
    static R Invoke(void* p, Args&&... a) { return (*Ptr(p))(std::forward<Args>(a)...); }
    static void Copy(void* to, const void* from) { *static_cast<D**>(to) = new D(**static_cast<D* const*>(from)); }
    // Only the pointer changes hands, so this cannot throw even if D's move can.
    static void Move(void* to, void* from) { *static_cast<D**>(to) = std::exchange(Ptr(from), nullptr); }
    static void Destroy(void* p) { delete Ptr(p); }
    static constexpr Ops table{&Invoke, &Copy, &Move, &Destroy};
  };
  void Reset() {
    if (m_ops) {
      m_ops->destroy(m_storage);
      m_ops = nullptr;
    }
  }
  alignas(std::max_align_t) unsigned char m_storage[Capacity];
  const Ops* m_ops = nullptr;
};

}  // namespace eng
