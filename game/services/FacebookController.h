#pragma once
// The social-network component: login, sharing and invitations, none of which the game offers
// yet, so every operation does nothing. Ins is never set; nothing registers the hide handler.
#include <string>

#include "engine/core/Component.h"

namespace lumbro {

class FacebookController final : public eng::Component {
 public:
  FacebookController() : Component(eng::kHookNone) {}

  static inline FacebookController* Ins = nullptr;
  /// The store's app page with an empty "id=" at its end, for a package id to follow; the builder
  /// fills it from ServiceSettings.
  std::string AndroidAppLink;

  void LoginFacebook() {}
  void ShareLink() {}
  void ShareImage() {}
  void InviteFriend() {}
  void InitCallback() {}
  /// The social network's overlay hides the game or gives it back: the game holds meanwhile.
  void OnHideGame(bool isGameShown);
};

}  // namespace lumbro
