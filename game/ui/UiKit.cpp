/*
 * Makes the styled widgets that the screens are put together from. Load fetches the font and
 * sheets once; each builder then creates a child through UiObject, adds its components and returns
 * it for the caller to wire up. Panels and both kinds of button are built on Image, which shows a
 * sheet sprite or, when there is none, a box in the fallback colour. The values of RoundIcon and
 * WideStyle double as sprite indexes, so their order must match the sheets.
 */
#include "game/ui/UiKit.h"

#include <algorithm>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/ui/UiHelpers.h"

namespace lumbro {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Used only when the icon's sprite is missing; both sound states share a colour, so the box does
// not change with the toggle.
eng::Color RoundFallback(RoundIcon icon) {
  switch (icon) {
    case RoundIcon::SoundOn:
    case RoundIcon::SoundOff: return {0.13f, 0.72f, 0.65f, 1};
    case RoundIcon::Close: return {0.76f, 0.31f, 0.12f, 1};
    case RoundIcon::Coin: return {1.f, 0.82f, 0.24f, 1};
    case RoundIcon::Video: return {0.25f, 0.53f, 0.84f, 1};
    default: return {0.97f, 0.47f, 0.12f, 1};
  }
}

eng::Color WideFallback(WideStyle style) {
  switch (style) {
    case WideStyle::Teal: return {0.13f, 0.72f, 0.65f, 1};
    case WideStyle::Grey: return {0.56f, 0.59f, 0.67f, 1};
    default: return {0.97f, 0.47f, 0.12f, 1};
  }
}

}  // namespace

const eng::Sprite* SheetSprite(const eng::SpriteSheet* sheet, int index) {
  // A null sheet and an index past its end give the same answer, so Image needs just one test to
  // choose its fallback.
  if (!sheet || index < 0 || index >= sheet->Count()) return nullptr;
  return &sheet->sprites[static_cast<size_t>(index)];
}

UiKit UiKit::Load(eng::Scene& scene, eng::AssetStore* assets) {
  UiKit kit{scene};
  // Every sheet pointer is still null here, and the builders then draw flat boxes.
  if (!assets) return kit;
  kit.font = assets->LoadFont(kFontPath, 48);
  kit.buttons = assets->LoadSheet("UI/buttons");
  kit.icons = assets->LoadSheet("UI/icons");
  kit.title = assets->LoadSheet("UI/title");
  kit.panel = assets->LoadSheet("UI/panel");
  kit.wideButton = assets->LoadSheet("UI/widebutton");
  kit.roundButton = assets->LoadSheet("UI/roundbutton");
  kit.levelItem = assets->LoadSheet("UI/levelitem");
  kit.star = assets->LoadSheet("UI/star");
  kit.modes = assets->LoadSheet("UI/modes");
  kit.banner = assets->LoadSheet("UI/banner");
  return kit;
}

eng::GameObject& UiKit::Object(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos,
                               eng::Vec2 size) {
  return UiObject(scene, parent, name, anchor, pos, size);
}

eng::GameObject& UiKit::Fill(eng::Transform& parent, std::string_view name, eng::Color colour) {
  eng::GameObject& go = Object(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Replaces the zero size given above, so the object follows its parent's size.
  go.GetComponent<eng::UIRect>()->Stretch();
  // With alpha 0 there is no UIImage at all, so the object only groups its children and has no
  // picture that could catch a tap.
  if (colour.a > 0) go.AddComponent<eng::UIImage>().color = colour;
  return go;
}

eng::UIText& UiKit::Text(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                         float fontSize, eng::Color colour, std::string_view value) {
  eng::GameObject& go = Object(parent, name, anchor, pos, size);
  auto& text = go.AddComponent<eng::UIText>();
  text.font = font;
  text.fontSize = fontSize;
  text.color = colour;
  text.outline = UiColours::Ink;
  // Size 22 gives 1.76, raised to 2; size 44 gives 3.52; size 56 gives 4.48, cut to 4.
  text.outlineWidth = std::clamp(fontSize * 0.08f, 2.f, 4.f);
  text.text.assign(value);
  text.text.reserve(24);  // numbers that change in play do so without allocating
  return text;
}

eng::GameObject& UiKit::Image(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos,
                              eng::Vec2 size, const eng::SpriteSheet* sheet, int index, eng::Color fallback,
                              bool keepAspect) {
  eng::GameObject& go = Object(parent, name, anchor, pos, size);
  auto& image = go.AddComponent<eng::UIImage>();
  image.sprite = SheetSprite(sheet, index);
  // White leaves the sprite's own colours unchanged; the fallback would tint it.
  image.color = image.sprite ? eng::Color::White() : fallback;
  image.preserveAspect = keepAspect;
  return go;
}

eng::GameObject& UiKit::Panel(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos,
                              eng::Vec2 size) {
  return Image(parent, name, anchor, pos, size, panel, 0, UiColours::Panel, false);
}

eng::UIButton& UiKit::WideButton(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos,
                                 std::string_view caption, WideStyle style, eng::Vec2 size) {
  eng::GameObject& go =
      Image(parent, name, anchor, pos, size, wideButton, static_cast<int>(style), WideFallback(style), false);
  // At the default 288 x 80 the caption gets a 272 x 64 box and font size 32, set 3 above the
  // middle.
  Text(go.transform(), "Text", {0.5f, 0.5f}, {0, 3}, {size.x - 16, size.y - 16}, size.y * 0.4f, UiColours::Text,
       caption);
  return go.AddComponent<eng::UIButton>();
}

eng::UIButton& UiKit::RoundButton(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos,
                                  RoundIcon icon, float size) {
  eng::GameObject& go =
      Image(parent, name, anchor, pos, {size, size}, roundButton, static_cast<int>(icon), RoundFallback(icon));
  return go.AddComponent<eng::UIButton>();
}

}  // namespace lumbro
