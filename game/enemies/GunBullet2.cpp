/*
 * Lets the base note the zone contact first, then sets the bullet flying left; other triggers
 * change nothing here.
 */
#include "game/enemies/GunBullet2.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/core/GameTypes.h"

namespace lumbro {

void GunBullet2::OnTriggerEnter2D(eng::Collider2D& other) {
  GunBullet::OnTriggerEnter2D(other);
  if (!other.gameObject().CompareTag(Tags::Active)) return;
  IsActive = true;
  Direct.x = -1.f;
}

}  // namespace lumbro
