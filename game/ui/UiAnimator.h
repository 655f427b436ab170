#pragma once
// Plays a sprite clip on a UI picture: the mode page's running hero.
#include <string>

#include "engine/core/Component.h"

namespace eng {
struct AnimationClip;
struct AnimationSet;
class UIImage;
}

namespace lumbro {

class UiAnimator final : public eng::Component {
 public:
  UiAnimator() : Component(eng::kHookUpdate) {}

  const eng::AnimationSet* set = nullptr;
  float timeScale = 1;

  /// Starts a clip from its first frame; an unknown name keeps the picture as it is.
  void Play(const std::string& name, bool loop);
  const std::string& Current() const { return m_current; }
  void Update() override;

 private:
  void Show();
  std::string m_current;
  const eng::AnimationClip* m_clip = nullptr;
  bool m_loop = true;
  float m_time = 0;
};

}  // namespace lumbro
