#pragma once
// The key that ends a castle stage (an egg the hero collects), and the story panel that types
// what it means, one character a frame, before the level is complete.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class GameObject;
class UIText;
}  // namespace eng

namespace lumbro {

class GameKey final : public eng::Component {
 public:
  GameKey() : Component(eng::kHookUpdate) {}
  static GameKey* Instance;

  /// The story text of the panel.
  eng::UIText* TextView = nullptr;
  /// The story panel (on the game page's canvas).
  eng::GameObject* PannelInfor = nullptr;
  /// 0: the stage is done; 1: the egg is not the right one (worlds 1 to 7); 2: the princess is saved (world 8).
  std::vector<std::string> Infors;
  /// The message being typed and how many of its characters show.
  int index1 = 0;
  int index2 = 0;
  eng::CoroutineId CoroutinePlayText = 0;

  static constexpr double kPauseSeconds = 1.5;

  /// Shows the panel and types message 0, then message 1 or 2, then completes the level.
  void Show();
  /// The panel's skip button: the level is complete at once.
  void ButtonSkipClick();
  void ShowWin();
  /// The first n characters (not bytes: the messages hold a typographic apostrophe) of text.
  static std::string FirstCharacters(const std::string& text, int n);
  static int CharacterCount(const std::string& text);

  /// Creation: the messages, registers itself, hides the key and the panel.
  void Awake() override;
  /// Every showing: a new story may be told.
  void OnEnable() override;
  /// The key hidden (the level reset): the story stops and its panel goes with it.
  void OnDisable() override;
  /// While the key shows: P shows the story at once.
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Co PlayText();
  // The level was completed by this showing of the key: P, a late walk or a second skip must
  // not complete it (and step to the level after it) again.
  bool m_won = false;
};

}  // namespace lumbro
