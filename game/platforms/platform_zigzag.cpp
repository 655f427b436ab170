/*
 * Walks a platform along a list of world points and back. Init builds the list and resets the
 * walk; Update heads for the point at MoveIndex and changes the index only on arrival. Before
 * Init, Leng is 0 and Update returns at once.
 */
#include "game/platforms/platform_zigzag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderers.h"
#include "game/platforms/PathStep.h"

namespace lumbro {

namespace {
constexpr int kPoints = 5;

float SpriteWidth(const eng::GameObject& go) {
  const auto* sprite = go.GetComponent<eng::SpriteRenderer>();
  if (!sprite) return 0;
  eng::Vec2 min, max;
  sprite->WorldBounds(min, max);
  return max.x > min.x ? max.x - min.x : 0.f;  // no picture: empty bounds
}
}  // namespace

void platform_zigzag::Awake() {
  if (!PlatformTransform) PlatformTransform = &transform();
}

void platform_zigzag::Init(float x, float y, float z) {
  // With x = 10, y = 0, a picture 2 wide and the default sizes, x0 is 9 and the points are (9, 0),
  // (12, 3), (9, 6), (12, 9), (9, 12).
  const float x0 = x - SpriteWidth(gameObject()) * 0.5f;
  PlatformTransform->SetPosition({x0, y, z});
  ListPoint.clear();
  for (int i = 0; i < kPoints; ++i)
    ListPoint.push_back({i % 2 == 1 ? x0 + Width : x0, y + Height * static_cast<float>(i), 0});
  Leng = kPoints;
  MoveIndex = 0;
  Sign = true;
}

void platform_zigzag::Update() {
  if (MoveIndex < 0 || MoveIndex >= Leng || MoveIndex >= static_cast<int>(ListPoint.size())) return;  // no path yet
  const float step = scene().time().deltaTime * static_cast<float>(MoveSpeed);
  const eng::Vec3 at = PlatformTransform->Position();
  const eng::Vec3 target = ListPoint[static_cast<size_t>(MoveIndex)];
  // Depth is left out of the step, so it neither uses up distance nor delays arrival; the platform
  // keeps its own z.
  const eng::Vec3 p = MoveTowards({at.x, at.y, 0}, {target.x, target.y, 0}, step);
  PlatformTransform->SetPosition({p.x, p.y, at.z});
  if (p.x != target.x || p.y != target.y) return;
  if (Sign) {
    if (++MoveIndex >= Leng - 1) Sign = false;
  } else {
    if (--MoveIndex <= 0) Sign = true;
  }
}

}  // namespace lumbro
