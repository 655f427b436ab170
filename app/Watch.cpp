/*
 * Compares a map file's time and size with those of the last look, and its text with the last one
 * read, to decide when to start the level again. Poll gates each step and hands real changes to
 * Reload, which checks the file first, notes the hero's place, restarts the level and then tries
 * to put him back. Reload needs the world's hero and map to be set.
 */
#include "app/Watch.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/core/GameScene.h"
#include "game/hero/PlayerController.h"
#include "game/level/ClassicLoader.h"
#include "game/level/GameMap.h"
#include "game/level/OtherMapsLoader.h"

namespace lumbro {
namespace {

// An empty file gives an empty string; nullopt means it could not be opened. Binary mode keeps the
// comparison byte for byte.
std::optional<std::string> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

MapWatch::MapWatch(LevelChoice choice) : m_choice(std::move(choice)) {
  std::error_code ec;
  m_time = std::filesystem::last_write_time(m_choice.mapPath, ec);
  m_size = std::filesystem::file_size(m_choice.mapPath, ec);
  m_text = ReadAll(m_choice.mapPath).value_or("");
}

bool MapWatch::Poll(const GameWorld& w, long frame) {
  if (frame % kPollFrames != 0) return false;
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(m_choice.mapPath, ec);
  if (ec) return false;  // between an editor's delete and its write: look again next time
  const std::uintmax_t size = std::filesystem::file_size(m_choice.mapPath, ec);
  // A change seen at frame 30 is read at frame 45 if nothing moved since; another write in between
  // puts it off to 60.
  if (time != m_time || size != m_size) {
    // still being written, perhaps: read it once it has stood still for one look
    m_time = time;
    m_size = size;
    m_pending = true;
    return false;
  }
  if (!m_pending) return false;
  m_pending = false;
  const std::optional<std::string> text = ReadAll(m_choice.mapPath);
  if (!text || *text == m_text) return false;  // touched, not changed
  // Stored even if the reload then fails, so saving the same broken text again does not repeat the
  // error.
  m_text = *text;
  return Reload(w);
}

bool MapWatch::Reload(const GameWorld& w) {
  // Checked before the level in play is touched: a broken save leaves it playing.
  std::string why = m_choice.mode == kModeOther ? (w.other ? w.other->CheckFile(m_choice.mapPath) : "")
                                                      : (w.classic ? w.classic->CheckFile(m_choice.mapPath) : "");
  if (why.starts_with("Err: ")) why.erase(0, 5);
  if (!why.empty()) {
    m_error = "not reloaded, the level plays on as it was: " + why;
    eng::Log::WriteStderr("lumbro: " + m_error);
    return false;
  }
  m_error.clear();
  PlayerController& hero = *w.hero;
  // Place, body and playing state must be read before StartLevel, which sets the level up anew.
  const eng::Vec3 at = hero.PlayerTransform->Position();
  // his body as it stands, to look for room in the new map
  const eng::Collider2D* body = hero.IsBig() ? static_cast<const eng::Collider2D*>(hero.BigCenter)
                                             : static_cast<const eng::Collider2D*>(hero.SmallCenter);
  eng::Vec2 offset{0, 0}, size{0.3f, 0.3f};
  if (body) {
    const eng::Bounds b = body->GetBounds();
    offset = {b.center.x - at.x, b.center.y - at.y};
    size = {b.size.x, b.size.y};
  }
  const bool wasPlaying = hero.IsPlaying();
  const std::string error = StartLevel(w, m_choice);
  if (!error.empty()) {
    m_error = error;
    return true;
  }
  const eng::Vec2 centre{at.x + offset.x, at.y + offset.y};
  // Shrunk to nine tenths, so merely touching the ground does not count as blocked.
  const bool free = !eng::Physics2D::OverlapBox(centre, {size.x * 0.9f, size.y * 0.9f}, 0, hero.GroundMask);
  const GameMap& map = *w.map;
  // The map extends right and down from the origin: 20 rows of size 0.5 put the bottom at -10.
  const float right = static_cast<float>(map.Width) * map._size, bottom = -static_cast<float>(map.Height) * map._size;
  if (wasPlaying && free && at.x > -0.5f * map._size && at.x < right && at.y > bottom) {
    hero.PlayerTransform->SetPosition(at);
    hero.PlayerRigid->SetVelocity({0, 0});
  }
  eng::Log::Info("reloaded " + m_choice.mapPath);
  return true;
}

}  // namespace lumbro
