/*
 * Changes to a renderer only queue it; FlushDirty, run first by LateFrame, Draw and
 * ReserveHeadroom, files the queued ones through Place. LateFrame then moves the awake range along
 * with the main camera, while Draw gathers candidates from the columns, culls them by their
 * current bounds, sorts and draws. Each renderer carries its own place in the index (column range,
 * wide flag, dirty index), so those fields and the lists here must change together.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SpriteAnimation.h"

namespace eng {
namespace {
// Beyond these a renderer goes on the list tested every frame: a sky band across the whole map
// would otherwise sit in hundreds of columns, and an object parked at x = 1e9 would grow the table.
constexpr int kMaxSpan = 64;
// In columns of 4 units this is x = 262144 either way; it also keeps the casts from double to int
// in range.
constexpr double kMaxColumn = 1 << 16;

// Strict, so bounds of zero size still count as something to file.
bool Empty(const Vec2& min, const Vec2& max) { return min.x > max.x || min.y > max.y; }
}  // namespace

RenderSystem& RenderSystem::In(Scene& scene) {
  if (auto* system = scene.GetSystem<RenderSystem>()) return *system;
  return scene.AddSystem<RenderSystem>();
}

// ---------------------------------------------------------------- membership

void RenderSystem::Add(Renderer2D& r) {
  if (r.m_system) return;
  r.m_system = this;
  // A fresh serial at each enabling: a renderer switched off and on again goes behind its equals
  // in drawing order.
  r.m_serial = m_nextSerial++;
  r.m_bucketLo = 0;
  r.m_bucketHi = -1;
  r.m_wide = false;
  ++m_count;
  MarkDirty(r);  // its bounds may not be final yet (a sprite set right after enabling)
}

void RenderSystem::Remove(Renderer2D& r) {
  if (r.m_system != this) return;
  if (r.m_dirtyIndex >= 0) {
    const auto i = static_cast<size_t>(r.m_dirtyIndex);
    // The last entry fills the gap and learns its new index. When r is itself the last, that write
    // hits r, which is why its -1 comes after.
    m_dirty[i] = m_dirty.back();
    m_dirty[i]->m_dirtyIndex = r.m_dirtyIndex;
    m_dirty.pop_back();
    r.m_dirtyIndex = -1;
  }
  Unplace(r);
  // Cleared before waking, so a bounds change caused by the animation catching up cannot queue r
  // again.
  r.m_system = nullptr;
  --m_count;
  WakeAnimation(r);  // not in the index, it is nowhere asleep
}

void RenderSystem::MarkDirty(Renderer2D& r) {
  // Queued once, however often it moves before the next flush.
  if (r.m_system != this || r.m_dirtyIndex >= 0) return;
  r.m_dirtyIndex = static_cast<int>(m_dirty.size());
  m_dirty.push_back(&r);
}

void RenderSystem::FlushDirty() {
  for (Renderer2D* r : m_dirty) {
    r->m_dirtyIndex = -1;
    Place(*r);
  }
  m_dirty.clear();
}

void RenderSystem::LateFrame() {
  // Filing first puts moved renderers in their new columns. Place judged them by the old awake
  // range; UpdateAwake then wakes the columns that have just come into it.
  FlushDirty();
  UpdateAwake();
}

// ---------------------------------------------------------------- sleeping columns

void RenderSystem::WakeAnimation(Renderer2D& r) {
  if (r.m_animation && r.m_animation->m_parked) r.m_animation->Wake();
}

bool RenderSystem::Asleep(const Renderer2D& r) const {
  if (!m_anyAsleep || r.m_wide || r.m_bucketLo > r.m_bucketHi) return false;
  // One shared column is enough to stay awake: with columns -2 to 6 awake, a renderer in 6 to 8 is
  // awake and one in 7 to 8 is not.
  return r.m_bucketHi < m_awakeLo || r.m_bucketLo > m_awakeHi;
}

void RenderSystem::UpdateAwake() {
  const Camera* camera = MainCamera();
  int lo = 0, hi = -1;
  bool asleep = false;
  if (camera) {
    // With the camera at x = 10 and a half width of 8, the range is -6 to 26, which is columns -2
    // to 6.
    const float x = camera->transform().Position().x, half = camera->HalfWidth() + kWakeMargin;
    const double a = std::floor((x - half) / kColumnWidth), b = std::floor((x + half) / kColumnWidth);
    if (std::isfinite(a) && std::isfinite(b) && a >= -kMaxColumn && b <= kMaxColumn) {
      lo = static_cast<int>(a);
      hi = static_cast<int>(b);
      asleep = true;
    }
  }
  if (!asleep) {
    // No view to measure from: everything is awake.
    if (m_anyAsleep)
      for (auto& column : m_columns)
        for (Renderer2D* r : column) WakeAnimation(*r);
    // With this off, the next update that finds a camera wakes its whole range instead of skipping
    // columns.
    m_anyAsleep = false;
    m_awakeLo = 0;
    m_awakeHi = -1;
    return;
  }
  // Wake the columns coming into range (those leaving it rest as their animations update).
  if (!m_columns.empty()) {
    const int first = m_firstColumn, last = m_firstColumn + static_cast<int>(m_columns.size()) - 1;
    for (int c = std::max(lo, first); c <= std::min(hi, last); ++c) {
      if (m_anyAsleep && c >= m_awakeLo && c <= m_awakeHi) {
        // Going from 2..6 to 4..9, the loop starts at 4, jumps to 6 and wakes 7, 8 and 9.
        c = m_awakeHi;  // already awake up to here
        continue;
      }
      // MarkDirty only queues, so a bounds change made while waking leaves the column being walked
      // as it is.
      for (Renderer2D* r : Column(c)) WakeAnimation(*r);
    }
  }
  m_anyAsleep = true;
  m_awakeLo = lo;
  m_awakeHi = hi;
}

// ---------------------------------------------------------------- columns

void RenderSystem::Place(Renderer2D& r) {
  Vec2 min, max;
  r.WorldBounds(min, max);
  int lo = 0, hi = -1;
  bool wide = false;
  if (!std::isfinite(min.x) || !std::isfinite(max.x)) {
    wide = true;
  } else if (!Empty(min, max)) {
    const double a = std::floor(min.x / kColumnWidth), b = std::floor(max.x / kColumnWidth);
    // Bounds from x = 0 to 255 take 64 columns and fit; reaching 256 makes it 65, and the renderer
    // goes on the wide list.
    if (a < -kMaxColumn || b > kMaxColumn || b - a + 1 > kMaxSpan) {
      wide = true;
    } else {
      lo = static_cast<int>(a);
      hi = static_cast<int>(b);
    }
  }
  // Moving within the same columns touches no list.
  if (wide == r.m_wide && lo == r.m_bucketLo && hi == r.m_bucketHi) return;
  // Must run before the fields below change: it finds the old entries through them.
  Unplace(r);
  r.m_wide = wide;
  r.m_bucketLo = lo;
  r.m_bucketHi = hi;
  if (wide) {
    m_wide.push_back(&r);
    WakeAnimation(r);
    return;
  }
  if (lo > hi) return;
  // Asleep reads the range just stored, so this tests the new place, not the old one.
  if (!Asleep(r)) WakeAnimation(r);
  CoverColumns(lo, hi);
  for (int c = lo; c <= hi; ++c) {
    auto& column = Column(c);
    if (column.capacity() == column.size()) column.reserve(column.size() + 16);
    column.push_back(&r);
  }
}

void RenderSystem::ReserveHeadroom(size_t spare, float minX, float maxX) {
  FlushDirty();  // renderers placed by the build are filed lazily: file them first
  // An unusable range only skips extending the table; the columns that exist still get their room
  // below.
  if (std::isfinite(minX) && std::isfinite(maxX) && minX <= maxX) {
    const double a = std::floor(minX / kColumnWidth), b = std::floor(maxX / kColumnWidth);
    if (a >= -kMaxColumn && b <= kMaxColumn) CoverColumns(static_cast<int>(a), static_cast<int>(b));
  }
  for (auto& column : m_columns)
    if (column.capacity() < column.size() + spare) column.reserve(column.size() + spare);
}

// Order within a list is free, since Draw sorts, so the last entry can fill the gap. The column
// lookups hold because the table never shrinks.
void RenderSystem::Unplace(Renderer2D& r) {
  auto drop = [&r](std::vector<Renderer2D*>& v) {
    auto it = std::find(v.begin(), v.end(), &r);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
  };
  if (r.m_wide) drop(m_wide);
  for (int c = r.m_bucketLo; c <= r.m_bucketHi; ++c) drop(Column(c));
  r.m_wide = false;
  r.m_bucketLo = 0;
  r.m_bucketHi = -1;
}

// Keeps the table one unbroken stretch. Covering 1..8 when it holds 3..5 inserts two columns in
// front, then adds three behind.
void RenderSystem::CoverColumns(int lo, int hi) {
  if (m_columns.empty()) {
    m_firstColumn = lo;
    m_columns.resize(static_cast<size_t>(hi - lo + 1));
    return;
  }
  if (lo < m_firstColumn) {
    m_columns.insert(m_columns.begin(), static_cast<size_t>(m_firstColumn - lo), {});
    m_firstColumn = lo;
  }
  const int last = m_firstColumn + static_cast<int>(m_columns.size()) - 1;
  if (hi > last) m_columns.resize(m_columns.size() + static_cast<size_t>(hi - last));
}

// ---------------------------------------------------------------- drawing

void RenderSystem::Collect(Renderer2D* r, const Vec2& viewMin, const Vec2& viewMax) {
  if (r->m_stamp == m_frame) return;  // already seen in another column
  r->m_stamp = m_frame;
  ++m_lastExamined;
  // Comes before WorldBounds because catching up may change the sprite, and the bounds with it.
  if (r->m_animation && r->m_animation->m_parked) r->m_animation->Settle();  // drawn as it would be
  Vec2 min, max;
  r->WorldBounds(min, max);
  // Written as a negated overlap so that NaN bounds are culled; bounds that just touch the view
  // are kept.
  if (!(min.x <= viewMax.x && max.x >= viewMin.x && min.y <= viewMax.y && max.y >= viewMin.y)) return;
  const float z = r->transform().Position().z;
  m_items.push_back(
      {r->sortingLayer, r->sortingOrder, std::isnan(z) ? 0.f : -z, r->m_serial, r});  // NaN would break the sort
}

void RenderSystem::Draw(Graphics& g, const Camera& camera) {
  FlushDirty();
  const RenderView view = camera.ViewFor(g.Width(), g.Height());
  // Stamps start at 0, so after a wrap 0 is skipped, or a renderer never collected would pass for
  // seen.
  if (++m_frame == 0) m_frame = 1;
  m_items.clear();
  m_lastExamined = 0;
  if (!m_columns.empty() && std::isfinite(view.min.x) && std::isfinite(view.max.x)) {
    // One column of margin: a renderer whose bounds changed without telling us (a flip about an
    // off-centre pivot, a sprite assigned directly) is still found if it moved less than that.
    const int first = m_firstColumn, last = m_firstColumn + static_cast<int>(m_columns.size()) - 1;
    const double a = std::floor(view.min.x / kColumnWidth) - 1, b = std::floor(view.max.x / kColumnWidth) + 1;
    // Clamped as doubles, so a far view cannot overflow the cast. The limits reach one past the
    // table: with columns 0..9 and a view over 20..25, lo is 10 and hi 9, and nothing is visited.
    const int lo = static_cast<int>(std::clamp(a, static_cast<double>(first), static_cast<double>(last) + 1));
    const int hi = static_cast<int>(std::clamp(b, static_cast<double>(first) - 1, static_cast<double>(last)));
    for (int c = lo; c <= hi; ++c)
      for (Renderer2D* r : Column(c)) Collect(r, view.min, view.max);
  }
  for (Renderer2D* r : m_wide) Collect(r, view.min, view.max);
  // Serials are unique, so no two items tie and the order is the same every frame although
  // std::sort is not stable.
  std::sort(m_items.begin(), m_items.end(), [](const DrawItem& x, const DrawItem& y) {
    if (x.layer != y.layer) return x.layer < y.layer;
    if (x.order != y.order) return x.order < y.order;
    if (x.depth != y.depth) return x.depth < y.depth;
    return x.serial < y.serial;
  });
  for (const DrawItem& item : m_items) item.renderer->Draw(g, view);
  m_lastDrawCount = static_cast<int>(m_items.size());
}

// ---------------------------------------------------------------- cameras

void RenderSystem::AddCamera(Camera& c) {
  // Kept in order of enabling, as the front one is the main camera; adding a camera twice does not
  // move it.
  if (std::find(m_cameras.begin(), m_cameras.end(), &c) == m_cameras.end()) m_cameras.push_back(&c);
}

void RenderSystem::RemoveCamera(Camera& c) { std::erase(m_cameras, &c); }

}  // namespace eng
