// The moments a player must hear, played in a whole game scene: each clip starts once, at its
// moment, and no other moment's clip with i What is checked is the audio system's list of
// clips started each frame, the list the trace prints as "sounds".
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AudioPlayer.h"
#include "engine/platform/AudioSystem.h"
#include "engine/platform/Input.h"
#include "game/enemies/BossScripts.h"
#include "game/ui/SoundController.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

const std::vector<std::string> kMoments = {"Death",     "Flag",    "LevelClear", "GameOver",
                                           "ExtraLife", "BossHit", "ChuiOng"};

class SoundMoments : public GameFixture {
 protected:
  /// Runs n frames and returns the moment clips started meanwhile, in order.
  std::vector<std::string> MomentsOver(int n) {
    std::vector<std::string> heard;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      for (const std::string& name : eng::AudioSystem::In(scene()).StartedThisFrame())
        if (std::find(kMoments.begin(), kMoments.end(), name) != kMoments.end()) heard.push_back(name);
    }
    return heard;
  }
};

// Eight columns of floor under the hero (row 4), with what a case needs at column 7.
std::vector<std::string> Floor(char at7) {
  return {std::string(14, '.'),
          std::string(14, '.'),
          std::string(14, '.'),
          std::string(14, '.'),
          std::string("..S....") + at7 + "......",
          std::string(14, '#')};
}

std::string WithPipeUnderTheStart(std::string json) {
  // A pipe sensor two tiles wide, its lower edge on the floor the hero stands on.
  const std::string pipe =
      ",{\"name\":\"Chui ong\",\"type\":\"objectgroup\",\"objects\":[{\"id\":90,\"x\":84,\"y\":224,\"width\":112,"
      "\"height\":56,\"properties\":[{\"name\":\"Level\",\"type\":\"string\",\"value\":\"toi_level1_2\"}]}]}";
  json.insert(json.size() - 2, pipe);
  return json;
}

TEST_F(SoundMoments, EachMomentPlaysItsClipOnce) {
  struct Case {
    const char* what;
    std::function<void()> play;  // sets the moment up and may hold keys
    int frames;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a walker meets the small hero, lives left",
       [this] {
         PlayMap(AsciiMapWithLayers(Floor('w'), {}, {{'w', 19}}));
       },
       400,
       {"Death"}},
      {"the last life lost",
       [this] {
         prefs().SetInt("CLife", 1);
         PlayMap(AsciiMapWithLayers(Floor('w'), {}, {{'w', 19}}));
       },
       400,
       {"Death", "GameOver"}},
      {"the pole caught, then the level cleared",
       [this] {
         std::vector<std::string> rows = Floor('.');
         rows[3][7] = 'F';  // the pole's foot is where the hero stands
         PlayMap(AsciiMapWithLayers(rows, {{'F', 31}}, {}));
         Hold(eng::Key::Right);
       },
       400,
       {"Flag", "LevelClear"}},
      {"the hundredth coin",
       [this] {
         prefs().SetInt("CCoin", 99);
         PlayMap(AsciiMapWithLayers(Floor('$'), {{'$', 26}}, {}));
         Hold(eng::Key::Right);
       },
       120,
       {"ExtraLife"}},
      {"a fire ball on the castle's boss",
       [this] {
         std::vector<std::string> rows = Floor('Z');
         rows[4][7] = '.';
         rows[4][10] = 'Z';
         PlayMap(AsciiMapWithLayers(rows, {}, {{'Z', 57}}));
         // It stands on the floor and holds still, so the ball meets it.
         BossScripts& boss = *BossScripts::Instance;
         const eng::Vec3 at = boss.TransformMonster->Position();
         boss.SetEnabled(false);
         boss.MonsterDie();
         boss.TransformMonster->SetPosition(at);
         Settle();
         Hero().SetImmortal(true);
         Hero().SetBig();
         Hero().SetFire();
         Press(eng::Key::LCtrl);
       },
       90,
       {"BossHit"}},
      {"down a pipe",
       [this] {
         PlayMap(WithPipeUnderTheStart(AsciiMap(Floor('.'))));
         Settle();
         Hold(eng::Key::Down);
       },
       60,
       {"ChuiOng"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs().DeleteAll();
    Rebuild();
    Hold(eng::Key::Right, false);
    Hold(eng::Key::Down, false);
    c.play();
    EXPECT_EQ(MomentsOver(c.frames), c.heard);
  }
}

// A clip of a moment does not cut another short, and the music plays on under all of them.
TEST_F(SoundMoments, ClipsOverlapAndTheMusicPlaysOn) {
  PlayMap(AsciiMap(Floor('.')));
  Settle();
  SoundController& sound = *SoundController::Instance;
  ASSERT_NE(sound.BackgroundSource, nullptr);
  sound.PlayerSound(sound.Death);
  sound.PlayerSound(sound.GameOver);
  Frames(3);
  ASSERT_GE(sound.Sources.size(), 2u);
  int playing = 0;
  for (const eng::AudioPlayer* p : sound.Sources)
    playing += p->IsPlaying() && (p->clip == sound.Death || p->clip == sound.GameOver);
  EXPECT_EQ(playing, 2);
  EXPECT_TRUE(sound.BackgroundSource->IsPlaying());
  StartLevel(world, {kModeClassic, 1, 2, ""});
  Frames(2);
  EXPECT_TRUE(sound.BackgroundSource->IsPlaying()) << "a new level keeps the music";
}

}  // namespace
}  // namespace lumbro::test
