// The small components and helpers: self-removal, spin, paused particles, frame-rate label, score
// names, numbers in names, the real-time wait, sealed text and the data files.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleBurst.h"
#include "game/misc/AutoRemove.h"
#include "game/misc/CryptoSettings.h"
#include "game/misc/Decrypt.h"
#include "game/misc/Exten.h"
#include "game/misc/FPSChecker.h"
#include "game/misc/ItemInfors.h"
#include "game/misc/MySortingOrder.h"
#include "game/misc/ReadWriteFile.h"
#include "game/misc/RotateParticle.h"
#include "game/misc/RunOnBackground.h"
#include "game/misc/UnscaledTimeParticle.h"

namespace fs = std::filesystem;
using lumbro::AutoRemove;
using lumbro::CryptoSettings;
using lumbro::Decrypt;
using lumbro::Exten;
using lumbro::ReadWriteFile;

namespace {

// Frame counts below turn into seconds through this step: 30 ticks are 0.5 s and 60 are one
// second, before any time scale is applied.
constexpr float kFrame = 1.f / 60.f;

// A count of zero runs nothing, which the real-time wait test relies on when it asks for one frame
// fewer than a single-frame wait.
void Frames(eng::Scene& scene, int n) {
  for (int i = 0; i < n; ++i) scene.Tick(kFrame);
}

// The process id keeps test processes that run side by side out of each other's folders. A folder
// left over under the same name is wiped first, so the caller starts from an empty one, and
// removing it afterwards is the caller's job.
fs::path TempDir(const std::string& tag) {
  auto dir = fs::temp_directory_path() / ("lumbro-misc-" + tag + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// ---------------------------------------------------------------------------------------------
// Score names

TEST(ItemInfors, ScoreValues) {
  // Matched by index with the expected values below, so the two lists must keep the same order;
  // the names serve only to label a failure.
  const std::pair<const char*, int> table[] = {
      {"MushroomScore", lumbro::ItemInfors::MushroomScore}, {"BreakStoneScore", lumbro::ItemInfors::BreakStoneScore},
      {"StarScore", lumbro::ItemInfors::StarScore},         {"BreakCoinScore", lumbro::ItemInfors::BreakCoinScore},
      {"CoinScore", lumbro::ItemInfors::CoinScore},         {"MonsterScore", lumbro::ItemInfors::MonsterScore},
      {"BossScore", lumbro::ItemInfors::BossScore}};
  const int expected[] = {1000, 20, 2000, 1000, 30, 30, 3000};
  for (size_t i = 0; i < std::size(table); ++i) EXPECT_EQ(table[i].second, expected[i]) << table[i].first;
}

// ---------------------------------------------------------------------------------------------
// Self-removal

class AutoRemoveTest : public ::testing::Test {
 protected:
  // The template switches the object off before adding the component, so the 0.5 s delay is
  // already set when a spawn first makes the copy active.
  void SetUp() override {
    registry.Register("Prefabs", "Sparkle", [](eng::Scene& s) -> eng::GameObject& {
      eng::GameObject& object = s.CreateObject("Sparkle");
      object.SetActive(false);
      object.AddComponent<AutoRemove>().DelayTime = 0.5f;
      return object;
    });
    pool = &eng::ObjectPool::In(scene, registry);
    scene.Tick(kFrame);
  }
  eng::Scene scene;
  eng::TemplateRegistry registry;
  // Not owned: it is taken from the reference that In returns, and the fixture never deletes it.
  eng::ObjectPool* pool = nullptr;
};

// The checks sit three frames either side of the 0.5 s delay, at 0.45 s and 0.55 s, so they don't
// hang on the exact frame of removal. CountAll staying at 1 together with Destroyed being false
// shows that the copy went back to the pool instead of being destroyed.
TEST_F(AutoRemoveTest, ReturnsToItsPoolAfterTheDelay) {
  eng::GameObject& sparkle = pool->Spawn("Sparkle", nullptr, {1, 2, 0});
  Frames(scene, 27);  // 0.45 s
  EXPECT_TRUE(sparkle.ActiveSelf());
  EXPECT_EQ(pool->CountInactive("Sparkle"), 0);
  Frames(scene, 6);  // 0.55 s
  EXPECT_FALSE(sparkle.ActiveSelf());
  EXPECT_FALSE(sparkle.Destroyed());
  EXPECT_EQ(pool->CountInactive("Sparkle"), 1);
  EXPECT_EQ(pool->CountAll("Sparkle"), 1);
}

// The first countdown would end at 0.5 s overall and the second ends at 0.3 + 0.5 = 0.8 s.
// Checking at 0.75 s and 0.85 s tells the two apart: a countdown that survived the recycle would
// switch the reused copy off before the first check.
TEST_F(AutoRemoveTest, RecycledEarlyAndSpawnedAgainCountsFromTheNewActivation) {
  eng::GameObject& first = pool->Spawn("Sparkle", nullptr, {});
  Frames(scene, 18);  // 0.3 s
  pool->Recycle(first);
  eng::GameObject& again = pool->Spawn("Sparkle", nullptr, {});
  ASSERT_EQ(&again, &first);  // the same copy, reused
  Frames(scene, 27);          // 0.75 s overall: past the first countdown, not the second
  EXPECT_TRUE(again.ActiveSelf());
  Frames(scene, 6);  // 0.85 s: 0.55 s after the new activation
  EXPECT_FALSE(again.ActiveSelf());
  EXPECT_EQ(pool->CountInactive("Sparkle"), 1);
}

TEST_F(AutoRemoveTest, ComponentDisabledAndEnabledKeepsOneCountdown) {
  eng::GameObject& sparkle = pool->Spawn("Sparkle", nullptr, {});
  auto* remove = sparkle.GetComponent<AutoRemove>();
  Frames(scene, 18);
  remove->SetEnabled(false);
  remove->SetEnabled(true);  // a fresh countdown from 0.3 s, the old one dropped
  Frames(scene, 15);         // 0.55 s: the first countdown would have fired
  EXPECT_TRUE(sparkle.ActiveSelf());
  Frames(scene, 18);
  EXPECT_FALSE(sparkle.ActiveSelf());
}

// The 120 paused frames are two real seconds, four times the delay, and must count for nothing.
// The 32 frames after the pause are 0.53 s of game time, just enough for the whole delay.
TEST_F(AutoRemoveTest, WaitsOnGameTimeSoAPauseHoldsIt) {
  eng::GameObject& sparkle = pool->Spawn("Sparkle", nullptr, {});
  scene.time().timeScale = 0;
  Frames(scene, 120);
  EXPECT_TRUE(sparkle.ActiveSelf());
  scene.time().timeScale = 1;
  Frames(scene, 32);
  EXPECT_FALSE(sparkle.ActiveSelf());
}

// With no pool to return to, the object is destroyed, so the test watches a local flag set by
// OnDestroy and doesn't read the object afterwards. The delay of 0.2 s falls between the checks at
// 10 frames (0.17 s) and 14 frames (0.23 s).
TEST_F(AutoRemoveTest, AnObjectFromNoPoolIsDestroyed) {
  eng::GameObject& handMade = scene.CreateObject("HandMade");
  handMade.SetActive(false);
  handMade.AddComponent<AutoRemove>().DelayTime = 0.2f;
  bool destroyed = false;
  struct Watch final : eng::Component {
    explicit Watch(bool& destroyedFlag) : Component(eng::kHookNone), flag(destroyedFlag) {}
    void OnDestroy() override { flag = true; }
    bool& flag;
  };
  handMade.AddComponent<Watch>(destroyed);
  handMade.SetActive(true);
  Frames(scene, 10);
  EXPECT_FALSE(destroyed);
  Frames(scene, 4);
  EXPECT_TRUE(destroyed);
}

// ---------------------------------------------------------------------------------------------
// Spin

TEST(RotateParticle, TurnsByItsSpeedPerSecondOfGameTime) {
  // One row runs for 60 frames, which is one second of real time, so the expected angle is speed
  // times time scale, wrapped into [0, 360): 500 gives 140 and -30 gives 330.
  struct Case {
    float speed;
    float timeScale;
    float expected;
  };
  const Case cases[] = {
      {90, 1, 90},     // a quarter turn in a second
      {10, 1, 10},     // the default speed
      {-30, 1, 330},   // backwards, kept in [0, 360)
      {500, 1, 140},   // past a whole turn
      {90, 0, 0},      // paused
      {90, 0.5f, 45},  // slow motion
  };
  for (const Case& c : cases) {
    eng::Scene scene;
    auto& spin = scene.CreateObject("Spark").AddComponent<lumbro::RotateParticle>();
    // Only the third part is expected to turn the object; the 5s in the other two would show up as
    // a wrong angle if they were mixed in.
    spin.RotateSpeed = {5, 5, c.speed};
    scene.Tick(kFrame);  // Start: the first turn comes with the next frame
    scene.time().timeScale = c.timeScale;
    const float before = spin.transform().Rotation();
    Frames(scene, 60);
    const float after = spin.transform().Rotation();
    EXPECT_GE(after, 0.f);
    EXPECT_LT(after, 360.f);
    // Adding two whole turns keeps the left side of fmod positive when the angle has gone down or
    // wrapped past zero. From 350 to 320, for example, the difference is -30, then 690 after the
    // addition, and 330 after fmod.
    EXPECT_NEAR(std::fmod(after - before + 720.f, 360.f), c.expected, 0.05f)
        << "speed " << c.speed << " scale " << c.timeScale;
  }
}

// ---------------------------------------------------------------------------------------------
// Paused particles

struct BurstRig {
  eng::Scene scene;
  // Both pointers lead to components owned by the scene above, so they are good only as long as
  // the rig itself lives.
  eng::ParticleBurst* root = nullptr;
  eng::ParticleBurst* child = nullptr;
  // Builds a parent burst with a child burst and starts both. The fixed seed gives each rig the
  // same random sequence, which lets two rigs be compared for exact equality, frame by frame.
  explicit BurstRig(bool keepMoving) {
    scene.random().Seed(3);
    eng::GameObject& effect = scene.CreateObject("Effect");
    root = &effect.AddComponent<eng::ParticleBurst>();
    child = &scene.CreateObject("Sparks", &effect.transform()).AddComponent<eng::ParticleBurst>();
    for (eng::ParticleBurst* b : {root, child}) {
      // The half second with no jitter gives the tests a fixed end to count on: 35 frames are 0.58
      // s, by which time a burst that keeps moving must have stopped.
      b->lifetime = 0.5f;
      b->lifetimeJitter = 0;
    }
    // Added to the parent object alone, so the child burst can move during a pause only if the
    // component looks after the bursts below it as well.
    if (keepMoving) effect.AddComponent<lumbro::UnscaledTimeParticle>();
    scene.Tick(kFrame);
    root->Play();
    child->Play();
  }
  // Pairs the two output values so that a burst's extent can be compared with a plain ==. The
  // tests use a change in the extent as the sign that particles moved.
  static std::pair<eng::Vec2, eng::Vec2> Bounds(const eng::ParticleBurst& b) {
    eng::Vec2 min, max;
    b.WorldBounds(min, max);
    return {min, max};
  }
};

// Two rigs are paused side by side, one with the component and one without, so the unmoved rig
// proves that the pause really holds ordinary bursts. After 10 frames the extents are compared;
// after 35 frames (0.58 s) the moving bursts have outlived their 0.5 s while the held one still
// plays.
TEST(UnscaledTimeParticle, KeepsTheBurstAndItsChildrenMovingWhilePaused) {
  BurstRig moving(true), still(false);
  EXPECT_EQ(moving.root->gameObject().GetComponent<lumbro::UnscaledTimeParticle>()->Particle(), moving.root);
  for (BurstRig* rig : {&moving, &still}) rig->scene.time().timeScale = 0;
  const auto rootBefore = BurstRig::Bounds(*moving.root), childBefore = BurstRig::Bounds(*moving.child);
  const auto stillBefore = BurstRig::Bounds(*still.root);
  Frames(moving.scene, 10);
  Frames(still.scene, 10);
  EXPECT_NE(BurstRig::Bounds(*moving.root), rootBefore);
  EXPECT_NE(BurstRig::Bounds(*moving.child), childBefore);
  EXPECT_EQ(BurstRig::Bounds(*still.root), stillBefore);
  EXPECT_EQ(moving.scene.time().deltaTime, 0.f);  // the game delta is left as the scene made it
  Frames(moving.scene, 25);                       // past half a second of real time
  Frames(still.scene, 25);
  EXPECT_FALSE(moving.root->IsPlaying());
  EXPECT_FALSE(moving.child->IsPlaying());
  EXPECT_TRUE(still.root->IsPlaying());
}

// At normal speed the component must not add its own time on top of the scene's, or the burst
// would run ahead of the plain one. The 12 frames cover 0.2 s, well inside the 0.5 s lifetime, and
// the assertion stops at the first frame that differs.
TEST(UnscaledTimeParticle, AddsNothingWhileTheGameRuns) {
  BurstRig moving(true), plain(false);
  for (int i = 0; i < 12; ++i) {
    moving.scene.Tick(kFrame);
    plain.scene.Tick(kFrame);
    ASSERT_EQ(BurstRig::Bounds(*moving.root), BurstRig::Bounds(*plain.root)) << "frame " << i;
  }
}

// ---------------------------------------------------------------------------------------------
// Frame-rate label

TEST(FPSChecker, SmoothsTheRealFrameTimeEvenWhilePaused) {
  eng::Scene scene;
  auto& fps = scene.CreateObject("FPS").AddComponent<lumbro::FPSChecker>();
  scene.time().timeScale = 0;
  scene.Tick(kFrame);
  EXPECT_NEAR(fps.deltaTime, kFrame * 0.1f, 1e-6f);  // a tenth of the way from 0
  // Each frame closes a tenth of the remaining gap, so after 201 frames the error is 0.9 to the
  // power 201, under a billionth of the frame time. The label then reads 1000 / 60 = 16.7 ms.
  Frames(scene, 200);
  EXPECT_NEAR(fps.deltaTime, kFrame, 1e-5f);
  EXPECT_EQ(fps.Label(), "16.7 ms (60 fps)");
}

TEST(FPSChecker, LabelFormat) {
  // The label shows the stored time in milliseconds with one decimal and its inverse as a whole
  // number: 0.0333 gives 33.3 ms and 30.03, shown as 30. Zero is the edge case, where the rate is
  // printed as the word Infinity.
  const std::pair<float, const char*> table[] = {
      {0.02f, "20.0 ms (50 fps)"},  {0.0333f, "33.3 ms (30 fps)"}, {0.1f, "100.0 ms (10 fps)"},
      {0.008f, "8.0 ms (125 fps)"}, {0, "0.0 ms (Infinity fps)"},
  };
  eng::Scene scene;
  auto& fps = scene.CreateObject("FPS").AddComponent<lumbro::FPSChecker>();
  for (const auto& [delta, text] : table) {
    // Set directly with no tick in between, so the smoothing can't alter the value before the
    // label is made.
    fps.deltaTime = delta;
    EXPECT_EQ(fps.Label(), text);
  }
}

// ---------------------------------------------------------------------------------------------
// Numbers in names

TEST(Exten, NumbersOfAString) {
  // The same text goes through both functions: numbers holds the parsed values and runs the digits
  // as written, so "007x" gives 7 in one and "007" in the other.
  struct Case {
    const char* text;
    std::vector<int> numbers;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"level12_3", {12, 3}, {"12", "3"}},
      {"Maps/level1_4", {1, 4}, {"1", "4"}},
      {"no digits", {}, {}},
      {"", {}, {}},
      {"007x", {7}, {"007"}},
      {"-5 and +6", {5, 6}, {"5", "6"}},  // signs are not digits
      {"2147483647", {2147483647}, {"2147483647"}},
      {"a1b22c333", {1, 22, 333}, {"1", "22", "333"}},
  };
  for (const Case& c : cases) {
    const auto numbers = Exten::GetNumberOfString(c.text);
    // Text without digits is a success with an empty list. The missing value is kept for a run
    // that doesn't fit in an int, so callers must tell the two apart.
    ASSERT_TRUE(numbers.has_value()) << c.text;
    EXPECT_EQ(*numbers, c.numbers) << c.text;
    EXPECT_EQ(Exten::GetStringNumberOfString(c.text), c.runs) << c.text;
  }
}

// 2147483648 is one more than the largest 32-bit int. In the second text only the middle run is
// too large, yet the whole result is refused and the 1 and 2 are not returned; the text form still
// gives all three runs.
TEST(Exten, ARunTooLargeForAnIntIsAnError) {
  const std::pair<const char*, size_t> cases[] = {{"level2147483648", 1}, {"1_99999999999999999999_2", 3}};
  for (const auto& [text, runs] : cases) {
    // Made anew for each case, so a message logged for the first text can't satisfy the check for
    // the second.
    eng::LogCapture log;
    EXPECT_FALSE(Exten::GetNumberOfString(text).has_value()) << text;
    EXPECT_TRUE(log.Contains("does not fit in a 32-bit int")) << text;
    EXPECT_EQ(Exten::GetStringNumberOfString(text).size(), runs) << text;  // as text they are fine
  }
}

// ---------------------------------------------------------------------------------------------
// Real-time wait

struct WaitHost final : eng::Component {
  // Has no behaviour of its own; it gives the tests a component on which to start the coroutine.
  WaitHost() : Component(eng::kHookNone) {}
};

TEST(RunOnBackground, RunsAfterFramesTimesTheFixedStepAlsoWhilePaused) {
  struct Case {
    float time;
    float timeScale;
    int frames;
  };
  const Case cases[] = {
      {0, 1, 1},                         // at once is still one frame later
      {-1, 1, 1},        {0.05f, 1, 3},  // 0.02 steps: 0.06 is the first count not below 0.05
      {0.05f, 0, 3},                     // paused: frames still count
      {0.05f, 0.25f, 3}, {0.49f, 0, 25},
  };
  for (const Case& c : cases) {
    eng::Scene scene;
    auto& host = scene.CreateObject("Host").AddComponent<WaitHost>();
    scene.Tick(kFrame);
    scene.time().timeScale = c.timeScale;
    int calls = 0;
    host.StartCoroutine(lumbro::RunOnBackground::WaitForRealTime(c.time, [&] { ++calls; }));
    // Stopping one frame short pins the exact frame of the call: none up to here, one on the next
    // tick. The five frames after that check that it isn't called again and that the finished
    // coroutine has left the scene.
    Frames(scene, c.frames - 1);
    EXPECT_EQ(calls, 0) << "time " << c.time << " scale " << c.timeScale;
    scene.Tick(kFrame);
    EXPECT_EQ(calls, 1) << "time " << c.time << " scale " << c.timeScale;
    Frames(scene, 5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene.CoroutineCount(), 0u);
  }
}

// A wait of 0.1 needs about five frames of 0.02. The object is switched off after two, and the ten
// that follow would be more than enough for the callback if the coroutine were still running.
TEST(RunOnBackground, StopsWithItsObject) {
  eng::Scene scene;
  auto& host = scene.CreateObject("Host").AddComponent<WaitHost>();
  scene.Tick(kFrame);
  bool called = false;
  host.StartCoroutine(lumbro::RunOnBackground::WaitForRealTime(0.1f, [&] { called = true; }));
  Frames(scene, 2);
  host.gameObject().SetActive(false);
  Frames(scene, 10);
  EXPECT_FALSE(called);
}

// ---------------------------------------------------------------------------------------------
// Sealed text

// Made once with the shipped settings, outside the game:
//   key = PBKDF2-HMAC-SHA1("Lumbro#26", "glowcaves", 1000, 32 bytes)
//   printf '<text, NUL-filled to 16-byte blocks>' |
//     openssl enc -aes-256-cbc -nopad -K 11f23b49...c7f4732 -iv 4c756d62726f4d757368726f6f6d3136 | base64
struct Vector {
  // Base64 text as the game receives it, against the text expected back with its NUL fill removed.
  const char* cipher;
  const char* plain;
};
// The rows cover a text shorter than a block, a longer one with multi-byte characters, and one of
// exactly 16 bytes that needs no fill. Later tests pick the first two rows by index, so new rows
// belong at the end.
constexpr Vector kShippedVectors[] = {
    {"hHF6fKHRokHbwfU+OP+nPA==", "Hello, Lumbro!"},
    {"+A/AR61URGo7dA0fmmYicv/9KXZ6923w/9FZFl6HaKo=", "N\xe1\xba\xa5m l\xe1\xbb\x9bn: 1000 \xc4\x91i\xe1\xbb\x83m"},
    {"o+sl3FYNhYFkHP4bR4IiKw==", "exactly16bytes!!"},
    {"o+sl3FYN\nhYFkHP4b R4IiKw==\n", "exactly16bytes!!"},  // line breaks and spaces are skipped
    {"", ""},
};

// Fills the fields without checking them, so that tests can also build settings that must be
// refused.
CryptoSettings Settings(std::string password, std::string salt, std::string iv) {
  CryptoSettings s;
  s.Password = std::move(password);
  s.Salt = std::move(salt);
  s.Iv = std::move(iv);
  return s;
}

// Seals text the way the other side does, with OpenSSL's encrypting half.
std::string Seal(std::string plain, const CryptoSettings& s) {
  // Rounds up to whole 16-byte blocks: 1 byte becomes 16, 42 become 48, and 16 stay 16, because an
  // exact multiple gets no extra block.
  plain.resize((plain.size() + 15) / 16 * 16, '\0');
  unsigned char key[32];
  // The hash, the 1000 rounds and the 32-byte length must match what Decrypt uses to derive its
  // key; a change to any of them on one side alone makes the sealed text unreadable on the other.
  EXPECT_EQ(PKCS5_PBKDF2_HMAC(s.Password.data(), static_cast<int>(s.Password.size()),
                              reinterpret_cast<const unsigned char*>(s.Salt.data()), static_cast<int>(s.Salt.size()),
                              1000, EVP_sha1(), 32, key),
            1);
  // One block more than the input, the room OpenSSL asks callers to leave for an encrypting
  // update. The surplus is cut off once the real length is known.
  std::string cipher(plain.size() + 16, '\0');
  int n = 0, last = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, reinterpret_cast<const unsigned char*>(s.Iv.data()));
  // The text is already filled to whole blocks. With padding left on, OpenSSL would append a block
  // of its own, and 16 bytes would seal to 32.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &n,
                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + n, &last);
  EVP_CIPHER_CTX_free(ctx);
  cipher.resize(static_cast<size_t>(n + last));
  // Base64 turns every 3 bytes, or part of 3, into 4 characters, and EVP_EncodeBlock also writes a
  // closing NUL: 16 bytes need 24 + 1. The length it returns leaves the NUL out, so the resize
  // below drops it.
  std::string text(4 * ((cipher.size() + 2) / 3) + 1, '\0');
  const int len =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                      reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size()));
  text.resize(static_cast<size_t>(len));
  return text;
}

class DecryptTest : public ::testing::Test {
 protected:
  // The asset store and the current settings are shared by the whole process. The old store is
  // remembered, and the settings are cleared so that each test loads them through the store
  // installed here.
  void SetUp() override {
    previous = eng::AssetStore::Instance();
    eng::AssetStore::SetInstance(&store);
    CryptoSettings::SetCurrent(std::nullopt);
  }
  // Runs before the members are destroyed, so the shared pointer has moved off this fixture's
  // store by the time that store goes away.
  void TearDown() override {
    CryptoSettings::SetCurrent(std::nullopt);
    eng::AssetStore::SetInstance(previous);
  }
  eng::AssetStore store{LUMBRO_ASSET_DIR};
  eng::AssetStore* previous = nullptr;
};

TEST_F(DecryptTest, OpensTheFixedVectorsWithTheShippedSettings) {
  std::string why;
  const CryptoSettings* shipped = CryptoSettings::Current(why);
  // Has to be an assertion, since the next line follows the pointer; the reason filled in by
  // Current becomes the failure message.
  ASSERT_NE(shipped, nullptr) << why;
  EXPECT_EQ(shipped->Iv.size(), 16u);
  for (const Vector& v : kShippedVectors) {
    const auto plain = Decrypt::DecryptString(v.cipher);
    ASSERT_TRUE(plain.has_value()) << v.cipher;
    EXPECT_EQ(*plain, v.plain);
  }
}

// The lengths circle the block edge: 1, 15 and 16 bytes, and 42 bytes that fill three blocks. The
// password holds a two-byte character, so both sides must derive the key from the same raw bytes.
TEST_F(DecryptTest, OpensWhatOpenSslSealsWithOtherSettings) {
  const CryptoSettings other = Settings("p\xc3\xa1ssword", "SALTsalt9", "0123456789abcdef");
  for (const char* plain : {"a", "fifteen chars!!", "sixteen chars!!!", "a longer text over three blocks of sixteen",
                            "tab\tand\nline", "\xe1\xbb\x9b \xe2\x82\xac"}) {
    const auto opened = Decrypt::DecryptString(Seal(plain, other), other);
    ASSERT_TRUE(opened.has_value()) << plain;
    EXPECT_EQ(*opened, plain);
  }
  // The settings are really used: what one set seals, the shipped set does not open.
  std::string why;
  const CryptoSettings* shipped = CryptoSettings::Current(why);
  ASSERT_NE(shipped, nullptr) << why;
  EXPECT_EQ(*Decrypt::DecryptString(Seal("same text", *shipped)), "same text");
  // Seal adds no check value, so a wrong key can show only in what the bytes open to. The input is
  // fixed, so the result is the same on each run, and the capture takes in whatever the failure
  // logs.
  eng::LogCapture log;
  EXPECT_FALSE(Decrypt::DecryptString(Seal("the key differs, the text opens to noise", other)).has_value());
}

TEST_F(DecryptTest, BadInputIsAClearFailure) {
  // Changes one character for another valid one, so the Base64 and the length still pass and the
  // failure must come from the opened bytes. Choosing between A and B guarantees a real change. In
  // CBC mode one altered byte scrambles its whole block.
  const std::string garbled = [] {
    std::string s = kShippedVectors[1].cipher;
    s[3] = s[3] == 'A' ? 'B' : 'A';
    return s;
  }();
  struct Case {
    // A std::string and not a plain pointer, because one case holds a NUL in the middle. As a C
    // string it would end after 8 characters and be refused for its length instead of for the NUL.
    std::string text;
    const char* why;
  };
  // The rows go from the outer checks to the inner ones: character count, alphabet, place of the
  // '=' signs, whole blocks, and last the opened text. "aGVsbG8=" is proper Base64 but holds only
  // 5 bytes, so it gets as far as the block check. The 37 in the second row is the character code
  // of '%'.
  const Case cases[] = {
      {"hHF6fKHRokHbwfU+OP+nPA=", "not a multiple of 4"},
      {"hHF6fKHR%kHbwfU+OP+nPA==", "not Base64: character 37"},
      {"hHF6=KHRokHbwfU+OP+nPA==", "'=' inside"},
      {"hHF6fKHRokHbwfU+OP+n====", "'=' inside"},
      {"aGVsbG8=", "not whole 16-byte blocks"},
      {"AAAAAAAAAAAAAAAAAAAAAA==", "does not open to UTF-8"},  // the right length, noise inside
      {garbled, "does not open to UTF-8"},
      {std::string("hHF6fKHR\0kHbwfU+OP+nPA==", 24), "character 0"},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    EXPECT_FALSE(Decrypt::DecryptString(c.text).has_value()) << c.text;
    EXPECT_TRUE(log.Contains(c.why)) << c.text << " should say " << c.why;
  }
}

TEST_F(DecryptTest, SettingsAreCheckedWhenRead) {
  struct Case {
    const char* json;
    const char* why;
  };
  const Case cases[] = {
      {R"({"password": "Lumbro#26", "salt": "glowcaves", "iv": "LumbroMushroom1"})", "16 are needed"},
      {R"({"password": "Lumbro#26", "salt": "glow", "iv": "LumbroMushroom16"})", "at least 8"},
      {R"({"password": "", "salt": "glowcaves", "iv": "LumbroMushroom16"})", "password is empty"},
      {R"({"password": "Lumbro#26", "salt": "gl\u00f6wcaves", "iv": "LumbroMushroom16"})",
       "salt is not printable ASCII"},
      {R"({"password": "Lumbro#26", "iv": "LumbroMushroom16"})", "no \"salt\""},
      {R"({"password": 26, "salt": "glowcaves", "iv": "LumbroMushroom16"})", "\"password\" is not a string"},
      {R"(["Lumbro#26"])", "not a JSON object"},
      {R"({"password": "Lumbro#26", )", "not JSON"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(CryptoSettings::Parse(c.json, why).has_value()) << c.json;
    // Parse hands its reason back through the argument, so it is checked there and not in the log.
    EXPECT_NE(why.find(c.why), std::string::npos) << c.json << " gave: " << why;
  }
  // Settings made in code meet the same checks when used.
  eng::LogCapture log;
  EXPECT_FALSE(Decrypt::DecryptString(kShippedVectors[0].cipher, Settings("pw", "glowcaves", "short")).has_value());
  EXPECT_TRUE(log.Contains("bad settings: the iv has 5 characters"));
}

// Points the shared store at an empty folder. This works because SetUp has cleared the current
// settings; settings already loaded would be used without a look at the store.
TEST_F(DecryptTest, NoSettingsAssetIsAClearFailure) {
  const fs::path dir = TempDir("noassets");
  eng::AssetStore empty(dir.string());
  eng::AssetStore::SetInstance(&empty);
  eng::LogCapture log;
  EXPECT_FALSE(Decrypt::DecryptString(kShippedVectors[0].cipher).has_value());
  EXPECT_TRUE(log.Contains("no settings: no settings asset Settings/crypto"));
  // The local store is destroyed when this function ends, before TearDown runs, so the shared
  // pointer must be moved off it here. The checks above are expectations and don't return early,
  // so this line is reached even when they fail.
  eng::AssetStore::SetInstance(&store);
  fs::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// Data files

class ReadWriteFileTest : public ::testing::Test {
 protected:
  // The folder is a process-wide setting, so each test points it at a fresh, empty one and
  // TearDown clears it again before deleting the files.
  void SetUp() override {
    dir = TempDir("data");
    ReadWriteFile::SetFolder(dir.string());
  }
  void TearDown() override {
    ReadWriteFile::SetFolder({});
    fs::remove_all(dir);
  }
  // Lists everything in the folder, temp files and directories included, so that leftovers show
  // up. Sorting is needed because directory iteration has no set order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads in binary so that files can be compared byte for byte; a file that can't be opened gives
  // an empty string.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Writes straight to the disk, around ReadWriteFile, so that tests can plant damaged content
  // under a real slot name.
  static void Spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
  }
  fs::path dir;
};

// A failed read also returns the empty value, so for an empty string equality alone would pass
// even if nothing had been stored. The check for no logged errors closes that gap. Each call needs
// its own name, because the file count is checked afterwards.
template <class T>
void ExpectRoundTrip(const T& value, const char* name) {
  eng::LogCapture log;
  ReadWriteFile::Save(value, name);
  EXPECT_EQ(ReadWriteFile::Read<T>(name), value) << name;
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << name;
}

TEST_F(ReadWriteFileTest, RoundTrips) {
  ExpectRoundTrip(42, "int");
  // Written as a subtraction because 2147483648 doesn't fit in an int, so the lowest int can't be
  // written as one negated int literal.
  ExpectRoundTrip(-2147483647 - 1, "intmin");
  ExpectRoundTrip(0.1, "double");
  ExpectRoundTrip(3.4028235e38f, "float");
  ExpectRoundTrip(true, "bool");
  // The explicit length of 31 keeps the NUL and what follows it. Colons and newlines matter as
  // well, because the file format uses both as separators.
  ExpectRoundTrip(std::string("two\nlines, a NUL \0 and :colons:", 31), "string");
  ExpectRoundTrip(std::string(), "emptystring");
  ExpectRoundTrip(std::vector<std::string>{"level1_1", "", "12:3\n"}, "list");
  ExpectRoundTrip(std::map<std::string, std::vector<int>>{{"world 1", {1, 2, 3}}, {"", {}}, {"w\n2", {-4}}}, "map");
  // Nine values give nine files, so no save left a temp file behind or wrote over another.
  EXPECT_EQ(Entries().size(), 9u);
  EXPECT_TRUE(fs::exists(dir / "int.sk"));
}

// A missing file is a normal state and not an error: the read logs nothing, gives zero or an empty
// list, and must not create the folder as a side effect.
TEST_F(ReadWriteFileTest, AMissingFileGivesTheEmptyValueWithoutTouchingTheDisk) {
  const fs::path missing = dir / "not-yet";
  ReadWriteFile::SetFolder(missing.string());
  eng::LogCapture log;
  EXPECT_EQ(ReadWriteFile::Read<int>("best"), 0);
  EXPECT_TRUE(ReadWriteFile::Read<std::vector<std::string>>("names").empty());
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ReadWriteFileTest, ASaveLeavesNoTempFileAndReplacesTheOld) {
  ReadWriteFile::Save(std::string("first"), "slot");
  ReadWriteFile::Save(std::string("second"), "slot");
  EXPECT_EQ(Entries(), std::vector<std::string>{"slot.sk"});
  EXPECT_EQ(ReadWriteFile::Read<std::string>("slot"), "second");
}

// Save writes to a temp file first, so a failure at any of the three stages below must leave the
// first save byte for byte as it was and no temp file beside it.
TEST_F(ReadWriteFileTest, AFailedSaveKeepsTheOldFile) {
  ReadWriteFile::Save(std::vector<int>{1, 2, 3}, "slot");
  const std::string before = Slurp(dir / "slot.sk");
  {  // the temp file cannot be made
    // A directory with the temp file's name makes opening that file for writing fail.
    fs::create_directory(dir / "slot.sk.tmp");
    eng::LogCapture log;
    ReadWriteFile::Save(std::vector<int>{9}, "slot");
    EXPECT_TRUE(log.Contains("Luu loi! cannot write"));
    fs::remove(dir / "slot.sk.tmp");
  }
  {  // the disk fills up in the middle of the write
    // Lowers only the soft limit, so the old value can be put back without special rights. Going
    // past the limit raises SIGXFSZ, which ends the process by default; ignoring it first turns
    // the event into a failed write. The limit is restored before the signal handler for the same
    // reason.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    eng::LogCapture log;
    // Each element takes at least two bytes as text, a digit and a newline, so this needs some
    // 200,000 bytes against a limit of 4096.
    ReadWriteFile::Save(std::vector<int>(100000, 7), "slot");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(log.Contains("Luu loi! cannot write"));
  }
  {  // a bad name writes nothing
    eng::LogCapture log;
    ReadWriteFile::Save(1, "../slot");
    ReadWriteFile::Save(1, "");
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Luu loi! bad file name \"../slot\": the name holds a path separator"));
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"slot.sk"});
  EXPECT_EQ(Slurp(dir / "slot.sk"), before);
  EXPECT_EQ(ReadWriteFile::Read<std::vector<int>>("slot"), (std::vector<int>{1, 2, 3}));
}

// Gives 64 lowercase hex digits for the 32 bytes; the three-character buffer holds two digits and
// the closing NUL.
std::string Sha256Hex(const std::string& data) {
  unsigned char digest[32];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), digest, &n, EVP_sha256(), nullptr);
  std::string hex;
  char buffer[3];
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(buffer, sizeof buffer, "%02x", digest[i]);
    hex += buffer;
  }
  return hex;
}

// Builds a file without help from ReadWriteFile, with a correct size and checksum for whatever
// data it is given. That lets malformed data pass the header checks and reach the code that reads
// the value itself.
std::string FileOf(const std::string& type, const std::string& data) {
  return "lumbro-data 1\ntype " + type + "\nsize " + std::to_string(data.size()) + "\nsha256 " + Sha256Hex(data) +
         "\n\n" + data;
}

TEST_F(ReadWriteFileTest, ADamagedFileGivesTheEmptyValueAndSaysWhy) {
  using Value = std::map<std::string, std::vector<int>>;
  const Value value{{"world", {1, 2, 3}}};
  ReadWriteFile::Save(value, "slot");
  const std::string good = Slurp(dir / "slot.sk");
  // Pins the exact layout on disk. The data reads as one entry, a key of 5 bytes, then a list of 3
  // numbers, 18 bytes in all; the cases below count on that size and on these very strings.
  ASSERT_EQ(good, FileOf("map<list<i32>>", "1\n5:world\n3\n1\n2\n3\n"));
  // Swaps the first match in a copy of the good file. The text searched for must be there:
  // otherwise find returns npos and std::string::replace throws.
  auto replace = [&](std::string from, std::string to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string content;
    const char* why;
  };
  // Edited copies of the good file test the header, size and checksum; rows built with FileOf
  // carry a valid header and fail only when the value is read. Cutting 4 bytes leaves 14 of 18,
  // while changing a digit keeps the size, so only the checksum can notice. The longest string
  // length is the largest unsigned 64-bit number, where adding a position to it would wrap round.
  const Case cases[] = {
      {"empty", "", "not a Lumbro data file"},
      {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not a Lumbro data file"},
      {"cut in the header", good.substr(0, 20), "no type line"},
      {"cut in the data", good.substr(0, good.size() - 4), "truncated: 14 of 18 bytes"},
      {"extra bytes", good + "4\n", "2 bytes after the data"},
      {"a digit changed", replace("2\n3", "2\n4"), "checksum does not match"},
      {"newer version", replace("lumbro-data 1", "lumbro-data 2"), "format version 2, this game reads 1"},
      {"another type", FileOf("list<i32>", "1\n5\n"), "it holds list<i32>, not map<list<i32>>"},
      {"size not a number", replace("size 18", "size eighteen"), "no readable size line"},
      {"no checksum", replace("sha256 ", "sha1 "), "no readable checksum line"},
      {"no blank line", replace("\n\n1\n", "\n1\n"), "no empty line"},
      {"checked but not a map", FileOf("map<list<i32>>", "2\n5:world\n"), "does not read as map<list<i32>>"},
      {"a count beyond the data", FileOf("map<list<i32>>", "99999999999\n"), "does not read as"},
      {"a string longer than everything", FileOf("map<list<i32>>", "1\n18446744073709551615:a\n"), "does not read as"},
      {"a key twice", FileOf("map<list<i32>>", "2\n1:a\n0\n1:a\n0\n"), "does not read as"},
      {"number too big", FileOf("map<list<i32>>", "1\n1:a\n1\n2147483648\n"), "does not read as"},
  };
  for (const Case& c : cases) {
    Spit(dir / "slot.sk", c.content);
    eng::LogCapture log;
    EXPECT_TRUE(ReadWriteFile::Read<Value>("slot").empty()) << c.what;
    // The message must name the full path as well as the reason, so that a player's log shows
    // which file was refused.
    EXPECT_TRUE(log.Contains("Doc loi! " + (dir / "slot.sk").string())) << c.what;
    EXPECT_TRUE(log.Contains(c.why)) << c.what << " should say " << c.why;
  }
  {  // not a file at all
    fs::remove(dir / "slot.sk");
    // A directory in place of the file does exist, so it isn't treated as missing: the read still
    // gives zero but logs the reason.
    fs::create_directory(dir / "slot.sk");
    eng::LogCapture log;
    EXPECT_EQ(ReadWriteFile::Read<int>("slot"), 0);
    EXPECT_TRUE(log.Contains("not a regular file"));
  }
}

}  // namespace
