/*
 * Steps a UI picture through the frames of a named sprite clip. Play looks the clip up in set, so
 * set must be assigned first; Update then advances the time and Show puts the matching frame on
 * the object's UIImage.
 */
#include "game/ui/UiAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/ui/UIImage.h"

namespace lumbro {

void UiAnimator::Play(const std::string& name, bool loop) {
  m_current = name;
  m_loop = loop;
  m_time = 0;
  m_clip = nullptr;
  if (set)
    if (auto it = set->clips.find(name); it != set->clips.end()) m_clip = &it->second;
  Show();
}

void UiAnimator::Update() {
  if (!m_clip) return;
  // Real time: the menus animate the same whatever the game's time scale.
  m_time += scene().time().unscaledDeltaTime * timeScale;
  Show();
}

void UiAnimator::Show() {
  if (!m_clip || m_clip->frames.empty() || !set || !set->sheet) return;
  auto* image = gameObject().GetComponent<eng::UIImage>();
  if (!image) return;
  const int count = static_cast<int>(m_clip->frames.size());
  // With 4 frames at 10 fps, 0.55 s gives frame 5: a looping clip shows 5 % 4 = 1, a one-shot
  // holds its last frame, 3.
  int frame = static_cast<int>(std::floor(m_time * m_clip->fps));
  frame = m_loop ? frame % count : std::min(frame, count - 1);
  const int sprite = m_clip->frames[static_cast<size_t>(frame)];
  if (sprite >= 0 && sprite < set->sheet->Count()) image->sprite = &set->sheet->sprites[static_cast<size_t>(sprite)];
}

}  // namespace lumbro
