#pragma once
// The building blocks every screen is made of: texts, pictures, wide captioned buttons and round
// icon buttons, drawn from the menu sheets. Without art (tests) pictures fall back to flat boxes
// of a colour that still tells them apart.
#include <string_view>

#include "engine/core/Math.h"

namespace eng {
class AssetStore;
class Font;
class GameObject;
class Scene;
class Transform;
class UIButton;
class UIText;
struct Sprite;
struct SpriteSheet;
}  // namespace eng

namespace lumbro {

/// Pictures of the round icon buttons, in the order of their sheet.
enum class RoundIcon { Back, Pause, Resume, Home, SoundOn, SoundOff, Close, Coin, Video, Quit };
/// Wide button bodies, in the order of their sheet.
enum class WideStyle { Orange, Teal, Grey };

namespace UiColours {
inline constexpr eng::Color Text{1.f, 0.98f, 0.94f, 1};
inline constexpr eng::Color Caption{1.f, 0.86f, 0.45f, 1};
/// The palette's ink (#1b1726): the rim round every text.
inline constexpr eng::Color Ink{27 / 255.f, 23 / 255.f, 38 / 255.f, 1};
inline constexpr eng::Color Panel{0.15f, 0.16f, 0.29f, 0.96f};
inline constexpr eng::Color Dim{0.08f, 0.09f, 0.18f, 0.6f};
}  // namespace UiColours

struct UiKit {
  eng::Scene& scene;
  const eng::Font* font = nullptr;
  const eng::SpriteSheet* buttons = nullptr;  // touch controls
  const eng::SpriteSheet* icons = nullptr;    // top-bar icons
  const eng::SpriteSheet* title = nullptr;
  const eng::SpriteSheet* panel = nullptr;
  const eng::SpriteSheet* wideButton = nullptr;
  const eng::SpriteSheet* roundButton = nullptr;
  const eng::SpriteSheet* levelItem = nullptr;
  const eng::SpriteSheet* star = nullptr;
  const eng::SpriteSheet* modes = nullptr;
  const eng::SpriteSheet* banner = nullptr;

  /// Loads the font and every sheet; assets may be null.
  static UiKit Load(eng::Scene& scene, eng::AssetStore* assets);

  /// A child object with a rect anchored at anchor (0..1 of the parent), placed at pos, sized size.
  eng::GameObject& Object(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos,
                          eng::Vec2 size);
  /// A child that fills its parent, with an optional flat colour (alpha 0: no picture at all).
  eng::GameObject& Fill(eng::Transform& parent, std::string_view name, eng::Color colour);
  /// A text with an ink outline that grows with its size (2 to 4 reference px).
  eng::UIText& Text(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                    float fontSize, eng::Color colour, std::string_view value);
  /// A picture from a sheet (index from 0); the colour tints it, or fills the box when the art is missing.
  eng::GameObject& Image(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                         const eng::SpriteSheet* sheet, int index, eng::Color fallback, bool keepAspect = true);
  /// A framed panel background.
  eng::GameObject& Panel(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos,
                         eng::Vec2 size);
  /// A wide button with a caption in a child text named "Text".
  eng::UIButton& WideButton(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos,
                            std::string_view caption, WideStyle style = WideStyle::Orange, eng::Vec2 size = {288, 80});
  /// A round icon button.
  eng::UIButton& RoundButton(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos,
                             RoundIcon icon, float size = 96);
};

/// The sprite of a sheet at index, or null.
const eng::Sprite* SheetSprite(const eng::SpriteSheet* sheet, int index);

}  // namespace lumbro
