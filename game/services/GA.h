#pragma once
// The analytics component. It sends nothing: analytics events go through the ad bridge's
// Base::LogEvent. It stays so that screens can name the screen they show without caring.
#include <string_view>

#include "engine/core/Component.h"

namespace lumbro {

class GA final : public eng::Component {
 public:
  GA() : Component(eng::kHookNone) {}

  static inline GA* Ins = nullptr;

  /// Does nothing.
  void LogScreen(std::string_view screen);

  void Awake() override { Ins = this; }
  void OnDestroy() override {
    if (Ins == this) Ins = nullptr;
  }
};

}  // namespace lumbro
