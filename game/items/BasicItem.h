#pragma once
// Bases of the level items. Builders call InitBox() once after placing an item.
#include <cstdint>

#include "engine/core/Component.h"

namespace eng {
struct Sprite;
}

namespace lumbro {

class BasicItem : public eng::Component {
 public:
  using eng::Component::Component;
  /// Called once after the item is placed (empty here).
  virtual void InitBox() {}
  /// A part of its template the item cannot work without and lacks (for the builder's warning,
  /// which then leaves the cell empty); null when the item is whole.
  virtual const char* MissingPart() const { return nullptr; }
};

/// A box the hero can bump from below. Every object on the box layers carries one.
class BasicBox : public BasicItem {
 public:
  explicit BasicBox(uint8_t hooks = eng::kHookNone) : BasicItem(hooks) {}
  /// One box jumps at a time in the whole level; a bump while another box moves is ignored.
  static bool IsMoving;
  /// A used box is no longer bumped by the head probe.
  bool IsActived = false;
  /// World height the box rests at, taken when it is placed.
  float YPosition = 0;

  /// Clears a stuck IsMoving (every level build runs it) and takes the resting height.
  void InitBox() override;
  void OnEnable() override;
  void OnDisable() override;
  /// The hero's head hit the box from below; each box kind answers in its own way. The base
  /// breaks a plain brick under a big hero, else makes the box jump and settle.
  virtual void PlayerHitBox();

 protected:
  /// Collects a coin or knocks off a monster standing on the box.
  void CheckCoinAbove();
  /// Something solid sits right under the box, so it cannot be reached from below.
  bool BoxBelow() const;
  /// Makes an invisible box solid and shows it used.
  void Reveal();
  /// The first bump of a box that hides its prize: shown used, the prize released at the box,
  /// then the usual bump. Later bumps do nothing.
  void OpenOnce(void (*release)(float x, float y));
  /// Starts invisible: a trigger collider and no sprite.
  void Hide();
  /// Sets the used-box sprite from the level's sheet.
  void ShowUsed();
  /// Sets the box's sprite (a null sprite, from a level without a sheet, is ignored).
  void SetLook(const eng::Sprite* sprite);
  void SetOrder(int order);
  /// The box's world position (x, y).
  float X() const;
  float Y() const;

 private:
  void Break();
};

}  // namespace lumbro
