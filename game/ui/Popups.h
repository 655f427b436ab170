#pragma once
// Builders of the popups that sit over the screens: each is a full-screen dim backdrop that
// swallows taps, with a centred panel on it, and starts inactive.
namespace eng {
class Transform;
}

namespace lumbro {

struct UiKit;
class PopupViewAds;
class RatePopup;

/// Number of stars of the rating popup.
inline constexpr int kRateStars = 5;

/// "RatePopup": the panel ("Panel") with the stars "Star1".."Star5" (unlit, wired to Rate(0..4)),
/// the thank-you text "Thanks" and the close button "ButtonCancel".
RatePopup& BuildRatePopup(UiKit& kit, eng::Transform& canvasRoot);

/// "PopupViewAds": the panel with "ButtonViewAds" and the close button "ButtonCloseViewAds".
PopupViewAds& BuildPopupViewAds(UiKit& kit, eng::Transform& canvasRoot);

}  // namespace lumbro
