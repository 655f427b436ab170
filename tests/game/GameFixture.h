#pragma once
// A whole game scene for behaviour tests: real assets, a temporary preferences folder, keys
// driven by the test, a fixed 1/60 s frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/prefs/Preferences.h"
#include "game/core/FrameStep.h"
#include "game/core/GameEvents.h"
#include "game/core/GameScene.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelStart.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"
#include "game/ui/PageManager.h"

namespace lumbro::test {

inline constexpr float kFrame = kFixedFrameTime;

inline std::filesystem::path TempDir(const std::string& tag) {
  auto dir =
      std::filesystem::temp_directory_path() / ("lumbro-test-" + tag + "-" + std::to_string(getpid()) + "-" +
                                                std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// A classic-family map document from rows of characters, top row first:
///   '#' ground (Map tile 1 plus a collider), 'B' a brick in the Item layer (5), 'S' the hero start (45),
///   '?' a question box (7), '.' nothing.
inline std::string AsciiMap(const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  std::string map, items, objects;
  int id = 1;
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (!map.empty()) {
        map += ",";
        items += ",";
      }
      map += ch == '#' ? "1" : "0";
      items += ch == 'S' ? "45" : ch == 'B' ? "5" : ch == '?' ? "7" : "0";
    }
    // one collider per run of '#'
    for (int c = 0; c < w;) {
      if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] != '#') {
        ++c;
        continue;
      }
      int e = c;
      while (e < w && rows[static_cast<size_t>(r)][static_cast<size_t>(e)] == '#') ++e;
      if (!objects.empty()) objects += ",";
      objects += "{\"id\":" + std::to_string(id++) + ",\"x\":" + std::to_string(c * 56) +
                 ",\"y\":" + std::to_string(r * 56) +
                 ",\"polygon\":[{\"x\":0,\"y\":0},{\"x\":" + std::to_string((e - c) * 56) +
                 ",\"y\":0},{\"x\":" + std::to_string((e - c) * 56) + ",\"y\":56},{\"x\":0,\"y\":56}]}";
      c = e;
    }
  }
  const std::string size = "\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h);
  return "{" + size + ",\"tilewidth\":56,\"tileheight\":56,\"layers\":[" + "{\"name\":\"Map\",\"type\":\"tilelayer\"," +
         size + ",\"data\":[" + map + "]}," + "{\"name\":\"Item\",\"type\":\"tilelayer\"," + size + ",\"data\":[" +
         items + "]}," + "{\"name\":\"Collider\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}]}";
}

/// AsciiMap plus a second "Item" tile layer and a "Monster" tile layer: each character of the
/// tables puts its number in that layer (its cell of the drawn map stays empty). A table left
/// empty adds no layer.
inline std::string AsciiMapWithLayers(std::vector<std::string> rows, const std::map<char, int>& items,
                                      const std::map<char, int>& monsters) {
  std::string itemData, monsterData;
  for (auto& row : rows)
    for (char& ch : row) {
      if (!itemData.empty()) {
        itemData += ",";
        monsterData += ",";
      }
      const auto item = items.find(ch);
      const auto monster = monsters.find(ch);
      itemData += item != items.end() ? std::to_string(item->second) : "0";
      monsterData += monster != monsters.end() ? std::to_string(monster->second) : "0";
      if (item != items.end() || monster != monsters.end()) ch = '.';
    }
  std::string json = AsciiMap(rows);
  const std::string size = "\"width\":" + std::to_string(rows[0].size()) + ",\"height\":" + std::to_string(rows.size());
  std::string extra;
  if (!items.empty()) extra += ",{\"name\":\"Item\",\"type\":\"tilelayer\"," + size + ",\"data\":[" + itemData + "]}";
  if (!monsters.empty())
    extra += ",{\"name\":\"Monster\",\"type\":\"tilelayer\"," + size + ",\"data\":[" + monsterData + "]}";
  json.insert(json.size() - 2, extra);  // before the closing "]}" of the layer list
  return json;
}

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = TempDir("game");
    m_assets = std::make_unique<eng::AssetStore>(AssetRoot());
    eng::AssetStore::SetInstance(m_assets.get());
    m_prefs = std::make_unique<eng::Preferences>(m_dir.string());
    eng::Preferences::SetInstance(m_prefs.get());
    eng::Input::SetInstance(&m_input);
    Rebuild();
  }
  /// Builds the game scene afresh (after a test stored what the new scene should find).
  void Rebuild() {
    m_step.reset();
    m_scene.reset();
    m_scene = std::make_unique<eng::Scene>();
    PrepareScene(*m_scene);
    world = BuildGameScene(*m_scene, m_assets.get(), SceneSettings());
    m_scene->FlushStarts();
    m_step = std::make_unique<FrameStep>(*m_scene, world, m_input, 1280, 720);
  }
  /// The asset folder of the suite: the game's own unless a suite brings its own art.
  virtual std::string AssetRoot() const { return LUMBRO_ASSET_DIR; }
  /// Runs on the new, empty scene before the game is built in it (a suite may give it a pool
  /// over templates of its own, say).
  virtual void PrepareScene(eng::Scene& /*scene*/) {}
  /// The scene a test suite plays in; the default opens on the game page, ready for a level.
  virtual GameSceneSettings SceneSettings() const { return {}; }
  void TearDown() override {
    m_step.reset();
    m_scene.reset();
    eng::Input::SetInstance(nullptr);
    eng::Preferences::SetInstance(nullptr);
    eng::AssetStore::SetInstance(nullptr);
    std::filesystem::remove_all(m_dir);
  }

  /// Writes a map file and plays it in the classic mode as world 1-1.
  void PlayMap(const std::string& json) {
    const auto path = m_dir / "fixture.json";
    std::ofstream(path) << json;
    StartLevel(world, {kModeClassic, 1, 1, path.string()});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      m_input.BeginFrame();
      for (auto& [key, held] : m_held) m_input.SetKey(key, held);
      PlayFrame();
    }
  }
  /// The screen's size in pixels from the next frame on (the camera's shape and the canvas follow).
  void SetScreen(int width, int height) {
    m_width = width;
    m_height = height;
  }
  /// Frames also route the keys to the UI (focus, Enter, Escape), as the game's loop does.
  void RouteKeysToUi(bool on = true) { m_uiKeys = on; }
  void Hold(eng::Key key, bool down = true) { m_held[key] = down; }
  /// Presses a key for exactly one frame.
  void Press(eng::Key key) {
    m_input.BeginFrame();
    for (auto& [k, held] : m_held) m_input.SetKey(k, held);
    m_input.SetKey(key, true);
    PlayFrame();
    m_input.BeginFrame();
    m_input.SetKey(key, m_held.count(key) ? m_held[key] : false);
  }
  /// Ticks until the hero stands (at most n frames).
  void Settle(int n = 120) {
    for (int i = 0; i < n && !Hero().CheckGround(); ++i) Frames(1);
    Frames(2);
  }
  PlayerController& Hero() { return *world.hero; }
  float HeroX() { return Hero().PlayerTransform->Position().x; }
  float HeroY() { return Hero().PlayerTransform->Position().y; }
  eng::Scene& scene() { return *m_scene; }
  eng::Preferences& prefs() { return *m_prefs; }
  const std::filesystem::path& dir() const { return m_dir; }

  GameWorld world;

 private:
  // One frame of the game's own step. The tests take the events of several frames at once
  // (GameEvents::Take), so the frame's events go back to wait for them.
  void PlayFrame() {
    const FrameInput in{.width = m_width, .height = m_height, .keysToUi = m_uiKeys};
    for (const std::string& event : m_step->Run(in).events) GameEvents::Raise(event.c_str());
  }

  std::filesystem::path m_dir;
  std::unique_ptr<eng::AssetStore> m_assets;
  std::unique_ptr<eng::Preferences> m_prefs;
  eng::Input m_input;
  std::map<eng::Key, bool> m_held;
  bool m_uiKeys = false;
  int m_width = 0, m_height = 0;  // 0: as built, 1280x720
  std::unique_ptr<eng::Scene> m_scene;
  std::unique_ptr<FrameStep> m_step;
};

}  // namespace lumbro::test
