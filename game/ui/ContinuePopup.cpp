/*
 * Assembles the offer's object tree from UiKit parts and wires it to one ContinuePage component.
 * The root is switched off first, then the panel, texts and two buttons are built, and last the
 * component gets pointers to the pieces it will drive. Taps travel from the buttons through small
 * callbacks to ButtonCoinClick and ButtonVideoClick. ContinuePage later moves the panel, rewrites
 * the number and decides which buttons show, so the positions and number given here are only
 * starting values.
 */
#include "game/ui/ContinuePopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ContinuePage.h"
#include "game/ui/UiKit.h"

namespace lumbro {
namespace {

constexpr eng::Vec2 kCentre{0.5f, 0.5f};
constexpr eng::Vec2 kButtonSize{260, 84};

/// An offer button: a wide body with an icon on its left and the caption beside it.
eng::UIButton& OfferButton(UiKit& kit, eng::Transform& panel, const char* name, float x, const char* caption,
                           WideStyle style, RoundIcon icon, eng::Color iconFallback) {
  eng::UIButton& button = kit.WideButton(panel, name, {0.5f, 0}, {x, 72}, caption, style, kButtonSize);
  if (eng::Transform* text = button.transform().Find("Text"))
    if (auto* rect = text->gameObject().GetComponent<eng::UIRect>()) {
      // Makes room for the icon: the caption shifts 34 to the right and its width becomes 260 -
      // 110 = 150.
      rect->anchoredPosition.x = 34;
      rect->sizeDelta.x = kButtonSize.x - 110;
    }
  kit.Image(button.transform(), "Icon", {0, 0.5f}, {48, 2}, {62, 62}, kit.roundButton, static_cast<int>(icon),
            iconFallback);
  return button;
}

}  // namespace

ContinuePage& BuildContinuePopup(UiKit& kit, eng::Transform& gamePageRoot) {
  eng::GameObject& popup = kit.Fill(gamePageRoot, "ContinuePopup", UiColours::Dim);
  // Off before the component is added, so its activation hook waits until Show, when the pointers
  // below are set.
  popup.SetActive(false);
  eng::Transform& root = popup.transform();

  eng::GameObject& panel = kit.Panel(root, "Pannel", kCentre, {0, 0}, {620, 430});
  eng::Transform& p = panel.transform();
  kit.Text(p, "TextTitle", {0.5f, 1}, {0, -60}, {580, 64}, 54, UiColours::Caption, "CONTINUE?");
  kit.Text(p, "TextHint", {0.5f, 1}, {0, -112}, {580, 36}, 26, UiColours::Text, "from the last checkpoint");
  eng::UIText& number = kit.Text(p, "TextCountDown", kCentre, {0, 12}, {220, 150}, 132, UiColours::Caption, "5");

  // The price is written once, here; a later change of NumCoin would alter the cost but not this
  // caption.
  eng::UIButton& coin = OfferButton(kit, p, "ButtonCoin", -150, std::to_string(ContinuePage::NumCoin).c_str(),
                                    WideStyle::Orange, RoundIcon::Coin, {1.f, 0.82f, 0.24f, 1});
  eng::UIButton& video =
      OfferButton(kit, p, "ButtonVideo", 150, "WATCH", WideStyle::Teal, RoundIcon::Video, {0.25f, 0.53f, 0.84f, 1});

  auto& page = popup.AddComponent<ContinuePage>();
  page.TextCountDown = &number;
  page.Pannel = panel.GetComponent<eng::UIRect>();
  page.ButtonCoin = &coin.gameObject();
  page.ButtonVideo = &video.gameObject();
  ContinuePage* offer = &page;
  AddButtonEffect<ButtonScaleOut>(coin, [offer] { offer->ButtonCoinClick(); });
  AddButtonEffect<ButtonScaleOut>(video, [offer] { offer->ButtonVideoClick(); });
  return page;
}

}  // namespace lumbro
