#!/usr/bin/env python3
"""Checks the shipped level maps; exits 1 naming every fault found, 0 when all is well.

  check_levels.py                  every map in assets/Maps (NAME.json)
  check_levels.py MAP.json ...     these maps
  --structure-only                 only the format and collider rules (for generated maps of
                                   other sizes, such as the benchmark map)

Level rules: 15 rows; exactly one hero start; a finish flag or a key; every solid "Map" tile
inside exactly one "Collider" polygon and nothing else inside one; item and monster cells
not buried in solid tiles; and the hero can get from the start to the flag or key, both on
the tiles alone and with the boxes and bricks of the "Item" layer in the way.
"""

import argparse
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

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
    def __init__(self, path, structure_only):
        self.path = path
        self.structure_only = structure_only
        self.errors = []

    def fail(self, message):
        self.errors.append(f"{self.path}: {message}")

    def run(self):
        try:
            doc = tiledjson.load(self.path)
        except MapError as err:
            self.errors.append(str(err))
            return self.errors
        if not isinstance(doc, dict):
            self.fail("the document is not a JSON object")
            return self.errors
        if not self.check_header(doc):
            return self.errors
        grids = self.check_layers(doc)
        if grids is None:
            return self.errors
        polygons = self.check_polygons(doc)
        self.check_tiles(grids)
        covered = self.check_coverage(grids, polygons)
        self.check_objects(grids)
        if not self.structure_only and not self.errors:
            self.check_reach(grids, covered)
        return self.errors

    def check_header(self, doc):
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
        elif not self.structure_only:
            self.fail(f"no finish flag ({tiles.ITEM_FLAG}) and no key ({tiles.ITEM_KEY}) in the Item layer")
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

    def check_reach(self, grids, solid):
        if self.start is None or self.goal is None:
            return
        item = grids[tiles.LAYER_ITEM]
        item_solid = {(i % self.width, i // self.width) for i, n in enumerate(item) if n in tiles.ITEM_SOLID}
        spikes = {(i % self.width, i // self.width) for i, n in enumerate(item) if n in tiles.ITEM_DEADLY}
        kind, (gc, gr) = self.goal
        runs = (
            ("on the Map tiles alone", reach.Grid(self.width, self.height, solid), reach.SMALL_HERO, "small"),
            ("with the Item boxes and spikes in place", reach.Grid(self.width, self.height, solid | item_solid, spikes),
             reach.SMALL_HERO, "small"),
            ("with the Item boxes and spikes in place", reach.Grid(self.width, self.height, solid | item_solid, spikes),
             reach.BIG_HERO, "big"),
        )
        for what, grid, size, hero in runs:
            first, seen = reach.explore(grid, self.start, size)
            if first is None:
                self.fail(f"the {hero} hero has no ground under his start {self.start} {what}")
                return
            if kind == "flag":
                done = any(c >= gc for c, _ in seen)
            else:
                done = any(abs(c - gc) <= 1 and r - 2 <= gr <= r for c, r in seen)
            if not done:
                far = max(seen, key=lambda cr: (cr[0], -cr[1]))
                self.fail(f"the {hero} hero cannot get from the start to the {kind} at column {gc} {what}; "
                          f"the furthest spot he reaches is column {far[0]}, row {far[1]}")
                return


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
    for path in paths:
        errors += MapCheck(path, args.structure_only).run()
    for line in errors:
        print(line, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
