"""A rough test that a level can be played through: where can the hero get to?

The hero is moved as a box through the level grid with the game's own motion numbers (jump
speed, held boost, gravity scales, top speed), launched from every spot he can stand on in a
handful of ways: a tap or a held jump, straight up or at part of his top speed, steering at
once or only after the top of the jump, or just walking off a ledge. Every landing spot is a
new place to start from. The jump and speed figures are shaded down until what passes is
what the level rules allow, a step of 3 tiles and a gap of 4, so a level that passes here
does not hang on a perfect jump. World gravity is taken as 9.81, which gives the tap jump
of about 2 units the game is tuned for.

Units are tiles; x grows to the right, y downwards (rows), as in the map.
"""

import math

UNIT_PER_TILE = 0.56
GRAVITY = 9.81 / UNIT_PER_TILE           # world gravity, tiles/s^2
TOP_SPEED = 5.0 / UNIT_PER_TILE          # 8.9 tiles/s
JUMP_SPEED = 10.0 / UNIT_PER_TILE
BOOST = 6.4 / UNIT_PER_TILE              # added per second while jump is held
BOOST_TIME = 0.25
RISE_SCALE = 2.5
FALL_SCALE = 3.0
MARGIN = 0.95                            # on jump speed and boost: about 10% off every height
SPEEDS = (0.3, 0.55)                     # of the top speed; with MARGIN: steps of 3, gaps of 4
STEP = 1.0 / 60.0
MAX_AIR_TIME = 3.0

SMALL_HERO = (0.85, 0.95)                # width, height in tiles
BIG_HERO = (0.85, 1.9)


class Grid:
    def __init__(self, width, height, solid, deadly=frozenset()):
        self.width = width
        self.height = height
        self.solid = solid      # set of (c, r)
        self.deadly = deadly    # set of (c, r)
        # One bit per column, one number per row: a box test is a shift and a mask.
        self.solid_bits = [sum(1 << c for c in range(width) if (c, r) in solid) for r in range(height)]
        self.deadly_bits = [sum(1 << c for c in range(width) if (c, r) in deadly) for r in range(height)]

    def blocked(self, c, r):
        # The map's sides are walls (the camera never shows past them); above and below are open.
        if c < 0 or c >= self.width:
            return True
        return (c, r) in self.solid


def _cells(lo, hi):
    return range(math.floor(lo + 1e-6), math.floor(hi - 1e-6) + 1)


class Hero:
    def __init__(self, grid, size):
        self.grid = grid
        self.half = size[0] / 2.0
        self.tall = size[1]

    def _box(self, x, feet):
        c0 = math.floor(x - self.half + 1e-6)
        c1 = math.floor(x + self.half - 1e-6)
        r0 = max(math.floor(feet - self.tall + 1e-6), 0)
        r1 = min(math.floor(feet - 1e-6), self.grid.height - 1)
        return c0, c1, r0, r1

    def _any(self, bits, x, feet):
        c0, c1, r0, r1 = self._box(x, feet)
        c0 = max(c0, 0)
        mask = ((1 << (c1 - c0 + 1)) - 1) << c0
        for r in range(r0, r1 + 1):
            if bits[r] & mask:
                return True
        return False

    def hits(self, x, feet):
        if x - self.half + 1e-6 < 0 or math.floor(x + self.half - 1e-6) >= self.grid.width:
            return True
        return self._any(self.grid.solid_bits, x, feet)

    def touches_deadly(self, x, feet):
        if not self.grid.deadly:
            return False
        return self._any(self.grid.deadly_bits, x, feet)

    def supported(self, x, feet):
        r = round(feet)
        if abs(feet - r) > 1e-6:
            return False
        return any(self.grid.blocked(c, r) and 0 <= c < self.grid.width for c in _cells(x - self.half, x + self.half))

    def can_stand(self, c, r):
        x, feet = c + 0.5, r + 1.0
        return not self.hits(x, feet) and (c, r + 1) in self.grid.solid and not self.touches_deadly(x, feet)

    def fly(self, x, feet, vx, vy, held, late_steer, jumping):
        """Follows one jump or fall; returns the standing cell it ends on, or None."""
        # This loop is where the check spends its time, so the box tests of hits() and
        # touches_deadly() are written out here on the rows' bit masks.
        floor = math.floor
        half, tall = self.half, self.tall
        width, last_row = self.grid.width, self.grid.height - 1
        solid, deadly = self.grid.solid_bits, self.grid.deadly_bits if self.grid.deadly else None
        lowest = self.grid.height + 2

        def columns(px):
            c0, c1 = floor(px - half + 1e-6), floor(px + half - 1e-6)
            if c0 < 0 or c1 >= width:
                return None
            return ((1 << (c1 - c0 + 1)) - 1) << c0

        def meets(bits, mask, f):
            r0 = floor(f - tall + 1e-6)
            r1 = floor(f - 1e-6)
            for r in range(r0 if r0 > 0 else 0, (r1 if r1 < last_row else last_row) + 1):
                if bits[r] & mask:
                    return True
            return False

        boost_left = BOOST_TIME if held else 0.0
        t = 0.0
        steer = 0.0 if late_steer else vx
        mask = columns(x)
        while t < MAX_AIR_TIME:
            t += STEP
            if late_steer and vy <= 0:
                steer = vx
            if steer:
                nx = x + steer * STEP
                nmask = columns(nx)
                if nmask is not None and not meets(solid, nmask, feet):
                    x, mask = nx, nmask
                else:
                    steer = 0.0
                    vx = 0.0
            scale = FALL_SCALE if (jumping and vy <= 0) else RISE_SCALE
            accel = -GRAVITY * scale
            if boost_left > 0:
                accel += BOOST * MARGIN
                boost_left -= STEP
            vy += accel * STEP
            nfeet = feet - vy * STEP
            if meets(solid, mask, nfeet):
                if vy < 0:
                    feet = float(floor(nfeet + 1e-6))
                    while meets(solid, mask, feet):
                        feet -= 1.0
                    if deadly and meets(deadly, mask, feet):
                        return None
                    return self.landing_cell(x, feet)
                vy = 0.0
                boost_left = 0.0
            else:
                feet = nfeet
            if deadly and meets(deadly, mask, feet):
                return None
            if feet > lowest:
                return None
        return None

    def landing_cell(self, x, feet):
        r = int(round(feet)) - 1
        c = math.floor(x)
        if self.can_stand(c, r):
            return (c, r)
        for other in (c - 1, c + 1):
            if abs(other + 0.5 - x) <= self.half + 0.5 and self.can_stand(other, r):
                return (other, r)
        return None

    def launches(self, c, r):
        """Ways to leave the standing cell (c, r): (x, vx, vy, held, late_steer, jumping)."""
        feet = r + 1.0
        spots = [(c + 0.5, 0)]
        for side in (-1, 1):
            if not self.can_stand(c + side, r):
                x = c + 0.5 + side * (0.4 + self.half)
                if not self.hits(x, feet) and self.supported(x, feet):
                    spots.append((x, side))
        v0 = JUMP_SPEED * MARGIN
        for x, edge in spots:
            yield (x, 0.0, v0, False, False, True)
            yield (x, 0.0, v0, True, False, True)
            for side in (-1, 1):
                for fraction in SPEEDS:
                    vx = side * fraction * TOP_SPEED
                    yield (x, vx, v0, False, False, True)
                    yield (x, vx, v0, True, False, True)
                    yield (x, vx, v0, True, True, True)
                    if edge == side:
                        yield (x, vx, 0.0, False, False, False)


def drop_to_ground(hero, c, r):
    """The cell the hero ends on when placed at (c, r) and let fall; None if nothing is below."""
    for row in range(max(r, 0), hero.grid.height):
        if hero.can_stand(c, row):
            return (c, row)
        if (c, row) in hero.grid.solid:
            return None
    return None


def explore(grid, start, size=SMALL_HERO):
    """Every standing cell the hero can reach from the start cell."""
    hero = Hero(grid, size)
    first = drop_to_ground(hero, *start)
    if first is None:
        return None, set()
    seen = {first}
    todo = [first]
    while todo:
        c, r = todo.pop()
        nexts = []
        for side in (-1, 1):
            if hero.can_stand(c + side, r):
                nexts.append((c + side, r))
        for x, vx, vy, held, late, jumping in hero.launches(c, r):
            cell = hero.fly(x, r + 1.0, vx, vy, held, late, jumping)
            if cell is not None:
                nexts.append(cell)
        for cell in nexts:
            if cell not in seen:
                seen.add(cell)
                todo.append(cell)
    return first, seen
