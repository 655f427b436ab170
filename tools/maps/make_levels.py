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

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import levelsource  # noqa: E402
import mapdriver  # noqa: E402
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
    return mapdriver.run(argv, tool="make_levels", what="level", src_dir=SRC_DIR, maps_dir=MAPS_DIR, build=build,
                         import_json=import_json, note_tail="; it is left out of the source")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
