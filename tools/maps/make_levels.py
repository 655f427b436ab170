#!/usr/bin/env python3
"""Builds the level maps (assets/Maps/*.json) from their sources (assets/Maps/src/*.txt).

  make_levels.py                     rebuild every map from its source
  make_levels.py SRC.txt ...         rebuild only these
  make_levels.py --check             change nothing; fail if a map differs from its source
  make_levels.py --from-json MAP.json [SRC.txt]
                                     write a map edited in Tiled back into its source
                                     (default source: assets/Maps/src/<map name>.txt)

The collider polygons are always derived from the "Map" tiles, so a source never lists them.
The pipes of the "Chui ong" layer are listed in the source, section by section.
"""

import argparse
import difflib
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import levelsource  # noqa: E402
import pipes  # noqa: E402
import tiledjson  # noqa: E402
import tiles  # noqa: E402
from tiledjson import MapError  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MAPS_DIR = os.path.join(REPO, "assets", "Maps")
SRC_DIR = os.path.join(MAPS_DIR, "src")


def build(src_path, out_dir):
    src = levelsource.load(src_path)
    doc = tiledjson.map_from_grids(src.width, src.height, src.sheet, src.grids(), src.pipes)
    return os.path.join(out_dir, src.name + ".json"), doc


def read_pipes(doc, where, notes):
    """The pipes of the map's "Chui ong" layer; the first fault stops the import."""
    found, problems = [], []
    for layer in doc.get("layers", []):
        if layer.get("name") == tiles.LAYER_PIPES:
            if layer.get("type") != "objectgroup" or not isinstance(layer.get("objects"), list):
                raise MapError(f"{where}: layer {tiles.LAYER_PIPES!r} must be an object layer")
            found += pipes.from_objects(layer["objects"], where, problems, notes)
    if problems:
        raise MapError(problems[0])
    return found


def tile_layer(doc, name, where):
    for layer in doc.get("layers", []):
        if layer.get("name") == name and layer.get("type") == "tilelayer":
            data = layer.get("data")
            if not isinstance(data, list):
                raise MapError(f"{where}: layer {name!r} is not stored as a plain array; in Tiled set "
                               f"Map > Map Properties > Tile Layer Format to CSV and save again")
            return [int(n) & 0x1FFFFFFF for n in data]
    raise MapError(f"{where}: no tile layer named {name!r}")


def import_json(map_path, src_path, notes=None):
    doc = tiledjson.load(map_path)
    width, height = doc.get("width"), doc.get("height")
    if not isinstance(width, int) or not isinstance(height, int):
        raise MapError(f"{map_path}: width and height must be whole numbers")
    grids = {name: tile_layer(doc, name, map_path) for name in tiles.TILE_LAYERS}
    for name, data in grids.items():
        if len(data) != width * height:
            raise MapError(f"{map_path}: layer {name!r} has {len(data)} cells, expected {width * height}")
    pipe_list = read_pipes(doc, map_path, notes if notes is not None else [])
    if os.path.exists(src_path):
        old = levelsource.load(src_path)
    else:
        image = doc.get("tilesets", [{}])[0].get("image", "map1.png")
        sheet = os.path.splitext(os.path.basename(image))[0]
        name = os.path.splitext(os.path.basename(map_path))[0]
        old = levelsource.LevelSource(name, sheet, height, [], [], dict(levelsource.FG_LEGEND),
                                      dict(levelsource.BG_LEGEND), [], [], [f"sheet: {sheet}"])
    fg_rows, bg_rows = levelsource.from_grids(width, height, grids, old.fg_legend, old.bg_legend, map_path)
    splits, titles = old.splits, old.titles
    if old.fg_rows and old.width != width:
        splits, titles = [], []
    src = levelsource.LevelSource(old.name, old.sheet, height, fg_rows, bg_rows, old.fg_legend, old.bg_legend,
                                  splits, titles, old.headers, pipe_list)
    with open(src_path, "w", encoding="utf-8", newline="\n") as out:
        out.write(levelsource.format_source(src))
    return src_path


def main(argv):
    parser = argparse.ArgumentParser(description="Build the level maps from their ASCII sources.")
    parser.add_argument("sources", nargs="*", help="level sources (default: assets/Maps/src/*.txt)")
    parser.add_argument("--check", action="store_true", help="fail if a shipped map differs from its source")
    parser.add_argument("--out", default=MAPS_DIR, help="folder for the maps (default: assets/Maps)")
    parser.add_argument("--from-json", metavar="MAP", help="write MAP (saved by Tiled) back into its source")
    args = parser.parse_args(argv)
    try:
        if args.from_json:
            if len(args.sources) > 1:
                raise MapError("--from-json takes at most one source path")
            name = os.path.splitext(os.path.basename(args.from_json))[0]
            src_path = args.sources[0] if args.sources else os.path.join(SRC_DIR, name + ".txt")
            notes = []
            written = import_json(args.from_json, src_path, notes)
            for note in notes:
                print(f"make_levels: note: {note}; it is left out of the source", file=sys.stderr)
            print(f"wrote {written}")
            return 0
        sources = args.sources or sorted(glob.glob(os.path.join(SRC_DIR, "*.txt")))
        if not sources:
            raise MapError(f"no level sources in {SRC_DIR}")
        stale = []
        for src_path in sources:
            out_path, doc = build(src_path, args.out)
            text = tiledjson.dumps(doc)
            if args.check:
                try:
                    with open(out_path, encoding="utf-8") as f:
                        old = f.read()
                except OSError:
                    old = ""
                if old != text:
                    diff = list(difflib.unified_diff(old.splitlines(), text.splitlines(), out_path, src_path,
                                                     lineterm="", n=0))
                    stale.append((out_path, src_path, diff[:12]))
            else:
                tiledjson.write(doc, out_path)
                print(f"wrote {os.path.relpath(out_path)}")
        for out_path, src_path, diff in stale:
            print(f"{out_path} is not what {src_path} gives. Run tools/maps/make_levels.py, or, if the map "
                  f"was edited in Tiled, tools/maps/make_levels.py --from-json {out_path}", file=sys.stderr)
            for line in diff:
                print("  " + line, file=sys.stderr)
        return 1 if stale else 0
    except MapError as err:
        print(f"make_levels: {err}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
