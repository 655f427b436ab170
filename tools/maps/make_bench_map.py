#!/usr/bin/env python3
"""Writes a large generated map for the load and frame benchmarks.

  make_bench_map.py WIDTH HEIGHT OUT.json [--seed N]

The map has every layer of a level and is dense on purpose: ground with gaps along the
bottom, floors of platforms, stairs and pipes stacked up to the top, boxes, coins and
monsters everywhere, and one collider polygon per solid run. The same arguments always give
the same file.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import tiledjson  # noqa: E402
import tiles  # noqa: E402

MIN_WIDTH = 40
MIN_HEIGHT = 15
FLOOR_GAP = 5          # rows between stacked floors: room for a jump and a box row

BOX_ITEMS = (7, 5, 5, 38, 36, 37, 40, 50, 3)
LOOSE_ITEMS = (26, 26, 26, 26, 17, 46, 24, 43)
WALKERS = (19, 19, 27, 28, 20)


def generate(width, height, seed):
    rng = random.Random(seed)
    cells = width * height
    grids = {name: [0] * cells for name in tiles.TILE_LAYERS}
    solid_map = grids[tiles.LAYER_MAP]

    def put(layer, c, r, n):
        if 0 <= c < width and 0 <= r < height:
            grids[layer][r * width + c] = n

    def empty(c, r):
        i = r * width + c
        return all(grids[name][i] == 0 for name in (tiles.LAYER_MAP, tiles.LAYER_ITEM, tiles.LAYER_MONSTER))

    ground_top = height - 2
    c = 0
    while c < width:
        run = rng.randint(8, 24)
        for x in range(c, min(c + run, width)):
            put(tiles.LAYER_MAP, x, ground_top, 1)
            for r in range(ground_top + 1, height):
                put(tiles.LAYER_MAP, x, r, 2)
        c += run + (rng.randint(2, 4) if c + run < width - 16 else 0)

    # Stacked floors of thin platforms, stairs and pipes.
    for floor in range(ground_top - FLOOR_GAP, 2, -FLOOR_GAP):
        c = rng.randint(2, 10)
        while c < width - 12:
            kind = rng.random()
            if kind < 0.6:
                length = rng.randint(3, 9)
                for x in range(c, c + length):
                    put(tiles.LAYER_MAP, x, floor, 4)
                c += length
            elif kind < 0.85:
                steps = rng.randint(2, 4)
                for i in range(steps):
                    for r in range(floor - i, floor + 1):
                        put(tiles.LAYER_MAP, c + i, r, 3)
                c += steps
            else:
                tall = rng.randint(1, 3)
                for r in range(floor - tall + 1, floor + 1):
                    top = r == floor - tall + 1
                    put(tiles.LAYER_MAP, c, r, 9 if top else 11)
                    put(tiles.LAYER_MAP, c + 1, r, 10 if top else 12)
                c += 2
            c += rng.randint(2, 6)

    # Boxes, pickups and monsters in the free cells above solid ground.
    for r in range(1, height - 1):
        for c in range(1, width - 1):
            if not empty(c, r):
                continue
            below = solid_map[(r + 1) * width + c] if r + 1 < height else 0
            roll = rng.random()
            if below in tiles.SOLID_TILES:
                if roll < 0.08:
                    put(tiles.LAYER_MONSTER, c, r, rng.choice(WALKERS))
                elif roll < 0.16:
                    put(tiles.LAYER_ITEM, c, r, rng.choice(LOOSE_ITEMS))
            elif r + 4 < height and solid_map[(r + 4) * width + c] in tiles.SOLID_TILES and roll < 0.12:
                put(tiles.LAYER_ITEM, c, r, rng.choice(BOX_ITEMS))
            elif roll < 0.01:
                put(tiles.LAYER_ITEM, c, r, 41 if rng.random() < 0.5 else 42)

    # Background: clouds along the top half, hills and bushes behind the ground.
    for _ in range(width * height // 60):
        c, r = rng.randrange(0, width - 4), rng.randrange(0, height // 2)
        for i, n in enumerate((22, 23, 23, 25)):
            put(tiles.LAYER_BG, c + i, r, n)
    for c in range(0, width - 3, 7):
        for i, n in enumerate((30, 35, 39)):
            put(tiles.LAYER_BG, c + i, ground_top - 1, n)

    # One start on the left, one flag near the right edge.
    for layer in (tiles.LAYER_ITEM, tiles.LAYER_MONSTER):
        for c in range(0, 5):
            for r in range(0, ground_top):
                put(layer, c, r, 0)
        for c in range(width - 12, width):
            for r in range(0, ground_top):
                put(layer, c, r, 0)
    put(tiles.LAYER_ITEM, 2, ground_top - 1, tiles.ITEM_START)
    for c in range(0, 5):
        put(tiles.LAYER_MAP, c, ground_top, 1)
    flag = width - 11
    for x in range(width - 16, width):
        put(tiles.LAYER_MAP, x, ground_top, 1)
        for r in range(ground_top + 1, height):
            put(tiles.LAYER_MAP, x, r, 2)
        for r in range(0, ground_top):
            if grids[tiles.LAYER_MAP][r * width + x] in tiles.SOLID_TILES:
                put(tiles.LAYER_MAP, x, r, 0)
    put(tiles.LAYER_MAP, flag, ground_top - 1, 3)
    for r in range(max(0, ground_top - 10), ground_top - 1):
        put(tiles.LAYER_MAP, flag, r, 60)
    put(tiles.LAYER_MAP, flag, max(0, ground_top - 11), 61)
    put(tiles.LAYER_ITEM, flag, ground_top - 3, tiles.ITEM_FLAG)
    return tiledjson.map_from_grids(width, height, "map1", grids)


def main(argv):
    parser = argparse.ArgumentParser(description="Write a large generated map for benchmarks.")
    parser.add_argument("width", type=int)
    parser.add_argument("height", type=int)
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args(argv)
    if args.width < MIN_WIDTH or args.height < MIN_HEIGHT:
        print(f"make_bench_map: the map must be at least {MIN_WIDTH} x {MIN_HEIGHT} tiles, "
              f"got {args.width} x {args.height}", file=sys.stderr)
        return 1
    doc = generate(args.width, args.height, args.seed)
    try:
        tiledjson.write(doc, args.out)
    except OSError as err:
        print(f"make_bench_map: cannot write {args.out}: {err.strerror}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
