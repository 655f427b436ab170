#include "app/Overview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameScene.h"
#include "game/play/BackgroundController.h"
#include "game/level/GameMap.h"
#include "game/level/OtherMapPipe.h"
#include "game/level/Pipe.h"

namespace lumbro {

namespace {

// A frame of two pixels around a world box.
void Frame(eng::Graphics& g, const eng::RenderView& view, eng::Vec2 min, eng::Vec2 max, eng::Color c) {
  const eng::Vec2 a = view.ToScreen({min.x, max.y}), b = view.ToScreen({max.x, min.y});
  const float w = std::max(b.x - a.x, 4.f), h = std::max(b.y - a.y, 4.f), t = 2;
  g.FillRect({a.x, a.y}, {w, t}, c);
  g.FillRect({a.x, a.y + h - t}, {w, t}, c);
  g.FillRect({a.x, a.y}, {t, h}, c);
  g.FillRect({a.x + w - t, a.y}, {t, h}, c);
}

// The pipes are sensors with no look of their own: framed in yellow where the hero goes down,
// in white where he comes out (a classic exit pipe, an other map's fall and spawn spots).
void MarkPipes(eng::Graphics& g, const eng::RenderView& view, const GameWorld& w) {
  const eng::Color in{1.f, 0.86f, 0.1f, 1}, out{1, 1, 1, 1};
  const GameMap& map = *w.map;
  for (const std::vector<Pipe*>* pipes : {&map.PipesIn, &map.PipesOut})
    for (const Pipe* pipe : *pipes) {
      if (!pipe->gameObject().ActiveSelf()) continue;
      const auto* sensor = pipe->gameObject().GetComponent<eng::Collider2D>();
      if (!sensor) continue;
      const eng::Bounds b = sensor->GetBounds();
      const eng::Vec2 half{b.size.x * 0.5f, b.size.y * 0.5f};
      Frame(g, view, {b.center.x - half.x, b.center.y - half.y}, {b.center.x + half.x, b.center.y + half.y},
            pipe->IsOutPipe ? out : in);
    }
  if (!map.GameMapTransform) return;
  const float r = 0.5f * map._size;
  for (eng::Transform* t : map.GameMapTransform->Children()) {
    const auto* pipe = t->gameObject().GetComponent<OtherMapPipe>();
    if (!pipe || !t->gameObject().ActiveSelf()) continue;
    const eng::Vec3 p = t->Position();
    const bool goesDown = pipe->Type == PipeType::enter || pipe->Type == PipeType::exit;
    Frame(g, view, {p.x - r, p.y - r}, {p.x + r, p.y + r}, goesDown ? in : out);
  }
}

}  // namespace

bool SaveOverview(eng::Scene& scene, GameWorld& w, const std::string& path, int height, std::string& error) {
  const GameMap& map = *w.map;
  if (!map.LastLoadError.empty() || map.Width <= 0 || map.Height <= 0) {
    error = map.LastLoadError.empty() ? "no level to draw" : map.LastLoadError;
    return false;
  }
  // The map's cells are centred on multiples of the tile side, the first one on the origin.
  const float tile = map._size;
  const float left = -0.5f * tile, top = 0.5f * tile;
  const float widthUnits = static_cast<float>(map.Width) * tile, heightUnits = static_cast<float>(map.Height) * tile;
  const int width = static_cast<int>(std::ceil(static_cast<float>(height) * widthUnits / heightUnits));
  auto g = eng::Graphics::Offscreen(width, height);
  if (!g) {
    error = "cannot make a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
    return false;
  }
  eng::Camera& camera = *w.camera;
  const eng::Vec3 keptAt = camera.transform().Position();
  const float keptSize = camera.orthographicSize, keptAspect = camera.aspect;
  camera.transform().SetPosition({left + 0.5f * widthUnits, top - 0.5f * heightUnits, keptAt.z});
  camera.orthographicSize = 0.5f * heightUnits;
  camera.aspect = widthUnits / heightUnits;
  // the backdrop follows the camera by parallax: over a whole level it would stand as one
  // panel somewhere along it, so the level is drawn over the sky colour alone
  std::vector<eng::GameObject*> hidden;
  if (w.background)
    for (eng::GameObject* group : w.background->Groups)
      if (group && group->ActiveSelf()) {
        group->SetActive(false);
        hidden.push_back(group);
      }
  g->Clear(camera.backgroundColor);
  if (auto* rs = scene.GetSystem<eng::RenderSystem>()) rs->Draw(*g, camera);
  for (eng::GameObject* group : hidden) group->SetActive(true);
  MarkPipes(*g, camera.ViewFor(width, height), w);
  camera.transform().SetPosition(keptAt);
  camera.orthographicSize = keptSize;
  camera.aspect = keptAspect;
  if (!g->SaveScreenshot(path)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace lumbro
