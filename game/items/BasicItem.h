#pragma once
// Bases of the level items. Builders call InitBox() once after placing an item.
#include "engine/core/Component.h"

namespace lumbro {

class BasicItem : public eng::Component {
 public:
  using eng::Component::Component;
  /// Called once after the item is placed (empty here).
  virtual void InitBox() {}
};

/// A box the hero can bump from below. Every object on the box layers carries one.
class BasicBox : public BasicItem {
 public:
  using BasicItem::BasicItem;
  /// A used box is no longer bumped by the head probe.
  bool IsActived = false;
  /// The hero's head hit the box from below; each box kind answers in its own way.
  virtual void PlayerHitBox() {}
};

}  // namespace lumbro
