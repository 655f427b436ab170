/*
 * Types a two-part story into a panel and then reports the level complete, at most once per
 * showing of the object. Show starts the PlayText coroutine, which keeps its place in index1 and
 * index2. Both its end and the skip button lead to ShowWin, where m_won shuts out later calls
 * until OnEnable clears it.
 */
#include "game/level/GameKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/ui/UIText.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"

namespace lumbro {

GameKey* GameKey::Instance = nullptr;

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx. The apostrophe is E2 80 99: E2 counts as a
// start, 80 and 99 do not, so three bytes make one character.
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
}  // namespace

void GameKey::Awake() {
  Infors = {
      "Congratulation!!! \r\nYou have finished the Stage.\r\nYou have collected the EGG,",
      "But..................\r\nThis EGG is not really.\r\nLet\u2019s go ahead to find the Right EGG.",
      "Congratulations!!! \r\nYou have saved the Princess!",
  };
  Instance = this;
  if (PannelInfor) PannelInfor->SetActive(false);
  gameObject().SetActive(false);
}

void GameKey::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GameKey::OnEnable() { m_won = false; }

void GameKey::OnDisable() {
  CoroutinePlayText = 0;  // hiding the object stopped it
  if (PannelInfor) PannelInfor->SetActive(false);
}

void GameKey::Update() {
  const eng::Input* input = eng::Input::Instance();
  if (input && input->GetKeyDown(eng::Key::P)) Show();
}

int GameKey::CharacterCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += StartsCharacter(c) ? 1 : 0;
  return n;
}

std::string GameKey::FirstCharacters(const std::string& text, int n) {
  size_t end = 0;
  for (int seen = 0; end < text.size(); ++end) {
    // Stops at the start of character n + 1, so a multi-byte character is never cut. With n = 0
    // the result is empty; with n past the end it is the whole text.
    if (StartsCharacter(text[end]) && seen++ == n) break;
  }
  return text.substr(0, end);
}

void GameKey::Show() {
  if (m_won) return;
  // A second start (P pressed while typing) begins the story again rather than typing it twice.
  if (CoroutinePlayText) StopCoroutine(CoroutinePlayText);
  index1 = 0;
  index2 = 0;
  if (PannelInfor) PannelInfor->SetActive(true);
  CoroutinePlayText = StartCoroutine(PlayText(), "PlayText");
}

eng::Co GameKey::PlayText() {
  while (true) {
    const std::string& message = Infors[static_cast<size_t>(index1)];
    if (TextView) TextView->text = FirstCharacters(message, index2);
    // The text is set before the count grows: a three-character message shows 0, 1, 2, then 3
    // characters, and only then comes the long pause.
    if (index2 < CharacterCount(message)) {
      index2 += 1;
      co_await eng::WaitForSeconds(scene().time().deltaTime);  // about one character a frame
      continue;
    }
    co_await eng::WaitForSeconds(kPauseSeconds);
    if (index1 != 0) break;
    index2 = 0;
    // Without a GameMap the world counts as 1, which picks message 1.
    const int world = GameMap::Instance ? GameMap::Instance->Map : 1;
    index1 = world < 8 ? 1 : 2;
  }
  // Cleared before ShowWin so that nothing called from there tries to stop a coroutine that is
  // already finishing.
  CoroutinePlayText = 0;
  ShowWin();
}

void GameKey::ButtonSkipClick() {
  if (m_won) return;
  if (CoroutinePlayText) StopCoroutine(CoroutinePlayText);
  CoroutinePlayText = 0;
  ShowWin();
}

void GameKey::ShowWin() {
  if (m_won) return;
  // Set before the page is called, so a nested call returns at once.
  m_won = true;
  if (PannelInfor) PannelInfor->SetActive(false);
  ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GamePageRef) mc->GamePageRef->ShowGameComplete();
}

}  // namespace lumbro
