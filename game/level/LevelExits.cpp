#include "game/level/LevelExits.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/core/GameTypes.h"
#include "game/level/Finish.h"
#include "game/level/GameKey.h"
#include "game/level/TextTutorial.h"
#include "game/ui/GamePage.h"
#include "game/ui/UiHelpers.h"

namespace lumbro {
namespace {

constexpr const char* kSheet = "Level/exits";
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Frames of Level/exits (counted from 0).
enum Frame : int { kFlag = 0, kEgg = 1, kGem = 2 };

// The pole the maps draw (tiles 60 and 61) rises ten tiles from the top of its base block, which
// is where the finish object stands; the collider covers all of it, so the share of it below
// the hero gives the finish score.
constexpr float kPoleHeight = 10 * kClassicTileSize;
constexpr float kPoleWidth = 0.16f;
// The flag hangs left of the pole, just under the ball.
constexpr eng::Vec3 kFlagTop{-0.34f, kPoleHeight - 1.5f * kClassicTileSize, 0};
// The hero walks on past the egg and stops a tile beyond it.
constexpr eng::Vec3 kKeySpot{kClassicTileSize, 0, 0};

const eng::Color kInk{0.106f, 0.09f, 0.149f, 1};
const eng::Color kGold{1.f, 0.824f, 0.235f, 1};
const eng::Color kNight{0.082f, 0.09f, 0.184f, 0.96f};
const eng::Color kWhite{1.f, 0.98f, 0.94f, 1};
const eng::Color kOrange{0.969f, 0.471f, 0.118f, 1};

// Null without the game's art (a bare test scene): the objects then draw nothing.
const eng::Sprite* ExitSprite(eng::AssetStore* assets, int frame) {
  const eng::SpriteSheet* sheet = assets ? assets->LoadSheet(kSheet) : nullptr;
  if (!sheet || frame >= sheet->Count()) return nullptr;
  return &sheet->sprites[static_cast<size_t>(frame)];
}

void AddSprite(eng::GameObject& go, const eng::Sprite* sprite, int order) {
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Objects;
  sr.sortingOrder = order;
  sr.SetSprite(sprite);
}

void BuildFinish(eng::Scene& scene, eng::AssetStore* assets) {
  eng::GameObject& go = scene.CreateObject("Finish");
  go.SetActive(false);
  // A trigger: the contact probe finds it by overlap, and a solid pole would stop the hero short.
  go.SetLayer(Layers::Finish);
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize({kPoleWidth, kPoleHeight});
  box.SetOffset({0, kPoleHeight * 0.5f});
  box.SetTrigger(true);
  eng::GameObject& flag = scene.CreateObject("Flag", &go.transform());
  flag.transform().SetLocalPosition(kFlagTop);
  AddSprite(flag, ExitSprite(assets, kFlag), 0);
  go.AddComponent<Finish>().Flag = &flag.transform();
  go.SetActive(true);  // creation: Instance, the flag's place; then it hides
}

eng::GameObject& PanelImage(eng::Scene& scene, eng::Transform& parent, const char* name, eng::Color colour) {
  eng::GameObject& go = scene.CreateObject(name, &parent);
  go.AddComponent<eng::UIRect>();
  go.AddComponent<eng::UIImage>().color = colour;
  return go;
}

eng::UIText& PanelText(eng::GameObject& go, const eng::Font* font, float size, eng::Color colour, const char* text) {
  auto& t = go.AddComponent<eng::UIText>();
  t.font = font;
  t.fontSize = size;
  t.color = colour;
  t.text = text;
  return t;
}

// The story panel: an ink edge, a gold line and a night-blue body, gems at the corners, the egg on
// top; the typed text, and the skip button in the lower right corner.
eng::GameObject& BuildStoryPanel(eng::Scene& scene, eng::AssetStore* assets, eng::Transform& canvas,
                                 eng::UIText*& textView) {
  const eng::Font* font = assets ? assets->LoadFont(kFont, 48) : nullptr;
  // Above the touch controls, which stay where the thumbs are.
  eng::GameObject& panel = UiObject(scene, canvas, "PannelInfor", {0.5f, 0.5f}, {0, 60}, {820, 340});
  panel.AddComponent<eng::UIImage>().color = kInk;
  eng::Transform& p = panel.transform();
  PanelImage(scene, p, "Line", kGold).GetComponent<eng::UIRect>()->Stretch(8, 8, 8, 8);
  PanelImage(scene, p, "Body", kNight).GetComponent<eng::UIRect>()->Stretch(14, 14, 14, 14);
  const eng::Vec2 corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const eng::Vec2& c : corners) {
    eng::GameObject& gem = UiObject(scene, p, "Gem", c, {0, 0}, {56, 56});
    auto& image = gem.AddComponent<eng::UIImage>();
    image.sprite = ExitSprite(assets, kGem);
    image.color = image.sprite ? kWhite : kGold;
  }
  eng::GameObject& egg = UiObject(scene, p, "Egg", {0.5f, 1}, {0, 0}, {84, 84});
  auto& eggImage = egg.AddComponent<eng::UIImage>();
  eggImage.sprite = ExitSprite(assets, kEgg);
  eggImage.color = eggImage.sprite ? eng::Color{1, 1, 1, 1} : eng::Color{0, 0, 0, 0};
  eggImage.preserveAspect = true;

  eng::GameObject& text = UiObject(scene, p, "TextView", {0.5f, 0.5f}, {0, 25}, {740, 200});
  textView = &PanelText(text, font, 32, kWhite, "");
  textView->horizontal = eng::UIText::HAlign::Left;
  textView->vertical = eng::UIText::VAlign::Top;
  textView->text.reserve(96);  // typing a character a frame allocates nothing

  eng::GameObject& skip = UiObject(scene, p, "ButtonSkip", {1, 0}, {-125, 48}, {190, 56});
  skip.AddComponent<eng::UIImage>().color = kOrange;
  eng::GameObject& caption = UiObject(scene, skip.transform(), "Text", {0.5f, 0.5f}, {0, 0}, {190, 52});
  PanelText(caption, font, 30, kWhite, "SKIP>>");
  skip.AddComponent<eng::UIButton>().onClick = [] {
    if (GameKey::Instance) GameKey::Instance->ButtonSkipClick();
  };
  return panel;
}

void BuildKey(eng::Scene& scene, eng::AssetStore* assets, GamePage* page) {
  eng::Transform* canvas = page ? &page->gameObject().transform() : nullptr;
  if (!canvas) {
    eng::GameObject& own = scene.CreateObject("StoryCanvas");
    own.AddComponent<eng::Canvas>();
    canvas = &own.transform();
  }
  eng::UIText* textView = nullptr;
  eng::GameObject& panel = BuildStoryPanel(scene, assets, *canvas, textView);

  eng::GameObject& go = scene.CreateObject("Key");
  go.SetActive(false);
  go.SetTag(std::string(Tags::Key));
  // On a layer the contact probe sees, and neither the coin nor the finish layer, whose rules
  // the probe tries before the key's tag.
  go.SetLayer(Layers::Item);
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize({0.4f, 0.5f});
  box.SetOffset({0, -0.03f});  // the egg stands on the floor of its cell
  box.SetTrigger(true);
  AddSprite(go, ExitSprite(assets, kEgg), 0);
  eng::GameObject& spot = scene.CreateObject("Spot", &go.transform());  // the first child: where the hero walks to
  spot.transform().SetLocalPosition(kKeySpot);
  auto& key = go.AddComponent<GameKey>();
  key.TextView = textView;
  key.PannelInfor = &panel;
  go.SetActive(true);  // creation: the messages, Instance; then the key and the panel hide
}

void BuildTextTutorial(eng::Scene& scene, eng::AssetStore* assets) {
  eng::GameObject& go = scene.CreateObject("TextTutorial");
  go.SetActive(false);
  auto& text = go.AddComponent<eng::TextMesh>();
  text.font = assets ? assets->LoadFont(kFont, 32) : nullptr;
  text.characterSize = 0.3f;
  text.sortingLayer = SortingLayers::Effects;
  go.AddComponent<TextTutorial>();
  go.SetActive(true);  // creation: Instance; then it hides
}

}  // namespace

void BuildLevelExits(eng::Scene& scene, eng::AssetStore* assets, GamePage* page) {
  BuildFinish(scene, assets);
  BuildKey(scene, assets, page);
  BuildTextTutorial(scene, assets);
}

}  // namespace lumbro
