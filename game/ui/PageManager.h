#pragma once
// The one navigator between pages: it fades the current page out and the new one in, and refuses
// a second change until the old page has faded away. It also owns the UI canvas's input: pointer
// taps, keyboard and gamepad focus, and the back key (Escape, the pad's B).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Canvas;
class Graphics;
class Input;
struct PointerEvent;
}  // namespace eng

namespace lumbro {

class BasePage;

class PageManager final : public eng::Component {
 public:
  PageManager() : Component(eng::kHookNone) {}
  static PageManager* Instance;

  BasePage* CurPage = nullptr;  ///< the page shown; the scene sets the one of the start
  std::vector<BasePage*> Pages;
  bool isChanging = false;
  eng::Canvas* canvas = nullptr;  ///< the canvas the pages live on

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Starts a change to the named page; false (nothing happens) while another change runs, when
  /// no page has that name, or when it is the page shown.
  bool ShowPage(std::string_view pageName, bool canBack);
  void OnButtonBackClick();
  /// Name of the current page ("" if none).
  std::string_view CurrentName() const;
  BasePage* Find(std::string_view pageName) const;

  /// This frame's pointers, then the focus keys and the back key.
  void HandleInput(const eng::Input* input, const std::vector<eng::PointerEvent>& pointers, int width, int height);
  /// What the back key does on the screen shown: press the back, pause, resume, cancel or home
  /// button that is on top. False when there is none.
  bool Back();
  /// The game went to the background (the window lost focus, the phone switched apps): a level in
  /// play is paused, so the player comes back to the pause panel, not to a lost life.
  void OnApplicationPause();
  /// Taps a UI object by name, as a finger would.
  bool Tap(std::string_view name, std::string* why = nullptr);
  /// The names Tap would press right now (active, interactable, not covered), in drawing order,
  /// each once: what a script can click on the screen shown.
  void ClickableNames(std::vector<std::string_view>& out) const;
  void Draw(eng::Graphics& graphics);
  /// The names of the panels and popups shown over the pages, in drawing order.
  void ShownPanels(std::vector<std::string_view>& out) const;
  /// Registers an object whose name the trace lists while it is shown.
  void AddPanel(eng::GameObject& panel) { m_panels.push_back(&panel); }

 private:
  std::vector<eng::GameObject*> m_panels;
};

}  // namespace lumbro
