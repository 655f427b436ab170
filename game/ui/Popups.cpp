/*
 * Assembles the rating and ad popups from UiKit parts. Each builder takes an inactive backdrop,
 * adds the popup component to it, then fills a panel with texts and buttons whose click handlers
 * call back into that component. The handlers hold the popup by reference, so it has to live as
 * long as its buttons; both sit under the same backdrop.
 */
#include "game/ui/Popups.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/PopupViewAds.h"
#include "game/ui/RatePopup.h"
#include "game/ui/UiKit.h"

namespace lumbro {
namespace {

// Without art the stars are flat boxes: grey when unlit, gold when lit.
constexpr eng::Color kUnlitStar{0.45f, 0.47f, 0.55f, 1};
constexpr eng::Color kLitStar{1.f, 0.82f, 0.24f, 1};
constexpr int kUnlitIndex = 0, kLitIndex = 1;  // pictures of the star sheet
// The gap runs from centre to centre, which leaves 104 - 88 = 16 units between neighbours.
constexpr float kStarSize = 88, kStarGap = 104;

/// The dim backdrop, inactive before anything is added, so no component of the popup wakes
/// (and runs its opening) while it is being built.
eng::GameObject& Backdrop(UiKit& kit, eng::Transform& canvasRoot, const char* name) {
  eng::GameObject& backdrop = kit.Fill(canvasRoot, name, UiColours::Dim);
  backdrop.SetActive(false);
  return backdrop;
}

// For popups with a pop-in alone: without one to scale it up, the panel would stay at half size.
eng::Transform& CentredPanel(UiKit& kit, eng::GameObject& backdrop, eng::Vec2 size) {
  eng::Transform& panel = kit.Panel(backdrop.transform(), "Panel", {0.5f, 0.5f}, {0, 0}, size).transform();
  panel.SetLocalScale({0.5f, 0.5f, 0.5f});  // where the pop-in grows from, as after a close
  return panel;
}

}  // namespace

RatePopup& BuildRatePopup(UiKit& kit, eng::Transform& canvasRoot) {
  eng::GameObject& backdrop = Backdrop(kit, canvasRoot, "RatePopup");
  auto& popup = backdrop.AddComponent<RatePopup>();
  eng::Transform& panel = CentredPanel(kit, backdrop, {640, 400});
  popup.popupChild = &panel;

  kit.Text(panel, "Title", {0.5f, 1}, {0, -62}, {560, 60}, 44, UiColours::Caption, "RATE LUMBRO");
  kit.Text(panel, "Ask", {0.5f, 1}, {0, -118}, {560, 40}, 26, UiColours::Text, "Enjoying the game? Tap a star!");

  for (int i = 0; i < kRateStars; ++i) {
    // Centres the row on the panel: for five stars i - 2 runs from -2 to 2, giving x = -208, -104,
    // 0, 104 and 208.
    const float x = (static_cast<float>(i) - (kRateStars - 1) / 2.f) * kStarGap;
    eng::GameObject& star = kit.Image(panel, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {x, -16},
                                      {kStarSize, kStarSize}, kit.star, kUnlitIndex, kUnlitStar);
    // The index is captured by value, so Star1 keeps 0 and Star5 keeps 4 after the loop ends.
    star.AddComponent<eng::UIButton>().onClick = [&popup, i] { popup.Rate(i); };
    popup.rateStarBtn.push_back(&star.transform());
  }
  popup.ratedSpr = SheetSprite(kit.star, kLitIndex);
  // A lit picture keeps its own colours under white; without one the gold tint alone marks the
  // star as lit.
  popup.ratedColor = popup.ratedSpr ? eng::Color::White() : kLitStar;

  eng::UIText& thanks = kit.Text(panel, "Thanks", {0.5f, 0}, {0, 70}, {560, 60}, 40, UiColours::Caption, "THANK YOU!");
  popup.thanksTransform = &thanks.transform();
  // Rate shows this text after a choice, and each opening hides it again.
  thanks.gameObject().SetActive(false);

  // PageManager::Back looks for this name, so the back key can press the button; a new name would
  // cut that link.
  eng::UIButton& cancel = kit.RoundButton(panel, "ButtonCancel", {1, 1}, {-14, -14}, RoundIcon::Close, 72);
  AddButtonEffect<ButtonScaleOut>(cancel, [&popup] { popup.OnClosePopup(); });
  // Rate hides the button while the thanks are shown, and the next opening brings it back.
  popup.cancelBtn = &cancel.gameObject();
  return popup;
}

PopupViewAds& BuildPopupViewAds(UiKit& kit, eng::Transform& canvasRoot) {
  eng::GameObject& backdrop = Backdrop(kit, canvasRoot, "PopupViewAds");
  auto& popup = backdrop.AddComponent<PopupViewAds>();
  // No pop animation here: the panel shows at its full size.
  eng::Transform& panel = kit.Panel(backdrop.transform(), "Panel", {0.5f, 0.5f}, {0, 0}, {600, 360}).transform();

  kit.Text(panel, "Title", {0.5f, 1}, {0, -62}, {520, 60}, 44, UiColours::Caption, "OUT OF LUCK?");
  kit.Text(panel, "Ask", {0.5f, 0.5f}, {0, 20}, {520, 50}, 28, UiColours::Text, "Watch a short video?");
  eng::UIButton& view = kit.WideButton(panel, "ButtonViewAds", {0.5f, 0}, {0, 70}, "WATCH");
  AddButtonEffect<ButtonScaleOut>(view, [&popup] { popup.ButtonViewAdsClick(); });
  // This name too is on the list that PageManager::Back tries.
  eng::UIButton& close = kit.RoundButton(panel, "ButtonCloseViewAds", {1, 1}, {-14, -14}, RoundIcon::Close, 72);
  AddButtonEffect<ButtonScaleOut>(close, [&popup] { popup.ButtonCancelClick(); });
  return popup;
}

}  // namespace lumbro
