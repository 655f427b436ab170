"""What the other maps are made of: their tile numbers, their layers and the objects the game
builds from each object layer, with the property values it knows.

Every other-map sheet (assets/OtherMaps/meadow.png, cave.png, snow.png, lava.png) has the same
numbering; only the look changes. A tile number g shows sprite g - 1 of the sheet.
"""

TILE_SIZE = 32          # map pixels per tile (0.32 world units)
SHEET_COLUMNS = 8
SHEET_TILES = 40
SHEETS = ("meadow", "cave", "snow", "lava")

# Ground tiles 1 to 16: one body of earth, the piece chosen by which sides are open
# (up, down, left, right).
GROUND_PIECES = {
    # up open, down closed
    (True, False, True, False): 1, (True, False, False, False): 2, (True, False, False, True): 3,
    (True, False, True, True): 4,
    # up closed, down closed
    (False, False, True, False): 5, (False, False, False, False): 6, (False, False, False, True): 7,
    (False, False, True, True): 8,
    # up closed, down open
    (False, True, True, False): 9, (False, True, False, False): 10, (False, True, False, True): 11,
    (False, True, True, True): 12,
    # a ledge one tile thick
    (True, True, True, False): 13, (True, True, False, False): 14, (True, True, False, True): 15,
    (True, True, True, True): 16,
}
GROUND_TILES = set(GROUND_PIECES.values())
HARD_BLOCK = 17
BRIDGE = 18
PIPE_TOP_LEFT, PIPE_TOP_RIGHT, PIPE_BODY_LEFT, PIPE_BODY_RIGHT = 19, 20, 21, 22
SPIKES = 23
GROUND_STONE = 24
BACK_TOP, BACK_FILL = 33, 34
LIQUID_TOP, LIQUID_BODY = 38, 39

TILE_NAMES = {
    **{n: "ground" for n in GROUND_TILES},
    17: "hard block", 18: "plank bridge", 19: "pipe top left", 20: "pipe top right",
    21: "pipe body left", 22: "pipe body right", 23: "spikes", 24: "earth with a stone",
    25: "grass tuft", 26: "flower", 27: "rock", 28: "bush left", 29: "bush middle", 30: "bush right",
    31: "arrow sign", 32: "fence", 33: "back wall top", 34: "back wall", 35: "cloud left",
    36: "cloud middle", 37: "cloud right", 38: "liquid surface", 39: "liquid body", 40: "icicle",
}

# Physics boxes are merged per group, so that a ground body, a block column or a pipe each
# comes out as few boxes as it can.
SOLID_GROUP = {
    **{n: "ground" for n in GROUND_TILES}, GROUND_STONE: "ground",
    HARD_BLOCK: "block", BRIDGE: "bridge",
    PIPE_TOP_LEFT: "pipe", PIPE_TOP_RIGHT: "pipe", PIPE_BODY_LEFT: "pipe", PIPE_BODY_RIGHT: "pipe",
}

# The three tile layers sit first in the document; the game draws the one at position 2 in
# front and the one at position 0 furthest back, and reads their names not at all.
TILE_LAYERS = ("back", "ground", "front")
LAYER_BACK, LAYER_GROUND, LAYER_FRONT = TILE_LAYERS

# The object layers the game builds, in the order the maps carry them.
OBJECT_LAYERS = (
    "player", "physics", "coins", "enemies", "destroyable_blocks", "bonus_blocks", "hidden_blocks",
    "platform_horizontal", "platform_vertical", "platform_vertical_multiple", "platform_zigzag",
    "platform_gravity", "platform_motor", "platform_motor_big", "trap", "trampoline",
    "hidden_bonus_level", "finish", "stand_destroy_blocks", "enemies_obstacles",
)
# Layers whose objects are boxes (the game uses their size); every other layer uses only the
# position of its objects.
BOX_LAYERS = ("physics", "trap")

ENEMY_KINDS = ("worm", "snail", "frog", "cactus", "vbird", "chain", "fireball", "skeleton", "saw")
PIPE_TYPES = ("exit", "enter", "fall", "spawn")

# Layer -> {property name -> (values the game knows, required)}. A layer missing here takes no
# properties at all.
PROPERTIES = {
    "enemies": {"1": (ENEMY_KINDS, True), "2": (("1", "2"), False)},
    "bonus_blocks": {"1": (("coin", "mush", "star"), True)},
    "hidden_blocks": {"1": (("coin", "mush"), True)},
    "platform_horizontal": {"1": (("12", "14"), False)},
    "hidden_bonus_level": {"1": (PIPE_TYPES, True)},
}
# Property "2" (the boss's look) means something only on a skeleton.
VARIANT_KINDS = ("skeleton",)
