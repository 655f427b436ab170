"""Level sources: a level drawn as ASCII art, one character per tile.

A source holds header lines, then the level as sections laid side by side from left to right.
Each section is a block of foreground rows (the "Map", "Item" and "Monster" layers share one
grid, since a cell holds at most one of them) and, after a "-- bg" line, the background rows.
A section may also list its pipes ("pipe: ..." lines), the objects of the "Chui ong" layer.
See docs/LEVELS.md for the whole format and the legend.
"""

import os
import re

import pipes
import tiles
from tiledjson import MapError

# Foreground characters. Ground and pipes pick their tile from the cell above (AUTO_TILES), so
# the art stays the same when a ground run gets taller or a pipe longer.
FG_LEGEND = {
    "#": [("Map", 1)],
    "=": [("Map", 2)],
    "X": [("Map", 3)],
    "-": [("Map", 4)],
    "C": [("Map", 8)],
    "[": [("Map", 9)],
    "]": [("Map", 10)],
    "|": [("Map", 60)],
    "T": [("Map", 61)],
    "S": [("Item", 45)],
    "?": [("Item", 7)],
    "M": [("Item", 38)],
    "B": [("Item", 5)],
    "$": [("Item", 26)],
    "h": [("Item", 17)],
    "H": [("Item", 46)],
    "c": [("Item", 36)],
    "L": [("Item", 37)],
    "*": [("Item", 40)],
    "u": [("Item", 50)],
    "J": [("Item", 24)],
    "^": [("Item", 43)],
    "F": [("Item", 31), ("Map", 60)],
    "K": [("Item", 62)],
    "x": [("Item", 3)],
    "(": [("Item", 41)],
    ")": [("Item", 42)],
    "w": [("Monster", 19)],
    "t": [("Monster", 27)],
    "z": [("Monster", 28)],
    "j": [("Monster", 20)],
    "Z": [("Monster", 57)],
    "{": [("Map", 13)],
    "}": [("Map", 16)],
}

BG_LEGEND = {
    "<": 22, "~": 23, ">": 25,
    "{": 30, "%": 35, "}": 39,
    "/": 44, "A": 47, "\\": 49, ":": 51,
    "+": 52, ",": 64,
    "C": 8, "n": 59, "W": 53, "d": 54, "D": 56,
    "#": 1, "=": 2, "X": 3, "-": 4,
}

EMPTY = "."

# char -> (number when the cell above is the same kind, kinds that count as "the same")
AUTO_TILES = {
    "#": (2, "#="),
    "[": (11, "["),
    "]": (12, "]"),
    "{": (15, "{"),
    "}": (18, "}"),
}

SECTION_WIDTH = 40  # used when a map without a source is turned into one


class LevelSource:
    def __init__(self, name, sheet, height, fg_rows, bg_rows, fg_legend, bg_legend, splits, titles, headers,
                 pipe_list=()):
        self.name = name
        self.sheet = sheet
        self.height = height
        self.fg_rows = fg_rows
        self.bg_rows = bg_rows
        self.fg_legend = fg_legend
        self.bg_legend = bg_legend
        self.splits = splits      # start column of each section after the first
        self.titles = titles      # one per section
        self.headers = headers    # header lines as written, kept when a source is rewritten
        self.pipes = list(pipe_list)  # pipes.Pipe in map pixels, in layer order

    @property
    def width(self):
        return len(self.fg_rows[0])

    def grids(self):
        """Flat numbers per layer, row by row from the top."""
        width, height = self.width, self.height
        out = {name: [0] * (width * height) for name in tiles.TILE_LAYERS}
        for r in range(height):
            for c in range(width):
                i = r * width + c
                ch = self.fg_rows[r][c]
                if ch != EMPTY:
                    for layer, number in self.fg_legend[ch]:
                        out[layer][i] = self._auto(self.fg_rows, self.fg_legend[ch] == FG_LEGEND.get(ch), r, c, number)
                ch = self.bg_rows[r][c]
                if ch != EMPTY:
                    number = self.bg_legend[ch]
                    out["bg"][i] = self._auto(self.bg_rows, number == BG_LEGEND.get(ch), r, c, number)
        return out

    @staticmethod
    def _auto(rows, is_default, r, c, number):
        ch = rows[r][c]
        if not is_default or ch not in AUTO_TILES:
            return number
        lower_number, kin = AUTO_TILES[ch]
        if r > 0 and rows[r - 1][c] in kin:
            return lower_number
        return number


def _parse_legend_line(value, where, is_bg):
    parts = value.split()
    if len(parts) < 2:
        raise MapError(f"{where}: a legend line needs a character and what it stands for")
    ch = parts[0]
    if len(ch) != 1 or ch == EMPTY or ch == ";":
        raise MapError(f"{where}: legend character must be one character other than '.' and ';', got {ch!r}")
    rest = parts[1:]
    if is_bg:
        if len(rest) != 1:
            raise MapError(f"{where}: a bglegend line is 'bglegend: CHAR NUMBER'")
        return ch, _tile_number(rest[0], where)
    if len(rest) % 2:
        raise MapError(f"{where}: a legend line is 'legend: CHAR LAYER NUMBER [LAYER NUMBER ...]'")
    pairs = []
    for i in range(0, len(rest), 2):
        layer = rest[i]
        if layer not in ("Map", "Item", "Monster"):
            raise MapError(f"{where}: unknown layer {layer!r}; use Map, Item or Monster")
        pairs.append((layer, _tile_number(rest[i + 1], where)))
    return ch, pairs


def _tile_number(text, where):
    if not text.isdigit() or not 1 <= int(text) <= tiles.SHEET_TILES:
        raise MapError(f"{where}: tile number must be 1..{tiles.SHEET_TILES}, got {text!r}")
    return int(text)


# "pipe: LEVEL at X,Y size W,H [Ngang]". X counts from the section's left edge; lengths are
# tiles (whole, or with a fraction that gives whole pixels: 0.5 is 28 pixels) or pixels ("30px").
_PIPE_LINE = re.compile(r"^pipe:\s+(\S+)\s+at\s+([^,\s]+),([^,\s]+)\s+size\s+([^,\s]+),([^,\s]+)(\s+Ngang)?$")
_TILES = re.compile(r"^-?\d+(\.\d+)?$")
_PIXELS = re.compile(r"^-?\d+(\.\d+)?px$")


def _length(text, where, what):
    """A length of a pipe line in map pixels (int when whole)."""
    size = tiles.TILE_SIZE
    if _PIXELS.match(text):
        value = float(text[:-2])
    elif _TILES.match(text):
        whole, _, fraction = text.lstrip("-").partition(".")
        # Exact arithmetic: 28.25 tiles must come out as 1582 pixels, not 1581.9999.
        numerator = int(whole + fraction) * size
        denominator = 10 ** len(fraction)
        if numerator % denominator:
            raise MapError(f"{where}: pipe {what} {text!r} is not a whole number of pixels "
                           f"({size} per tile); write it in pixels, e.g. '{round(float(text) * size)}px'")
        value = numerator // denominator * (-1 if text.startswith("-") else 1)
    else:
        raise MapError(f"{where}: pipe {what} {text!r} must be tiles (28 or 28.5) or pixels (1570px)")
    return int(value) if value == int(value) else value


def format_length(pixels):
    size = tiles.TILE_SIZE
    if pixels == int(pixels) and int(pixels) % (size // 2) == 0:
        tiles_count = int(pixels) // (size // 2)
        return str(tiles_count // 2) if tiles_count % 2 == 0 else f"{tiles_count / 2:.1f}"
    return f"{int(pixels) if pixels == int(pixels) else pixels}px"


def parse_pipe(line, where, left):
    """One pipe line; `left` is the section's first column."""
    m = _PIPE_LINE.match(line)
    if not m:
        raise MapError(f"{where}: a pipe line is 'pipe: LEVEL at X,Y size W,H' with an optional 'Ngang' "
                       f"(LEVEL is toi_<map>, toi_<map>_show or ra_<map>)")
    level = m.group(1)
    problem = pipes.level_problem(level)
    if problem:
        raise MapError(f"{where}: {problem}")
    x = _length(m.group(2), where, "x") + left * tiles.TILE_SIZE
    y = _length(m.group(3), where, "y")
    w = _length(m.group(4), where, "width")
    h = _length(m.group(5), where, "height")
    if w <= 0 or h <= 0:
        raise MapError(f"{where}: a pipe needs a width and a height above 0")
    return pipes.Pipe(level, x, y, w, h, bool(m.group(6)))


def pipe_line(pipe, left):
    x = pipe.x - left * tiles.TILE_SIZE
    text = (f"pipe: {pipe.level} at {format_length(x)},{format_length(pipe.y)} "
            f"size {format_length(pipe.width)},{format_length(pipe.height)}")
    return text + (" Ngang" if pipe.ngang else "")


def parse(text, path):
    name = os.path.splitext(os.path.basename(path))[0]
    sheet = None
    height = tiles.LEVEL_ROWS
    fg_legend = dict(FG_LEGEND)
    bg_legend = dict(BG_LEGEND)
    headers = []
    sections = []  # [title, fg lines, bg lines or None, first line number, pipe lines]
    current = None
    in_bg = False
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.rstrip()
        where = f"{path}:{number}"
        if not line or line.startswith(";"):
            if current is None and line.startswith(";"):
                headers.append(line)
            continue
        # Markers hold a space, which no row can, so a row of platforms or ground fill
        # ("--.." or "==..") is never taken for one.
        if line == "==" or line.startswith("== "):
            current = [line[2:].strip(), [], None, number, []]
            sections.append(current)
            in_bg = False
            continue
        if line == "-- bg":
            if current is None:
                raise MapError(f"{where}: '--' background block before any '==' section")
            if current[2] is not None:
                raise MapError(f"{where}: second background block in one section")
            current[2] = []
            in_bg = True
            continue
        if line.startswith("pipe:") and " " in line:  # rows never hold a space
            if current is None:
                raise MapError(f"{where}: a pipe line belongs in a '==' section (its x counts from the "
                               f"section's left edge)")
            current[4].append((number, line))
            continue
        if current is None:
            if ":" not in line:
                raise MapError(f"{where}: expected a header line 'key: value' or a '==' section")
            key, value = (s.strip() for s in line.split(":", 1))
            headers.append(line)
            if key == "level":
                name = value
            elif key == "sheet":
                if value not in ("map1", "map2", "map3", "map4"):
                    raise MapError(f"{where}: sheet must be map1 .. map4, got {value!r}")
                sheet = value
            elif key == "height":
                if not value.isdigit() or int(value) < 1:
                    raise MapError(f"{where}: height must be a positive whole number")
                height = int(value)
            elif key == "legend":
                ch, pairs = _parse_legend_line(value, where, False)
                fg_legend[ch] = pairs
            elif key == "bglegend":
                ch, num = _parse_legend_line(value, where, True)
                bg_legend[ch] = num
            else:
                raise MapError(f"{where}: unknown header {key!r}")
            continue
        (current[2] if in_bg else current[1]).append((number, line))
    if sheet is None:
        raise MapError(f"{path}: missing 'sheet:' header")
    if not sections:
        raise MapError(f"{path}: no '==' section with level rows")

    fg_rows = [""] * height
    bg_rows = [""] * height
    splits = []
    pipe_list = []
    for title, fg, bg, first, pipe_lines in sections:
        label = f"{path}:{first} (section {title!r})" if title else f"{path}:{first}"
        if len(fg) != height:
            raise MapError(f"{label}: {len(fg)} foreground rows, expected {height}")
        width = len(fg[0][1])
        for number, row in fg:
            if len(row) != width:
                raise MapError(f"{path}:{number}: row is {len(row)} wide, the section's first row is {width}")
            for col, ch in enumerate(row):
                if ch != EMPTY and ch not in fg_legend:
                    raise MapError(f"{path}:{number}: column {col + 1}: unknown character {ch!r}")
        bg = bg or []
        if bg and len(bg) != height:
            raise MapError(f"{label}: {len(bg)} background rows, expected {height} (or none)")
        padded = []
        for number, row in bg:
            if len(row) > width:
                raise MapError(f"{path}:{number}: background row is {len(row)} wide, wider than the section ({width})")
            for col, ch in enumerate(row):
                if ch != EMPTY and ch not in bg_legend:
                    raise MapError(f"{path}:{number}: column {col + 1}: unknown background character {ch!r}")
            padded.append(row.ljust(width, EMPTY))
        if not padded:
            padded = [EMPTY * width] * height
        if fg_rows[0]:
            splits.append(len(fg_rows[0]))
        left = len(fg_rows[0])
        pipe_list += [parse_pipe(line, f"{path}:{number}", left) for number, line in pipe_lines]
        for r in range(height):
            fg_rows[r] += fg[r][1]
            bg_rows[r] += padded[r]
    titles = [section[0] for section in sections]
    return LevelSource(name, sheet, height, fg_rows, bg_rows, fg_legend, bg_legend, splits, titles, headers,
                       pipe_list)


def load(path):
    try:
        with open(path, encoding="utf-8") as src:
            text = src.read()
    except OSError as err:
        raise MapError(f"{path}: cannot read: {err.strerror}") from None
    return parse(text, path)


def _reverse_fg(fg_legend):
    """(layer, number) combinations -> candidate characters, auto characters first."""
    reverse = {}
    for ch, pairs in fg_legend.items():
        reverse.setdefault(tuple(sorted(pairs)), []).append(ch)
        if ch in AUTO_TILES and pairs == FG_LEGEND.get(ch):
            reverse.setdefault((("Map", AUTO_TILES[ch][0]),), []).insert(0, ch)
    for chars in reverse.values():
        chars.sort(key=lambda ch: ch not in AUTO_TILES)
    return reverse


def _reverse_bg(bg_legend):
    reverse = {}
    for ch, number in bg_legend.items():
        reverse.setdefault(number, []).append(ch)
        if ch in AUTO_TILES and number == BG_LEGEND.get(ch):
            reverse.setdefault(AUTO_TILES[ch][0], []).insert(0, ch)
    for chars in reverse.values():
        chars.sort(key=lambda ch: ch not in AUTO_TILES)
    return reverse


def from_grids(width, height, grids, fg_legend, bg_legend, where):
    """Turns layer numbers back into rows of characters: the way back from a map edited in
    Tiled. Ground and pipe tiles fold back into their auto characters where that gives the
    same tile, and into a plain character (or an error asking for a legend line) elsewhere."""
    fg_reverse = _reverse_fg(fg_legend)
    bg_reverse = _reverse_bg(bg_legend)
    fg_choice = {}
    bg_choice = {}
    for r in range(height):
        for c in range(width):
            i = r * width + c
            pairs = tuple(sorted((layer, grids[layer][i]) for layer in ("Map", "Item", "Monster") if grids[layer][i]))
            if pairs:
                if pairs not in fg_reverse:
                    what = ", ".join(f"{layer} {n}" for layer, n in pairs)
                    raise MapError(f"{where}: column {c}, row {r}: no source character for {what}; "
                                   f"add a 'legend:' line to the source")
                fg_choice[(r, c)] = list(fg_reverse[pairs])
            number = grids["bg"][i]
            if number:
                if number not in bg_reverse:
                    raise MapError(f"{where}: column {c}, row {r}: no source character for bg tile {number}; "
                                   f"add a 'bglegend:' line to the source")
                bg_choice[(r, c)] = list(bg_reverse[number])

    def rows_of(choice):
        rows = [[EMPTY] * width for _ in range(height)]
        for (r, c), chars in choice.items():
            rows[r][c] = chars[0]
        return ["".join(row) for row in rows]

    # An auto character depends on the cell above, so settle the choices until every cell
    # gives back the number it came from.
    for _ in range(height + 1):
        src = LevelSource("", "", height, rows_of(fg_choice), rows_of(bg_choice), fg_legend, bg_legend, [], [], [])
        again = src.grids()
        changed = False
        for layer, choice, legend_key in (("Map", fg_choice, "legend"), ("bg", bg_choice, "bglegend")):
            for (r, c), chars in list(choice.items()):
                i = r * width + c
                if again[layer][i] != grids[layer][i]:
                    if len(chars) < 2:
                        raise MapError(f"{where}: column {c}, row {r}: {layer} tile {grids[layer][i]} cannot be "
                                       f"written here by the auto tiling; add a '{legend_key}:' line to the source")
                    chars.pop(0)
                    changed = True
        if not changed:
            return src.fg_rows, src.bg_rows
    raise MapError(f"{where}: auto tiling does not settle")


def format_source(src):
    """The source as text, sections split at the same columns as before."""
    width = src.width
    starts = [0] + [s for s in src.splits if 0 < s < width]
    titles = list(src.titles)
    if len(titles) != len(starts):
        # The width changed in the editor: cut into screens of a fixed width instead.
        starts = list(range(0, width, SECTION_WIDTH))
        titles = [""] * len(starts)
    # Each pipe goes with the section it starts in, unless that would change the pipes' order,
    # which the game reads (the first exit pipe is where the hero comes back): then it stays
    # with the section of the pipe before it, its x counted from there.
    size = tiles.TILE_SIZE
    by_section = [[] for _ in starts]
    at = 0
    for pipe in src.pipes:
        home = max([i for i, s in enumerate(starts) if s * size <= pipe.x] or [0])
        at = max(at, home)
        by_section[at].append(pipe)
    starts.append(width)
    out = list(src.headers)
    if not any(h.startswith("sheet:") for h in src.headers):
        out.append(f"sheet: {src.sheet}")
    for title, a, b, section_pipes in zip(titles, starts, starts[1:], by_section):
        out.append("")
        out.append(f"== {title}".rstrip())
        out.extend(pipe_line(pipe, a) for pipe in section_pipes)
        out.extend(row[a:b] for row in src.fg_rows)
        bg = [row[a:b].rstrip(EMPTY) or EMPTY for row in src.bg_rows]
        if any(row != EMPTY for row in bg):
            out.append("-- bg")
            out.extend(bg)
    return "\n".join(out) + "\n"
