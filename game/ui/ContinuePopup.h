#pragma once
// Builds the continue offer of the game page.
namespace eng {
class Transform;
}

namespace lumbro {

class ContinuePage;
struct UiKit;

/// The "ContinuePopup" object under the game page: a dim backdrop over the whole screen that
/// swallows taps, the dropping "Pannel" with its caption, the countdown "TextCountDown", the
/// "ButtonCoin" (price and coin) and the "ButtonVideo". Inactive until ContinuePage::Show.
ContinuePage& BuildContinuePopup(UiKit& kit, eng::Transform& gamePageRoot);

}  // namespace lumbro
