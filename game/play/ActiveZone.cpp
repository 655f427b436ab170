#include "game/play/ActiveZone.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/core/GameTypes.h"

namespace lumbro {

void ActiveZone::Follow() {
  if (!ViewCamera) return;
  if (!m_box) m_box = gameObject().GetComponent<eng::BoxCollider2D>();
  const float halfWidth = ViewCamera->aspect * ViewCamera->orthographicSize;
  const float width = 2 * halfWidth + Reach + Behind;
  if (m_box && width != m_width) {
    m_width = width;
    m_box->SetSize({width, Height});
  }
  const eng::Vec3 cam = ViewCamera->transform().Position();
  transform().SetPosition({cam.x + (Reach - Behind) * 0.5f, cam.y, 0});
  // What rests further out than this, to the sides or above and below, waits outside the
  // physics step until the zone nears it. The box holds the whole zone: a parked monster meets
  // nothing, so it must be back before the zone could touch it.
  const float halfHeight = 0.5f * Height;
  eng::PhysicsWorld::Of(scene()).SetActiveSpan(cam.x - halfWidth - Behind - ParkMargin,
                                              cam.x + halfWidth + Reach + ParkMargin,
                                              cam.y - halfHeight - ParkMargin, cam.y + halfHeight + ParkMargin);
}

eng::GameObject& BuildTriggerZone(eng::Scene& scene, const char* name, std::string_view tag, int layer) {
  eng::GameObject& go = scene.CreateObject(name);
  go.SetTag(std::string(tag));
  go.SetLayer(layer);
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  body.SetGravityScale(0);
  body.SetFixedRotation(true);
  go.AddComponent<eng::BoxCollider2D>().SetTrigger(true);
  return go;
}

ActiveZone& BuildActiveZone(eng::Scene& scene, eng::Camera& camera) {
  // The zone spans the whole view: it meets only what it wakes, so the tiles, coins, boxes and
  // hazards under it cost no contacts. Monsters meet it with their bodies; guns and leaping fire
  // with a sensor (Layers::Sensor), bullets on their own layer.
  auto& world = eng::PhysicsWorld::Of(scene);
  for (int layer :
       {Layers::Default, Layers::Ground, Layers::Box, Layers::Coin, Layers::Finish, Layers::Player, Layers::PipeSensor,
        Layers::Zone, Layers::Item, Layers::Hazard, Layers::Limit, Layers::Wake, Layers::Carrier})
    world.SetLayerCollision(Layers::Wake, layer, false);
  eng::GameObject& go = BuildTriggerZone(scene, "Active", Tags::Active, Layers::Wake);
  auto& zone = go.AddComponent<ActiveZone>();
  zone.ViewCamera = &camera;
  zone.Follow();
  return zone;
}

}  // namespace lumbro
