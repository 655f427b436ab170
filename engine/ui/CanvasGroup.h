#pragma once
// Settings shared by a UI subtree: pages fade through alpha and lock their buttons while they
// change.
#include "engine/core/Component.h"

namespace eng {

class CanvasGroup final : public Component {
 public:
  CanvasGroup() : Component(kHookNone) {}

  float alpha = 1;                  ///< 0 to 1, multiplies into everything drawn below (groups nest)
  bool interactable = true;         ///< false: no button below takes taps
  bool blocksRaycasts = true;       ///< false: taps pass through everything below to what lies beneath
  bool ignoreParentGroups = false;  ///< start afresh here instead of inheriting the groups above
};

}  // namespace eng
