#include "game/prefabs/MonsterPrefabs.h"
#include "game/prefabs/Prefabs.h"

#include <string>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/enemies/Monster1.h"
#include "game/enemies/Monster2.h"
#include "game/enemies/Monster3.h"
#include "game/enemies/Monster7.h"
#include "game/prefabs/WildMonsterPrefabs.h"

namespace lumbro {
namespace {

// A body a little narrower than a tile; its half height (plus the physics skin) stays within the
// stomp's ground ray, which is as long as half its width.
constexpr eng::Vec2 kBodySize{0.5f, 0.38f};

template <class Kind>
Kind& NewMonster(eng::Scene& scene, const char* name) {
  eng::GameObject& go = scene.CreateObject(name);
  go.SetActive(false);
  go.SetLayer(Layers::Monster);
  go.SetTag(std::string(Tags::Monster));
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  body.SetFixedRotation(true);
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize(kBodySize);
  Kind& monster = go.AddComponent<Kind>();
  monster._collider = &box;
  return monster;
}

template <class Kind>
eng::GameObject& BuildWalker(eng::Scene& scene, const char* name, const char* sheet) {
  Kind& monster = NewMonster<Kind>(scene, name);
  eng::GameObject& go = monster.gameObject();
  monster.MonsterAnimator = &AddLook(go, eng::AssetStore::Instance(), sheet);
  monster._render = go.GetComponent<eng::SpriteRenderer>();
  return go;
}

eng::GameObject& BuildMonster2(eng::Scene& scene) {
  Monster2& monster = NewMonster<Monster2>(scene, "Monster2");
  // The shell is drawn on a child so it can spin while the body stays upright.
  eng::GameObject& shell = scene.CreateObject("Shell", &monster.transform());
  monster.MonsterAnimator = &AddLook(shell, eng::AssetStore::Instance(), "Monsters/monster2");
  monster._render = shell.GetComponent<eng::SpriteRenderer>();
  monster.Child = &shell.transform();
  return monster.gameObject();
}

eng::GameObject& BuildMonster7(eng::Scene& scene) {
  eng::GameObject& go = BuildWalker<Monster7>(scene, "Monster7", "Monsters/monster7");
  // Just above the soles: the hop probe reaches a little below them.
  eng::GameObject& feet = scene.CreateObject("Feet", &go.transform());
  feet.transform().SetLocalPosition({0, -kBodySize.y * 0.5f + 0.03f, 0});
  go.GetComponent<Monster7>()->MonsterTransform = &feet.transform();
  return go;
}

}  // namespace

void RegisterMonsterPrefabs(eng::TemplateRegistry& registry) {
  const TemplateDef templates[] = {
      {"Monster1",
       [](eng::Scene& s) -> eng::GameObject& { return BuildWalker<Monster1>(s, "Monster1", "Monsters/monster1"); }},
      {"Monster2", BuildMonster2},
      {"Monster3",
       [](eng::Scene& s) -> eng::GameObject& { return BuildWalker<Monster3>(s, "Monster3", "Monsters/monster3"); }},
      {"Monster7", BuildMonster7},
  };
  RegisterMissing(registry, templates);
  RegisterWildMonsterPrefabs(registry);
}

}  // namespace lumbro
