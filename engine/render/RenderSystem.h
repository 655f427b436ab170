#pragma once
// The scene's index of renderers and cameras, reached with RenderSystem::In(scene); renderers and
// cameras join it when enabled and leave when disabled.
//
// Renderers sit in columns of world x (columnWidth units; one spanning several columns sits in
// each). A transform change or BoundsChanged only marks a renderer; it moves between columns at
// the next LateFrame or Draw. Draw looks at the columns the view covers, so a frame's cost
// follows what is on screen, not the map's length. Collecting and sorting reuse their buffers:
// steady play allocates nothing here.
//
// The columns around the main camera (its view and kWakeMargin on each side) are awake; the
// animations of renderers wholly outside them may rest (see SpriteAnimation) and are woken when
// their columns come near the view again or their renderer moves into awake ones.
#include <cstdint>
#include <vector>

#include "engine/core/Scene.h"

namespace eng {

class Camera;
class Graphics;
class Renderer2D;

class RenderSystem final : public SceneSystem {
 public:
  RenderSystem() = default;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  /// The system of this scene, made on first use.
  static RenderSystem& In(Scene& scene);

  /// Draws every visible renderer in drawing order (the target is not cleared).
  /// Gives every column from minX to maxX (world x) room for this many more renderers, so objects
  /// moving about after a level is built (the hero, pickups, effects) allocate nothing.
  void ReserveHeadroom(size_t spare, float minX, float maxX);
  void Draw(Graphics& g, const Camera& camera);
  /// Renderers drawn by the last Draw.
  int LastDrawCount() const { return m_lastDrawCount; }
  /// Renderers the last Draw looked at (drawn or culled): what a frame costs.
  int LastExaminedCount() const { return m_lastExamined; }
  /// Renderers enabled in the scene.
  int RendererCount() const { return m_count; }

  void Add(Renderer2D& r);
  void Remove(Renderer2D& r);
  void MarkDirty(Renderer2D& r);

  void AddCamera(Camera& c);
  void RemoveCamera(Camera& c);
  /// The first camera enabled (of those still enabled), or null.
  Camera* MainCamera() const { return m_cameras.empty() ? nullptr : m_cameras.front(); }

  void LateFrame() override;
  /// Outside the awake columns (false for renderers tested every frame, or with no bounds).
  bool Asleep(const Renderer2D& r) const;

  /// World width of one column: a few tiles, so a view covers a handful of columns.
  static constexpr float kColumnWidth = 4.f;
  /// World units beyond each side of the view that stay awake.
  static constexpr float kWakeMargin = 8.f;

 private:
  struct DrawItem {
    int layer, order;
    float depth;  // -z: further away first
    uint64_t serial;
    Renderer2D* renderer;
  };
  void Place(Renderer2D& r);
  void Unplace(Renderer2D& r);
  void FlushDirty();
  std::vector<Renderer2D*>& Column(int index) { return m_columns[static_cast<size_t>(index - m_firstColumn)]; }
  void CoverColumns(int lo, int hi);
  void Collect(Renderer2D* r, const Vec2& viewMin, const Vec2& viewMax);
  void UpdateAwake();
  static void WakeAnimation(Renderer2D& r);

  std::vector<std::vector<Renderer2D*>> m_columns;  // column i is m_columns[i - m_firstColumn]
  int m_firstColumn = 0;
  // Awake columns; lo > hi before there is a camera, when nothing sleeps.
  int m_awakeLo = 0, m_awakeHi = -1;
  bool m_anyAsleep = false;
  std::vector<Renderer2D*> m_wide;  // too wide or too far for columns
  std::vector<Renderer2D*> m_dirty;
  std::vector<DrawItem> m_items;
  std::vector<Camera*> m_cameras;
  uint64_t m_nextSerial = 1;
  uint32_t m_frame = 0;
  int m_count = 0;
  int m_lastDrawCount = 0;
  int m_lastExamined = 0;
};

}  // namespace eng
