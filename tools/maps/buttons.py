"""Where the on-screen buttons lie over the level, and whether the hero stands under one.

The game's touch buttons (left, right and down at the bottom left, fire and jump at the bottom
right) sit over the picture. Where the hero appears, at a level's start or coming out of a
pipe, his whole body must be clear of them at every screen shape the game supports, or a
player on a phone cannot see him. This models the game's camera and canvas:

- the view is 8.4 world units high, and as wide as the screen's shape makes it;
- the canvas fits 1280x720 reference pixels into the screen (the smaller of the two scales),
  and the buttons are 124 reference pixels square at fixed places from the bottom corners;
- a map narrower than the view at a shape is not looked at there (the camera has no room
  between its bounds);
- the camera is first put at the hero plus 2 units (or at half a view, near the map's left
  edge), then follows that point kept inside the map's bounds; it stands on the map's bottom
  unless the hero is high in a tall map.

Everything here is in world units, x to the right, y up, with tile (c, r) centred on
(c * size, -r * size), as the game builds a map.
"""

ASPECTS = (("4:3", 4 / 3), ("16:9", 16 / 9), ("21:9", 21 / 9))
VIEW_HALF_HEIGHT = 4.2
CAMERA_AHEAD = 2.0
CAMERA_BELOW = 0.6 * VIEW_HALF_HEIGHT    # a hero high in a tall map sees this much more above him
CAMERA_FLOOR_MARGIN = 2.5
BUTTON = 124.0                           # reference pixels
# Button centres in reference pixels from the bottom-left corner; a negative x counts from the right.
BUTTONS = (("left", 90, 84), ("right", 230, 84), ("down", 160, 210), ("jump", -90, 84), ("fire", -230, 84))
HERO_WIDTH = 0.48                        # world units, the small and the big hero alike
HERO_HEIGHTS = (("small", 0.53), ("big", 1.07))


def camera_xs(hero_x, aspect, size, width, placed_on_hero=False):
    """The camera's x when placed for the hero (the classic maps put it ahead of him, the other
    maps on him) and once it has settled on him."""
    half = VIEW_HALF_HEIGHT * aspect
    placed = hero_x if placed_on_hero else hero_x + CAMERA_AHEAD if hero_x >= half else half
    low = half - size / 2
    high = size * width - low - size
    settled = hero_x + CAMERA_AHEAD
    if settled > high:
        settled = high
    elif settled < low:
        settled = low
    return placed, settled


def camera_y(feet, size, height):
    bottom = VIEW_HALF_HEIGHT - size * height + size / 2
    return bottom if feet < bottom + CAMERA_FLOOR_MARGIN else feet - CAMERA_BELOW


def button_boxes(cam_x, cam_y, aspect):
    """(name, x0, y0, x1, y1) of every button, in world units."""
    per_ref = 2 * VIEW_HALF_HEIGHT * min(aspect / 1280, 1 / 720)   # world units per reference pixel
    canvas_width = aspect / min(aspect / 1280, 1 / 720)            # reference pixels across
    left = cam_x - VIEW_HALF_HEIGHT * aspect
    bottom = cam_y - VIEW_HALF_HEIGHT
    boxes = []
    for name, x, y in BUTTONS:
        cx = x if x >= 0 else canvas_width + x
        boxes.append((name, left + (cx - BUTTON / 2) * per_ref, bottom + (y - BUTTON / 2) * per_ref,
                      left + (cx + BUTTON / 2) * per_ref, bottom + (y + BUTTON / 2) * per_ref))
    return boxes


def covered(hero_x, feet, size, width, height, placed_on_hero=False):
    """[(screen shape, hero, button)] for every button over the hero standing with his feet at
    (hero_x, feet); empty when he is clear of them all."""
    found = []
    for shape, aspect in ASPECTS:
        if size * width < 2 * VIEW_HALF_HEIGHT * aspect:
            continue  # a map narrower than the view: the camera has no room to place, nothing to check
        cam_y = camera_y(feet, size, height)
        for cam_x in camera_xs(hero_x, aspect, size, width, placed_on_hero):
            for hero, tall in HERO_HEIGHTS:
                x0, x1, y0, y1 = hero_x - HERO_WIDTH / 2, hero_x + HERO_WIDTH / 2, feet, feet + tall
                for name, bx0, by0, bx1, by1 in button_boxes(cam_x, cam_y, aspect):
                    hit = (shape, hero, name)
                    if x0 < bx1 and bx0 < x1 and y0 < by1 and by0 < y1 and hit not in found:
                        found.append(hit)
    return found


def describe(hits):
    """'the left and down buttons at 16:9 and 21:9' for a list from covered()."""
    names = sorted({name for _, _, name in hits}, key=[b[0] for b in BUTTONS].index)
    shapes = [s for s, _ in ASPECTS if any(h[0] == s for h in hits)]
    heroes = sorted({hero for _, hero, _ in hits}, key=[h[0] for h in HERO_HEIGHTS].index)
    join = (lambda words: words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1])
    return (f"the {join(names)} {'buttons cover' if len(names) > 1 else 'button covers'} the "
            f"{join(heroes)} hero at {join(shapes)}")
