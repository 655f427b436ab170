#pragma once
// Menu buttons with a feedback effect. A ButtonBase sits on the object of an eng::UIButton and
// takes over its onClick: a tap plays the kind's effect for a fifth of a second (two legs of
// 0.1 s, linear, there and back) and only then fires the OnClick listeners. A tap while the
// effect plays is ignored, so a nervous double tap starts one game, not two.
//
// The effects run on real time: the pause panel sits at time scale 0, and a game-time effect
// there would never finish, leaving its button dead.
//
//   AddButtonEffect<ButtonScaleOut>(kit.WideButton(panel, "ButtonPlay", ...), [this] { Play(); });
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Math.h"
#include "engine/ui/UIButton.h"

namespace lumbro {

/// The listeners of a button's click, called in the order they were added.
class ButtonEvent final {
 public:
  void AddListener(std::function<void()> listener);
  void RemoveAllListeners() { m_listeners.clear(); }
  /// Calls every listener; one that adds or removes listeners does not upset this call.
  void Invoke() const;
  size_t ListenerCount() const { return m_listeners.size(); }

 private:
  std::vector<std::function<void()>> m_listeners;
};

class ButtonBase : public eng::Component {
 public:
  ButtonBase() : Component(eng::kHookNone) {}

  ButtonEvent OnClick;
  bool Active = true;      ///< accepts a tap; false while the effect plays
  eng::Vec2 DownPosition;  ///< kept for the scene; nothing reads it

  /// A tap on the button. The base fires OnClick at once; every kind plays its effect first.
  virtual void OnPointerClick();

  /// Routes the object's UIButton clicks to OnPointerClick. Awake does it; AddButtonEffect
  /// does it at once so a button built inside an inactive page is wired before it ever shows.
  void BindButton();
  /// Once, when the object is first active: binds the UIButton.
  void Awake() override { BindButton(); }

 protected:
  static constexpr float kLeg = 0.1f;  ///< seconds of each half of the effect

  /// Arms the effect: false (ignore the tap) when one is playing already.
  bool BeginEffect();
  /// Drives apply with a progress from 0 to 1 and back over two legs, on real time. At the end
  /// the button re-arms, then fires OnClick.
  void PlayPingPong(eng::InplaceFunction<void(float)> apply);
  /// Moves the object's rect by offset and back (nothing moves without a UIRect).
  void Nudge(eng::Vec2 offset);
  /// Sets the local scale to 1, then scales to peak and back.
  void Pulse(eng::Vec3 peak);
};

/// Fades the alpha of the button's text to half and back.
class ButtonColorChange final : public ButtonBase {
 public:
  void OnPointerClick() override;
};

/// Nudges the button by Leng along (DX, DY) and back, then fires OnClick. The left-nudging kind
/// fires too, like its sisters: a button that re-armed without firing would swallow every tap.
template <int DX, int DY>
class ButtonMove final : public ButtonBase {
 public:
  float Leng = 10;  ///< reference px
  void OnPointerClick() override {
    if (BeginEffect()) Nudge({static_cast<float>(DX) * Leng, static_cast<float>(DY) * Leng});
  }
};
using ButtonMoveDown = ButtonMove<0, -1>;  ///< dips
using ButtonMoveLeft = ButtonMove<-1, 0>;
using ButtonMoveRight = ButtonMove<1, 0>;
using ButtonMoveUp = ButtonMove<0, 1>;  ///< lifts

/// Shrinks the button to 0.95 and back.
class ButtonScaleIn final : public ButtonBase {
 public:
  eng::Vec3 Target{0.9f, 0.9f, 1};  ///< kept for the scene; the dip is always 0.95
  void OnPointerClick() override;
};

/// Grows the button to Target and back.
class ButtonScaleOut final : public ButtonBase {
 public:
  eng::Vec3 Target{1.1f, 1.1f, 1.1f};  ///< scale at the peak
  void OnPointerClick() override;
};

/// Adds a feedback kind to the button's object, wired to the button, with one click listener.
template <class Kind>
Kind& AddButtonEffect(eng::UIButton& button, std::function<void()> onClick) {
  static_assert(std::is_base_of_v<ButtonBase, Kind>, "a button effect derives from ButtonBase");
  Kind& kind = button.gameObject().AddComponent<Kind>();
  kind.BindButton();
  if (onClick) kind.OnClick.AddListener(std::move(onClick));
  return kind;
}

}  // namespace lumbro
