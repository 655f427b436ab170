// The UI canvas: layout at several window shapes, drawing order and group alpha, and buttons
// under several fingers at once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "tests/engine/CanvasFixture.h"

using namespace eng;

namespace {

// Compares each component within 1e-3, because layout goes through float factors such as 0.8 that
// are not exact. EXPECT rather than ASSERT lets one call report every wrong component.
void ExpectRect(const RectF& got, const RectF& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  EXPECT_NEAR(got.w, want.w, 1e-3);
  EXPECT_NEAR(got.h, want.h, 1e-3);
}

class UiCanvas : public test::CanvasFixture {
 protected:
  // Each call is one batch, handled in vector order. The window passed in is 1280x720, the shape
  // with scale 1, so finger positions use the same numbers as the element rectangles.
  void Pointers(const std::vector<PointerEvent>& events) { canvas.HandlePointers(events, 1280, 720); }
  // Empties the log while returning it, so every check sees just the callbacks since the previous
  // TakeLog. A forgotten call would leak entries into the next check.
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(UiCanvas, LayoutFitsEveryWindowShape) {
  UIRect& badge = Element("Badge");  // top-right corner, like the pause button
  badge.SetAnchor({1, 1});
  badge.pivot = {1, 1};
  badge.anchoredPosition = {-20, -20};
  badge.sizeDelta = {200, 100};
  UIRect& corner = Element("Left");  // bottom-left, like the run buttons
  corner.SetAnchor({0, 0});
  corner.pivot = {0, 0};
  corner.anchoredPosition = {30, 40};
  corner.sizeDelta = {150, 150};
  UIRect& panel = Element("Panel");  // the whole reference area, centred
  panel.sizeDelta = {1280, 720};
  UIRect& frame = Element("Frame");
  // The insets are in canvas units, so on screen they grow with the scale: 15 pixels at 1.5, 8 at
  // 0.8.
  frame.Stretch(10, 10, 10, 10);

  // The expected scale is the smaller of the width and height ratios to 1280x720. For 1024x768
  // these are 0.8 and about 1.07, so 0.8; for 2520x1080 they are about 1.97 and 1.5, so 1.5.
  const struct {
    const char* shape;
    int w, h;
    float scale;
  } table[] = {
      {"16:9", 1920, 1080, 1.5f},
      {"21:9", 2520, 1080, 1.5f},
      {"4:3", 1024, 768, 0.8f},
      {"reference", 1280, 720, 1.f},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.shape);
    canvas.SetWindowSize(row.w, row.h);
    const float s = row.scale, W = static_cast<float>(row.w), H = static_cast<float>(row.h);
    EXPECT_NEAR(canvas.Scale(), s, 1e-6);
    // Anchored positions count y upwards while screen rectangles count it downwards, so -20 from
    // the top anchor becomes +20. 220 is the width 200 plus the margin 20: at 1024x768 x is 1024 -
    // 176 = 848.
    ExpectRect(badge.ScreenRect(), {W - 220 * s, 20 * s, 200 * s, 100 * s});
    // 190 is the height 150 plus the 40 units of lift, measured up from the bottom edge: at
    // 1024x768 y is 768 - 152 = 616.
    ExpectRect(corner.ScreenRect(), {30 * s, H - 190 * s, 150 * s, 150 * s});
    ExpectRect(frame.ScreenRect(), {10 * s, 10 * s, W - 20 * s, H - 20 * s});
    const RectF p = panel.ScreenRect();
    // Spare room is split evenly. At 2520x1080 the panel is 1920 wide and leaves 300 on either
    // side; at 1024x768 it is 576 high and leaves 96 above and below.
    ExpectRect(p, {(W - 1280 * s) / 2, (H - 720 * s) / 2, 1280 * s, 720 * s});
    EXPECT_TRUE(p.x >= -1e-3 && p.y >= -1e-3 && p.x + p.w <= W + 1e-3 && p.y + p.h <= H + 1e-3) << "nothing cut off";
  }
}

TEST_F(UiCanvas, NestedAnchorsPivotAndScale) {
  UIRect& parent = Element("Parent");
  parent.sizeDelta = {400, 200};
  parent.anchoredPosition = {100, 50};
  UIRect& child = Element("Child", &parent.gameObject());
  // The anchors span the left half of the parent at full height, 200x200. The negative sizeDelta
  // shrinks that to 190x190, and the top-left pivot with offset (5, -5) puts it 5 right of and 5
  // below the parent's corner.
  child.anchorMin = {0, 0};
  child.anchorMax = {0.5f, 1};
  child.pivot = {0, 1};
  child.anchoredPosition = {5, -5};
  child.sizeDelta = {-10, -10};
  // The parent's centre is the canvas centre (640, 360) moved 100 right and 50 up, so (740, 310).
  // Taking off half of 400x200 gives (540, 210).
  ExpectRect(parent.ScreenRect(), {540, 210, 400, 200});
  ExpectRect(child.ScreenRect(), {545, 215, 190, 190});
  // A pulse scales about the parent's pivot and carries the child along.
  parent.transform().SetLocalScale({2, 2, 1});
  // The centre (740, 310) stays put while the size doubles, so the corner moves to (340, 110). The
  // child's offset of 5 doubles as well, which puts it at (350, 120).
  ExpectRect(parent.ScreenRect(), {340, 110, 800, 400});
  ExpectRect(child.ScreenRect(), {350, 120, 380, 380});
  UIRect loose;  // not under any canvas
  EXPECT_EQ(scene.CreateObject("elsewhere").AddComponent<UIRect>().ScreenRect(), RectF{});
}

TEST_F(UiCanvas, MatchWidthOrHeight) {
  canvas.rule = Canvas::ScaleRule::MatchWidthOrHeight;
  canvas.SetWindowSize(2560, 1080);  // width ratio 2, height ratio 1.5
  // Halfway between the ratios is their geometric mean, the square root of 2 * 1.5, about 1.732,
  // and not the arithmetic 1.75.
  const struct { float match, scale; } table[] = {{0, 2}, {1, 1.5f}, {0.5f, std::sqrt(3.f)}};
  for (const auto& row : table) {
    // The window size is set once, before the loop, so Scale and Size must both follow a change of
    // match by themselves.
    canvas.match = row.match;
    EXPECT_NEAR(canvas.Scale(), row.scale, 1e-5) << row.match;
    EXPECT_NEAR(canvas.Size().x * canvas.Scale(), 2560, 1e-2) << "the canvas covers the window";
  }
}

TEST_F(UiCanvas, DrawOrderAndGroupAlpha) {
  auto image = [&](GameObject& o, float a) -> UIImage& {
    auto& img = o.AddComponent<UIImage>();
    img.color = {1, 1, 1, a};
    return img;
  };
  GameObject& bg = At("Background", 0, 0, 1280, 720);
  image(bg, 1);
  // Page has no image of its own and so adds no draw item, yet its group still fades what lies
  // beneath it.
  GameObject& page = At("Page", 100, 100, 400, 300);
  page.AddComponent<CanvasGroup>().alpha = 0.5f;
  image(At("Panel", 0, 0, 400, 300, &page), 0.8f);
  GameObject& inner = At("Inner", 10, 10, 50, 50, &page);
  inner.AddComponent<CanvasGroup>().alpha = 0.5f;
  image(At("Icon", 0, 0, 50, 50, &inner), 1);
  GameObject& own = At("Own", 0, 0, 10, 10, &page);
  auto& ownGroup = own.AddComponent<CanvasGroup>();
  ownGroup.alpha = 0.9f;
  // Cuts Own off from Page's 0.5, so its alpha stays 0.9 instead of becoming 0.45.
  ownGroup.ignoreParentGroups = true;
  image(own, 1);
  GameObject& hidden = At("Hidden", 0, 0, 10, 10);
  image(hidden, 1);
  hidden.SetActive(false);
  GameObject& faded = At("Faded", 0, 0, 10, 10);
  // Full transparency drops the item from the list altogether, as being inactive does for Hidden.
  faded.AddComponent<CanvasGroup>().alpha = 0;
  image(faded, 1);

  std::vector<UIDrawItem> items;
  canvas.BuildDrawList(items);
  // Items come parents first and siblings in creation order. Alphas multiply down the tree: Panel
  // is 0.5 * 0.8 = 0.4, Icon is 0.5 * 0.5 * 1 = 0.25.
  const struct {
    const char* name;
    float alpha;
  } expected[] = {
      {"Background", 1},
      {"Panel", 0.4f},
      {"Icon", 0.25f},
      {"Own", 0.9f},
  };
  // Has to be an ASSERT: the loop indexes expected by the item count, and items[2] is read after
  // it.
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(items[i].source->Name(), expected[i].name);
    EXPECT_EQ(items[i].kind, UIDrawItem::Kind::Box);
    EXPECT_NEAR(items[i].color.a, expected[i].alpha, 1e-6);
  }
  EXPECT_EQ(items[2].pos, (Vec2{110, 110}));
  EXPECT_EQ(items[2].size, (Vec2{50, 50}));
}

TEST_F(UiCanvas, DrawPaintsWhereTheLayoutSays) {
  auto graphics = Graphics::Offscreen(320, 180);  // 16:9 at a quarter of the reference
  ASSERT_TRUE(graphics);
  UIRect& badge = Element("Badge");
  badge.SetAnchor({1, 1});
  badge.pivot = {1, 1};
  badge.anchoredPosition = {-20, -20};
  badge.sizeDelta = {200, 100};
  badge.gameObject().AddComponent<UIImage>().color = {1, 0, 0, 1};
  graphics->Clear({0, 0, 0, 1});
  // The test sets no window size itself; the expected pixels come out only if the canvas is laid
  // out for the 320x180 target, at scale 0.25.
  canvas.Draw(*graphics);
  // SDL_PIXELFORMAT_RGBA32 names a byte order, so the first three bytes are red, green and blue on
  // any endianness. Alpha is left out of the comparison.
  auto pixel = [&](int x, int y) {
    Uint32 rgba = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(graphics->Native(), &r, SDL_PIXELFORMAT_RGBA32, &rgba, 4);
    const auto* c = reinterpret_cast<const Uint8*>(&rgba);
    return std::vector<int>{c[0], c[1], c[2]};
  };
  // The badge spans x 265..315, y 5..30 of the 320x180 window.
  EXPECT_EQ(pixel(266, 6), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(314, 29), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(290, 31), (std::vector<int>{0, 0, 0}));
  // A badge flipped vertically would cover y 150..175, and one flipped horizontally x 5..55. This
  // point and the next lie inside those mirror images.
  EXPECT_EQ(pixel(290, 160), (std::vector<int>{0, 0, 0})) << "not mirrored to the bottom";
  EXPECT_EQ(pixel(30, 15), (std::vector<int>{0, 0, 0})) << "not mirrored to the left";
}

TEST_F(UiCanvas, SpriteKeepsItsAspectWhenAsked) {
  Texture texture(SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32), "strip");
  Sprite sprite;
  sprite.texture = &texture;
  sprite.rect = {0, 0, 40, 20};
  GameObject& o = At("Logo", 100, 100, 200, 200);
  o.GetComponent<UIRect>()->pivot = {0.5f, 0.5f};  // mirror in place
  // With the pivot at the centre, this keeps the box at 100..300 on both axes, so the negative
  // scale flips it without moving it.
  o.GetComponent<UIRect>()->anchoredPosition = {200, -200};
  o.transform().SetLocalScale({-1, 1, 1});
  auto& img = o.AddComponent<UIImage>();
  img.sprite = &sprite;
  img.preserveAspect = true;
  std::vector<UIDrawItem> items;
  canvas.BuildDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, UIDrawItem::Kind::Sprite);
  EXPECT_TRUE(items[0].flipX);
  EXPECT_FALSE(items[0].flipY);
  // The 40x20 sprite fits the 200x200 box at five times its size, 200x100, and is centred with 50
  // spare above. The mirroring shows only in flipX: position and size stay those of an unflipped
  // box.
  EXPECT_EQ(items[0].pos, (Vec2{100, 150}));
  EXPECT_EQ(items[0].size, (Vec2{200, 100}));
}

TEST_F(UiCanvas, TwoFingersHoldTwoButtons) {
  UIButton& left = Button("L", 0, 500, 200, 200);
  UIButton& right = Button("R", 300, 500, 200, 200);
  Pointers({{1, PointerEvent::Down, {100, 600}}, {2, PointerEvent::Down, {400, 600}}});
  EXPECT_EQ(TakeLog(), (Log{"L:press", "R:press"}));
  EXPECT_TRUE(left.IsPressed());
  EXPECT_TRUE(right.IsPressed());
  // The finger has drifted by 10 but is still over the button, so lifting it counts as a click.
  Pointers({{1, PointerEvent::Up, {110, 610}}});
  EXPECT_EQ(TakeLog(), (Log{"L:release", "L:click"}));
  EXPECT_TRUE(right.IsPressed()) << "the other finger still holds it";
  Pointers({{2, PointerEvent::Move, {420, 610}}, {2, PointerEvent::Up, {420, 610}}});
  EXPECT_EQ(TakeLog(), (Log{"R:release", "R:click"}));

  // Two fingers on one button: one press, and the release waits for the last finger.
  Pointers({{3, PointerEvent::Down, {50, 550}}, {4, PointerEvent::Down, {150, 650}}, {3, PointerEvent::Up, {50, 550}}});
  EXPECT_EQ(TakeLog(), (Log{"L:press"}));
  Pointers({{4, PointerEvent::Up, {150, 650}}});
  EXPECT_EQ(TakeLog(), (Log{"L:release", "L:click"}));
}

TEST_F(UiCanvas, SlidingOffReleasesWithoutClick) {
  Button("L", 0, 500, 200, 200);
  Button("R", 300, 500, 200, 200);
  // x = 190 is still inside L, which ends at 200, so the move changes nothing. The later 250 falls
  // in the gap before R starts at 300.
  Pointers({{1, PointerEvent::Down, {100, 600}}, {1, PointerEvent::Move, {190, 600}}});
  EXPECT_EQ(TakeLog(), (Log{"L:press"}));
  Pointers({{1, PointerEvent::Move, {250, 600}}});
  EXPECT_EQ(TakeLog(), (Log{"L:release"}));
  // Having slid off, the finger stays without a button until its next down: neither crossing R nor
  // returning to L and lifting there logs anything.
  Pointers(
      {{1, PointerEvent::Move, {400, 600}}, {1, PointerEvent::Move, {100, 600}}, {1, PointerEvent::Up, {100, 600}}});
  EXPECT_EQ(TakeLog(), Log{}) << "sliding onto a button does not press it";
  // A down without its up (focus lost) releases the old press first.
  Pointers({{0, PointerEvent::Down, {100, 600}}, {0, PointerEvent::Down, {400, 600}}});
  EXPECT_EQ(TakeLog(), (Log{"L:press", "L:release", "R:press"}));
}

TEST_F(UiCanvas, NonInteractableButtonsIgnoreTaps) {
  Button("Under", 0, 0, 200, 200);
  UIButton& off = Button("Off", 0, 0, 200, 200);
  off.interactable = false;
  GameObject& locked = At("Locked", 300, 0, 400, 400);
  locked.AddComponent<CanvasGroup>().interactable = false;
  Button("InLocked", 0, 0, 100, 100, &locked);
  // Off lies over Under, and InLocked covers 300..400 by 0..100, so both taps land on a button
  // that is disabled, one by its own flag and one by its parent's group.
  Pointers({{1, PointerEvent::Down, {100, 100}},
            {1, PointerEvent::Up, {100, 100}},
            {2, PointerEvent::Down, {350, 50}},
            {2, PointerEvent::Up, {350, 50}}});
  EXPECT_EQ(TakeLog(), Log{}) << "swallowed, not passed to the button beneath";

  // Turning a held button off lets go of it: the hero must not keep running.
  UIButton& run = Button("Run", 800, 500, 200, 200);
  Pointers({{3, PointerEvent::Down, {900, 600}}});
  run.interactable = false;
  // An empty batch is enough for the release, so a finger resting without events cannot keep a
  // disabled button pressed. The later up of that finger then adds neither a second release nor a
  // click.
  Pointers({});
  EXPECT_EQ(TakeLog(), (Log{"Run:press", "Run:release"}));
  Pointers({{3, PointerEvent::Up, {900, 600}}});
  EXPECT_EQ(TakeLog(), Log{});
  run.interactable = true;
  Pointers({{3, PointerEvent::Down, {900, 600}}});
  // Deactivating releases at once: the log is read with no further HandlePointers call.
  run.gameObject().SetActive(false);
  EXPECT_EQ(TakeLog(), (Log{"Run:press", "Run:release"}));
  EXPECT_FALSE(run.IsPressed());
}

TEST_F(UiCanvas, TopMostSiblingTakesTheTap) {
  Button("A", 0, 0, 300, 300);
  UIButton& b = Button("B", 200, 200, 300, 300);
  // (250, 250) lies in the overlap of A (0..300) and B (200..500), so sibling order decides.
  const PointerEvent down{1, PointerEvent::Down, {250, 250}}, up{1, PointerEvent::Up, {250, 250}};
  Pointers({down, up});
  EXPECT_EQ(TakeLog(), (Log{"B:press", "B:release", "B:click"}));
  b.gameObject().SetActive(false);
  Pointers({down, up});
  EXPECT_EQ(TakeLog(), (Log{"A:press", "A:release", "A:click"}));

  GameObject& cover = At("Cover", 0, 0, 1280, 720);
  auto& coverImage = cover.AddComponent<UIImage>();
  Pointers({down, up});
  EXPECT_EQ(TakeLog(), Log{}) << "an image on top covers the button";
  // HitAt reports whatever is on top, button or not, which is why the tap stops here.
  EXPECT_EQ(canvas.HitAt({250, 250}), &cover);
  coverImage.raycastTarget = false;
  Pointers({down});
  EXPECT_EQ(TakeLog(), Log{"A:press"});
  Pointers({up});
  EXPECT_EQ(TakeLog(), (Log{"A:release", "A:click"}));
  // Turned back on so that only the group's blocksRaycasts can be what lets the next tap through.
  coverImage.raycastTarget = true;
  cover.AddComponent<CanvasGroup>().blocksRaycasts = false;
  Pointers({down, up});
  EXPECT_EQ(TakeLog(), (Log{"A:press", "A:release", "A:click"})) << "the group lets taps through";
}

TEST_F(UiCanvas, TapOnAButtonsPictureGoesToTheButton) {
  UIButton& button = Button("Play", 100, 100, 200, 100);
  // Icon spans 100..150 and is hit first at (110, 110). The tap climbs to the button among its
  // parents; the cover in the previous test had no such parent.
  GameObject& icon = At("Icon", 0, 0, 50, 50, &button.gameObject());
  icon.AddComponent<UIImage>();
  Pointers({{1, PointerEvent::Down, {110, 110}}, {1, PointerEvent::Up, {110, 110}}});
  EXPECT_EQ(TakeLog(), (Log{"Play:press", "Play:release", "Play:click"}));
}

TEST_F(UiCanvas, CallbackThatDestroysItsButton) {
  UIButton& close = Button("Close", 0, 0, 100, 100);
  // Takes the place of the logging handler, hence no "Close:release" below. Release runs before
  // click, so the button is gone when the click would be due, and finger 2 then presses an empty
  // spot. From here on `close` must not be used.
  close.onRelease = [&] { scene.Destroy(close.gameObject()); };  // outside a tick: at once
  Pointers({{1, PointerEvent::Down, {50, 50}}, {1, PointerEvent::Up, {50, 50}}, {2, PointerEvent::Down, {50, 50}}});
  EXPECT_EQ(TakeLog(), (Log{"Close:press"})) << "no click from a button that is gone";
  EXPECT_EQ(scene.Find("Close"), nullptr);
}

TEST_F(UiCanvas, TapByName) {
  GameObject& home = At("HomePage", 0, 0, 1280, 720);
  GameObject& mode = At("ModePage", 0, 0, 1280, 720);
  Button("Back", 0, 0, 100, 100, &home);
  UIButton& back = Button("Back", 0, 0, 100, 100, &mode);
  Button("Play", 500, 300, 200, 100, &mode);
  UIButton& locked = Button("Locked", 800, 300, 100, 100, &mode);
  locked.interactable = false;
  home.SetActive(false);

  EXPECT_EQ(canvas.FindButton("Back"), &back) << "the active one of two";
  EXPECT_TRUE(canvas.Tap("Play"));
  EXPECT_EQ(TakeLog(), (Log{"Play:press", "Play:release", "Play:click"}));
  const struct {
    const char* name;
    const char* why;
  } failures[] = {
      {"Missing", "no button 'Missing' on the canvas"},
      {"Locked", "button 'Locked' is not interactable"},
  };
  for (const auto& row : failures) {
    std::string why;
    EXPECT_FALSE(canvas.Tap(row.name, &why));
    EXPECT_EQ(why, row.why);
  }
  // Play itself stays switched on; a parent that is off is enough to make it inactive.
  mode.SetActive(false);
  std::string why;
  EXPECT_FALSE(canvas.Tap("Play", &why));
  EXPECT_EQ(why, "button 'Play' is inactive");
  mode.SetActive(true);
  // Popup is the newest sibling, so it lies on top, and its 400..900 by 200..500 takes in the
  // whole of Play.
  At("Popup", 400, 200, 500, 300).AddComponent<UIImage>();
  EXPECT_FALSE(canvas.Tap("Play", &why));
  EXPECT_EQ(why, "button 'Play' is covered by 'Popup'");
  // Covers all the refused taps since the successful one: a failed Tap gives a reason and runs no
  // callback.
  EXPECT_EQ(TakeLog(), Log{});
}
