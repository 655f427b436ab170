"""Other-map sources: an other map drawn as text, one character per 32-pixel tile.

A source holds header lines, then the map as sections laid side by side from left to right.
Each section is a block of rows of the "ground" layer, where a character is either a tile
(ground, blocks, pipes, spikes) or an object of one of the object layers (coins, blocks,
enemies, platforms, the start, the finish...), then optionally a "-- back" and a "-- front"
block of decoration rows. Objects that want an exact spot, a size or a property the legend
does not give are "object:" lines of their section. The physics boxes and the trap boxes
are never written: they follow from the solid tiles and the spikes.
See docs/LEVELS.md (other maps) for the whole format and the legends.
"""

import os
import re
from fractions import Fraction

import othertiles as ot
from tiledjson import MapError, solid_rectangles

EMPTY = "."
SECTION_WIDTH = 48          # used when a map whose width changed in the editor is cut again
DEFAULT_HEIGHT = 24

# Ground-layer characters that are tiles.
TILE_CHARS = {
    "#": "ground",              # pieces 1..16, chosen by the open sides
    "%": ot.GROUND_STONE,
    "X": ot.HARD_BLOCK,
    "=": ot.BRIDGE,
    "[": "pipe left",           # 19 on top, 21 below another '['
    "]": "pipe right",
    "^": ot.SPIKES,             # and a box of the "trap" layer
}

# Ground-layer characters that are objects: char -> (layer, properties). Every object of
# the grid sits at the centre of its tile.
OBJECT_CHARS = {
    "S": ("player", {}),
    "F": ("finish", {}),
    "$": ("coins", {}),
    "B": ("destroyable_blocks", {}),
    "?": ("bonus_blocks", {"1": "coin"}),
    "M": ("bonus_blocks", {"1": "mush"}),
    "*": ("bonus_blocks", {"1": "star"}),
    "h": ("hidden_blocks", {"1": "coin"}),
    "H": ("hidden_blocks", {"1": "mush"}),
    "w": ("enemies", {"1": "worm"}),
    "n": ("enemies", {"1": "snail"}),
    "f": ("enemies", {"1": "frog"}),
    "c": ("enemies", {"1": "cactus"}),
    "b": ("enemies", {"1": "vbird"}),
    "o": ("enemies", {"1": "chain"}),
    "i": ("enemies", {"1": "fireball"}),
    "k": ("enemies", {"1": "skeleton", "2": "1"}),
    "K": ("enemies", {"1": "skeleton", "2": "2"}),
    "z": ("enemies", {"1": "saw"}),
    "J": ("trampoline", {}),
    "D": ("stand_destroy_blocks", {}),
    "|": ("enemies_obstacles", {}),
    "~": ("platform_horizontal", {}),
    "!": ("platform_vertical", {}),
    "I": ("platform_vertical_multiple", {}),
    "Z": ("platform_zigzag", {}),
    "G": ("platform_gravity", {}),
    "m": ("platform_motor", {}),
    "W": ("platform_motor_big", {}),
}

# Characters of the back and front layers (decoration; nothing collides).
DECOR_CHARS = {
    "#": "back wall",           # 33 on top, 34 below another '#'
    "w": "liquid",              # 38 on top, 39 below another 'w'
    ",": 25, "f": 26, "o": 27, "{": 28, "-": 29, "}": 30, ">": 31, "+": 32,
    "(": 35, "~": 36, ")": 37, "v": 40,
    "%": ot.GROUND_STONE, "X": ot.HARD_BLOCK, "=": ot.BRIDGE, "^": ot.SPIKES,
    "[": "pipe left", "]": "pipe right",
}

SOLID_CHARS = set("#%X=[]")


class OtherObject:
    """One object of an object layer, in map pixels: a point (w and h None) or a box."""

    def __init__(self, layer, x, y, w=None, h=None, props=None):
        self.layer = layer
        self.x, self.y, self.w, self.h = x, y, w, h
        self.props = dict(sorted((props or {}).items()))

    @property
    def is_box(self):
        return self.w is not None

    def key(self):
        return (self.layer, self.x, self.y, self.w, self.h, tuple(self.props.items()))

    def __eq__(self, other):
        return isinstance(other, OtherObject) and self.key() == other.key()

    def __repr__(self):
        size = f" size {self.w}x{self.h}" if self.is_box else ""
        return f"OtherObject({self.layer} at {self.x},{self.y}{size} {self.props})"


def property_problem(layer, props):
    """What is wrong with an object's properties for the game, or None."""
    known = ot.PROPERTIES.get(layer, {})
    for name, value in props.items():
        if name not in known:
            return f"property {name!r} means nothing on the {layer!r} layer" + (
                f" (it knows {', '.join(repr(k) for k in known)})" if known else " (it takes none)")
        values = known[name][0]
        if value not in values:
            return f"property {name!r} is {value!r}; the {layer!r} layer knows " + ", ".join(repr(v) for v in values)
    for name, (_, required) in known.items():
        if required and name not in props:
            return f"the {layer!r} layer needs the property {name!r}"
    if "2" in props and props.get("1") not in ot.VARIANT_KINDS:
        return f"property '2' (the look) is only read on a {' or '.join(ot.VARIANT_KINDS)}"
    return None


class OtherSource:
    def __init__(self, name, sheet, height, ground_rows, back_rows, front_rows, legend, splits, titles, headers,
                 lines=()):
        self.name = name
        self.sheet = sheet
        self.height = height
        self.ground_rows = ground_rows
        self.back_rows = back_rows
        self.front_rows = front_rows
        self.legend = legend        # object characters: char -> (layer, props)
        self.splits = splits        # start column of each section after the first
        self.titles = titles        # one per section
        self.headers = headers      # header lines as written
        self.lines = list(lines)    # OtherObject of the "object:" lines, in source order

    @property
    def width(self):
        return len(self.ground_rows[0])

    def tile_grids(self):
        """layer name -> flat tile numbers, row by row from the top."""
        out = {}
        for layer, rows, chars in ((ot.LAYER_BACK, self.back_rows, DECOR_CHARS),
                                   (ot.LAYER_GROUND, self.ground_rows, TILE_CHARS),
                                   (ot.LAYER_FRONT, self.front_rows, DECOR_CHARS)):
            out[layer] = [tile_number(rows, chars, r, c) for r in range(self.height) for c in range(self.width)]
        return out

    def grid_objects(self):
        """The objects of the grid characters, row by row, each at the centre of its tile."""
        size = ot.TILE_SIZE
        found = []
        for r, row in enumerate(self.ground_rows):
            for c, ch in enumerate(row):
                if ch in self.legend:
                    layer, props = self.legend[ch]
                    found.append(OtherObject(layer, c * size + size // 2, r * size + size // 2, props=props))
        return found

    def derived_boxes(self, grids=None):
        """The physics boxes of the solid tiles and the trap boxes of the spikes."""
        grids = grids or self.tile_grids()
        ground = grids[ot.LAYER_GROUND]
        size = ot.TILE_SIZE
        out = []
        for layer, groups in (("physics", ot.SOLID_GROUP), ("trap", {ot.SPIKES: "trap"})):
            for c, r, w, h in solid_rectangles(ground, self.width, self.height, groups):
                out.append(OtherObject(layer, c * size, r * size, w * size, h * size))
        return out

    def objects(self):
        """layer -> objects, every layer of the game present: derived boxes, grid objects,
        then the object lines."""
        out = {layer: [] for layer in ot.OBJECT_LAYERS}
        for obj in self.derived_boxes() + self.grid_objects() + self.lines:
            out[obj.layer].append(obj)
        return out


def tile_number(rows, chars, r, c):
    ch = rows[r][c]
    if ch not in chars:     # empty, or an object of the ground grid
        return 0
    kind = chars[ch]
    if isinstance(kind, int):
        return kind
    above = rows[r - 1][c] if r > 0 else EMPTY
    if kind == "ground":
        height, width = len(rows), len(rows[0])

        def open_at(rr, cc):
            # Past the map's sides and bottom the earth goes on; above it is sky.
            if rr < 0:
                return True
            if rr >= height or cc < 0 or cc >= width:
                return False
            return rows[rr][cc] not in "#%"
        return ot.GROUND_PIECES[(open_at(r - 1, c), open_at(r + 1, c), open_at(r, c - 1), open_at(r, c + 1))]
    if kind == "pipe left":
        return ot.PIPE_BODY_LEFT if above == ch else ot.PIPE_TOP_LEFT
    if kind == "pipe right":
        return ot.PIPE_BODY_RIGHT if above == ch else ot.PIPE_TOP_RIGHT
    if kind == "back wall":
        return ot.BACK_FILL if above == ch else ot.BACK_TOP
    if kind == "liquid":
        return ot.LIQUID_BODY if above == ch else ot.LIQUID_TOP
    raise AssertionError(kind)


# ---- lengths ------------------------------------------------------------------------------

_TILES = re.compile(r"^-?\d+(\.\d+)?$")
_PIXELS = re.compile(r"^-?\d+(\.\d+)?px$")


def parse_length(text, where, what):
    """A length in map pixels (int when whole): tiles (12, 12.5, 0.25) or pixels (400px)."""
    if _PIXELS.match(text):
        value = Fraction(text[:-2])
    elif _TILES.match(text):
        value = Fraction(text) * ot.TILE_SIZE
        if value.denominator != 1:
            raise MapError(f"{where}: {what} {text!r} is not a whole number of pixels ({ot.TILE_SIZE} per tile); "
                           f"write it in pixels, e.g. '{round(float(value))}px'")
    else:
        raise MapError(f"{where}: {what} {text!r} must be tiles (12 or 12.5) or pixels (400px)")
    return int(value) if value.denominator == 1 else float(value)


def format_length(pixels):
    value = Fraction(pixels).limit_denominator(1 << 20)
    if value.denominator != 1:
        return f"{pixels}px"
    tiles = value / ot.TILE_SIZE
    if tiles.denominator == 1:
        return str(tiles.numerator)
    text = f"{float(tiles):.5f}".rstrip("0")
    return text if Fraction(text) == tiles else f"{pixels}px"


# ---- object lines -------------------------------------------------------------------------

_OBJECT_LINE = re.compile(r"^object:\s+(\S+)\s+at\s+([^,\s]+),([^,\s]+)(?:\s+size\s+([^,\s]+),([^,\s]+))?((?:\s+\S+)*)$")


def parse_object_line(line, where, left):
    """'object: LAYER at X,Y [size W,H] [NAME=VALUE ...]'; `left` is the section's first column."""
    m = _OBJECT_LINE.match(line)
    if not m:
        raise MapError(f"{where}: an object line is 'object: LAYER at X,Y [size W,H] [NAME=VALUE ...]'")
    layer = m.group(1)
    if layer not in ot.OBJECT_LAYERS:
        raise MapError(f"{where}: unknown object layer {layer!r}; the layers are " + ", ".join(ot.OBJECT_LAYERS))
    x = parse_length(m.group(2), where, "x") + left * ot.TILE_SIZE
    y = parse_length(m.group(3), where, "y")
    w = h = None
    if m.group(4) is not None:
        w = parse_length(m.group(4), where, "width")
        h = parse_length(m.group(5), where, "height")
        if w <= 0 or h <= 0:
            raise MapError(f"{where}: a box needs a width and a height above 0")
    if (layer in ot.BOX_LAYERS) != (w is not None):
        raise MapError(f"{where}: objects of the {layer!r} layer " +
                       ("are boxes: give them a 'size W,H'" if layer in ot.BOX_LAYERS else
                        "are points: the game reads no size"))
    props = {}
    for word in m.group(6).split():
        name, eq, value = word.partition("=")
        if not eq or not name or not value:
            raise MapError(f"{where}: a property is NAME=VALUE, got {word!r}")
        props[name] = value
    problem = property_problem(layer, props)
    if problem:
        raise MapError(f"{where}: {problem}")
    return OtherObject(layer, x, y, w, h, props)


def object_line(obj, left):
    text = f"object: {obj.layer} at {format_length(obj.x - left * ot.TILE_SIZE)},{format_length(obj.y)}"
    if obj.is_box:
        text += f" size {format_length(obj.w)},{format_length(obj.h)}"
    return text + "".join(f" {k}={v}" for k, v in obj.props.items())


def _parse_legend_line(value, where):
    parts = value.split()
    if len(parts) < 2:
        raise MapError(f"{where}: a legend line is 'legend: CHAR LAYER [NAME=VALUE ...]'")
    ch, layer = parts[0], parts[1]
    if len(ch) != 1 or ch in (EMPTY, ";") or ch in TILE_CHARS:
        raise MapError(f"{where}: a legend character is one character other than '.', ';' and the tile "
                       f"characters {''.join(TILE_CHARS)}, got {ch!r}")
    if layer not in ot.OBJECT_LAYERS or layer in ot.BOX_LAYERS:
        raise MapError(f"{where}: {layer!r} is not a layer of point objects; use one of " +
                       ", ".join(n for n in ot.OBJECT_LAYERS if n not in ot.BOX_LAYERS))
    props = {}
    for word in parts[2:]:
        name, eq, val = word.partition("=")
        if not eq or not name or not val:
            raise MapError(f"{where}: a property is NAME=VALUE, got {word!r}")
        props[name] = val
    problem = property_problem(layer, props)
    if problem:
        raise MapError(f"{where}: {problem}")
    return ch, (layer, props)


# ---- parsing ------------------------------------------------------------------------------

def parse(text, path):
    name = os.path.splitext(os.path.basename(path))[0]
    sheet = None
    height = DEFAULT_HEIGHT
    legend = {ch: (layer, dict(props)) for ch, (layer, props) in OBJECT_CHARS.items()}
    headers = []
    sections = []   # [title, {"ground": [...], "back": [...], "front": [...]}, first line, object lines]
    current = None
    block = "ground"
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.rstrip()
        where = f"{path}:{number}"
        if not line or line.startswith(";"):
            if current is None and line.startswith(";"):
                headers.append(line)
            continue
        if line == "==" or line.startswith("== "):
            current = [line[2:].strip(), {"ground": [], "back": None, "front": None}, number, []]
            sections.append(current)
            block = "ground"
            continue
        if line in ("-- back", "-- front"):
            if current is None:
                raise MapError(f"{where}: {line!r} before any '==' section")
            block = line[3:]
            if current[1][block] is not None:
                raise MapError(f"{where}: second {block} block in one section")
            current[1][block] = []
            continue
        if line.startswith("object:") and " " in line:     # rows never hold a blank
            if current is None:
                raise MapError(f"{where}: an object line belongs in a '==' section (its x counts from the "
                               f"section's left edge)")
            current[3].append((number, line))
            continue
        if current is None:
            if ":" not in line:
                raise MapError(f"{where}: expected a header line 'key: value' or a '==' section")
            key, value = (s.strip() for s in line.split(":", 1))
            headers.append(line)
            if key == "level":
                name = value
            elif key == "sheet":
                if value not in ot.SHEETS:
                    raise MapError(f"{where}: sheet must be one of {', '.join(ot.SHEETS)}, got {value!r}")
                sheet = value
            elif key == "height":
                if not value.isdigit() or not 1 <= int(value) <= 200:
                    raise MapError(f"{where}: height must be a whole number of rows, 1 to 200")
                height = int(value)
            elif key == "legend":
                ch, entry = _parse_legend_line(value, where)
                legend[ch] = entry
            else:
                raise MapError(f"{where}: unknown header {key!r}")
            continue
        if " " in line:
            raise MapError(f"{where}: a row holds no blanks (use '.' for an empty tile)")
        current[1][block].append((number, line))
    if sheet is None:
        raise MapError(f"{path}: missing 'sheet:' header")
    if not sections:
        raise MapError(f"{path}: no '==' section with map rows")

    rows = {"ground": [""] * height, "back": [""] * height, "front": [""] * height}
    splits, lines = [], []
    for title, blocks, first, object_lines in sections:
        label = f"{path}:{first} (section {title!r})" if title else f"{path}:{first}"
        ground = blocks["ground"]
        if len(ground) != height:
            raise MapError(f"{label}: {len(ground)} ground rows, expected {height}")
        width = len(ground[0][1])
        for number, row in ground:
            if len(row) != width:
                raise MapError(f"{path}:{number}: row is {len(row)} wide, the section's first row is {width}")
            for col, ch in enumerate(row):
                if ch != EMPTY and ch not in TILE_CHARS and ch not in legend:
                    raise MapError(f"{path}:{number}: column {col + 1}: unknown character {ch!r}")
        padded = {}
        for block_name in ("back", "front"):
            block_rows = blocks[block_name] or []
            if len(block_rows) > height:
                raise MapError(f"{label}: {len(block_rows)} {block_name} rows, more than the map's {height}")
            for number, row in block_rows:
                if len(row) > width:
                    raise MapError(f"{path}:{number}: {block_name} row is {len(row)} wide, wider than the "
                                   f"section ({width})")
                for col, ch in enumerate(row):
                    if ch != EMPTY and ch not in DECOR_CHARS:
                        raise MapError(f"{path}:{number}: column {col + 1}: unknown {block_name} character {ch!r}")
            padded[block_name] = ([row.ljust(width, EMPTY) for _, row in block_rows]
                                  + [EMPTY * width] * (height - len(block_rows)))
        left = len(rows["ground"][0])
        if left:
            splits.append(left)
        lines += [parse_object_line(line, f"{path}:{number}", left) for number, line in object_lines]
        for r in range(height):
            rows["ground"][r] += ground[r][1]
            rows["back"][r] += padded["back"][r]
            rows["front"][r] += padded["front"][r]
    return OtherSource(name, sheet, height, rows["ground"], rows["back"], rows["front"], legend, splits,
                       [s[0] for s in sections], headers, lines)


def load(path):
    try:
        with open(path, encoding="utf-8") as src:
            text = src.read()
    except OSError as err:
        raise MapError(f"{path}: cannot read: {err.strerror}") from None
    return parse(text, path)


# ---- the way back from a map edited in Tiled ------------------------------------------------

def _reverse(chars):
    """tile number -> character, for the characters that stand for one number or a family."""
    back = {}
    for ch, kind in chars.items():
        if isinstance(kind, int):
            back[kind] = ch
        elif kind == "ground":
            for n in ot.GROUND_TILES:
                back[n] = ch
        elif kind == "pipe left":
            back[ot.PIPE_TOP_LEFT] = back[ot.PIPE_BODY_LEFT] = ch
        elif kind == "pipe right":
            back[ot.PIPE_TOP_RIGHT] = back[ot.PIPE_BODY_RIGHT] = ch
        elif kind == "back wall":
            back[ot.BACK_TOP] = back[ot.BACK_FILL] = ch
        elif kind == "liquid":
            back[ot.LIQUID_TOP] = back[ot.LIQUID_BODY] = ch
    return back


def rows_from_grid(numbers, width, height, chars, layer, where, notes):
    reverse = _reverse(chars)
    rows = []
    for r in range(height):
        row = []
        for c in range(width):
            n = numbers[r * width + c]
            if n == 0:
                row.append(EMPTY)
            elif n in reverse:
                row.append(reverse[n])
            else:
                what = ot.TILE_NAMES.get(n, f"tile {n}")
                hint = ("decoration goes in the back or front layer" if layer == ot.LAYER_GROUND
                        else "ground pieces go in the ground layer" if n in ot.GROUND_TILES
                        else f"the sheets have tiles 1 to {ot.SHEET_TILES}")
                raise MapError(f"{where}: layer {layer!r}, column {c}, row {r}: {what} ({n}) has no source "
                               f"character here; {hint}")
        rows.append("".join(row))
    # Families pick their piece from their neighbours: say where that differs from the editor.
    again = [tile_number(rows, chars, r, c) for r in range(height) for c in range(width)]
    changed = [(i % width, i // width) for i, (a, b) in enumerate(zip(again, numbers)) if a != b]
    if changed:
        c, r = changed[0]
        more = f" and {len(changed) - 1} more" if len(changed) > 1 else ""
        notes.append(f"layer {layer!r}: the piece at column {c}, row {r}{more} is chosen from its neighbours "
                     f"again (tile {numbers[r * width + c]} becomes {again[r * width + c]})")
    return rows


def format_source(src):
    """The source as text, sections split at the same columns as before."""
    width = src.width
    starts = [0] + [s for s in src.splits if 0 < s < width]
    titles = list(src.titles)
    if len(titles) != len(starts):
        starts = list(range(0, width, SECTION_WIDTH))
        titles = [""] * len(starts)
    size = ot.TILE_SIZE
    by_section = [[] for _ in starts]
    for obj in src.lines:
        home = max([i for i, s in enumerate(starts) if s * size <= obj.x] or [0])
        by_section[home].append(obj)
    starts.append(width)
    out = list(src.headers)
    if not any(h.startswith("sheet:") for h in out):
        out.append(f"sheet: {src.sheet}")
    if not any(h.startswith("height:") for h in out):
        out.append(f"height: {src.height}")
    for title, a, b, objects in zip(titles, starts, starts[1:], by_section):
        out.append("")
        out.append(f"== {title}".rstrip())
        out.extend(object_line(obj, a) for obj in objects)
        out.extend(row[a:b] for row in src.ground_rows)
        for block, block_rows in (("back", src.back_rows), ("front", src.front_rows)):
            part = [row[a:b].rstrip(EMPTY) or EMPTY for row in block_rows]
            while part and part[-1] == EMPTY:
                part.pop()
            if part:
                out.append(f"-- {block}")
                out.extend(part)
    return "\n".join(out) + "\n"
