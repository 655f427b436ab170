#pragma once
// The five-star rating popup. Choosing a star lights it and those before it, stores the choice
// under "rated", thanks the player and closes a second later; the fifth star opens the game's
// page in the app store. Every opening clears the stored choice and unlights the stars again.
// Once a rating is stored, the device's back key closes it at once (the ad bridge's rule).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/ui/PopupController.h"

namespace eng {
class GameObject;
class Transform;
class UIImage;
struct Sprite;
}

namespace lumbro {

class RatePopup final : public PopupController {
 public:
  /// Seconds of game time the thank-you shows before the popup closes.
  static constexpr float kThanksSeconds = 1;

  std::vector<eng::Transform*> rateStarBtn;  ///< star buttons from the first, at least five
  eng::GameObject* cancelBtn = nullptr;
  eng::Transform* thanksTransform = nullptr;
  const eng::Sprite* ratedSpr = nullptr;        ///< a lit star
  eng::Color ratedColor = eng::Color::White();  ///< tint of a lit star (the whole look without art)

  /// The page the fifth star opens: the store page of the game's package (ServiceSettings). Empty,
  /// with an error naming the fault, when the settings cannot be read.
  static std::string StoreUrl();

  /// A star press, index from 0. Ignored once a rating is stored, or for an index with no star.
  void Rate(int index);

 protected:
  void OnActivated() override;

 private:
  struct StarLook {
    const eng::Sprite* sprite;
    eng::Color color;
  };
  /// Each opening shows the stars as the scene drew them, not lit from the last rating.
  void RestoreStars();
  eng::Co CloseAfterThanks();

  std::vector<StarLook> m_sceneLooks;  // taken at the first opening
};

}  // namespace lumbro
