#pragma once
// A tappable element. Press and release are per pointer, so two fingers hold two buttons at
// once (run right and jump): the button is pressed while any pointer that went down on it
// stays on it. onPress fires when the first pointer goes down on it, onRelease when the last
// one lets go or slides off, onClick right after onRelease when that pointer lifted on the button.
// A button that goes inactive or disabled lets go of its pointers at once (onRelease, no click);
// one that stops being interactable does so at the canvas's next HandlePointers. Either way a
// held control never sticks.
// Keyboards and pads reach it through the canvas focus (Canvas::Navigate / Submit) unless it is
// marked not navigable: play controls are held, not chosen, and the play keys must not move a focus.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Canvas;

class UIButton final : public Component {
 public:
  UIButton() : Component(kHookNone) {}
  ~UIButton() override;

  bool interactable = true;         ///< false: taps on it do nothing (it still covers what lies beneath)
  std::function<void()> onPress;    ///< first pointer down on it
  std::function<void()> onRelease;  ///< last pointer up or off it
  std::function<void()> onClick;    ///< a pointer pressed and lifted on it
  bool navigable = true;            ///< false: the keyboard and pad focus passes it by
  bool preferredFocus = false;      ///< where the focus lands first when its screen shows

  bool IsPressed() const { return !m_pointers.empty(); }
  /// Its flag, its object active, the component enabled, and every canvas group above allowing taps.
  bool IsInteractable() const;

  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Canvas;
  std::vector<int> m_pointers;                              // pointers holding it
  Canvas* m_canvas = nullptr;                               // the canvas that pressed it
  std::shared_ptr<char> m_life = std::make_shared<char>();  // expires with the button, for callbacks that destroy it
};

}  // namespace eng
