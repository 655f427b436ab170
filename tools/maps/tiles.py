"""Tile and object numbers shared by every level sheet (map1.png .. map4.png).

The same number means the same kind of tile in every sheet; only the look changes.
"Item" and "Monster" layers reuse the numbers as object codes, listed separately below.
"""

TILE_SIZE = 56          # map pixels per tile
SHEET_COLUMNS = 8
SHEET_TILES = 64
LEVEL_ROWS = 15         # the camera shows exactly this many rows

# "Map" layer tiles that the hero collides with. The game gives tiles no colliders of their
# own, so each of these must sit inside a "Collider" polygon.
SOLID_TILES = {
    1: "ground top",
    2: "ground fill",
    3: "stair / hard block",
    4: "thin floating platform",
    5: "brick",
    6: "used box",
    7: "question box",
    8: "castle brick",
    9: "pipe top left",
    10: "pipe top right",
    11: "pipe body left",
    12: "pipe body right",
    13: "horizontal pipe mouth top",
    15: "horizontal pipe mouth bottom",
    16: "horizontal pipe body top",
    18: "horizontal pipe body bottom",
}

# Tiles that are only looked at. Battlements crown castle walls but are never stood on, and
# the end castle's door must let the hero walk in after the flag, so none of these collide.
DECORATION_TILES = {
    22: "cloud left",
    23: "cloud middle",
    25: "cloud right",
    30: "bush left",
    35: "bush middle",
    39: "bush right",
    44: "hill left slope",
    47: "hill top",
    49: "hill right slope",
    51: "hill fill",
    52: "fence",
    53: "castle window",
    54: "castle door top",
    56: "castle door",
    59: "battlement",
    60: "flag pole",
    61: "pole top ball",
    64: "grass tuft",
}

# Colliders are merged per group so that a ground run, a stair column or a pipe each stays
# one polygon instead of melting into its neighbours.
SOLID_GROUP = {
    1: "ground", 2: "ground",
    3: "block",
    4: "platform",
    5: "box", 6: "box", 7: "box",
    8: "castle",
    9: "pipe", 10: "pipe", 11: "pipe", 12: "pipe",
    13: "hpipe", 15: "hpipe", 16: "hpipe", 18: "hpipe",
}

ITEM_START = 45
ITEM_FLAG = 31
ITEM_KEY = 62

ITEM_NAMES = {
    3: "plain solid block",
    5: "brick",
    7: "question box with coins",
    17: "hidden coin box",
    24: "spring",
    26: "coin",
    29: "nothing",
    31: "finish flag",
    32: "moving bar",
    33: "gun",
    34: "fire column",
    36: "brick with coins",
    37: "brick with an extra life",
    38: "mushroom box",
    40: "star brick",
    41: "monster limit (left)",
    42: "monster limit (right)",
    43: "spikes",
    45: "hero start",
    46: "hidden extra-life box",
    48: "bullet gun",
    50: "brick with a mushroom",
    58: "fire bar",
    62: "key",
}

# Items that stand in the way as soon as they come alive: boxes and bricks. Hidden boxes stay
# out (they are only there once bumped), as do pickups and markers.
ITEM_SOLID = {3, 5, 7, 36, 37, 38, 40, 50}
ITEM_DEADLY = {43}
# Hidden boxes: once bumped they stay, solid, wherever they were.
ITEM_HIDDEN = {17, 46}

MONSTER_NAMES = {
    14: "flying dropper",
    19: "walker",
    20: "hopper",
    21: "plant",
    27: "shell walker",
    28: "spiky",
    55: "fish",
    57: "boss",
    63: "fish spawner",
}

LAYER_BG = "bg"
LAYER_MAP = "Map"
LAYER_ITEM = "Item"
LAYER_MONSTER = "Monster"
LAYER_COLLIDER = "Collider"
LAYER_PIPES = "Chui ong"
TILE_LAYERS = (LAYER_BG, LAYER_MAP, LAYER_ITEM, LAYER_MONSTER)
