#pragma once
// Promotes the maker's other app: starts it when it is installed, else opens its page in the
// store. Only the title page's "MORE GAMES" button calls Open(); no key of play ever does (the
// jump key is space, and a jump must never leave the game for a store page).
//
// The package id and the store page come from ServiceSettings. The store page goes through
// eng::OpenUrl, which accepts only http(s) and never runs a shell; headless and scripted runs
// install an opener there that logs the page instead of opening it.
#include "engine/core/Component.h"

namespace lumbro {

class OpenOtherApp final : public eng::Component {
 public:
  OpenOtherApp() : Component(eng::kHookNone) {}

  /// Starts the other app through the host activity, or opens its store page when the host has
  /// no launch intent for it (not installed, the lookup failed, no host at all) or could not
  /// start it. Broken settings: an error naming the fault, and nothing opens.
  void Open();
};

}  // namespace lumbro
