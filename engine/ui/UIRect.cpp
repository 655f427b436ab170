/*
 * Turns anchors into rects in unscaled layout space, while scales gather separately in each
 * frame's scale and offset. InCanvas applies that map once, so children are laid out against their
 * parent's unscaled rect.
 */
#include "engine/ui/UIRect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

RectF UIFrame::InCanvas() const {
  RectF r{rect.x * scale.x + offset.x, rect.y * scale.y + offset.y, rect.w * scale.x, rect.h * scale.y};
  // A negative scale leaves x at the right edge: x 10, w -4 becomes x 6, w 4.
  if (r.w < 0) {
    r.x += r.w;
    r.w = -r.w;
  }
  if (r.h < 0) {
    r.y += r.h;
    r.h = -r.h;
  }
  return r;
}

UIFrame UIFrame::Child(GameObject& child) const {
  const UIRect* ui = child.GetComponent<UIRect>();
  UIFrame out;
  out.rect = ui ? ui->Layout(rect) : rect;
  const Vec2 pivot = ui ? ui->pivot : Vec2{0.5f, 0.5f};
  const Vec2 p{out.rect.x + pivot.x * out.rect.w, out.rect.y + pivot.y * out.rect.h};
  const Vec3& s = child.transform().LocalScale();
  // canvas(v) = parent(p + s * (v - p))
  out.scale = {scale.x * s.x, scale.y * s.y};
  // Keeps the pivot in place: under an identity parent, p.x 50 and s.x 2 give offset -50, so 50
  // stays 50 and 60 maps to 70.
  out.offset = {scale.x * (p.x - s.x * p.x) + offset.x, scale.y * (p.y - s.y * p.y) + offset.y};
  return out;
}

void UIRect::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // With left 10 and right 30 in a parent 200 wide, width is 160 and the centre moves by -10,
  // spanning 10 to 170.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
}

RectF UIRect::Layout(const RectF& parent) const {
  const float minX = parent.x + anchorMin.x * parent.w, maxX = parent.x + anchorMax.x * parent.w;
  const float minY = parent.y + anchorMin.y * parent.h, maxY = parent.y + anchorMax.y * parent.h;
  const float w = maxX - minX + sizeDelta.x, h = maxY - minY + sizeDelta.y;
  const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
  const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
  return {pivotX - pivot.x * w, pivotY - pivot.y * h, w, h};
}

RectF UIRect::ScreenRect() const {
  for (const Transform* t = &transform(); t; t = t->Parent())
    if (const auto* canvas = t->gameObject().GetComponent<Canvas>()) return canvas->ScreenRectOf(gameObject());
  return {};
}

}  // namespace eng
