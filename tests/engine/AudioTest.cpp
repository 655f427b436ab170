// Clips and players: durations read with and without a device, the play state on real time,
// pause and resume, loops, music, and the clips started per frame.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Audio.h"

using namespace eng;

namespace {

// Checks clips and players against small WAV and Ogg files built byte by byte in a temporary
// directory. The fixture tests run with no device open, so playback moves on only as the scene
// ticks, by unscaled time: the half-second clip lasts 30 frames of 1/60 s. The AudioDevice tests
// point SDL_AUDIODRIVER at the dummy driver, or at one that does not exist, and put the old value
// back at the end. Whether a device is open is state of the whole process, so devices live in
// inner scopes and are closed before the next test looks.
constexpr float kFrame = 1.f / 60.f;

// Appends the low bytes of v, lowest first, as both WAV and Ogg store numbers: 22050 (0x5622) in 4
// bytes becomes 22 56 00 00. At most 8 bytes, since a shift by 64 or more is undefined.
void Put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// 16-bit PCM of the given length (a quiet saw, so it is a real sound).
void WriteWav(const std::string& path, int rate, int channels, int frames) {
  const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
  std::string w = "RIFF";
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data
  // chunk's header, then the samples. That makes 36 plus the data.
  Put(w, 36 + dataBytes, 4);
  w += "WAVEfmt ";
  Put(w, 16, 4);
  Put(w, 1, 2);  // PCM
  Put(w, static_cast<uint64_t>(channels), 2);
  Put(w, static_cast<uint64_t>(rate), 4);
  // Bytes per second, then bytes per frame across all channels. Both must agree with the 16 bits
  // per sample written next.
  Put(w, static_cast<uint64_t>(rate * channels * 2), 4);
  Put(w, static_cast<uint64_t>(channels * 2), 2);
  Put(w, 16, 2);
  w += "data";
  Put(w, dataBytes, 4);
  // Samples climb from 0 to 3980 and drop back, well under the 16-bit limit of 32767.
  for (int i = 0; i < frames * channels; ++i) Put(w, static_cast<uint16_t>((i % 200) * 20), 2);
  // The temporary stream closes at the end of the statement, so the whole file is on disk before a
  // test loads it.
  std::ofstream(path, std::ios::binary) << w;
}

// Builds a page with a single packet. The length goes into one segment byte, so the packet must
// stay under 255 bytes: 255 would mean that the packet goes on in another segment. Type 2 marks
// the first page of a stream, 4 the last, 0 one in between.
std::string OggPage(uint8_t type, uint64_t granule, uint32_t serial, uint32_t sequence, const std::string& packet) {
  std::string p = "OggS";
  p += '\0';
  p += static_cast<char>(type);
  Put(p, granule, 8);
  Put(p, serial, 4);
  Put(p, sequence, 4);
  Put(p, 0, 4);  // checksum: not read for the length
  p += static_cast<char>(1);
  p += static_cast<char>(packet.size());
  return p + packet;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumbro-audio-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern, creates the directory and returns a pointer into
    // that same buffer. Assigning it to path copies the name before pattern goes away.
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string path;
};

// Plays its player in the frames it is told to, from its Update.
struct PlayOnFrames final : Component {
  AudioPlayer* player = nullptr;
  // Values of the scene's frameCount, which is 1 during the first tick. A frame listed twice would
  // call Play twice.
  std::vector<long> frames;
  void Update() override {
    for (long f : frames)
      if (scene().time().frameCount == f) player->Play();
  }
};

// Gives each test a fresh scene with one stopped player on a 0.5 s clip. A test that left a device
// open would make SetUp fail here instead of silently changing what is measured.
class AudioNoDevice : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(AudioDevice::IsOpen());
    WriteWav(dir.path + "/beep.wav", 8000, 1, 4000);  // 0.5 s
    clip = AudioClip::LoadWav(dir.path + "/beep.wav");
    ASSERT_TRUE(clip);
    player = &scene.CreateObject("speaker").AddComponent<AudioPlayer>();
    player->clip = clip.get();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  TempDir dir;
  // The player holds a bare pointer to this clip. Members are destroyed in reverse order, so the
  // scene and its player go first, then the clip, then the directory.
  std::unique_ptr<AudioClip> clip;
  Scene scene;
  AudioPlayer* player = nullptr;
};

}  // namespace

TEST(AudioClip, DurationWithoutDeviceFromWavAndOgg) {
  ASSERT_FALSE(AudioDevice::IsOpen());
  TempDir dir;
  // 11025 frames at 22050 per second are 0.5 s. Counting the samples of both channels instead
  // would give 1 s.
  WriteWav(dir.path + "/stereo.wav", 22050, 2, 11025);
  auto wav = AudioClip::LoadWav(dir.path + "/stereo.wav");
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->Name(), "stereo");
  EXPECT_NEAR(wav->Duration(), 0.5, 1e-6);
  // With no mixer open there is no decoded sound, yet the duration is known.
  EXPECT_EQ(wav->Chunk(), nullptr);

  // Vorbis identification header: rate 44100; the stream's last page has granule 88200 (2 s).
  std::string ident = "\x01vorbis";
  Put(ident, 0, 4);
  ident += static_cast<char>(2);
  Put(ident, 44100, 4);
  // Twelve zero bytes fill the three bitrate fields; then come the block sizes and the framing
  // bit, which complete the 30-byte header.
  ident += std::string(12, '\0') + "\xb8\x01";
  // Two pages are there to mislead. A granule of all ones means that no packet ends on that page,
  // and the final page belongs to another stream (serial 0x9999), whose 999999 would give about
  // 22.7 s. The right answer is 88200 / 44100 = 2 s.
  const std::string ogg = OggPage(2, 0, 0x1234, 0, ident) + OggPage(0, ~0ull, 0x1234, 1, "x") +
                          OggPage(4, 88200, 0x1234, 2, "y") + OggPage(4, 999999, 0x9999, 0, "z");
  std::ofstream(dir.path + "/theme.ogg", std::ios::binary) << ogg;
  auto music = AudioClip::LoadWav(dir.path + "/theme.ogg");
  ASSERT_TRUE(music);
  EXPECT_NEAR(music->Duration(), 2.0, 1e-6);
}

TEST(AudioClip, UnreadableFilesAreErrors) {
  TempDir dir;
  std::ofstream(dir.path + "/junk.wav", std::ios::binary) << "RIFF\x10\0\0\0not a sound at all";
  const struct {
    std::string path;
    std::string error;
  } table[] = {
      {dir.path + "/missing.wav", "no such file"},
      {dir.path + "/junk.wav", "cannot load sound '" + dir.path + "/junk.wav'"},
      {dir.path, "no such file"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.path);
    // A new capture per row, so the count below covers this load alone: one failure logs exactly
    // one error.
    LogCapture log;
    EXPECT_FALSE(AudioClip::LoadWav(row.path));
    EXPECT_TRUE(log.Contains(row.error));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
}

TEST_F(AudioNoDevice, OneShotPlaysForItsDurationOnRealTime) {
  EXPECT_FALSE(player->IsPlaying());
  player->Play();
  EXPECT_TRUE(player->IsPlaying());
  scene.time().timeScale = 0;  // the pause panel: sound still runs
  // 29 frames are 0.483 s, just short of the clip's 0.5 s; the 30th ends it and sets Time back to
  // 0.
  Frames(29);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_NEAR(player->Time(), 29 * kFrame, 1e-4);
  Frames(1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->Time(), 0);
  // Playing again starts over, also from the middle.
  player->Play();
  // 20 and 29 frames add up to more than the clip's 30, so it can still be playing only if the
  // second Play went back to the start.
  Frames(20);
  player->Play();
  Frames(29);
  EXPECT_TRUE(player->IsPlaying());
  Frames(1);
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AudioNoDevice, PausedTimeDoesNotCount) {
  player->Pause();
  player->UnPause();
  EXPECT_FALSE(player->IsPlaying()) << "pausing and resuming a stopped player does nothing";
  player->Play();
  Frames(10);
  player->Pause();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(player->IsPaused());
  // More than three times the clip's length. The 10 frames before the pause and the 19 after it
  // make 29, so one more frame must end the sound.
  Frames(100);
  EXPECT_NEAR(player->Time(), 10 * kFrame, 1e-4);
  player->UnPause();
  EXPECT_TRUE(player->IsPlaying());
  Frames(19);
  EXPECT_TRUE(player->IsPlaying());
  Frames(1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(player->IsPaused());
  player->Pause();
  player->UnPause();
  EXPECT_FALSE(player->IsPlaying()) << "a finished sound does not come back";
}

TEST_F(AudioNoDevice, LoopPlaysUntilStopped) {
  player->loop = true;
  player->Play();
  Frames(45);  // one and a half turns
  EXPECT_TRUE(player->IsPlaying());
  // 45 frames are 0.75 s; less one full turn of 0.5 s, that leaves 0.25 s.
  EXPECT_NEAR(player->Time(), 0.25, 1e-3);
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AudioNoDevice, InactiveObjectStopsAndCannotPlay) {
  // A looping sound does not run out, so only the deactivation can have stopped it.
  player->loop = true;
  player->Play();
  player->gameObject().SetActive(false);
  EXPECT_FALSE(player->IsPlaying());
  LogCapture log;
  player->Play();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(log.Contains("inactive"));
  player->gameObject().SetActive(true);
  EXPECT_FALSE(player->IsPlaying()) << "coming back does not restart it";
  // The object is active again by now, so the missing clip is the only reason left to refuse.
  player->clip = nullptr;
  player->Play();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(log.Contains("has no clip"));
}

TEST_F(AudioNoDevice, StartedThisFrameListsEachTicksClips) {
  auto& driver = player->gameObject().AddComponent<PlayOnFrames>();
  driver.player = player;
  driver.frames = {2, 4};
  AudioSystem& audio = AudioSystem::In(scene);
  std::vector<std::vector<std::string>> seen;
  for (int f = 1; f <= 5; ++f) {
    if (f == 4) player->Play();  // between ticks (a tap before the tick): counts for the next tick
    scene.Tick(kFrame);
    // Copies the list, as the next tick changes it. The fourth entry holds "beep" twice, once for
    // the Play before the tick and once for the driver's, so repeats are kept.
    seen.push_back(audio.StartedThisFrame());
  }
  using Names = std::vector<std::string>;
  EXPECT_EQ(seen, (std::vector<Names>{{}, {"beep"}, {}, {"beep", "beep"}, {}}));
}

TEST_F(AudioNoDevice, MusicLoopsAndWaitsWhileItsObjectIsAway) {
  GameObject& band = scene.CreateObject("music");
  auto& music = band.AddComponent<Music>();
  music.clip = clip.get();
  Frames(1);  // Start plays it
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(AudioSystem::In(scene).StartedThisFrame(), std::vector<std::string>{"beep"});
  Frames(20);
  band.SetActive(false);
  EXPECT_FALSE(music.IsPlaying());
  Frames(100);
  band.SetActive(true);
  EXPECT_TRUE(music.IsPlaying());
  // 21 frames ran before the object went away, but the one in which Start played the clip adds no
  // time.
  EXPECT_NEAR(music.Time(), 20 * kFrame, 1e-3) << "goes on where it was";
  // 20 + 60 frames are 1.33 s, well past one turn, though the test never asks for a loop.
  Frames(60);
  EXPECT_TRUE(music.IsPlaying());
  music.Pause();
  band.SetActive(false);
  band.SetActive(true);
  EXPECT_FALSE(music.IsPlaying()) << "paused by the game, not by the object";
}

TEST(AudioDevice, DummyDriverGivesEachPlayerItsChannel) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards old serves only to
  // tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    AudioDevice device;
    ASSERT_TRUE(device.Opened());
    {
      LogCapture log;
      AudioDevice second;
      EXPECT_FALSE(second.Opened());
      EXPECT_TRUE(AudioDevice::IsOpen());
      EXPECT_TRUE(log.Contains("already open"));
    }
    EXPECT_TRUE(AudioDevice::IsOpen()) << "the second device does not close the first";
    TempDir dir;
    WriteWav(dir.path + "/beep.wav", 8000, 1, 4000);
    auto clip = AudioClip::LoadWav(dir.path + "/beep.wav");
    ASSERT_TRUE(clip);
    ASSERT_NE(clip->Chunk(), nullptr);
    EXPECT_NEAR(clip->Duration(), 0.5, 0.01);
    // Declared after the clip, so the players are gone before the sound they point to.
    Scene scene;
    std::vector<AudioPlayer*> players;
    for (int i = 0; i < 12; ++i) {  // more than the mixer's first 8 channels
      players.push_back(&scene.CreateObject("p").AddComponent<AudioPlayer>());
      players.back()->clip = clip.get();
      // Looping keeps channels from running out during the test, so the counts below are exact.
      players.back()->loop = true;
      players.back()->Play();
    }
    EXPECT_EQ(Mix_Playing(-1), 12);
    // The mixer marks a paused channel with the tick of the pause, and a pause at tick 0 reads as
    // none: let the first millisecond since SDL started pass.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    players[0]->Pause();
    EXPECT_EQ(Mix_Paused(-1), 1);
    players[0]->UnPause();
    players[1]->Stop();
    EXPECT_EQ(Mix_Paused(-1), 0);
    // Paused channels count as playing too, so only the Stop lowers the number from 12 to 11.
    EXPECT_EQ(Mix_Playing(-1), 11);
    players[2]->Play();  // restarting keeps its own channel
    EXPECT_EQ(Mix_Playing(-1), 11);
    scene.DestroyImmediate(players[3]->gameObject());
    EXPECT_EQ(Mix_Playing(-1), 10);
  }
  EXPECT_FALSE(AudioDevice::IsOpen());
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

// Sounds decoded ahead on the background thread are the same as ones decoded when asked for;
// a queued file that is broken or missing still fails with its reason; what nobody took is freed
// when the device closes, and a background close leaves the mixer ready to open again.
TEST(AudioDevice, DecodedAheadClipsMatchOnesDecodedOnRequest) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempDir dir;
  WriteWav(dir.path + "/long.wav", 22050, 1, 22050 * 3);
  WriteWav(dir.path + "/short.wav", 8000, 2, 800);
  std::ofstream(dir.path + "/broken.wav") << "RIFF but nothing else";
  const std::string untaken = dir.path + "/untaken.wav";
  WriteWav(untaken, 8000, 1, 8000);
  // The first round closes the device through its destructor, the second in the background.
  // Opening again after each shows that both leave the mixer usable.
  for (const bool background : {false, true}) {
    AudioDevice device;
    ASSERT_TRUE(device.Opened());
    auto direct = AudioClip::LoadWav(dir.path + "/long.wav");
    ASSERT_TRUE(direct);
    AudioClip::DecodeAhead({dir.path + "/long.wav", dir.path + "/broken.wav", dir.path + "/short.wav",
                            dir.path + "/missing.wav", untaken});
    auto shortClip = AudioClip::LoadWav(dir.path + "/short.wav");  // asked before its turn
    auto longClip = AudioClip::LoadWav(dir.path + "/long.wav");
    ASSERT_TRUE(shortClip && longClip);
    EXPECT_NEAR(shortClip->Duration(), 0.1, 0.01);
    // Exact equality, since both clips come from the same file through the same device.
    EXPECT_EQ(longClip->Duration(), direct->Duration());
    ASSERT_TRUE(longClip->Chunk());
    EXPECT_EQ(longClip->Chunk()->alen, direct->Chunk()->alen);
    EXPECT_EQ(std::memcmp(longClip->Chunk()->abuf, direct->Chunk()->abuf, direct->Chunk()->alen), 0);
    {
      LogCapture log;
      EXPECT_FALSE(AudioClip::LoadWav(dir.path + "/broken.wav"));
      EXPECT_FALSE(AudioClip::LoadWav(dir.path + "/missing.wav"));
      EXPECT_TRUE(log.Contains("broken.wav"));
      EXPECT_TRUE(log.Contains("missing.wav': no such file"));
    }
    Scene scene;
    auto& player = scene.CreateObject("p").AddComponent<AudioPlayer>();
    player.clip = longClip.get();
    player.Play();
    EXPECT_EQ(Mix_Playing(-1), 1);
    // The player goes before the clip it points to, and the clips below go before the device
    // closes.
    scene.DestroyImmediate(player.gameObject());
    shortClip.reset();
    longClip.reset();
    direct.reset();
    if (background) {
      device.CloseInBackground();
      EXPECT_FALSE(AudioDevice::IsOpen());
    }
  }
  {
    AudioDevice again;  // the untaken sound was freed with the last device, not handed to this one
    ASSERT_TRUE(again.Opened());
    auto clip = AudioClip::LoadWav(untaken);
    ASSERT_TRUE(clip && clip->Chunk());
  }
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, NoDeviceMeansSilenceNotFailure) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    LogCapture log;
    AudioDevice device;
    EXPECT_FALSE(device.Opened());
    EXPECT_FALSE(AudioDevice::IsOpen());
    EXPECT_TRUE(log.Contains("no audio device"));
    // A missing device is worth one warning, and loading it throws nothing at the caller.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  }
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}
