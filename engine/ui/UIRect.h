#pragma once
// The place of a UI element inside its parent's rect, in reference pixels (the canvas's
// reference resolution), y up, as designers lay out screens:
//   anchorMin/anchorMax  corners of the anchor box, as fractions of the parent rect ((0,0) bottom-left)
//   pivot                the point of the element that anchoredPosition places, as fractions of its size
//   anchoredPosition     from the anchor box's reference point (the pivot inside the anchor box) to the pivot
//   sizeDelta            size beyond the anchor box (the plain size when both anchors are equal)
// The object's transform scale applies about the pivot, to the element and its children (button
// effects pulse this way); the transform's position and rotation are not used by the UI.
// An object under a canvas without a UIRect fills its parent's rect.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Canvas;
class GameObject;

/// An axis-aligned rectangle: x, y of one corner and a size, in the units of its context.
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
  bool operator==(const RectF&) const = default;
};

/// Where an element sits while the canvas walks its tree: its rect in layout space (reference
/// pixels before scaling, y up) and the map from layout space to canvas space (scale, then offset).
struct UIFrame {
  RectF rect;
  Vec2 scale{1, 1};
  Vec2 offset;
  /// The rect in canvas reference pixels (y up), flips folded into a positive size.
  RectF InCanvas() const;
  /// The frame of a child object of this one.
  UIFrame Child(GameObject& child) const;
};

class UIRect final : public Component {
 public:
  UIRect() : Component(kHookNone) {}

  Vec2 anchorMin{0.5f, 0.5f};  ///< fraction of the parent rect, (0,0) bottom-left
  Vec2 anchorMax{0.5f, 0.5f};  ///< fraction of the parent rect
  Vec2 pivot{0.5f, 0.5f};      ///< fraction of this rect
  Vec2 anchoredPosition;       ///< reference px, y up
  Vec2 sizeDelta{100, 100};    ///< reference px

  /// Sets both anchors (a fixed-size element anchored to one point of its parent).
  void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
  /// Fills the parent rect with the given insets (reference px).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  /// This rect inside a parent rect of layout space (no scale applied).
  RectF Layout(const RectF& parent) const;
  /// The rect in window pixels (origin top-left, y down), scales of the chain applied.
  /// Empty when the object is not under a canvas.
  RectF ScreenRect() const;
};

}  // namespace eng
