/*
 * Lays out, draws and hit-tests a tree of UI objects, and turns pointers, keys and taps by name
 * into button calls. One recursive walk in drawing order serves both drawing and hit tests, so
 * both agree on what lies on top. Layout is in canvas units with y upwards; Scale and ToScreen
 * turn it into window pixels with y downwards, which is why Draw and HandlePointers set the window
 * size first. Clicks from all sources end in Press and Release, which share the capture list.
 * Button callbacks may destroy buttons or the canvas itself, so the bookkeeping is done before
 * they run.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace eng {

// ---------------------------------------------------------------- the tree walks

// One walk over the canvas tree in drawing order: either collecting draw items or finding the
// top-most element under a pixel. Inactive subtrees are skipped either way.
struct Canvas::Walk {
  const Canvas& canvas;
  std::vector<UIDrawItem>* draw = nullptr;  // drawing walk
  Vec2 pixel;                               // hit walk
  GameObject* hit = nullptr;

  // Visits a parent before its children and siblings in order, so later nodes lie over earlier
  // ones. hit is simply overwritten, which leaves the last match, the top-most one, when the walk
  // ends.
  void Node(GameObject& object, const UIFrame& frame, float alpha, bool raycast) {
    if (!object.ActiveInHierarchy()) return;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
      // Group alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25, or at 0.5 when the
      // inner group ignores its parents.
      alpha = (group->ignoreParentGroups ? 1.f : alpha) * Clamp01(group->alpha);
      // A group that does not block raycasts hides its whole subtree from hits, except below an
      // inner group that ignores its parents and blocks them itself.
      raycast = (group->ignoreParentGroups || raycast) && group->blocksRaycasts;
    }
    if (draw)
      DrawItems(object, frame, alpha);
    else if (raycast && IsTarget(object) && canvas.ToScreen(frame.InCanvas()).Contains(pixel))
      hit = &object;
    // Children are visited even when this object draws nothing or misses the pixel, since they may
    // reach outside its rect.
    for (Transform* child : object.transform().Children())
      Node(child->gameObject(), frame.Child(child->gameObject()), alpha, raycast);
  }

  // An enabled button counts even while it is not interactable, so it still covers what lies under
  // it.
  static bool IsTarget(const GameObject& object) {
    if (const auto* image = object.GetComponent<UIImage>(); image && image->Enabled() && image->raycastTarget)
      return true;
    if (const auto* text = object.GetComponent<UIText>(); text && text->Enabled() && text->raycastTarget) return true;
    const auto* button = object.GetComponent<UIButton>();
    return button && button->Enabled();
  }

  void DrawItems(const GameObject& object, const UIFrame& frame, float alpha) {
    const RectF rect = canvas.ToScreen(frame.InCanvas());
    // The image comes first, so a text on the same object is drawn over it.
    if (const auto* image = object.GetComponent<UIImage>(); image && image->Enabled())
      DrawImage(object, *image, frame, rect, alpha);
    if (const auto* text = object.GetComponent<UIText>(); text && text->Enabled())
      DrawText(object, *text, frame, rect, alpha);
  }

  void DrawImage(const GameObject& object, const UIImage& image, const UIFrame& frame, RectF rect, float alpha) {
    Color color = image.color;
    color.a *= alpha;
    // Full transparency saves the draw item and nothing else. The hit walk does not look at alpha,
    // so an invisible image can still catch taps.
    if (color.a <= 0) return;
    UIDrawItem item;
    item.source = &object;
    item.color = color;
    if (image.sprite && image.sprite->texture) {
      item.kind = UIDrawItem::Kind::Sprite;
      item.sprite = image.sprite;
      item.flipX = frame.scale.x < 0;
      item.flipY = frame.scale.y < 0;
      if (image.preserveAspect && image.sprite->rect.w > 0 && image.sprite->rect.h > 0) {
        const float aspect = static_cast<float>(image.sprite->rect.w) / static_cast<float>(image.sprite->rect.h);
        // The largest box of the sprite's shape that fits, then centred: a square sprite in a 200
        // x 100 rect becomes 100 x 100, moved 50 to the right.
        const float w = std::min(rect.w, rect.h * aspect), h = w / aspect;
        rect = {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
      }
    }
    item.pos = {rect.x, rect.y};
    item.size = {rect.w, rect.h};
    draw->push_back(item);
  }

  void DrawText(const GameObject& object, const UIText& text, const UIFrame& frame, const RectF& rect, float alpha) {
    Color color = text.color;
    color.a *= alpha;
    if (!text.font || text.text.empty() || color.a <= 0) return;
    // Canvas units become window pixels: size 24 at object scale 1 and canvas scale 1.5 is 36. The
    // absolute value keeps text upright and readable under a negative scale.
    const float lineHeight = text.fontSize * std::fabs(frame.scale.y) * canvas.Scale();
    if (lineHeight <= 0) return;
    Color outline = text.outline;
    outline.a *= alpha;
    // At least a whole window pixel, or a small screen would lose the rim.
    const float rim = text.outlineWidth > 0 && outline.a > 0
                          ? std::max(1.f, text.outlineWidth * std::fabs(frame.scale.y) * canvas.Scale())
                          : 0.f;
    const std::string_view all = text.text;
    // A trailing newline counts as one more, empty line, which shifts middle and bottom text up.
    const auto lineCount = static_cast<float>(std::count(all.begin(), all.end(), '\n') + 1);
    float y = rect.y;
    if (text.vertical == UIText::VAlign::Middle)
      y += (rect.h - lineCount * lineHeight) / 2;
    else if (text.vertical == UIText::VAlign::Bottom)
      y += rect.h - lineCount * lineHeight;
    // y moves on in the loop header, so a blank line skipped by continue still takes its height.
    // After the last line start becomes size + 1, which ends the loop.
    for (size_t start = 0; start <= all.size(); y += lineHeight) {
      const size_t end = std::min(all.find('\n', start), all.size());
      const std::string_view line = all.substr(start, end - start);
      start = end + 1;
      if (line.empty()) continue;
      const float width = text.font->MeasureWidth(line, lineHeight);
      float x = rect.x;
      if (text.horizontal == UIText::HAlign::Center)
        x += (rect.w - width) / 2;
      else if (text.horizontal == UIText::HAlign::Right)
        x += rect.w - width;
      UIDrawItem item;
      item.kind = UIDrawItem::Kind::Text;
      item.source = &object;
      item.pos = {x, y};
      item.size = {width, lineHeight};
      item.font = text.font;
      item.text = line;
      if (rim > 0) {
        // The outline: the line in the rim colour, pushed out in eight directions, under the fill.
        static constexpr float kRound = 0.7071f;
        // The diagonals use 0.7071 per axis so that their length is about 1, like the straight
        // ones, and the rim is equally wide all round.
        static constexpr Vec2 kAround[] = {{1, 0},
                                           {-1, 0},
                                           {0, 1},
                                           {0, -1},
                                           {kRound, kRound},
                                           {-kRound, kRound},
                                           {kRound, -kRound},
                                           {-kRound, -kRound}};
        item.color = outline;
        for (const Vec2 d : kAround) {
          item.pos = {x + d.x * rim, y + d.y * rim};
          draw->push_back(item);
        }
        item.pos = {x, y};
      }
      item.color = color;
      draw->push_back(item);
    }
  }
};

// ---------------------------------------------------------------- scale and layout

Canvas::~Canvas() { OnDestroy(); }

void Canvas::SetWindowSize(int width, int height) {
  // A zero or negative size is ignored, and the last good one stays in force.
  if (width <= 0 || height <= 0) return;
  m_windowW = width;
  m_windowH = height;
}

int Canvas::WindowWidth() const { return m_windowW > 0 ? m_windowW : static_cast<int>(referenceResolution.x); }
int Canvas::WindowHeight() const { return m_windowH > 0 ? m_windowH : static_cast<int>(referenceResolution.y); }

float Canvas::Scale() const {
  const float w = static_cast<float>(WindowWidth()), h = static_cast<float>(WindowHeight());
  // Guards the divisions here and in Size, and the logarithms below, which need positive ratios.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  const float byWidth = w / referenceResolution.x, byHeight = h / referenceResolution.y;
  // The smaller ratio keeps the whole reference area visible: 1280 x 1080 against a reference of
  // 1920 x 1080 gives 0.667.
  if (rule == ScaleRule::Fit) return std::min(byWidth, byHeight);
  // Blending logarithms lets doubling and halving cancel out: ratios 2 and 0.5 with match 0.5 give
  // a scale of 1, where a plain average would give 1.25.
  return std::exp2(LerpUnclamped(std::log2(byWidth), std::log2(byHeight), Clamp01(match)));
}

// The window in canvas units. With Fit one axis can exceed the reference: 1000 x 500 in a 2000 x
// 2000 window has scale 2 and size 1000 x 1000.
Vec2 Canvas::Size() const {
  const float s = Scale();
  return {static_cast<float>(WindowWidth()) / s, static_cast<float>(WindowHeight()) / s};
}

UIFrame Canvas::RootFrame() const {
  UIFrame frame;
  const Vec2 size = Size();
  frame.rect = {0, 0, size.x, size.y};
  return frame;
}

RectF Canvas::ToScreen(const RectF& r) const {
  const float s = Scale();
  // The upper edge in canvas units is y + h, and it becomes the window rect's y. At window height
  // 1000 and scale 2, y = 50 and h = 100 give 1000 - 300 = 700.
  return {r.x * s, static_cast<float>(WindowHeight()) - (r.y + r.h) * s, r.w * s, r.h * s};
}

// ---------------------------------------------------------------- drawing

void Canvas::BuildDrawList(std::vector<UIDrawItem>& out) {
  out.clear();
  Walk walk{*this};
  walk.draw = &out;
  walk.Node(gameObject(), RootFrame(), 1.f, true);
  DrawFocus(out);
}

void Canvas::Draw(Graphics& graphics) {
  // Comes before the list is built, since positions and line heights depend on the window size.
  SetWindowSize(graphics.Width(), graphics.Height());
  BuildDrawList(m_drawList);
  for (const UIDrawItem& item : m_drawList) {
    switch (item.kind) {
      case UIDrawItem::Kind::Box: graphics.FillRect(item.pos, item.size, item.color); break;
      case UIDrawItem::Kind::Sprite:
        graphics.DrawTexture(*item.sprite->texture, item.sprite->rect, item.pos, item.size, item.flipX, item.flipY,
                             item.color);
        break;
      case UIDrawItem::Kind::Text: graphics.DrawText(*item.font, item.text, item.pos, item.size.y, item.color); break;
    }
  }
}

// ---------------------------------------------------------------- hit tests

GameObject* Canvas::HitAt(Vec2 pixel) const {
  Walk walk{*this};
  walk.pixel = pixel;
  walk.Node(gameObject(), RootFrame(), 1.f, true);
  return walk.hit;
}

UIButton* Canvas::ButtonAt(Vec2 pixel) const {
  GameObject* hit = HitAt(pixel);
  // Climbs from the top-most hit to the nearest enabled button, so a label on a button counts as
  // the button. A button that is not interactable ends the search with null rather than passing
  // the tap to a parent.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->Parent()) {
    if (auto* button = t->gameObject().GetComponent<UIButton>(); button && button->Enabled())
      return button->IsInteractable() ? button : nullptr;
    if (&t->gameObject() == &gameObject()) break;
  }
  return nullptr;
}

RectF Canvas::ScreenRectOf(const GameObject& object) const {
  std::vector<GameObject*> chain;  // the object up to, not including, this canvas's object
  for (const Transform* t = &object.transform(); t; t = t->Parent()) {
    if (&t->gameObject() == &gameObject()) {
      UIFrame frame = RootFrame();
      // A child's frame is worked out from its parent's, so the chain collected upwards is run
      // through backwards, from the canvas down.
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = frame.Child(**it);
      return ToScreen(frame.InCanvas());
    }
    chain.push_back(&t->gameObject());
  }
  return {};
}

// Active matches win over inactive ones. An inactive match is still returned, which lets Tap tell
// an inactive button from a missing one.
UIButton* Canvas::FindButton(std::string_view name) {
  UIButton* topActive = nullptr;
  UIButton* firstInactive = nullptr;
  std::vector<Transform*> stack{&transform()};
  // Depth first in drawing order, so the last active match is the top-most.
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& o = t->gameObject();
    if (o.Name() == name) {
      if (auto* button = o.GetComponent<UIButton>()) {
        if (o.ActiveInHierarchy())
          topActive = button;
        else if (!firstInactive)
          firstInactive = button;
      }
    }
    const auto& children = t->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return topActive ? topActive : firstInactive;
}

// Clicks as a finger would, and refuses where a finger could not reach. why may be null and is
// written on failure only.
bool Canvas::Tap(std::string_view name, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  const std::string quoted = "button '" + std::string(name) + "'";
  UIButton* button = FindButton(name);
  if (!button) return fail("no " + quoted + " on the canvas");
  if (!button->gameObject().ActiveInHierarchy()) return fail(quoted + " is inactive");
  if (!button->IsInteractable()) return fail(quoted + " is not interactable");
  const Vec2 centre = ScreenRectOf(button->gameObject()).Center();
  // The centre stands for the whole button: when something covers that point the tap fails, even
  // if an edge is free.
  if (ButtonAt(centre) != button) {
    const GameObject* cover = HitAt(centre);
    return fail(quoted + (cover ? " is covered by '" + cover->Name() + "'" : " has no area to tap"));
  }
  Click(*button);
  return true;
}

void Canvas::Click(UIButton& button) {
  // Clears a capture left over from an earlier tap. If onPress makes the new capture go away, the
  // last Release finds nothing and no click follows.
  Release(kTapPointer, false);
  Press(button, kTapPointer);
  Release(kTapPointer, true);
}

// ---------------------------------------------------------------- keyboard and pad focus

namespace {

// The outline around the focused button, in reference pixels, and its gold.
constexpr float kFocusThickness = 4;
constexpr Color kFocusColor{1.f, 210.f / 255.f, 60.f / 255.f, 1.f};
// How much a step sideways costs against a step in the asked direction: rows and columns win
// over diagonals, so a grid moves along its lines.
constexpr float kSidePenalty = 2;

// Half the extent of a rect across a unit direction: how far it reaches sideways from its centre.
float HalfAcross(const RectF& r, Vec2 ahead) { return (std::fabs(r.w * ahead.y) + std::fabs(r.h * ahead.x)) / 2; }

}  // namespace

// The cheap flags come first, since the last test is a hit walk from the root. That walk also
// rules out inactive buttons, which it skips.
bool Canvas::CanFocus(const UIButton& button) const {
  const GameObject& object = button.gameObject();
  if (object.Destroyed() || !button.navigable || !button.IsInteractable()) return false;
  const Transform* t = &object.transform();
  while (t && &t->gameObject() != &gameObject()) t = t->Parent();
  if (!t) return false;  // moved under another canvas, or out of the UI
  // What a finger would reach: a popup over the button hides it from the focus too.
  const RectF rect = ScreenRectOf(object);
  return rect.w > 0 && rect.h > 0 && ButtonAt(rect.Center()) == &button;
}

// Returns m_candidates itself, so the next call overwrites the list a caller holds. Focused and
// SetFocus do not refill it, so callers can use them while reading the list.
const std::vector<UIButton*>& Canvas::FocusCandidates() const {
  std::vector<UIButton*>& found = m_candidates;
  std::vector<Transform*>& stack = m_searchStack;
  found.clear();
  stack.assign(1, &transform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& o = t->gameObject();
    if (!o.ActiveInHierarchy()) continue;
    if (auto* button = o.GetComponent<UIButton>(); button && CanFocus(*button)) found.push_back(button);
    const auto& children = t->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return found;
}

// Buttons marked preferredFocus shut out the rest; without one, all candidates compete. An empty
// list gives null, and SetFocus then clears the focus.
UIButton* Canvas::FirstFocus(const std::vector<UIButton*>& candidates) const {
  std::vector<UIButton*> pool;
  for (UIButton* b : candidates)
    if (b->preferredFocus) pool.push_back(b);
  return TopLeft(pool.empty() ? candidates : pool);
}

UIButton* Canvas::TopLeft(const std::vector<UIButton*>& pool) const {
  if (pool.empty()) return nullptr;
  // Reading order: the top row is every button level with the highest one, then its left-most.
  UIButton* top = pool.front();
  RectF topRect = ScreenRectOf(top->gameObject());
  for (UIButton* b : pool) {
    const RectF r = ScreenRectOf(b->gameObject());
    if (r.Center().y < topRect.Center().y) {
      top = b;
      topRect = r;
    }
  }
  UIButton* first = nullptr;
  float firstX = 0;
  for (UIButton* b : pool) {
    const Vec2 c = ScreenRectOf(b->gameObject()).Center();
    // A button belongs to the row when its centre lies within the top button's height: for a top
    // button at y = 100 with height 50, a centre at 140 is in and one at 150 is out.
    if (c.y < topRect.y || c.y >= topRect.y + topRect.h) continue;
    if (!first || c.x < firstX) {
      first = b;
      firstX = c.x;
    }
  }
  return first ? first : top;
}

bool Canvas::FocusNext() {
  const std::vector<UIButton*>& candidates = FocusCandidates();
  UIButton* from = Focused();
  if (!from) {
    SetFocus(FirstFocus(candidates));
    return m_focus != nullptr;
  }
  // In reading order: the next button to the right in the focus's row, else the first of the
  // rows below it, else round to the top-left.
  const RectF fromRect = ScreenRectOf(from->gameObject());
  const Vec2 origin = fromRect.Center();
  UIButton* inRow = nullptr;
  float inRowX = 0;
  std::vector<UIButton*> below;
  for (UIButton* b : candidates) {
    if (b == from) continue;
    const Vec2 c = ScreenRectOf(b->gameObject()).Center();
    // Buttons to the left in the same row are passed over: they are neither next nor below.
    if (c.y >= fromRect.y && c.y < fromRect.y + fromRect.h) {
      if (c.x > origin.x && (!inRow || c.x < inRowX)) {
        inRow = b;
        inRowX = c.x;
      }
    } else if (c.y > origin.y) {
      below.push_back(b);
    }
  }
  UIButton* to = inRow ? inRow : !below.empty() ? TopLeft(below) : TopLeft(candidates);
  // With a single button the wrap leads back to it; that reports false and leaves the focus as it
  // is.
  if (!to || to == from) return false;
  SetFocus(to);
  return true;
}

UIButton* Canvas::Focused() const {
  // The focus is checked when read, not when buttons change. The life test comes first so that a
  // destroyed button is not dereferenced. A focus dropped here does not return by itself when the
  // button does.
  if (m_focus && (m_focusLife.expired() || !CanFocus(*m_focus))) {
    m_focus = nullptr;
    m_focusLife.reset();
  }
  return m_focus;
}

// A button that cannot take the focus clears it rather than leaving the old one, so callers read
// m_focus to see what happened.
void Canvas::SetFocus(UIButton* button) {
  if (!button || !CanFocus(*button)) {
    ClearFocus();
    return;
  }
  m_focus = button;
  m_focusLife = button->m_life;
}

void Canvas::ClearFocus() {
  m_focus = nullptr;
  m_focusLife.reset();
}

bool Canvas::Navigate(Vec2 direction) {
  const std::vector<UIButton*>& candidates = FocusCandidates();
  UIButton* from = Focused();
  // Without a focus the direction is not used: the first arrow press just places the focus.
  if (!from) {
    SetFocus(FirstFocus(candidates));
    return m_focus != nullptr;
  }
  const float length = direction.Length();
  if (!(length > 0)) return false;
  const Vec2 ahead{direction.x / length, -direction.y / length};  // window pixels grow downwards
  const RectF fromRect = ScreenRectOf(from->gameObject());
  const Vec2 origin = fromRect.Center();
  UIButton* inCone = nullptr;
  UIButton* inHalf = nullptr;
  float bestCone = 0, bestHalf = 0;
  for (UIButton* b : candidates) {
    if (b == from) continue;
    const RectF rect = ScreenRectOf(b->gameObject());
    const Vec2 d = rect.Center() - origin;
    const float along = d.Dot(ahead);
    if (along <= 0.5f) continue;  // level with the focus or behind it
    // Sideways, only the gap between the two buttons counts: a small corner button (Back) sits
    // off the grid's centre lines, and the grid's first row must still be the next one down.
    const float across = std::fabs(d.x * ahead.y - d.y * ahead.x);
    // Going down from a button 100 wide to one 60 wide, with centres 120 apart sideways, leaves a
    // gap of 120 - 50 - 30 = 40.
    const float side = std::max(0.f, across - HalfAcross(fromRect, ahead) - HalfAcross(rect, ahead));
    const float distance = d.Length();
    // A button whose gap is at most its distance ahead beats those outside this cone, however near
    // they are. With 100 ahead, centres 120 apart sideways and a gap of 40, the score is about 156
    // + 2 * 40 = 236.
    if (side <= along) {
      const float score = distance + kSidePenalty * side;
      if (!inCone || score < bestCone) {
        inCone = b;
        bestCone = score;
      }
    } else if (!inHalf || distance < bestHalf) {
      // Used when the cone is empty, so that an arrow can still reach a button far off to the
      // side.
      inHalf = b;
      bestHalf = distance;
    }
  }
  UIButton* to = inCone ? inCone : inHalf;
  if (!to) return false;
  SetFocus(to);
  return true;
}

bool Canvas::Submit() {
  UIButton* button = Focused();
  // The first press without a focus shows one and clicks nothing, so a button that was not
  // highlighted is not set off.
  if (!button) {
    SetFocus(FirstFocus(FocusCandidates()));
    return false;
  }
  Click(*button);  // may destroy the button, the page, this canvas: nothing may follow
  return true;
}

void Canvas::HandleKeys(const Input& input) {
  const struct {
    Key key;
    Vec2 direction;
  } arrows[] = {
      {Key::Left, {-1, 0}},
      {Key::Right, {1, 0}},
      {Key::Up, {0, 1}},
      {Key::Down, {0, -1}},
  };
  for (const auto& arrow : arrows)
    if (input.GetKeyDown(arrow.key)) Navigate(arrow.direction);
  if (input.GetKeyDown(Key::Tab)) FocusNext();
  // Comes last, because the click may destroy this canvas. An arrow and Enter in the same frame
  // therefore click the newly focused button.
  if (input.GetKeyDown(Key::Enter) || input.GetKeyDown(Key::Space)) Submit();
}

void Canvas::DrawFocus(std::vector<UIDrawItem>& out) const {
  const UIButton* button = Focused();
  if (!button) return;
  const RectF r = ScreenRectOf(button->gameObject());
  const float t = std::max(1.f, kFocusThickness * Scale());
  // The bars lie outside the button, and the top and bottom ones take the corners so that none
  // overlap: a button 100 wide with t = 4 gets bars 108 wide.
  const RectF sides[] = {
      {r.x - t, r.y - t, r.w + 2 * t, t},    // top
      {r.x - t, r.y + r.h, r.w + 2 * t, t},  // bottom
      {r.x - t, r.y, t, r.h},                // left
      {r.x + r.w, r.y, t, r.h},              // right
  };
  for (const RectF& side : sides) {
    UIDrawItem item;
    item.kind = UIDrawItem::Kind::Box;
    item.source = &button->gameObject();
    item.pos = {side.x, side.y};
    item.size = {side.w, side.h};
    item.color = kFocusColor;
    out.push_back(item);
  }
}

// ---------------------------------------------------------------- pointers

void Canvas::HandlePointers(const std::vector<PointerEvent>& events, int windowW, int windowH) {
  SetWindowSize(windowW, windowH);
  const std::weak_ptr<char> life = m_life;  // a callback may destroy the whole UI, this canvas included
  // Done before the events, so that lifting a finger from a button disabled since it was pressed
  // does not click it.
  ReleaseLost();
  // By index: a callback may add pointer events to the very vector being read.
  for (size_t i = 0; i < events.size() && !life.expired(); ++i) {
    // A copy, because a callback that adds events may move the vector's storage.
    const PointerEvent e = events[i];
    switch (e.phase) {
      case PointerEvent::Down:
        // A pointer press hides the key focus; a later arrow or Tab places a new one.
        ClearFocus();
        Release(e.id, false);  // a down without its up (focus lost in between)
        if (life.expired()) return;
        if (UIButton* button = ButtonAt(e.pixel)) Press(*button, e.id);
        break;
      case PointerEvent::Move:
        // Sliding off cancels the press for good: coming back without a new Down finds no capture
        // and cannot click.
        if (const Capture* c = Find(e.id); c && ButtonAt(e.pixel) != c->button) Release(e.id, false);
        break;
      case PointerEvent::Up:
        if (const Capture* c = Find(e.id)) Release(e.id, ButtonAt(e.pixel) == c->button);
        break;
    }
  }
}

const Canvas::Capture* Canvas::Find(int pointer) const {
  for (const Capture& c : m_captures)
    if (c.pointer == pointer) return &c;
  return nullptr;
}

void Canvas::ReleaseLost() {
  const std::weak_ptr<char> life = m_life;
  for (size_t i = 0; i < m_captures.size() && !life.expired();) {
    if (m_captures[i].button->IsInteractable()) {
      ++i;
      continue;
    }
    Release(m_captures[i].pointer, false);
    i = 0;  // the callback may have changed any capture
  }
}

void Canvas::Press(UIButton& button, int pointer) {
  // Recorded before onPress runs, so a callback that releases or forgets the button finds the
  // state complete.
  m_captures.push_back({pointer, &button});
  const bool first = button.m_pointers.empty();
  button.m_pointers.push_back(pointer);
  button.m_canvas = this;
  if (first && button.onPress) {
    const auto onPress = button.onPress;  // the call may destroy the button and its callbacks
    onPress();
  }
}

// Ends a pointer's capture and, for the last finger on the button, runs onRelease and, if asked,
// onClick. An unknown pointer is ignored, so a repeated release has no effect.
void Canvas::Release(int pointer, bool click) {
  const auto it =
      std::find_if(m_captures.begin(), m_captures.end(), [&](const Capture& c) { return c.pointer == pointer; });
  if (it == m_captures.end()) return;
  UIButton& button = *it->button;
  m_captures.erase(it);
  std::erase(button.m_pointers, pointer);
  // With two fingers down, lifting the first ends here and its click is dropped; the second one
  // decides.
  if (!button.m_pointers.empty()) return;  // another finger still holds it
  button.m_canvas = nullptr;
  // Callbacks and life token are copied out before the first call, which may destroy the button or
  // this canvas; no member of either is used after it. onClick is skipped when onRelease destroyed
  // the button.
  const auto onRelease = button.onRelease;
  const auto onClick = click ? button.onClick : nullptr;
  const std::weak_ptr<char> buttonLife = button.m_life;
  if (onRelease) onRelease();
  if (onClick && !buttonLife.expired()) onClick();
}

// Cancels the press of each finger on this button without a click. With several fingers onRelease
// runs once, at the last, and the life check ends the loop if that call destroys the button.
void Canvas::LetGo(UIButton& button) {
  while (!button.m_pointers.empty() && button.m_canvas == this) {
    const std::weak_ptr<char> buttonLife = button.m_life;
    Release(button.m_pointers.front(), false);
    if (buttonLife.expired()) return;
  }
}

// Unlike LetGo this runs no callbacks: the captures just disappear, and a later Up of those
// pointers does nothing.
void Canvas::Forget(UIButton& button) {
  std::erase_if(m_captures, [&](const Capture& c) { return c.button == &button; });
  button.m_pointers.clear();
  button.m_canvas = nullptr;
}

// Also run by the destructor; a second run finds no captures left. Clearing m_canvas keeps held
// buttons from pointing at a dead canvas, and their onRelease is not called.
void Canvas::OnDestroy() {
  ClearFocus();
  for (const Capture& c : m_captures) {
    c.button->m_pointers.clear();
    c.button->m_canvas = nullptr;
  }
  m_captures.clear();
}

}  // namespace eng
