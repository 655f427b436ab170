#pragma once
// Easing curves: map the linear progress of a tween (0 to 1) to the progress of its value.
// Every curve starts at 0 and ends at 1; the Back curves overshoot in between.

namespace eng {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  OutBack,
  InBack,
  OutBounce,
  InSine,
  OutSine,
  InOutSine,
};

/// The value of the curve at progress t. t is clamped to [0, 1] so a caller's rounding never runs off the curve.
float EaseValue(Ease ease, float t);

}  // namespace eng
