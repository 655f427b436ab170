/*
 * Switches between pages and turns canvas input into taps. A change goes through ShowPage, which
 * finds the page by its object name, hides the old one, moves CurPage on and shows the new one;
 * isChanging bars a second change meanwhile. Back and Tap work by button name, so renaming an
 * object in the scene changes what they reach.
 */
#include "game/ui/PageManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "game/hero/PlayerController.h"
#include "game/ui/BasePage.h"
#include "game/ui/GamePage.h"
#include "game/ui/SoundController.h"

namespace lumbro {

PageManager* PageManager::Instance = nullptr;

void PageManager::Awake() { Instance = this; }

void PageManager::OnDestroy() {
  // Another manager may have taken the pointer since, and its claim must survive this one's end.
  if (Instance == this) Instance = nullptr;
}

void PageManager::Start() {
  for (BasePage* page : Pages)
    if (page) page->gameObject().SetActive(false);
  // CurPage was switched off with the rest above. ShowPage could not bring it back, because it
  // refuses the page that is already current.
  if (CurPage) CurPage->ShowImmediately();
}

BasePage* PageManager::Find(std::string_view pageName) const {
  for (BasePage* page : Pages)
    if (page && page->gameObject().Name() == pageName) return page;
  return nullptr;
}

bool PageManager::ShowPage(std::string_view pageName, bool /*canBack: kept for the callers' sake*/) {
  if (isChanging) return false;
  BasePage* next = Find(pageName);
  if (!next) {
    eng::Log::Error("no page is named \"" + std::string(pageName) + "\"");
    return false;
  }
  // The page shown already: fading it out and in again would cancel its own fade-out, and the
  // change would never end.
  if (next == CurPage) return false;
  // Raised before the two pages are called; set after them, it would overwrite a reset made during
  // those calls.
  isChanging = true;
  if (CurPage) CurPage->HidePage();
  CurPage = next;
  // The last sibling is drawn over the others: with four children the page moves to index 3.
  if (eng::Transform* parent = CurPage->transform().Parent())
    CurPage->transform().SetSiblingIndex(parent->ChildCount() - 1);
  CurPage->ShowPage();
  if (SoundController* sound = SoundController::Instance) sound->PlayerSound(sound->Click);
  return true;
}

void PageManager::OnButtonBackClick() {
  const std::string_view name = CurrentName();
  if (name == "UpgradePanel" || name == "SelectStagePanel")
    ShowPage("HomePanel", false);
  else if (name == "SelectEventPanel")
    ShowPage("SelectStatePanel", false);
}

std::string_view PageManager::CurrentName() const {
  return CurPage ? std::string_view(CurPage->gameObject().Name()) : "";
}

void PageManager::HandleInput(const eng::Input* input, const std::vector<eng::PointerEvent>& pointers, int width,
                              int height) {
  if (!canvas) return;
  canvas->HandlePointers(pointers, width, height);
  // Without an input object the pointers above still count; just the keys are skipped.
  if (!input) return;
  canvas->HandleKeys(*input);
  if (input->GetKeyDown(eng::Key::Escape)) Back();
}

bool PageManager::Back() {
  // Most specific first: a popup's cancel, the pause panel's resume, the pause button in play,
  // then the back and home buttons of the pages and the end panel.
  static constexpr const char* kOrder[] = {"ButtonCancel", "ButtonCloseViewAds", "ButtonResume",
                                           "ButtonPause",  "ButtonBack",         "ButtonHomeObj"};
  // Stops at the first button that takes the tap, so one press of the back key does one thing.
  for (const char* name : kOrder)
    if (Tap(name)) return true;
  return false;
}

void PageManager::OnApplicationPause() {
  // The cast gives null for no page and for a page of another type, so losing focus outside play
  // changes nothing.
  auto* game = dynamic_cast<GamePage*>(CurPage);
  PlayerController* hero = PlayerController::Instance;
  if (game && hero && hero->IsPlaying() && hero->gameObject().ActiveInHierarchy()) game->ButtonPauseClick();
}

bool PageManager::Tap(std::string_view name, std::string* why) { return canvas && canvas->Tap(name, why); }

void PageManager::ClickableNames(std::vector<std::string_view>& out) const {
  if (!canvas) return;
  std::vector<eng::Transform*> stack{&canvas->transform()};
  while (!stack.empty()) {
    eng::Transform* t = stack.back();
    stack.pop_back();
    eng::GameObject& o = t->gameObject();
    // An inactive object hides its whole subtree, so its children are not pushed either.
    if (!o.ActiveInHierarchy()) continue;
    const auto* button = o.GetComponent<eng::UIButton>();
    // A tap by name goes to the top-most active button of that name: list a name only for it.
    if (button && button->IsInteractable() && canvas->ButtonAt(canvas->ScreenRectOf(o).Center()) == button &&
        canvas->FindButton(o.Name()) == button && std::find(out.begin(), out.end(), o.Name()) == out.end())
      out.push_back(o.Name());
    const auto& children = t->Children();
    // Pushed last to first, because the stack reverses them: children A, B, C go in as C, B, A and
    // are visited as A, B, C.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}

void PageManager::Draw(eng::Graphics& graphics) {
  if (canvas) canvas->Draw(graphics);
}

// The names follow the order of the AddPanel calls and are appended to whatever out already holds.
void PageManager::ShownPanels(std::vector<std::string_view>& out) const {
  for (const eng::GameObject* panel : m_panels)
    if (panel && panel->ActiveInHierarchy()) out.push_back(panel->Name());
}

}  // namespace lumbro
