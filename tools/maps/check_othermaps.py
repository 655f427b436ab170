#!/usr/bin/env python3
"""Checks the other maps; exits 1 naming every fault found, 0 when all is well.

  check_othermaps.py                  every map in assets/OtherMaps (NAME.json)
  check_othermaps.py MAP.json ...     these maps

What the game needs to build the map: three tile layers first, stored as plain arrays of
numbers the sheet has; one embedded tile set whose image is one of the other-map sheets;
object layers of the names the game builds, with points or boxes inside the map, and only
properties and values the game knows. What a level needs to be played: exactly one start
and one finish, ground under both, nothing buried in the ground, pipes that stand on
something and lead somewhere (every "enter" pipe needs the one "fall" spot, every "exit"
pipe the one "spawn" spot), moving platforms whose path stays inside the map and out of the
ground; and sizes a phone can build in a frame.
"""

import argparse
import difflib
import glob
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buttons  # noqa: E402
import otherjson  # noqa: E402
import othersource  # noqa: E402
import othertiles as ot  # noqa: E402
import tiledjson  # noqa: E402
from tiledjson import MapError  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MAPS_DIR = os.path.join(REPO, "assets", "OtherMaps")

# Design limits: far above any map we make, far below what would make a phone stall.
MAX_WIDTH = 1200            # tiles
MAX_HEIGHT = 200
MAX_OBJECTS = 4000          # over all object layers
MAX_BOX_TILES = 4000        # a box's area in tiles (a map-wide floor is 1200 x 3)
# The view is 8.4 units high (the camera's half-height is 4.2): a shorter map would leave the
# camera no room between its bounds.
MIN_ROWS = 27

# Moving platforms' paths in world units, with the defaults of their templates: a horizontal
# platform swings its radius to the right of where it is placed, a vertical one rises its
# radius above it; the motor platforms swing their radius to either side; the zigzag climbs
# four steps of ZIGZAG_HEIGHT (4 tiles), every other one ZIGZAG_WIDTH (6 tiles) to the right.
PLATFORM_RADIUS = 3.0
HORIZONTAL_RADIUS = {"12": 4.0, "14": 2.8}
MOTOR_RADIUS = 2.0
ZIGZAG_WIDTH, ZIGZAG_HEIGHT = 1.92, 1.28
ZIGZAG_SHIFT = 0.48         # half the platform's width: its path starts that far left of the point
PIXELS_PER_UNIT = 100

# A cactus's plant stands this far from its point, in map pixels (the game's 0.28 units left
# and 0.84 up): the point of a plant over a pipe's rim lies inside the pipe.
CACTUS_OFFSET = (-28, -84)

# A pipe or a start this far above the ground at most still stands on it, in pixels.
STAND_REACH = ot.TILE_SIZE


def shipped_maps(folder=MAPS_DIR):
    """The maps of a folder; the art tool's sheet descriptions (meadow.sheet.json) are not maps."""
    return sorted(p for p in glob.glob(os.path.join(folder, "*.json")) if os.path.basename(p).count(".") == 1)


def tile_label(x, y):
    size = ot.TILE_SIZE
    return f"column {math.floor(x / size)}, row {math.floor(y / size)}"


class OtherMapCheck:
    def __init__(self, path, sheets_dir=MAPS_DIR, min_rows=MIN_ROWS):
        self.path = path
        self.sheets_dir = sheets_dir
        self.min_rows = min_rows
        self.errors = []

    def fail(self, message):
        self.errors.append(f"{self.path}: {message}")

    def run(self):
        try:
            doc = tiledjson.load(self.path)
        except MapError as err:
            return [str(err)]
        if self.check_header(doc) and self.check_tile_layers(doc):
            objects = self.check_object_layers(doc)
            if objects is not None:
                self.check_level(objects)
        return self.errors

    # ---- the format ---------------------------------------------------------------------

    def check_header(self, doc):
        if not isinstance(doc, dict):
            self.fail("the document is not a JSON object")
            return False
        self.width, self.height = doc.get("width"), doc.get("height")
        for key, value, limit in (("width", self.width, MAX_WIDTH), ("height", self.height, MAX_HEIGHT)):
            if not isinstance(value, int) or isinstance(value, bool) or not 1 <= value <= limit:
                self.fail(f'"{key}" is {value!r}; it must be a whole number of tiles, 1 to {limit}')
                return False
        if self.height < self.min_rows:
            self.fail(f"is {self.height} rows high; the view is {self.min_rows} rows high, so a map needs at "
                      f"least that many")
        expected = {"orientation": "orthogonal", "infinite": False,
                    "tilewidth": ot.TILE_SIZE, "tileheight": ot.TILE_SIZE}
        for key, value in expected.items():
            if doc.get(key) != value:
                self.fail(f"{key!r} is {doc.get(key)!r}, expected {value!r}")
        sets = doc.get("tilesets")
        if not isinstance(sets, list) or not sets or not isinstance(sets[0], dict):
            self.fail('"tilesets" must hold an embedded tile set first: its image names the sheet')
            return False
        if len(sets) > 1:
            self.fail('"tilesets" holds more than one tile set; the game draws every tile from the first')
        ts = sets[0]
        image = ts.get("image")
        name = os.path.splitext(image)[0] if isinstance(image, str) and image.endswith(".png") else None
        if name is None or os.path.basename(image) != image:
            self.fail(f"the tile set's image is {image!r}; it must be a sheet's file name, such as 'meadow.png'")
            return False
        if not os.path.isfile(os.path.join(self.sheets_dir, image)):
            self.fail(f"the tile set's image {image!r} is not a sheet of assets/OtherMaps (the game loads "
                      f"OtherMaps/{name}); the sheets are " + ", ".join(s + ".png" for s in ot.SHEETS))
        for key, value in (("firstgid", 1), ("tilecount", ot.SHEET_TILES), ("columns", ot.SHEET_COLUMNS),
                           ("tilewidth", ot.TILE_SIZE), ("tileheight", ot.TILE_SIZE)):
            if ts.get(key) != value:
                self.fail(f"tile set {key!r} is {ts.get(key)!r}, expected {value!r}")
        return True

    def check_tile_layers(self, doc):
        layers = doc.get("layers")
        if not isinstance(layers, list) or len(layers) < 3:
            self.fail('"layers" must hold at least three layers, the three tile layers first')
            return False
        ok = True
        for index, layer in enumerate(layers[:3]):
            if not isinstance(layer, dict) or layer.get("type") != "tilelayer":
                self.fail(f"layer {index} must be a tile layer: the game draws the layers at positions 0, 1 and 2")
                ok = False
                continue
            name, data = layer.get("name"), layer.get("data")
            if not isinstance(data, list):
                self.fail(f"tile layer {name!r}: \"data\" must be a plain array (Tiled: tile layer format CSV)")
                ok = False
            elif len(data) != self.width * self.height:
                self.fail(f"tile layer {name!r} has {len(data)} cells, expected {self.width} x {self.height} = "
                          f"{self.width * self.height}")
                ok = False
            elif not all(isinstance(n, int) and not isinstance(n, bool) for n in data):
                self.fail(f"tile layer {name!r} holds something other than whole numbers")
                ok = False
            else:
                bad = sorted({n for n in data if not 0 <= n <= ot.SHEET_TILES})
                if bad:
                    self.fail(f"tile layer {name!r}: tile numbers outside 1..{ot.SHEET_TILES}: {bad[:8]} "
                              f"(flipped tiles are not used)")
                    ok = False
        if ok:
            self.ground = layers[1]["data"]
        return ok

    def check_object_layers(self, doc):
        layers = doc["layers"]
        objects = {name: [] for name in ot.OBJECT_LAYERS}
        ids, layer_ids, count = [], [], 0
        for index, layer in enumerate(layers):
            if not isinstance(layer, dict):
                self.fail(f"layer {index} is not a JSON object")
                continue
            layer_ids.append(layer.get("id"))
            if index < 3:
                continue
            name = layer.get("name")
            if layer.get("type") == "tilelayer":
                self.fail(f"tile layer {name!r} at position {index}: the game draws only the layers at positions "
                          f"0 to 2")
                continue
            if name not in ot.OBJECT_LAYERS:
                close = difflib.get_close_matches(str(name), ot.OBJECT_LAYERS, 1)
                self.fail(f"layer {name!r} is not a layer the game builds" +
                          (f" (did you mean {close[0]!r}?)" if close else ""))
                continue
            if layer.get("type") != "objectgroup" or not isinstance(layer.get("objects"), list):
                self.fail(f"layer {name!r} must be an object layer")
                continue
            count += len(layer["objects"])
            if count > MAX_OBJECTS:
                self.fail(f"more than {MAX_OBJECTS} objects; no level needs that many")
                return None
            for number, raw in enumerate(layer["objects"]):
                oid = raw.get("id") if isinstance(raw, dict) else None
                ids.append(oid)
                label = f"{name} object {oid if oid is not None else '#' + str(number)}"
                obj = self.check_object(raw, name, label)
                if obj is not None:
                    objects[name].append((label, obj))
        for what, found, key in (("layer", layer_ids, "nextlayerid"), ("object", ids, "nextobjectid")):
            if not all(isinstance(i, int) for i in found) or len(set(found)) != len(found):
                self.fail(f"{what} ids must be distinct whole numbers")
            elif not isinstance(doc.get(key), int) or doc[key] <= max(found, default=0):
                self.fail(f'"{key}" must be larger than every {what} id')
        return objects

    def check_object(self, raw, layer, label):
        try:
            obj = otherjson.read_object(raw, layer, label, [])
        except MapError as err:
            self.fail(str(err))
            return None
        problem = othersource.property_problem(layer, obj.props)
        if problem:
            self.fail(f"{label}: {problem}")
        right, bottom = self.width * ot.TILE_SIZE, self.height * ot.TILE_SIZE
        x1 = obj.x + (obj.w or 0)
        y1 = obj.y + (obj.h or 0)
        if obj.x < 0 or obj.y < 0 or x1 > right or y1 > bottom:
            self.fail(f"{label} at map pixels ({obj.x}, {obj.y}) reaches outside the map ({right} x {bottom})")
            return None
        if obj.is_box and (obj.w / ot.TILE_SIZE) * (obj.h / ot.TILE_SIZE) > MAX_BOX_TILES:
            self.fail(f"{label}: a box of {obj.w} x {obj.h} pixels is larger than {MAX_BOX_TILES} tiles")
        return obj

    # ---- the level ----------------------------------------------------------------------

    def check_level(self, objects):
        self.boxes = [obj for _, obj in objects["physics"]]
        for layer in ("player", "finish"):
            found = objects[layer]
            if len(found) != 1:
                what = "start" if layer == "player" else "finish flag"
                self.fail(f"the {layer!r} layer must hold exactly one object (the {what}), found {len(found)}")
        for layer in ot.OBJECT_LAYERS:
            if layer in ot.BOX_LAYERS:
                continue
            for label, obj in objects[layer]:
                x, y = obj.x, obj.y
                if layer == "enemies" and obj.props.get("1") == "cactus":
                    # the point lies in the plant's pipe; the plant stands over the rim
                    x, y = x + CACTUS_OFFSET[0], y + CACTUS_OFFSET[1]
                if self.inside_ground(x, y):
                    self.fail(f"{label} at {tile_label(obj.x, obj.y)} is buried in the ground")
        for label, obj in objects["player"] + objects["finish"]:
            if not self.inside_ground(obj.x, obj.y) and self.ground_below(obj.x, obj.y) is None:
                self.fail(f"{label} at {tile_label(obj.x, obj.y)} has no ground below it: the hero would fall "
                          f"out of the map")
        self.check_pipes(objects["hidden_bonus_level"])
        self.check_clear_of_buttons(objects)
        self.check_platforms(objects)
        spikes = {i for i, n in enumerate(self.ground) if n == ot.SPIKES}
        for i in sorted(spikes):
            x, y = (i % self.width) * ot.TILE_SIZE + 1, (i // self.width) * ot.TILE_SIZE + 1
            if not any(b.x <= x < b.x + b.w and b.y <= y < b.y + b.h for _, b in objects["trap"]):
                self.fail(f"spikes at {tile_label(x, y)} with no box of the 'trap' layer over them: they would "
                          f"not hurt")
                break

    def check_clear_of_buttons(self, objects):
        """Where the hero appears (his start, a pipe's fall or spawn spot) and drops to the
        ground, he stands clear of every on-screen button at every screen shape."""
        size = ot.TILE_SIZE / PIXELS_PER_UNIT
        places = [("the start", obj) for _, obj in objects["player"]]
        places += [(f"the {obj.props.get('1')!r} spot", obj) for _, obj in objects["hidden_bonus_level"]
                   if obj.props.get("1") in ("fall", "spawn")]
        for what, obj in places:
            below = self.ground_below(obj.x, obj.y)
            if below is None:
                continue
            x = obj.x / PIXELS_PER_UNIT - size / 2
            feet = size / 2 - (obj.y + below) / PIXELS_PER_UNIT
            hits = buttons.covered(x, feet, size, self.width, self.height, placed_on_hero=True)
            if hits:
                self.fail(f"{what} at {tile_label(obj.x, obj.y)}: {buttons.describe(hits)} where he lands "
                          f"(move him further from the map's edges)")

    def inside_ground(self, x, y):
        return any(b.x < x < b.x + b.w and b.y < y < b.y + b.h for b in self.boxes)

    def ground_below(self, x, y):
        """Pixels from (x, y) down to the top of the first physics box under it, or None."""
        tops = [b.y - y for b in self.boxes if b.x < x < b.x + b.w and b.y >= y]
        return min(tops, default=None)

    def check_pipes(self, pipes):
        by_type = {kind: [] for kind in ot.PIPE_TYPES}
        for label, obj in pipes:
            kind = obj.props.get("1")
            if kind in by_type:
                by_type[kind].append((label, obj))
        for source, target in (("enter", "fall"), ("exit", "spawn")):
            if by_type[source] and len(by_type[target]) != 1:
                self.fail(f"{len(by_type[source])} {source!r} pipe(s) and {len(by_type[target])} {target!r} spots: "
                          f"every {source!r} pipe leads to the one {target!r} spot of the map")
            if by_type[target] and not by_type[source]:
                self.fail(f"a {target!r} spot but no {source!r} pipe leading there")
        for kind in ot.PIPE_TYPES:
            for label, obj in by_type[kind]:
                below = self.ground_below(obj.x, obj.y)
                if kind in ("enter", "exit") and (below is None or below > STAND_REACH):
                    self.fail(f"{label} ({kind}) at {tile_label(obj.x, obj.y)} is not on anything the hero can "
                              f"stand on: put it on top of its pipe")
                elif below is None:
                    self.fail(f"{label} ({kind}) at {tile_label(obj.x, obj.y)}: a hero arriving here has no "
                              f"ground below")

    def check_platforms(self, objects):
        unit = PIXELS_PER_UNIT
        paths = []
        for label, obj in objects["platform_horizontal"]:
            radius = HORIZONTAL_RADIUS.get(obj.props.get("1"), PLATFORM_RADIUS)
            paths.append((label, [(obj.x, obj.y), (obj.x + radius * unit, obj.y)]))
        for layer in ("platform_vertical", "platform_vertical_multiple"):
            for label, obj in objects[layer]:
                paths.append((label, [(obj.x, obj.y), (obj.x, obj.y - PLATFORM_RADIUS * unit)]))
        for layer, radius in (("platform_motor", MOTOR_RADIUS), ("platform_motor_big", PLATFORM_RADIUS)):
            for label, obj in objects[layer]:
                paths.append((label, [(obj.x - radius * unit, obj.y), (obj.x + radius * unit, obj.y)]))
        for label, obj in objects["platform_zigzag"]:
            # the platform starts half its width left of its point
            x0 = obj.x - ZIGZAG_SHIFT * unit
            points = [(x0 + (ZIGZAG_WIDTH * unit if i % 2 else 0), obj.y - ZIGZAG_HEIGHT * unit * i)
                      for i in range(5)]
            paths.append((label, points))
        right, bottom = self.width * ot.TILE_SIZE, self.height * ot.TILE_SIZE
        for label, points in paths:
            if any(not (0 <= x <= right and 0 <= y <= bottom) for x, y in points):
                self.fail(f"{label} at {tile_label(*points[0])}: its path leaves the map")
                continue
            for (x0, y0), (x1, y1) in zip(points, points[1:]):
                hit = self.segment_hits_ground(x0, y0, x1, y1)
                if hit:
                    self.fail(f"{label} at {tile_label(*points[0])}: its path runs into the ground at "
                              f"{tile_label(*hit)}")
                    break

    def segment_hits_ground(self, x0, y0, x1, y1):
        steps = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) // 8))
        for i in range(steps + 1):
            x, y = x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps
            if self.inside_ground(x, y):
                return x, y
        return None


def main(argv):
    parser = argparse.ArgumentParser(description="Check the other maps.")
    parser.add_argument("maps", nargs="*", help="maps to check (default: assets/OtherMaps/*.json)")
    args = parser.parse_args(argv)
    paths = args.maps or shipped_maps()
    if not paths:
        print(f"check_othermaps: no maps in {MAPS_DIR}", file=sys.stderr)
        return 1
    errors = []
    for path in paths:
        errors += OtherMapCheck(path).run()
    for line in errors:
        print(line, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
