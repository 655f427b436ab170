#pragma once
// A bullet placed in the level: it waits (or drifts along its template's direction) until the
// activation zone first reaches it, then flies left like a fired one.
#include "game/enemies/GunBullet.h"

namespace lumbro {

class GunBullet2 final : public GunBullet {
 public:
  const char* FlightClip() const override { return "Bullet2"; }
  void OnTriggerEnter2D(eng::Collider2D& other) override;
};

}  // namespace lumbro
