#pragma once
// Named frame clips played on the SpriteRenderer of the same object; also the hero's skeleton
// runtime: loop flag, play speed, flip and tint, by animation name.
//
// Far from the view an animation rests: a looping clip (or one with nothing left to play) whose
// renderer sits outside the render index's awake columns steps off the update list, and the
// scene's animation clock keeps the frame deltas it misses. Whenever it matters again (its
// columns wake, anything reads or changes it, it is drawn, disabled or the level is dumped) it
// replays those frames with the very arithmetic of a frame's update, so its clock, its frame and
// its sprite are exactly what they would have been had it run every frame.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteRenderer;
class RenderSystem;
class AnimationClock;

/// Named frame clips of one sprite sheet (the ".anim.json" files).
struct AnimationClip {
  std::vector<int> frames;  // sprite indices in the sheet
  float fps = 8;
  bool loop = true;
};
struct AnimationSet {
  const SpriteSheet* sheet = nullptr;
  std::unordered_map<std::string, AnimationClip> clips;
};

class SpriteAnimation final : public Component {
 public:
  SpriteAnimation() : Component(kHookUpdate) {}
  const AnimationSet* set = nullptr;
  /// Read when a clip is named (the hero's convention): a clip loops if both this and the clip's
  /// own flag say so.
  bool loop = true;
  /// Play speed, read every frame: frames advance by game time × timeScale × the clip's fps.
  void SetTimeScale(float scale);
  float TimeScale() const { return m_timeScale; }
  /// Names a clip; naming the current one leaves it running from where it is (only the loop flag
  /// is taken again). An unknown name logs a warning and shows nothing new.
  void Play(const std::string& name);
  /// Same, restarting even the current clip.
  void Restart(const std::string& name);
  const std::string& Current() const { return m_current; }
  /// A non-looping clip stopped on its last frame.
  bool IsComplete() const { return m_complete; }
  /// Index into the clip's frames shown now.
  int FrameIndex();
  /// Called once when a non-looping clip reaches its end (the end-of-clip event), with its name.
  std::function<void(const std::string&)> onComplete;
  /// Forwarded to the SpriteRenderer on this object (kept until it is found).
  void SetFlipX(bool flip);
  bool FlipX() const;
  void SetColor(Color c);
  Color GetColor() const;
  void SetSortingOrder(int order);
  int SortingOrder() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Brings every resting animation of the scene up to date (before the scene is read whole).
  static void SettleAll(Scene& scene);
  /// Resting now (tests and benchmarks).
  bool Resting() const { return m_parked; }
  /// Animations of the scene resting now.
  static size_t RestingCount(const Scene& scene);

 private:
  friend class RenderSystem;
  friend class AnimationClock;
  bool Restable() const;
  /// Steps off the update list, accounted up to this frame's update.
  void Park();
  /// Replays the frames missed so far; stays off the list.
  void Settle();
  /// Settles and goes back on the update list.
  void Wake();
  SpriteRenderer* Renderer();
  const SpriteRenderer* Renderer() const;
  void Begin(const std::string& name);
  void ShowFrame();

  SpriteRenderer* m_renderer = nullptr;
  std::string m_current;
  const AnimationClip* m_clip = nullptr;
  float m_time = 0;
  float m_timeScale = 1;
  int m_frame = 0;
  bool m_parked = false;
  int m_parkedIndex = -1;  // place in the clock's list while resting
  uint64_t m_ticks = 0;    // the clock's frames accounted for while resting
  bool m_loop = true;  // the loop flag in force for the current clip
  bool m_complete = false;
  // Set before a renderer joined the object; handed over in Awake.
  enum Pending : uint8_t { kPendingFlip = 1, kPendingColor = 2, kPendingOrder = 4 };
  uint8_t m_pending = 0;
  bool m_flipX = false;
  Color m_color = Color::White();
  int m_order = 0;
};

}  // namespace eng
