#include "game/prefabs/OtherMapPrefabs.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/core/GameTypes.h"
#include "game/level/OtherMapPipe.h"
#include "game/prefabs/Prefabs.h"

namespace lumbro {
namespace {

// A pipe's sensor: the hero goes down when his feet are in it, so it sits on the pipe's top,
// a little narrower than the two-tile pipe so that he stands over the middle.
constexpr eng::Vec2 kPipeSensorSize = {0.48f, 0.32f};

// A box of the "physics" or "trap" layer, sized and put on its layer by the builder: solid
// ground, or the area of spikes that hurts. Nothing of it is drawn (the tiles are the look).
eng::GameObject& BuildTileBoxCollider(eng::Scene& scene) {
  eng::GameObject& go = scene.CreateObject("TileBoxCollider");
  go.SetActive(false);
  go.SetLayer(Layers::Ground);
  go.SetTag(std::string(Tags::Ground));
  go.AddComponent<eng::BoxCollider2D>().SetSize({kOtherTileSize, kOtherTileSize});
  return go;
}

eng::GameObject& BuildOtherMapPipe(eng::Scene& scene) {
  eng::GameObject& go = scene.CreateObject("OtherMapPipe");
  go.SetActive(false);
  go.SetLayer(Layers::PipeSensor);
  go.SetTag(std::string(Tags::Pipe));
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize(kPipeSensorSize);
  box.SetTrigger(true);
  go.AddComponent<OtherMapPipe>();
  return go;
}

}  // namespace

void RegisterOtherMapPrefabs(eng::TemplateRegistry& registry) {
  const TemplateDef templates[] = {
      {"TileBoxColliderPrefab", BuildTileBoxCollider},
      {"OtherMapPipe", BuildOtherMapPipe},
  };
  RegisterMissing(registry, templates);
}

}  // namespace lumbro
