"""Pipes: the objects of the "Chui ong" layer, and how the game reads them.

A pipe object is a box in map pixels with a text property "Level". The game makes it an
entry pipe when the text holds "toi" (the hero can go down it; the rest names the map behind
it, and "_show" makes it open, so the target starts at its normal start) and otherwise an
exit pipe when it holds "ra" (where the hero comes out). A property "Ngang", whatever its
value, makes the pipe horizontal: the hero walks into it from the left.

The box is the pipe's sensor, not the pipe: the hero must stand on its lower edge to go
down, so it sits on top of a vertical pipe and in front of the mouth of a horizontal one.
An exit pipe puts the arriving hero at the centre of its box.

The substring rules are the game's own, so the tools follow them to the letter rather than
parsing the text more strictly: a target that reads well here reads the same in the game.
"""

import re

ENTRY = "entry"
EXIT = "exit"

# Map names become asset paths in the game; keep them to plain names.
_NAME = re.compile(r"^[A-Za-z0-9_]+$")


class Pipe:
    def __init__(self, level, x, y, width, height, ngang=False):
        self.level = level      # the "Level" text as written
        self.x = x              # map pixels, top-left corner of the box
        self.y = y
        self.width = width
        self.height = height
        self.ngang = ngang

    def __eq__(self, other):
        return isinstance(other, Pipe) and vars(self) == vars(other)

    def __repr__(self):
        return f"Pipe({self.level!r}, {self.x}, {self.y}, {self.width}, {self.height}, ngang={self.ngang})"

    @property
    def kind(self):
        return kind(self.level)

    @property
    def target(self):
        return target(self.level)

    @property
    def is_open(self):
        return is_open(self.level)


def kind(level):
    if "toi" in level:
        return ENTRY
    if "ra" in level:
        return EXIT
    return None


def is_open(level):
    return kind(level) == ENTRY and "_show" in level


def target(level):
    """The map name the game stores in the pipe (its `Map`)."""
    k = kind(level)
    if k == ENTRY:
        return level.replace("_show", "").replace("toi_", "")
    if k == EXIT:
        return level.replace("ra_", "")
    return None


def level_problem(level):
    """Why the game would not use this "Level" text as meant, or None."""
    k = kind(level)
    if k is None:
        return f"\"Level\" is {level!r}: neither an entry pipe (toi_<map>) nor an exit pipe (ra_<map>)"
    name = target(level)
    if not name or not _NAME.match(name):
        return (f"\"Level\" is {level!r}: the map name {name!r} must be letters, digits and '_' "
                f"(write toi_<map>, toi_<map>_show or ra_<map>)")
    return None


def arrival(name, through_open_pipe):
    """What going down an entry pipe to the map `name` does, as the game's map change decides it:
    (comes out of the first exit pipe?, (world, level) it sets or None, problem or None).

    A name with "_" sets world and level from its two fields after "level" ("level2_3": world
    2, level 3), so those must be numbers. A name without "_" whose rest after "level" is three
    characters long ("level11b") keeps world and level: the way to name a bonus room. Any other
    name starts the map at its normal start. Through an open ("_show") pipe the hero always
    starts at the normal start."""
    rest = name.replace("level", "")
    if "_" in name:
        fields = rest.split("_")
        if len(fields) < 2 or not fields[0].isdigit() or not fields[1].isdigit():
            return (not through_open_pipe, None,
                    f"the name {name!r} holds '_', so the game reads world and level from it, "
                    f"but {'_'.join(fields[:2])!r} is not two numbers")
        return not through_open_pipe, (int(fields[0]), int(fields[1])), None
    if len(rest) == 3:
        return not through_open_pipe, None, None
    return False, None, None


def properties_of(obj):
    """An object's properties as {name: value}, from either form the editor has used: the list
    of {"name", "type", "value"} or the older object of name -> value. None when neither."""
    raw = obj.get("properties", [])
    if isinstance(raw, dict):
        return dict(raw)
    if isinstance(raw, list) and all(isinstance(p, dict) and isinstance(p.get("name"), str) for p in raw):
        return {p["name"]: p.get("value") for p in raw}
    return None


def from_objects(objects, where, problems, notes):
    """The pipes of one "Chui ong" layer, in layer order. An object the game would skip or
    misread adds a line to `problems` and is left out; what the game does not read (names,
    other properties) adds a line to `notes`."""
    found = []
    for obj in objects:
        label = f"{where}: pipe object {obj.get('id')!r}" if isinstance(obj, dict) else f"{where}: a pipe object"
        if not isinstance(obj, dict):
            problems.append(f"{label} is not a JSON object")
            continue
        shape = next((k for k in ("polygon", "polyline", "ellipse", "point", "text", "gid")
                      if obj.get(k) not in (None, False)), None)
        if shape:
            problems.append(f"{label} is a {shape}; a pipe is a plain rectangle (Insert Rectangle)")
            continue
        box = [obj.get(k) for k in ("x", "y", "width", "height")]
        if not all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in box):
            problems.append(f"{label}: x, y, width and height must be numbers")
            continue
        if box[2] <= 0 or box[3] <= 0:
            problems.append(f"{label}: a pipe needs a width and a height above 0 (the game skips it)")
            continue
        if obj.get("rotation", 0):
            problems.append(f"{label} is rotated; the game ignores rotation, so set it back to 0")
            continue
        props = properties_of(obj)
        if props is None:
            problems.append(f"{label}: \"properties\" must be a list of named properties")
            continue
        level = props.get("Level")
        if not isinstance(level, str):
            problems.append(f"{label}: a pipe needs a \"Level\" text property (toi_<map>, toi_<map>_show "
                            f"or ra_<map>); the game skips it")
            continue
        problem = level_problem(level)
        if problem:
            problems.append(f"{label}: {problem}")
            continue
        for name in sorted(set(props) - {"Level", "Ngang"}):
            notes.append(f"{label}: property {name!r} is not read by the game")
        if obj.get("name"):
            notes.append(f"{label}: its name {obj['name']!r} is not read by the game")
        x, y, w, h = (int(v) if v == int(v) else v for v in box)
        found.append(Pipe(level, x, y, w, h, "Ngang" in props))
    return found
