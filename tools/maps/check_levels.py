#!/usr/bin/env python3
"""Checks the shipped level maps; exits 1 naming every fault found, 0 when all is well.

  check_levels.py                  every map in assets/Maps (NAME.json)
  check_levels.py MAP.json ...     these maps
  --structure-only                 only the format and collider rules (for generated maps of
                                   other sizes, such as the benchmark map)

Level rules: 15 rows; exactly one hero start; a finish flag or a key, or else (a bonus room)
a pipe out; every solid "Map" tile inside exactly one "Collider" polygon and nothing else
inside one; item and monster cells not buried in solid tiles; the tile sheet the game picks
for the map; pipes the hero can stand on, leading to maps that exist and that he can come out
of; and the hero can get from the start to the flag or key, through the pipes if need be,
both on the tiles alone and with the boxes and bricks of the "Item" layer in the way, and
never ends up in a room with no way back.
"""

import argparse
import glob
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buttons  # noqa: E402
import pipes  # noqa: E402
import reach  # noqa: E402
import tiles  # noqa: E402
import tiledjson  # noqa: E402
from tiledjson import MapError  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MAPS_DIR = os.path.join(REPO, "assets", "Maps")
MAX_LISTED = 6   # cells named per fault; the rest are counted


def shipped_maps():
    """The level maps in assets/Maps. Sheet descriptions written beside them by the art tool
    (map1.sheet.json and the like) are not maps."""
    return sorted(p for p in glob.glob(os.path.join(MAPS_DIR, "*.json")) if os.path.basename(p).count(".") == 1)


def cell_list(cells):
    cells = sorted(cells, key=lambda cr: (cr[0], cr[1]))
    text = ", ".join(f"({c},{r})" for c, r in cells[:MAX_LISTED])
    if len(cells) > MAX_LISTED:
        text += f" and {len(cells) - MAX_LISTED} more"
    return text + " (column,row)"


def inside(px, py, points):
    """Even-odd test of a point against a polygon given as [(x, y), ...]."""
    hit = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            cross = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < cross:
                hit = not hit
    return hit


class MapCheck:
    def __init__(self, path, structure_only, world=None):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.structure_only = structure_only
        self.errors = []
        self.world = world or World(os.path.dirname(os.path.abspath(path)))
        self.world.add(self)
        self.loaded = False     # the structure is sound enough for other maps to lead here

    def fail(self, message):
        self.errors.append(f"{self.path}: {message}")

    def run(self):
        if self.load():
            self.check_level()
        return self.errors

    def load(self):
        """The format and collider rules; True when the map can be played at all."""
        try:
            doc = tiledjson.load(self.path)
        except MapError as err:
            self.errors.append(str(err))
            return False
        if not isinstance(doc, dict):
            self.fail("the document is not a JSON object")
            return False
        if not self.check_header(doc):
            return False
        grids = self.check_layers(doc)
        if grids is None:
            return False
        self.grids = grids
        polygons = self.check_polygons(doc)
        self.check_tiles(grids)
        self.covered = self.check_coverage(grids, polygons)
        self.check_objects(grids)
        self.loaded = not self.errors
        return self.loaded

    def check_level(self):
        if self.structure_only:
            return
        self.check_sheet()
        self.check_pipe_places()
        self.check_clear_of_buttons()
        if not self.errors:
            self.check_reach()

    def check_header(self, doc):
        self.image = None
        self.width, self.height = doc.get("width"), doc.get("height")
        if not isinstance(self.width, int) or not isinstance(self.height, int) or self.width < 1 or self.height < 1:
            self.fail('"width" and "height" must be positive whole numbers')
            return False
        if not self.structure_only and self.height != tiles.LEVEL_ROWS:
            self.fail(f"is {self.height} rows high; levels are {tiles.LEVEL_ROWS} (the rows the camera shows)")
        expected = {"orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
                    "tilewidth": tiles.TILE_SIZE, "tileheight": tiles.TILE_SIZE}
        for key, value in expected.items():
            if doc.get(key) != value:
                self.fail(f"{key!r} is {doc.get(key)!r}, expected {value!r}")
        sets = doc.get("tilesets")
        if not isinstance(sets, list) or len(sets) != 1 or not isinstance(sets[0], dict):
            self.fail('"tilesets" must hold exactly one embedded tile set')
        else:
            ts = sets[0]
            image = ts.get("image")
            self.image = image
            if image not in (f"map{n}.png" for n in range(1, 5)):
                self.fail(f"tile set image is {image!r}, expected map1.png .. map4.png beside the map")
            for key, value in (("firstgid", 1), ("columns", tiles.SHEET_COLUMNS), ("tilecount", tiles.SHEET_TILES),
                               ("tilewidth", tiles.TILE_SIZE), ("tileheight", tiles.TILE_SIZE)):
                if ts.get(key) != value:
                    self.fail(f"tile set {key!r} is {ts.get(key)!r}, expected {value!r}")
        return True

    def check_layers(self, doc):
        layers = doc.get("layers")
        if not isinstance(layers, list):
            self.fail('"layers" must be an array')
            return None
        ids = []
        grids = {}
        self.colliders = None
        self.pipes = []
        pipe_layers = 0
        for layer in layers:
            if not isinstance(layer, dict):
                self.fail("a layer is not a JSON object")
                continue
            ids.append(layer.get("id"))
            name = layer.get("name")
            if name in tiles.TILE_LAYERS:
                if layer.get("type") != "tilelayer":
                    self.fail(f"layer {name!r} must be a tile layer")
                    continue
                if name in grids:
                    self.fail(f"two layers named {name!r}")
                    continue
                data = layer.get("data")
                if not isinstance(data, list):
                    self.fail(f"layer {name!r}: \"data\" must be a plain array (Tiled: tile layer format CSV)")
                    continue
                if len(data) != self.width * self.height:
                    self.fail(f"layer {name!r} has {len(data)} cells, expected {self.width} x {self.height} = "
                              f"{self.width * self.height}")
                    continue
                if not all(isinstance(n, int) for n in data):
                    self.fail(f"layer {name!r} holds something other than whole numbers")
                    continue
                grids[name] = data
            elif name == tiles.LAYER_COLLIDER:
                if layer.get("type") != "objectgroup" or not isinstance(layer.get("objects"), list):
                    self.fail('layer "Collider" must be an object layer')
                    continue
                if self.colliders is not None:
                    self.fail('two layers named "Collider"')
                    continue
                self.colliders = layer["objects"]
            elif name == tiles.LAYER_PIPES:
                if layer.get("type") != "objectgroup" or not isinstance(layer.get("objects"), list):
                    self.fail(f"layer {tiles.LAYER_PIPES!r} must be an object layer")
                    continue
                pipe_layers += 1
                if pipe_layers == 2:
                    # Each layer of pipes starts the game's lists of pipes afresh.
                    self.fail(f"two layers named {tiles.LAYER_PIPES!r}: the game forgets the first one's pipes")
                problems = []
                self.pipes += pipes.from_objects(layer["objects"], self.path, problems, [])
                self.errors += problems
        if not all(isinstance(i, int) for i in ids) or len(set(ids)) != len(ids):
            self.fail("layer ids must be distinct whole numbers")
        elif not isinstance(doc.get("nextlayerid"), int) or doc["nextlayerid"] <= max(ids, default=0):
            self.fail('"nextlayerid" must be larger than every layer id')
        missing = [name for name in tiles.TILE_LAYERS if name not in grids]
        if missing:
            self.fail("missing tile layer(s) " + ", ".join(repr(n) for n in missing))
        if self.colliders is None:
            self.fail('missing object layer "Collider"')
        if missing or self.colliders is None:
            return None
        object_ids = [obj.get("id") for layer in layers if isinstance(layer, dict)
                      for obj in (layer.get("objects") or []) if isinstance(obj, dict)]
        if not all(isinstance(i, int) for i in object_ids) or len(set(object_ids)) != len(object_ids):
            self.fail("object ids must be distinct whole numbers")
        elif not isinstance(doc.get("nextobjectid"), int) or doc["nextobjectid"] <= max(object_ids, default=0):
            self.fail('"nextobjectid" must be larger than every object id')
        return grids

    def at(self, grid, c, r):
        return grid[r * self.width + c]

    def check_tiles(self, grids):
        for name, data in grids.items():
            bad = sorted({n for n in data if not 0 <= n <= tiles.SHEET_TILES})
            if bad:
                self.fail(f"layer {name!r}: tile numbers outside 1..{tiles.SHEET_TILES}: {bad[:8]}"
                          " (flipped tiles are not used in levels)")
        known = set(tiles.SOLID_TILES) | set(tiles.DECORATION_TILES)
        unknown = {}
        for i, n in enumerate(grids[tiles.LAYER_MAP]):
            if n and n not in known and 0 < n <= tiles.SHEET_TILES:
                unknown.setdefault(n, []).append((i % self.width, i // self.width))
        for n, cells in sorted(unknown.items()):
            self.fail(f"layer 'Map': tile {n} is neither a solid nor a decoration tile of the catalog "
                      f"(tools/maps/tiles.py), at {cell_list(cells)}")

    def check_polygons(self, doc):
        polygons = []
        size = tiles.TILE_SIZE
        for obj in self.colliders:
            label = f"Collider object {obj.get('id')!r}" if isinstance(obj, dict) else "a Collider object"
            if not isinstance(obj, dict) or "polygon" not in obj:
                self.fail(f"{label} is not a polygon; the game builds ground only from polygons")
                continue
            x, y, points = obj.get("x"), obj.get("y"), obj.get("polygon")
            if not isinstance(x, int) or not isinstance(y, int):
                self.fail(f"{label}: position ({x!r}, {y!r}) must be whole map pixels")
                continue
            if not isinstance(points, list) or len(points) < 3:
                self.fail(f"{label}: a polygon needs at least three points")
                continue
            absolute = []
            for p in points:
                px = p.get("x") if isinstance(p, dict) else None
                py = p.get("y") if isinstance(p, dict) else None
                if not isinstance(px, int) or not isinstance(py, int):
                    self.fail(f"{label}: point ({px!r}, {py!r}) is not a pair of whole numbers")
                    absolute = None
                    break
                absolute.append((x + px, y + py))
            if absolute is None:
                continue
            off_grid = [pt for pt in absolute if pt[0] % size or pt[1] % size]
            if off_grid:
                self.fail(f"{label}: corner at map pixels {off_grid[0]} is not on the {size}-pixel tile grid")
                continue
            area = sum(absolute[i][0] * absolute[(i + 1) % len(absolute)][1]
                       - absolute[(i + 1) % len(absolute)][0] * absolute[i][1] for i in range(len(absolute)))
            if area == 0:
                self.fail(f"{label}: polygon has no area")
                continue
            polygons.append((obj.get("id"), [(px / size, py / size) for px, py in absolute]))
        return polygons

    def check_coverage(self, grids, polygons):
        """Cells whose centre lies inside a polygon, checked against the solid tiles."""
        count = {}
        for _, points in polygons:
            xs = [p[0] for p in points]
            ys = [p[1] for p in points]
            for r in range(max(0, int(min(ys))), min(self.height, int(max(ys)) + 1)):
                for c in range(max(0, int(min(xs))), min(self.width, int(max(xs)) + 1)):
                    if inside(c + 0.5, r + 0.5, points):
                        count[(c, r)] = count.get((c, r), 0) + 1
        outside = [(obj, pts) for obj, pts in polygons
                   if min(p[0] for p in pts) < 0 or min(p[1] for p in pts) < 0
                   or max(p[0] for p in pts) > self.width or max(p[1] for p in pts) > self.height]
        for obj, _ in outside:
            self.fail(f"Collider object {obj!r} reaches outside the map")
        uncovered, doubled, stray = [], [], {}
        grid = grids[tiles.LAYER_MAP]
        for r in range(self.height):
            for c in range(self.width):
                n = self.at(grid, c, r)
                k = count.get((c, r), 0)
                if n in tiles.SOLID_TILES:
                    if k == 0:
                        uncovered.append((c, r))
                    elif k > 1:
                        doubled.append((c, r))
                elif k:
                    what = tiles.DECORATION_TILES.get(n, "empty cell" if n == 0 else f"tile {n}")
                    stray.setdefault(what, []).append((c, r))
        if uncovered:
            self.fail(f"solid Map tiles outside every Collider polygon (the hero would fall through): "
                      f"{cell_list(uncovered)}")
        if doubled:
            self.fail(f"solid Map tiles inside more than one Collider polygon: {cell_list(doubled)}")
        for what, cells in sorted(stray.items()):
            self.fail(f"Collider polygons cover a {what} (an invisible wall): {cell_list(cells)}")
        return {cell for cell, k in count.items() if k}

    def check_objects(self, grids):
        item, monster, mapgrid = grids[tiles.LAYER_ITEM], grids[tiles.LAYER_MONSTER], grids[tiles.LAYER_MAP]
        starts = [(i % self.width, i // self.width) for i, n in enumerate(item) if n == tiles.ITEM_START]
        self.start = starts[0] if len(starts) == 1 else None
        if len(starts) != 1:
            self.fail(f"the Item layer must hold exactly one hero start ({tiles.ITEM_START}), found {len(starts)}")
        for number, label in ((tiles.ITEM_FLAG, "finish flag"), (tiles.ITEM_KEY, "key")):
            found = [(i % self.width, i // self.width) for i, n in enumerate(item) if n == number]
            if len(found) > 1:
                self.fail(f"more than one {label} ({number}): {cell_list(found)}")
        self.goal = None
        flags = [(i % self.width, i // self.width) for i, n in enumerate(item) if n == tiles.ITEM_FLAG]
        keys = [(i % self.width, i // self.width) for i, n in enumerate(item) if n == tiles.ITEM_KEY]
        if keys:
            self.goal = ("key", keys[0])
        elif flags:
            self.goal = ("flag", flags[0])
        elif not self.structure_only and not self.entries():
            self.fail(f"no finish flag ({tiles.ITEM_FLAG}), no key ({tiles.ITEM_KEY}) in the Item layer and no "
                      f"entry pipe (toi_<map>) out: the hero can never leave")
        bosses = [i for i, n in enumerate(monster) if n == 57]
        if len(bosses) > 1:
            self.fail("more than one boss (57) in the Monster layer")
        # Any other number still loads, as a plain block with that tile's look: in the Monster
        # layer that is a solid block where a monster was meant, so it is refused.
        allowed = ((tiles.LAYER_ITEM, item, set(tiles.ITEM_NAMES) | set(tiles.SOLID_TILES)),
                   (tiles.LAYER_MONSTER, monster, set(tiles.MONSTER_NAMES)))
        for name, grid, known in allowed:
            odd = {}
            for i, n in enumerate(grid):
                if n and n not in known and 0 < n <= tiles.SHEET_TILES:
                    odd.setdefault(n, []).append((i % self.width, i // self.width))
            for n, cells in sorted(odd.items()):
                self.fail(f"{name} layer: {n} is not a number of that layer (tools/maps/tiles.py), "
                          f"at {cell_list(cells)}")
        for name, grid in ((tiles.LAYER_ITEM, item), (tiles.LAYER_MONSTER, monster)):
            buried = [(i % self.width, i // self.width) for i, n in enumerate(grid)
                      if n and mapgrid[i] in tiles.SOLID_TILES]
            if buried:
                self.fail(f"{name} entries inside solid Map tiles: {cell_list(buried)}")

    # ---- pipes and the way through the level ---------------------------------------------

    def entries(self):
        return [p for p in self.pipes if p.kind == pipes.ENTRY]

    def exits(self):
        return [p for p in self.pipes if p.kind == pipes.EXIT]

    def pipe_label(self, pipe):
        c, r = pipe.x / tiles.TILE_SIZE, pipe.y / tiles.TILE_SIZE
        return f"pipe {pipe.level!r} at column {c:g}, row {r:g}"

    def check_sheet(self):
        want = expected_sheet(self.name)
        if want and self.image != want:
            self.fail(f"the game draws {self.name} with the sheet {want}, but its tile set is {self.image!r}")

    def check_pipe_places(self):
        hero = reach.Hero(reach.Grid(self.width, self.height, self.covered), reach.SMALL_HERO)
        for pipe in self.entries():
            if not standing_cells(hero, pipe):
                self.fail(f"{self.pipe_label(pipe)}: the hero cannot stand on the lower edge of its box, so "
                          f"he can never go down it; put the box on top of the pipe (or, with Ngang, in "
                          f"front of its mouth, its lower edge on the ground)")
        for pipe in self.exits():
            if arrival_cell(hero, pipe) is None:
                self.fail(f"{self.pipe_label(pipe)}: a hero coming out here, at the centre of its box, is "
                          f"inside a wall or has no ground below")
        for pipe in self.entries():
            name = pipe.target
            comes_out, _, problem = pipes.arrival(name, pipe.is_open)
            if problem:
                self.fail(f"{self.pipe_label(pipe)}: {problem}")
                continue
            there = self.world.get(name)
            if there is None:
                self.fail(f"{self.pipe_label(pipe)} leads to {name}, and there is no map {name}.json beside this one")
            elif not there.loaded:
                self.fail(f"{self.pipe_label(pipe)} leads to {name}, which has faults of its own (check it)")
            elif comes_out and not there.exits():
                self.fail(f"{self.pipe_label(pipe)}: the hero comes out of the first exit pipe (ra_<map>) of "
                          f"{name}, and it has none")
            elif there.goal is None:
                # A bonus room: the game keeps this map's sheet there, and the way back is the room's.
                if there.image != self.image:
                    self.fail(f"{self.pipe_label(pipe)}: the room {name} is drawn with this map's sheet "
                              f"{self.image} in the game, but its tile set is {there.image!r}")
                if not any(p.target == self.name for p in there.entries()):
                    self.fail(f"{self.pipe_label(pipe)}: the room {name} has no pipe back to {self.name} "
                              f"(toi_{self.name})")

    def check_clear_of_buttons(self):
        """Where the hero appears (his start, the first exit pipe, where he comes back out of a
        pipe) he stands clear of every on-screen button at every screen shape."""
        hero = reach.Hero(reach.Grid(self.width, self.height, self.covered), reach.SMALL_HERO)
        unit = tiles.TILE_SIZE / 100
        places = []
        if self.start is not None:
            cell = reach.drop_to_ground(hero, *self.start)
            if cell is not None:
                places.append((f"the start {self.start}", cell[0] * unit, cell))
        if self.exits():
            pipe = self.exits()[0]
            cell = arrival_cell(hero, pipe)
            if cell is not None:
                x = (pipe.x + pipe.width / 2) / 100 - unit / 2
                places.append((f"coming out of {self.pipe_label(pipe)}", x, cell))
        for what, x, (c, r) in places:
            hits = buttons.covered(x, -(r + 0.5) * unit, unit, self.width, self.height)
            if hits:
                self.fail(f"{what}: {buttons.describe(hits)}; the hero lands on column {c}, row {r} "
                          f"(put him at column 7 or further from the map's edges)")

    def variants(self):
        """The ways the check looks at a map: (what, grid, hero size, hero)."""
        if getattr(self, "_variants", None) is None:
            self._variants = self._make_variants()
        return self._variants

    def _make_variants(self):
        item = self.grids[tiles.LAYER_ITEM]

        def cells(numbers):
            return {(i % self.width, i // self.width) for i, n in enumerate(item) if n in numbers}

        boxes = self.covered | cells(tiles.ITEM_SOLID)
        spikes = cells(tiles.ITEM_DEADLY)
        bumped = boxes | cells(tiles.ITEM_HIDDEN)
        return (
            ("on the Map tiles alone", reach.Grid(self.width, self.height, self.covered), reach.SMALL_HERO, "small"),
            ("with the Item boxes and spikes in place", reach.Grid(self.width, self.height, boxes, spikes),
             reach.SMALL_HERO, "small"),
            ("with the Item boxes and spikes in place", reach.Grid(self.width, self.height, boxes, spikes),
             reach.BIG_HERO, "big"),
            ("with the hidden boxes bumped", reach.Grid(self.width, self.height, bumped, spikes),
             reach.SMALL_HERO, "small"),
        )

    def goal_reached(self, seen):
        kind, (gc, gr) = self.goal
        if kind == "flag":
            return any(c >= gc for c, _ in seen)
        return any(abs(c - gc) <= 1 and r - 2 <= gr <= r for c, r in seen)

    def check_reach(self):
        if self.start is None:
            return
        starts = [(self.name, False)]
        if self.goal is None:
            # A room: wherever the hero comes in, he must find a way on.
            starts = [(self.name, True)] if self.exits() else []
            starts.append((self.name, False))
        for index, (what, _, _, hero) in enumerate(self.variants()):
            tour = Tour(self.world, index, self.name)
            for node in starts:
                tour.walk(node)
            if tour.ground.get((self.name, False)) is False:
                self.fail(f"the {hero} hero has no ground under his start {self.start} {what}")
                return
            if self.goal is not None and not tour.goal_seen:
                far = max(tour.seen[(self.name, False)], key=lambda cr: (cr[0], -cr[1]))
                kind, (gc, _) = self.goal
                self.fail(f"the {hero} hero cannot get from the start to the {kind} at column {gc} {what}; "
                          f"the furthest spot he reaches is column {far[0]}, row {far[1]}")
                return
            good = tour.good()
            faults = []
            for node in tour.order:
                if node in good:
                    continue
                name, by_pipe = node
                where = "the first exit pipe" if by_pipe else "the start"
                if node in tour.via:
                    faults.append(f"the {hero} hero can get into {name} ({tour.via[node]}) {what}, and from "
                                  f"{where} of {name} he can reach no flag, no key and no pipe that leads on to one")
                elif node in starts:
                    faults.append(f"the {hero} hero, coming into this room at {where}, can reach no pipe that "
                                  f"leads on to a flag or a key {what}")
            for fault in faults[:MAX_LISTED]:
                self.fail(fault)
            if faults:
                return


class Tour:
    """The hero's way through a level and the maps its pipes lead to, for one variant of the
    check. A node is (map name, came through a pipe): where in that map he starts."""

    def __init__(self, world, variant, home):
        self.world = world
        self.variant = variant
        self.home = home    # the map whose own goal counts
        self.seen = {}      # node -> standing cells reached
        self.ground = {}    # node -> False when he has nothing to stand on there
        self.edges = {}     # node -> [next node]
        self.via = {}       # node -> the first pipe found that leads there
        self.goal_seen = False
        self.order = []

    def walk(self, first):
        todo = [first]
        while todo:
            node = todo.pop()
            if node in self.seen:
                continue
            name, by_pipe = node
            level = self.world.get(name)
            hero, seen = self.world.explore(level, by_pipe, self.variant)
            if seen is None:
                self.seen[node], self.ground[node], self.edges[node] = set(), False, []
                continue
            self.order.append(node)
            self.seen[node] = seen
            self.ground[node] = bool(seen)
            if name == self.home and level.goal is not None and level.goal_reached(seen):
                self.goal_seen = True
            self.edges[node] = []
            for pipe in level.entries():
                if not standing_cells(hero, pipe) & seen:
                    continue
                comes_out, _, problem = pipes.arrival(pipe.target, pipe.is_open)
                there = self.world.get(pipe.target)
                if problem or there is None or not there.loaded or (comes_out and not there.exits()):
                    continue    # named by the pipe check of that map
                nxt = (pipe.target, comes_out)
                self.edges[node].append(nxt)
                self.via.setdefault(nxt, f"through the {level.pipe_label(pipe)} of {name}")
                todo.append(nxt)

    def good(self):
        """The nodes from which a flag or a key can be reached, through pipes if need be."""
        good = set()
        for node in self.order:
            level = self.world.get(node[0])
            if level.goal is not None and level.goal_reached(self.seen[node]):
                good.add(node)
        changed = True
        while changed:
            changed = False
            for node in self.order:
                if node not in good and any(nxt in good for nxt in self.edges[node]):
                    good.add(node)
                    changed = True
        return good


class World:
    """The maps of one folder, loaded when a pipe first leads to them."""

    def __init__(self, folder):
        self.folder = folder
        self.maps = {}
        self.explored = {}

    def explore(self, level, by_pipe, variant):
        """(hero, cells he reaches) from the start or the first exit pipe of a map; the cells
        are None when he has nothing to stand on there. Each is worked out once."""
        key = (level.name, by_pipe, variant)
        if key not in self.explored:
            _, grid, size, _ = level.variants()[variant]
            hero = reach.Hero(grid, size)
            cell = arrival_cell(hero, level.exits()[0]) if by_pipe else level.start
            seen = reach.explore(grid, cell, size)[1] if cell is not None else None
            self.explored[key] = (hero, seen)
        return self.explored[key]

    def add(self, check):
        self.maps.setdefault(check.name, check)

    def get(self, name):
        if name not in self.maps:
            path = os.path.join(self.folder, name + ".json")
            if not os.path.isfile(path):
                self.maps[name] = None
            else:
                MapCheck(path, False, self).load()
        return self.maps[name]


def standing_cells(hero, pipe):
    """Cells the hero can stand in with his feet on the lower edge of the pipe's box and his
    middle inside it: where going down the pipe works."""
    size = tiles.TILE_SIZE
    bottom = (pipe.y + pipe.height) / size
    row = round(bottom)
    # The game takes the hero as standing on the edge from 0.03 units above it to 0.01 below.
    if not bottom - 0.03 / reach.UNIT_PER_TILE - 1e-9 <= row <= bottom + 0.01 / reach.UNIT_PER_TILE + 1e-9:
        return set()
    x0, x1 = pipe.x / size, (pipe.x + pipe.width) / size
    cells = set()
    for c in range(math.floor(x0), math.ceil(x1)):
        if c + 1 > x0 and c < x1 and hero.can_stand(c, row - 1):
            cells.add((c, row - 1))
    return cells


def arrival_cell(hero, pipe):
    """Where a hero put at the centre of an exit pipe's box comes to stand, or None."""
    size = tiles.TILE_SIZE
    cx = (pipe.x + pipe.width / 2) / size
    feet = (pipe.y + pipe.height / 2) / size
    c, r = math.floor(cx), math.ceil(feet - 1 - 1e-9)
    if hero.hits(cx, feet):
        return None
    return reach.drop_to_ground(hero, c, r)


def expected_sheet(name):
    """The tile set the game draws a level with, when its name tells: classic levels by the
    game's table of world and level (a level 4 keeps its level 3's sheet), troll levels 1 to 4
    by their number. Other maps (bonus rooms) take the sheet of the map they are entered from."""
    m = re.match(r"^level(\d+)_(\d+)$", name)
    if not m:
        return None
    world, level = int(m.group(1)), int(m.group(2))
    if world == 100:
        return f"map{level}.png" if 1 <= level <= 4 else None
    if not (1 <= world <= 8 and 1 <= level <= 4):
        return None
    sheet = 0
    for lv in range(1, level + 1):
        key = f"{world}{lv}"
        if any(k in key for k in ("11", "21", "22", "31", "32", "41", "52", "61", "62", "71", "72", "81", "82",
                                  "83", "51")):
            sheet = 1
        elif "12" in key or "42" in key:
            sheet = 2
        elif any(k in key for k in ("13", "23", "33", "43", "53", "63", "73")):
            sheet = 3
    return f"map{sheet}.png" if sheet else None


def main(argv):
    parser = argparse.ArgumentParser(description="Check the level maps.")
    parser.add_argument("maps", nargs="*", help="maps to check (default: assets/Maps/*.json)")
    parser.add_argument("--structure-only", action="store_true",
                        help="skip the level rules (rows, goal, reachability)")
    args = parser.parse_args(argv)
    paths = args.maps or shipped_maps()
    if not paths:
        print(f"check_levels: no maps in {MAPS_DIR}", file=sys.stderr)
        return 1
    errors = []
    worlds = {}     # one per folder, so that a room is loaded and walked through once
    for path in paths:
        folder = os.path.dirname(os.path.abspath(path))
        world = worlds.setdefault(folder, World(folder))
        errors += MapCheck(path, args.structure_only, world).run()
    for line in errors:
        print(line, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
