/*
 * Keeps one shared hint text, hidden from Awake on, which Show moves, activates and fills and Hide
 * deactivates.
 */
#include "game/level/TextTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"

namespace lumbro {

TextTutorial* TextTutorial::Instance = nullptr;

void TextTutorial::Awake() {
  Instance = this;
  _transform = &transform();
  _text = gameObject().GetComponentInChildren<eng::TextMesh>(true);
  gameObject().SetActive(false);
}

void TextTutorial::OnDestroy() {
  // Only the registered instance clears the pointer, so destroying an older one leaves its
  // successor in place.
  if (Instance == this) Instance = nullptr;
}

std::string TextTutorial::Wrap(std::string content) {
  size_t i = 0;
  for (size_t index = 0; index < content.size(); ++index) {
    // The space and the inserted line feed both count, so a new line starts at 2 and needs 18 more
    // characters.
    if (i >= 20 && content[index] == ' ') {
      content.insert(index + 1, 1, '\n');
      i = 0;
    }
    // Counted in characters: the bytes that continue a UTF-8 character add nothing.
    if ((static_cast<unsigned char>(content[index]) & 0xC0) != 0x80) ++i;
  }
  return content;
}

void TextTutorial::Show(const std::string& content, float x, float y) {
  _transform->SetPosition({x, y, 0});
  gameObject().SetActive(true);
  if (_text) _text->SetText(Wrap(content));
}

void TextTutorial::Hide() { gameObject().SetActive(false); }

}  // namespace lumbro
