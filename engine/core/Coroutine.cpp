/*
 * Hands out coroutine frames and takes them back. A freed block goes onto the list of its size
 * class, linked through its own first bytes, and the next request of that class pops it. The lists
 * have no lock, so calls must stay on one thread.
 */
#include "engine/core/Coroutine.h"

#include <cstdlib>
#include <new>

namespace eng::detail {

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every frame is its own allocation, so misuse is caught.
void* AllocateFrame(std::size_t size) {
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}
void FreeFrame(void* frame, std::size_t) noexcept { std::free(frame); }
#else
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are recycled

struct FreeNode {
  FreeNode* next;
};
FreeNode* g_free[kClasses] = {};

// Rounds up: 100 bytes gives class 2.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }
}  // namespace

void* AllocateFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c < kClasses && g_free[c]) {
    FreeNode* node = g_free[c];
    g_free[c] = node->next;
    return node;
  }
  // A full class-sized block, so a later frame of the same class fits too.
  void* p = std::malloc(c < kClasses ? c * kGranule : size);
  if (!p) throw std::bad_alloc();
  return p;
}

void FreeFrame(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    std::free(frame);
    return;
  }
  auto* node = static_cast<FreeNode*>(frame);
  node->next = g_free[c];
  g_free[c] = node;
}
#endif

}  // namespace eng::detail
