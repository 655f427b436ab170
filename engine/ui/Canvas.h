#pragma once
// The root of a UI tree: lays out its descendants in reference pixels, scales them to the
// window, draws them and routes pointer input to their buttons.
//
// Scale: Fit takes min(w / refW, h / refH), so the whole reference area shows at 16:9, 21:9 and
// 4:3 alike, and the canvas grows along the longer side (elements anchored to the edges follow
// them). MatchWidthOrHeight blends the width and height ratios by `match` as the common engines do.
// Either way the canvas covers the whole window: its size is the window divided by the scale.
//
// Order: a parent draws before its children, siblings in order, so later siblings are on top;
// taps go to the top-most element under the pointer. Inactive objects neither draw nor take taps.
// A tap resolves to the nearest enabled button at or above the element hit; if that button is
// not interactable, the tap is swallowed, as a real screen would.
//
// Keyboards and pads drive the same buttons through a focus: the arrows move it between the
// buttons a tap could reach right now (interactable, navigable, and not covered at their centre),
// Tab steps through them in reading order, Enter or the pad's A presses the focused one as a tap would, and a gold outline shows where it
// is. The focus never outlives its button: one that is destroyed, hidden, locked or covered drops
// it the next time it is looked at. Touching the screen drops it too, so a tap player never sees it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Input.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIRect.h"

namespace eng {

class Graphics;
class UIButton;

class Canvas final : public Component {
 public:
  enum class ScaleRule { Fit, MatchWidthOrHeight };
  /// Pointer id of taps made by Tap().
  static constexpr int kTapPointer = -1;

  Canvas() : Component(kHookNone) {}
  ~Canvas() override;

  Vec2 referenceResolution{1280, 720};  ///< reference pixels the screens are designed in
  ScaleRule rule = ScaleRule::Fit;
  float match = 0.5f;  ///< MatchWidthOrHeight: 0 follows the width, 1 the height

  /// Window size in pixels; Draw and HandlePointers set it too. Until set: the reference resolution.
  void SetWindowSize(int width, int height);
  int WindowWidth() const;
  int WindowHeight() const;
  /// Window pixels per reference pixel.
  float Scale() const;
  /// The canvas in reference pixels: the window divided by Scale().
  Vec2 Size() const;
  /// The frame of the canvas object itself: the whole canvas.
  UIFrame RootFrame() const;
  /// A canvas rect (reference px, y up) in window pixels (y down).
  RectF ToScreen(const RectF& canvasRect) const;
  /// Where an object below this canvas sits in window pixels; empty if it is not below it.
  RectF ScreenRectOf(const GameObject& object) const;

  /// What Draw would draw, in order (reuses out's storage).
  void BuildDrawList(std::vector<UIDrawItem>& out);
  void Draw(Graphics& graphics);

  /// Routes this frame's pointer events to the buttons; window size in pixels.
  void HandlePointers(const std::vector<PointerEvent>& events, int windowW, int windowH);
  /// The top-most element under a window pixel that takes taps, or null.
  GameObject* HitAt(Vec2 pixel) const;
  /// The interactable button a tap at this pixel would press, or null.
  UIButton* ButtonAt(Vec2 pixel) const;
  /// The button on an object of this name below the canvas: the top-most active one, else the
  /// first inactive one; null if none.
  UIButton* FindButton(std::string_view name);
  /// Taps the named button at its centre, as a finger would: press, release, click. False (and
  /// why, if asked) when it is missing, inactive, not interactable, or covered by something else.
  bool Tap(std::string_view name, std::string* why = nullptr);

  // ---- keyboard and pad focus ----
  /// The focused button while it can still be chosen, else null (and the focus is dropped).
  UIButton* Focused() const;
  /// Focuses the button; null, or one that cannot be chosen right now, leaves no focus.
  void SetFocus(UIButton* button);
  void ClearFocus();
  /// Moves the focus towards a direction in canvas terms (y up: {0, 1} is up). With no focus,
  /// shows it on the preferred button, else the top-left one. False when nothing changed.
  bool Navigate(Vec2 direction);
  /// Moves the focus to the next button in reading order (Tab), round to the first after the
  /// last; with no focus, shows it as Navigate does. False when nothing changed.
  bool FocusNext();
  /// Presses, releases and clicks the focused button, as Tap does. With no focus, shows it
  /// instead and returns false: a first Enter must not fire a button the player has not seen.
  bool Submit();
  /// Arrows navigate, Tab steps to the next button, Enter and Space submit, on the frame they go down.
  void HandleKeys(const Input& input);
  /// Buttons the focus may land on, in drawing order. The list is reused by the next call.
  const std::vector<UIButton*>& FocusCandidates() const;

  void OnDestroy() override;

  // ---- used by UIButton ----
  /// Releases every pointer holding the button, firing onRelease (no click).
  void LetGo(UIButton& button);
  /// Drops the button's pointers without callbacks (it is going away).
  void Forget(UIButton& button);

 private:
  struct Capture {
    int pointer;
    UIButton* button;
  };
  struct Walk;
  void Press(UIButton& button, int pointer);
  void Release(int pointer, bool click);
  void ReleaseLost();
  const Capture* Find(int pointer) const;
  void Click(UIButton& button);
  bool CanFocus(const UIButton& button) const;
  UIButton* FirstFocus(const std::vector<UIButton*>& candidates) const;
  UIButton* TopLeft(const std::vector<UIButton*>& pool) const;
  void DrawFocus(std::vector<UIDrawItem>& out) const;

  std::vector<Capture> m_captures;
  std::vector<UIDrawItem> m_drawList;
  int m_windowW = 0, m_windowH = 0;  // 0: not set yet
  // The focus and its button's lifetime token: the canvas never touches a button that is gone.
  // Mutable so that looking at the focus can drop a stale one.
  mutable UIButton* m_focus = nullptr;
  // The focus search runs on key presses in play too: its lists keep their storage.
  mutable std::vector<UIButton*> m_candidates;
  mutable std::vector<Transform*> m_searchStack;
  mutable std::weak_ptr<char> m_focusLife;
  std::shared_ptr<char> m_life = std::make_shared<char>();  // expires with the canvas, for callbacks that destroy it
};

}  // namespace eng
