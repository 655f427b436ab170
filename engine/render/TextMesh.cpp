/*
 * Lays out lines of text around the object's position and draws them from the top down. Layout
 * decides whether there is anything to show and gives the line height and count; WorldBounds and
 * Draw both start from it and walk the same lines, so the box fits what is drawn. Nothing is
 * cached, so each call measures the text afresh.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace eng {
namespace {
// Calls fn for each line of the text, without copying it.
template <class Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
  size_t start = 0;
  while (true) {
    // A trailing newline still yields a last, empty line: "a\n" gives "a" and "". That matches the
    // count in Layout, which is newlines plus one.
    const size_t end = text.find('\n', start);
    fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}
}  // namespace

void TextMesh::SetText(std::string_view text) {
  if (text == m_text) return;
  m_text.assign(text.data(), text.size());  // keeps the buffer when it is big enough
  BoundsChanged();
}

bool TextMesh::Layout(float& lineHeight, int& lines) const {
  if (!font || font->LineHeight() <= 0 || m_text.empty()) return false;
  lineHeight = characterSize * std::fabs(transform().LossyScale().y);
  // Written as a negation so that a NaN height is refused too.
  if (!(lineHeight > 0)) return false;
  lines = 1 + static_cast<int>(std::count(m_text.begin(), m_text.end(), '\n'));
  return true;
}

float TextMesh::LineLeft(std::string_view line, float lineHeight) const {
  const float x = transform().Position().x;
  const float width = font->MeasureWidth(line, lineHeight);
  switch (align) {
    case Align::Left: return x;
    case Align::Center: return x - width * 0.5f;
    case Align::Right: return x - width;
  }
  return x;
}

void TextMesh::WorldBounds(Vec2& min, Vec2& max) const {
  float lineHeight = 0;
  int lines = 0;
  if (!Layout(lineHeight, lines)) {
    min = {1, 1};
    max = {0, 0};
    return;
  }
  const Vec2 p = transform().Position().xy();
  // The span starts at the object's own x, which lies within or on the edge of a line under every
  // alignment.
  float lo = p.x, hi = p.x;
  ForEachLine(m_text, [&](std::string_view line) {
    const float left = LineLeft(line, lineHeight);
    lo = std::min(lo, left);
    hi = std::max(hi, left + font->MeasureWidth(line, lineHeight));
  });
  const float half = lineHeight * static_cast<float>(lines) * 0.5f;
  min = {lo, p.y - half};
  max = {hi, p.y + half};
}

void TextMesh::Draw(Graphics& g, const RenderView& view) const {
  float lineHeight = 0;
  int lines = 0;
  if (!Layout(lineHeight, lines)) return;
  const Vec2 p = transform().Position().xy();
  // With y up, three lines of height 2 around y = 0 start at 3, then 1, then -1.
  float top = p.y + lineHeight * static_cast<float>(lines) * 0.5f;
  const float pixelHeight = lineHeight * view.pixelsPerUnit;
  ForEachLine(m_text, [&](std::string_view line) {
    g.DrawText(*font, line, view.ToScreen({LineLeft(line, lineHeight), top}), pixelHeight, color);
    top -= lineHeight;
  });
}

}  // namespace eng
