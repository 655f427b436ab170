// Drawing: order, culling, sprites, scrolling quads, text, particles and screenshots, read back
// from an offscreen software target.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>
#include "engine/platform/LeakChecks.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"

using namespace eng;

namespace lumbro_test {
// Draws small scenes into an offscreen target and judges them by pixels read back and by the
// render system's counters. A typical test adds renderers to the fixture's scene, calls Draw,
// which clears and then renders, and compares PixelAt with an expected colour, through Near where
// blending rounds. Renderers are given pointers to textures and sprites that the test owns, so
// those must outlive the draws. Reading AllocationCount before and after a stretch of work shows
// that it allocates nothing. The closing tests need no scene and cover PNG screenshots and a
// hidden window.
long AllocationCount();  // PoolTest.cpp counts every operator new of this test program
}

namespace {
struct Rgba {
  // int channels print as numbers, where Uint8 would stream as characters. Alpha defaults to 255,
  // so comparing with a named colour also requires an opaque pixel.
  int r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
  }
};
constexpr Rgba kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A texture of w × h texels, given row by row from the top.
std::unique_ptr<Texture> MakeTexture(int w, int h, const std::vector<Rgba>& texels) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba& c = texels[static_cast<size_t>(y * w + x)];
      // The pitch is in bytes and may include padding, so it is divided by 4 to step in whole
      // 32-bit texels.
      auto* row = static_cast<Uint32*>(s->pixels) + y * s->pitch / 4;
      row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b),
                           static_cast<Uint8>(c.a));
    }
  // The surface is handed to the Texture and not freed here.
  return std::make_unique<Texture>(s, "test");
}

Rgba PixelAt(Graphics& g, int x, int y) {
  // Starts at zero so that a read which delivers nothing gives alpha 0, which does not equal
  // kBlack.
  Uint8 p[4] = {};
  const SDL_Rect r{x, y, 1, 1};
  SDL_RenderReadPixels(g.Native(), &r, SDL_PIXELFORMAT_RGBA32, p, 4);
  return {p[0], p[1], p[2], p[3]};
}

bool Near(const Rgba& a, const Rgba& b, int tolerance = 2) {
  // Alpha is left out of the comparison; only the three colour channels count.
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A 100 × 100 target looking at the origin, 10 pixels per world unit: world (x, y) is pixel
// (50 + 10x, 50 - 10y).
struct RenderFixture : ::testing::Test {
  // The scene must stay declared before the camera and the system: members are initialised in this
  // order, and both of those use it.
  Scene scene;
  std::unique_ptr<Graphics> g = Graphics::Offscreen(100, 100);
  Camera& camera = AddCamera();
  RenderSystem& system = RenderSystem::In(scene);

  Camera& AddCamera() {
    GameObject& o = scene.CreateObject("camera");
    o.transform().SetLocalPosition({0, 0, -10});
    auto& cam = o.AddComponent<Camera>();
    // Half the height of the view: 5 gives 10 units over 100 px, hence 10 px per unit. An aspect
    // of 1 makes the width the same.
    cam.orthographicSize = 5;
    cam.aspect = 1;
    return cam;
  }
  void Draw() {
    // Without the clear, pixels of the previous case would show through wherever the next one
    // draws nothing.
    g->Clear({0, 0, 0, 1});
    system.Draw(*g, camera);
  }
  // A sprite of a whole texture at ppu 1 texel per unit scaled by texelsPerUnit.
  SpriteRenderer& AddSprite(const Texture& t, Vec3 at, float pixelsPerUnit, Sprite& storage) {
    // The caller owns the storage and the renderer keeps being drawn from it, so it has to live as
    // long as the renderer is in the scene.
    storage.texture = &t;
    storage.rect = {0, 0, t.Width(), t.Height()};
    // Size in units is texels divided by this: 1 texel at 0.5 is 2 units, or 20 px on this target.
    storage.pixelsPerUnit = pixelsPerUnit;
    GameObject& o = scene.CreateObject("sprite");
    o.transform().SetLocalPosition(at);
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.SetSprite(&storage);
    return sr;
  }
};
}  // namespace

TEST(RenderCamera, WorldAndScreenRoundTripWithYUp) {
  Scene scene;
  auto& cam = scene.CreateObject("c").AddComponent<Camera>();
  cam.transform().SetLocalPosition({3, 2, -10});
  cam.orthographicSize = 4;  // 800 px high: 100 px per unit
  // The camera's own position lands in the middle of the screen, at (800, 400).
  EXPECT_EQ(cam.WorldToScreen({3, 2}, 1600, 800), Vec2(800, 400));
  EXPECT_EQ(cam.WorldToScreen({4, 3}, 1600, 800), Vec2(900, 300));  // up in the world is up on screen
  const Vec2 back = cam.ScreenToWorld({900, 300}, 1600, 800);
  EXPECT_FLOAT_EQ(back.x, 4);
  EXPECT_FLOAT_EQ(back.y, 3);
  EXPECT_EQ(Camera::Main(), &cam);
  auto& second = scene.CreateObject("c2").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &cam);  // the first one enabled
  cam.SetEnabled(false);
  // Main moves on to the other camera as soon as the first is disabled.
  EXPECT_EQ(Camera::Main(), &second);
}

TEST_F(RenderFixture, DrawOrderByLayerThenOrderThenDepthThenRegistration) {
  struct Case {
    const char* what;
    int layerA, orderA;
    float zA;
    int layerB, orderB;
    float zB;
    bool aOnTop;
  };
  // Smaller z is nearer. In "layer beats depth" A lies at z 10 behind B at -10, yet its layer 1
  // puts red on top.
  const Case cases[] = {
      {"all equal: the later one", 0, 0, 0, 0, 0, 0, false}, {"higher layer", 1, 0, 0, 0, 9, 0, true},
      {"layer beats depth", 1, 0, 10, 0, 0, -10, true},      {"higher order", 0, 5, 0, 0, 0, 0, true},
      {"order beats depth", 0, 1, 10, 0, 0, -10, true},      {"nearer (smaller z)", 0, 0, -1, 0, 0, 0, true},
      {"further (larger z)", 0, 0, 2, 0, 0, 0, false},
  };
  auto red = MakeTexture(1, 1, {kRed});
  auto blue = MakeTexture(1, 1, {kBlue});
  for (const Case& c : cases) {
    Sprite sa, sb;
    SpriteRenderer& a = AddSprite(*red, {0, 0, c.zA}, 0.5f, sa);
    // A is always added before B, so with everything else equal B is the later one and blue wins.
    SpriteRenderer& b = AddSprite(*blue, {0, 0, c.zB}, 0.5f, sb);
    a.sortingLayer = c.layerA;
    a.sortingOrder = c.orderA;
    b.sortingLayer = c.layerB;
    b.sortingOrder = c.orderB;
    Draw();
    EXPECT_EQ(PixelAt(*g, 50, 50), c.aOnTop ? kRed : kBlue) << c.what;
    // Both must leave the scene before the next case: they would be drawn again, and sa and sb end
    // with this pass of the loop.
    scene.DestroyImmediate(a.gameObject());
    scene.DestroyImmediate(b.gameObject());
  }
}

TEST_F(RenderFixture, SpriteFlipsTintAndNegativeScale) {
  // 2 × 2 texels: red green / blue white; 10 × 10 world units, so each texel is 50 px.
  auto t = MakeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
  Sprite s;
  SpriteRenderer& sr = AddSprite(*t, {0, 0, 0}, 0.2f, s);
  struct Case {
    const char* what;
    bool flipX, flipY;
    Vec3 scale;
    Color tint;
    Rgba tl, tr, bl, br;
  };
  // A tint multiplies channel by channel: cyan turns red into black and white into (0, 255, 255).
  // Half alpha over black gives 255 × 0.5, about 128. A flip and a negative scale on the same axis
  // cancel out.
  const Case cases[] = {
      {"plain", false, false, {1, 1, 1}, Color::White(), kRed, kGreen, kBlue, kWhite},
      {"flipX", true, false, {1, 1, 1}, Color::White(), kGreen, kRed, kWhite, kBlue},
      {"flipY", false, true, {1, 1, 1}, Color::White(), kBlue, kWhite, kRed, kGreen},
      {"both", true, true, {1, 1, 1}, Color::White(), kWhite, kBlue, kGreen, kRed},
      {"negative x scale", false, false, {-1, 1, 1}, Color::White(), kGreen, kRed, kWhite, kBlue},
      {"flipX undoes negative scale", true, false, {-1, 1, 1}, Color::White(), kRed, kGreen, kBlue, kWhite},
      {"cyan tint", false, false, {1, 1, 1}, {0, 1, 1, 1}, kBlack, kGreen, kBlue, {0, 255, 255}},
      {"half alpha over black",
       false,
       false,
       {1, 1, 1},
       {1, 1, 1, 0.5f},
       {128, 0, 0},
       {0, 128, 0},
       {0, 0, 128},
       {128, 128, 128}},
  };
  for (const Case& c : cases) {
    sr.flipX = c.flipX;
    sr.flipY = c.flipY;
    sr.color = c.tint;
    sr.transform().SetLocalScale(c.scale);
    Draw();
    // 25 and 75 are the middles of the four 50 px quadrants, well away from texel edges where
    // rounding could decide.
    EXPECT_TRUE(Near(PixelAt(*g, 25, 25), c.tl)) << c.what << " top-left " << PixelAt(*g, 25, 25);
    EXPECT_TRUE(Near(PixelAt(*g, 75, 25), c.tr)) << c.what << " top-right " << PixelAt(*g, 75, 25);
    EXPECT_TRUE(Near(PixelAt(*g, 25, 75), c.bl)) << c.what << " bottom-left " << PixelAt(*g, 25, 75);
    EXPECT_TRUE(Near(PixelAt(*g, 75, 75), c.br)) << c.what << " bottom-right " << PixelAt(*g, 75, 75);
  }
}

TEST_F(RenderFixture, PivotSitsOnTheObjectAndRotationTurnsAboutIt) {
  // 2 × 1 texels (red, green), 4 × 2 world units with its pivot at the bottom-left corner.
  auto t = MakeTexture(2, 1, {kRed, kGreen});
  Sprite s;
  SpriteRenderer& sr = AddSprite(*t, {0, 0, 0}, 0.5f, s);
  // The pivot counts from the bottom-left corner, so the sprite now covers world x 0 to 4 and y 0
  // to 2: pixels 50 to 90 across and 30 to 50 down.
  s.pivot = {0, 0};
  sr.SetSprite(&s);
  Draw();
  EXPECT_EQ(PixelAt(*g, 60, 45), kRed);    // world (1, 0.5)
  EXPECT_EQ(PixelAt(*g, 80, 45), kGreen);  // world (3, 0.5)
  EXPECT_EQ(PixelAt(*g, 40, 45), kBlack);  // left of the pivot
  EXPECT_EQ(PixelAt(*g, 60, 55), kBlack);  // below it
  Vec2 min, max;
  sr.WorldBounds(min, max);
  EXPECT_EQ(min, Vec2(0, 0));
  EXPECT_EQ(max, Vec2(4, 2));

  sr.flipX = true;  // mirrors about the pivot: now it reaches to the left
  Draw();
  // World (-1, 0.5). Red stays next to the pivot and green moves to the far left.
  EXPECT_EQ(PixelAt(*g, 40, 45), kRed);
  EXPECT_EQ(PixelAt(*g, 20, 45), kGreen);
  EXPECT_EQ(PixelAt(*g, 60, 45), kBlack);

  sr.flipX = false;
  // A quarter turn takes (x, y) to (-y, x): the red point (1, 0.5) goes to (-0.5, 1), pixel (45,
  // 40), and the 4 × 2 box spans x -2 to 0 and y 0 to 4.
  sr.transform().SetLocalRotation(90);  // counter-clockwise: the sprite now points up
  Draw();
  EXPECT_TRUE(Near(PixelAt(*g, 45, 40), kRed, 0)) << PixelAt(*g, 45, 40);    // world (-0.5, 1)
  EXPECT_TRUE(Near(PixelAt(*g, 45, 20), kGreen, 0)) << PixelAt(*g, 45, 20);  // world (-0.5, 3)
  EXPECT_EQ(PixelAt(*g, 60, 45), kBlack);
  sr.WorldBounds(min, max);
  // Compared with a margin because the sine and cosine of a right angle are not exact in floating
  // point.
  EXPECT_NEAR(min.x, -2, 1e-5);
  EXPECT_NEAR(max.y, 4, 1e-5);
}

TEST_F(RenderFixture, OnlyWhatTheCameraSeesIsLookedAt) {
  // 10,000 sprites, one per unit along x; the view is 10 units wide.
  auto t = MakeTexture(1, 1, {kWhite});
  Sprite s{t.get(), {0, 0, 1, 1}, {0.5f, 0.5f}, 2};  // half a unit wide
  std::vector<SpriteRenderer*> all;
  for (int i = 0; i < 10000; ++i) {
    GameObject& o = scene.CreateObject("tile");
    o.transform().SetLocalPosition({static_cast<float>(i), 0, 0});
    all.push_back(&o.AddComponent<SpriteRenderer>());
    all.back()->SetSprite(&s);
  }
  EXPECT_EQ(system.RendererCount(), 10000);
  // The view runs from 4995.5 to 5005.5. Sprite 4995 ends at 4995.25, just outside, which leaves
  // exactly ten. The half unit puts the screen centre in a gap between two sprites.
  camera.transform().SetLocalPosition({5000.5f, 0, -10});
  Draw();
  EXPECT_EQ(system.LastDrawCount(), 10);      // x = 4996 ... 5005
  EXPECT_LE(system.LastExaminedCount(), 30);  // the view's columns and one on each side, not the map
  EXPECT_EQ(PixelAt(*g, 50, 50), kBlack);     // between 5000 and 5001
  EXPECT_EQ(PixelAt(*g, 45, 50), kWhite);     // x = 5000

  camera.transform().SetLocalPosition({9000.5f, 0, -10});
  Draw();
  EXPECT_EQ(system.LastDrawCount(), 10);

  // A renderer that moves into view is found there; one disabled is gone.
  all[3]->transform().SetLocalPosition({9000.5f, 0, 0});
  // One sprite moves in and one goes, so the count below stays at ten; the pixels tell which one
  // is which.
  all[9000]->SetEnabled(false);
  Draw();
  EXPECT_EQ(system.LastDrawCount(), 10);
  // The moved sprite now fills the former gap at 9000.5, while the place of sprite 9000 is empty.
  EXPECT_EQ(PixelAt(*g, 50, 50), kWhite);
  EXPECT_EQ(PixelAt(*g, 45, 50), kBlack);

  // Steady frames allocate nothing, moving the camera and a sprite included.
  const long before = lumbro_test::AllocationCount();
  // Over 60 frames the view travels 5.9 units, so sprites keep entering and leaving it while
  // allocations are counted.
  for (int frame = 0; frame < 60; ++frame) {
    camera.transform().SetLocalPosition({9000.5f + static_cast<float>(frame) * 0.1f, 0, -10});
    all[3]->transform().SetLocalPosition({9000.5f + static_cast<float>(frame) * 0.1f, 0, 0});
    scene.Tick(1.f / 60.f);
    Draw();
  }
  EXPECT_EQ(lumbro_test::AllocationCount() - before, 0);
}

TEST_F(RenderFixture, WideRenderersAreDrawnOnce) {
  auto t = MakeTexture(1, 1, {kWhite});
  Sprite s{t.get(), {0, 0, 1, 1}, {0.5f, 0.5f}, 0.05f};  // 20 units wide: several columns
  // AddSprite sets the texture, rectangle and scale again but leaves the pivot, so the sprite
  // stays centred on the origin.
  AddSprite(*t, {0, 0, 0}, 0.05f, s);
  auto halves = MakeTexture(2, 1, {kRed, kGreen});
  GameObject& sky = scene.CreateObject("sky");
  auto& quad = sky.AddComponent<ScrollingQuad>();
  quad.texture = halves.get();
  quad.size = {100000, 1};  // too wide for columns, and far too wide to blit whole
  Draw();
  // One sprite and one quad: a renderer that spans several columns must not be counted once for
  // each.
  EXPECT_EQ(system.LastDrawCount(), 2);
  camera.transform().SetLocalPosition({30000, 0, -10});
  Draw();
  EXPECT_EQ(system.LastDrawCount(), 1);
  // The two texels meet at x = 0 and the quad reaches 50000 to either side, so 30000 lies in the
  // green half and -30000 in the red one.
  EXPECT_EQ(PixelAt(*g, 50, 50), kGreen);
  camera.transform().SetLocalPosition({-30000, 0, -10});
  quad.color = {1, 1, 1, 0.5f};
  Draw();
  EXPECT_TRUE(Near(PixelAt(*g, 50, 50), {128, 0, 0})) << PixelAt(*g, 50, 50);
  // The band is one unit high, about pixels 45 to 55, so row 40 shows the cleared background.
  EXPECT_EQ(PixelAt(*g, 50, 40), kBlack);  // above the band
}

TEST_F(RenderFixture, ScrollingQuadOffsetWrapsInTextureUnits) {
  // Four texels across a 10 × 10 quad that fills the target: 25 px each.
  auto across = MakeTexture(4, 1, {kRed, kGreen, kBlue, kWhite});
  auto down = MakeTexture(1, 4, {kRed, kGreen, kBlue, kWhite});
  auto& quad = scene.CreateObject("quad").AddComponent<ScrollingQuad>();
  quad.size = {10, 10};
  struct Case {
    const char* what;
    const Texture* t;
    Vec2 offset, scale;
    std::vector<Rgba> seen;
  };
  // A quarter offset is one texel of four, so green comes first; 1.25 and -0.75 wrap to that same
  // quarter. Two repeats make texels 12.5 px wide, and the samples meet numbers 0, 2, 4 and 6.
  // Vertically the offset counts upwards: the white bottom row wraps to the top.
  const Case cases[] = {
      {"no offset", across.get(), {0, 0}, {1, 1}, {kRed, kGreen, kBlue, kWhite}},
      {"a quarter slides left", across.get(), {0.25f, 0}, {1, 1}, {kGreen, kBlue, kWhite, kRed}},
      {"one and a quarter is the same", across.get(), {1.25f, 0}, {1, 1}, {kGreen, kBlue, kWhite, kRed}},
      {"minus three quarters too", across.get(), {-0.75f, 0}, {1, 1}, {kGreen, kBlue, kWhite, kRed}},
      {"a whole texture", across.get(), {1, 0}, {1, 1}, {kRed, kGreen, kBlue, kWhite}},
      {"two repeats", across.get(), {0, 0}, {2, 1}, {kRed, kBlue, kRed, kBlue}},
      {"vertical quarter slides down", down.get(), {0, 0.25f}, {1, 1}, {kWhite, kRed, kGreen, kBlue}},
  };
  for (const Case& c : cases) {
    quad.texture = c.t;
    quad.textureOffset = c.offset;
    quad.textureScale = c.scale;
    Draw();
    for (int i = 0; i < 4; ++i) {
      // Samples pixels 12, 37, 62 and 87, the middle of each 25 px piece.
      const int along = 12 + 25 * i;
      // The one-column texture varies downwards, so it is sampled along y and the others along x.
      const Rgba seen = c.t == down.get() ? PixelAt(*g, 50, along) : PixelAt(*g, along, 50);
      EXPECT_EQ(seen, c.seen[static_cast<size_t>(i)]) << c.what << ", piece " << i;
    }
  }
}

TEST_F(RenderFixture, ScrollingQuadShowsClearOpaqueAndHalfClearTexelsOverWhatIsBehind) {
  // Drawn in one-to-one pieces on the software renderer: clear parts are skipped, opaque ones
  // copied, the rest blended; every kind must still show what it would drawn scaled.
  auto white = MakeTexture(1, 1, {kWhite});
  Sprite behind;
  AddSprite(*white, {0, 0, 1}, 0.1f, behind);  // 10 units: the whole target
  constexpr Rgba kClear{0, 0, 0, 0}, kHalfGreen{0, 255, 0, 128};
  // The two rows differ only in the last texel, blue above and clear below, so a row drawn twice
  // or swapped would be noticed.
  auto layer = MakeTexture(4, 2, {kClear, kRed, kHalfGreen, kBlue, kClear, kRed, kHalfGreen, kClear});
  auto& quad = scene.CreateObject("layer").AddComponent<ScrollingQuad>();
  quad.texture = layer.get();
  quad.size = {10, 10};
  // Puts the layer in front of the white sprite by order, whatever their depths.
  quad.sortingOrder = 1;
  struct Case {
    const char* what;
    float alpha;
    Rgba top[4], bottom[4];
  };
  // Half green over white leaves 255 × 127/255 = 127 in red and blue. With a tint of half alpha
  // its cover drops to a quarter, leaving 255 × 0.75, about 191.
  const Rgba halfOverWhite{127, 255, 127}, halfRedOverWhite{255, 128, 128}, quarterGreen{191, 255, 191};
  const Case cases[] = {
      {"untinted", 1, {kWhite, kRed, halfOverWhite, kBlue}, {kWhite, kRed, halfOverWhite, kWhite}},
      {"half alpha: opaque texels blend too",
       0.5f,
       {kWhite, halfRedOverWhite, quarterGreen, {128, 128, 255}},
       {kWhite, halfRedOverWhite, quarterGreen, kWhite}},
  };
  for (const Case& c : cases) {
    quad.color = {1, 1, 1, c.alpha};
    Draw();
    for (int i = 0; i < 4; ++i) {
      // A margin of 3, since the tint and the blend can each round.
      EXPECT_TRUE(Near(PixelAt(*g, 12 + 25 * i, 25), c.top[i], 3))
          << c.what << ", top " << i << ": " << PixelAt(*g, 12 + 25 * i, 25);
      EXPECT_TRUE(Near(PixelAt(*g, 12 + 25 * i, 75), c.bottom[i], 3))
          << c.what << ", bottom " << i << ": " << PixelAt(*g, 12 + 25 * i, 75);
    }
  }
}

TEST_F(RenderFixture, TextMeshDrawsItsGlyphsWhereAligned) {
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no DejaVu font (Debian fonts-dejavu-core)";
  auto font = Font::Load(path, 32);
  // ASSERT rather than EXPECT, as the lines below dereference the font.
  ASSERT_TRUE(font);
  EXPECT_GT(font->LineHeight(), 30);
  EXPECT_LT(font->MeasureWidth("ii", 10), font->MeasureWidth("WW", 10));
  // UTF-8 text: Latin-1 letters have their own glyphs; anything further shows as '?'.
  const float scale = 10.f / static_cast<float>(font->LineHeight());
  EXPECT_GT(font->GlyphFor(0xE9).rect.w, 0);
  // A width is the glyph's advance scaled by the requested size over the font's line height.
  EXPECT_FLOAT_EQ(font->MeasureWidth("\xc3\xa9", 10), static_cast<float>(font->GlyphFor(0xE9).advance) * scale);
  // The euro sign lies beyond Latin-1 and so measures like a question mark.
  EXPECT_FLOAT_EQ(font->MeasureWidth("\xe2\x82\xac", 10), font->MeasureWidth("?", 10));
  EXPECT_FLOAT_EQ(font->MeasureWidth("Let\xe2\x80\x99s", 10), font->MeasureWidth("Let's", 10)) << "a curly apostrophe";
  // Curly double quotes and an em dash measure like their plain ASCII counterparts, not like '?'.
  EXPECT_FLOAT_EQ(font->MeasureWidth("\xe2\x80\x9c\xe2\x80\x94\xe2\x80\x9d", 10), font->MeasureWidth("\"-\"", 10));
  auto& text = scene.CreateObject("text").AddComponent<TextMesh>();
  text.font = font.get();
  text.characterSize = 2;  // 20 px high
  text.SetText("HHHH");
  // Lit pixels of one row through the middle: their leftmost and rightmost columns.
  auto litSpan = [&](int& first, int& last) {
    Draw();
    // -1 means that no lit pixel was found; 0 would not do, since it is a real column.
    first = -1;
    last = -1;
    for (int x = 0; x < 100; ++x)
      if (PixelAt(*g, x, 50).r > 128) {
        if (first < 0) first = x;
        last = x;
      }
  };
  int first = 0, last = 0;
  litSpan(first, last);
  ASSERT_GE(first, 0) << "nothing drawn";
  EXPECT_NEAR((first + last) / 2.0, 50, 3);  // centred on the object
  text.align = TextMesh::Align::Left;
  litSpan(first, last);
  // Left alignment starts the text at the object, pixel 50; the few pixels allowed cover the blank
  // margin before the first H.
  EXPECT_GE(first, 50);
  EXPECT_LE(first, 53);
  text.align = TextMesh::Align::Right;
  litSpan(first, last);
  EXPECT_LE(last, 50);
  EXPECT_GE(last, 46);

  const char* buffer = text.Text().data();
  const long before = lumbro_test::AllocationCount();
  // Both texts are shorter than the HHHH already held, so they must reuse its storage: no
  // allocation, and the same data pointer afterwards.
  text.SetText("HH");
  text.SetText("HHH");
  EXPECT_EQ(lumbro_test::AllocationCount() - before, 0);
  EXPECT_EQ(text.Text().data(), buffer);
}

TEST_F(RenderFixture, ParticleBurstFallsFadesAndEndsTheSameForTheSameSeed) {
  auto run = [](uint64_t seed, std::vector<Vec2>& boundsSeen) {
    // Each run has its own scene and random generator, so nothing but the seed can make two runs
    // differ.
    Scene s;
    s.random().Seed(seed);
    auto& burst = s.CreateObject("burst").AddComponent<ParticleBurst>();
    burst.count = 16;
    burst.lifetime = 0.5f;
    burst.lifetimeJitter = 0.2f;
    s.Tick(1.f / 60.f);  // Start
    burst.Play();
    EXPECT_EQ(burst.AliveCount(), 16);
    for (int frame = 0; frame < 20; ++frame) {
      s.Tick(1.f / 60.f);
      Vec2 min, max;
      burst.WorldBounds(min, max);
      boundsSeen.push_back(min);
      boundsSeen.push_back(max);
    }
    // With the 20 recorded frames this makes 60, a full second, while the longest life is 0.6 s.
    for (int frame = 0; frame < 40; ++frame) s.Tick(1.f / 60.f);  // past 0.5 × 1.2 s
    EXPECT_FALSE(burst.IsPlaying());
  };
  std::vector<Vec2> a, b, c;
  run(7, a);
  run(7, b);
  run(8, c);
  // Compared exactly, without a margin: the same seed must repeat every step bit for bit.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);

  // Straight up at 5 units/s against gravity 10: the top of its flight at 0.5 s, back at 1 s.
  auto& burst = scene.CreateObject("burst").AddComponent<ParticleBurst>();
  // One particle without spread or jitter leaves nothing to chance, and its equal start and end
  // size keeps the bounds centred on it.
  burst.count = 1;
  burst.spread = 0;
  burst.speedMin = burst.speedMax = 5;
  burst.gravity = -10;
  burst.lifetime = 2;
  burst.lifetimeJitter = 0;
  burst.startSize = burst.endSize = 1;
  // 1/64 s is exact in binary, so 32 ticks are exactly half a second.
  scene.Tick(1.f / 64.f);
  burst.Play();
  auto centreY = [&] {
    Vec2 min, max;
    burst.WorldBounds(min, max);
    return (min.y + max.y) / 2;
  };
  for (int i = 0; i < 32; ++i) scene.Tick(1.f / 64.f);
  // 5 × 0.5 - 5 × 0.25 = 1.25. The margin allows for moving in steps, which strays a little from
  // the true curve.
  EXPECT_NEAR(centreY(), 1.25f, 0.1f);
  Draw();
  EXPECT_EQ(system.LastDrawCount(), 1);
  EXPECT_GT(PixelAt(*g, 50, 37).r, 100);  // world y 1.25: a white square, a quarter faded
  const long before = lumbro_test::AllocationCount();
  for (int i = 0; i < 32; ++i) {
    scene.Tick(1.f / 64.f);
    Draw();
  }
  EXPECT_EQ(lumbro_test::AllocationCount() - before, 0);
  // After a second 5 × 1 - 5 × 1 = 0; the margin is wider because the error of stepping grows with
  // time.
  EXPECT_NEAR(centreY(), 0, 0.15f);
}

TEST(RenderScreenshot, WritesAPngThatLoadsBack) {
  auto g = Graphics::Offscreen(64, 32);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Width(), 64);
  EXPECT_EQ(g->Height(), 32);
  g->Clear({0, 0, 1, 1});
  // Red covers columns 0 to 31 and blue the rest, so a mirrored picture or swapped channels would
  // show.
  g->FillRect({0, 0}, {32, 32}, {1, 0, 0, 1});
  const auto path =
      (std::filesystem::temp_directory_path() / ("lumbro-shot-" + std::to_string(getpid()) + ".png")).string();
  ASSERT_TRUE(g->SaveScreenshot(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loader picks its own pixel format; converting makes the bytes read below come in R, G, B,
  // A order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  EXPECT_EQ(rgba->w, 64);
  EXPECT_EQ(rgba->h, 32);
  const auto* px = static_cast<const Uint8*>(rgba->pixels);
  EXPECT_EQ((Rgba{px[0], px[1], px[2], px[3]}), kRed);
  // Column 40 of the top row at 4 bytes a pixel, inside the blue half.
  const Uint8* right = px + 4 * 40;
  EXPECT_EQ((Rgba{right[0], right[1], right[2], right[3]}), kBlue);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  std::filesystem::remove(path);

  LogCapture log;
  EXPECT_FALSE(g->SaveScreenshot("/nonexistent-dir/shot.png"));
  EXPECT_TRUE(log.Contains("/nonexistent-dir/shot.png"));
}

// A disk that fills up part-way: the call fails naming the path, and no cut picture is left.
TEST(RenderScreenshot, AWriteThatFailsLeavesNoPartialFile) {
  auto g = Graphics::Offscreen(256, 256);
  ASSERT_TRUE(g);
  // Stripes leave more to encode than one flat colour would. The PNG has to outgrow the limit of
  // 200 bytes set below, or the write would succeed.
  for (int i = 0; i < 256; i += 4) g->FillRect({static_cast<float>(i), 0}, {2, 256}, {1, 0, 0, 1});
  const auto path =
      (std::filesystem::temp_directory_path() / ("lumbro-cut-" + std::to_string(getpid()) + ".png")).string();
  {
    // The file-size limit stands in for the full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Lowers just the soft limit; with the hard one untouched, the process may raise it again
    // afterwards.
    small.rlim_cur = 200;
    // Writing past the limit raises SIGXFSZ, which would end the process by default. With the
    // signal ignored, the write fails with an error instead.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture log;
    const bool ok = g->SaveScreenshot(path);
    // Put back before the checks, because the limit holds for each file this process writes, test
    // output included.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains("screenshot " + path + ": cannot write the PNG")) << "names the path";
    EXPECT_FALSE(std::filesystem::exists(path)) << "the cut file is removed";
  }
  // Linux's /dev/full opens normally but refuses writes as if the disk were full. It also shows
  // that the clean-up after a failure spares what is not a regular file.
  if (std::filesystem::exists("/dev/full")) {
    LogCapture log;
    EXPECT_FALSE(g->SaveScreenshot("/dev/full"));
    EXPECT_TRUE(log.Contains("screenshot /dev/full: cannot write the PNG"));
    EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is not removed";
  }
}

TEST(RenderWindow, DrawsAndReadsBackThroughTheWindowRenderer) {
  eng::IgnoreSystemLeaks systemLibraries;  // video drivers keep allocations for the process
  // A machine without a usable video driver skips the test instead of failing it.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 80, 60, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    LogCapture log;  // the dummy driver has no accelerated renderer: the fallback says so
    // Held inside this block so that the renderer is gone before its window is destroyed.
    auto g = Graphics::ForWindow(window);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Width(), 80);
    EXPECT_EQ(g->Height(), 60);
    g->Clear({0, 1, 0, 1});
    const auto path =
        (std::filesystem::temp_directory_path() / ("lumbro-window-" + std::to_string(getpid()) + ".png")).string();
    // Taken before Present, since SDL does not promise what the back buffer holds after it has
    // been shown.
    ASSERT_TRUE(g->SaveScreenshot(path));
    g->Present();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 80);
    const auto* px = static_cast<const Uint8*>(rgba->pixels);
    EXPECT_EQ((Rgba{px[0], px[1], px[2], px[3]}), kGreen);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
