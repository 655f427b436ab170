#pragma once
// Named frame clips played on the SpriteRenderer of the same object; also the hero's skeleton
// runtime: loop flag, play speed, flip and tint, by animation name.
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
  float timeScale = 1;
  /// Names a clip; naming the current one leaves it running from where it is (only the loop flag
  /// is taken again). An unknown name logs a warning and shows nothing new.
  void Play(const std::string& name);
  /// Same, restarting even the current clip.
  void Restart(const std::string& name);
  const std::string& Current() const { return m_current; }
  /// A non-looping clip stopped on its last frame.
  bool IsComplete() const { return m_complete; }
  /// Index into the clip's frames shown now.
  int FrameIndex() const { return m_frame; }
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

 private:
  SpriteRenderer* Renderer();
  const SpriteRenderer* Renderer() const;
  void Begin(const std::string& name);
  void ShowFrame();

  SpriteRenderer* m_renderer = nullptr;
  std::string m_current;
  const AnimationClip* m_clip = nullptr;
  float m_time = 0;
  int m_frame = 0;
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
