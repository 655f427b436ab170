#!/usr/bin/env python3
"""Builds the other maps (assets/OtherMaps/levelN.json) from their sources (assets/OtherMaps/src/*.txt).

  make_othermaps.py                     rebuild every other map from its source
  make_othermaps.py SRC.txt ...         rebuild only these
  make_othermaps.py --check             change nothing; fail if a map differs from its source
  make_othermaps.py --from-json MAP.json [SRC.txt]
                                        write a map edited in Tiled back into its source
                                        (default source: assets/OtherMaps/src/<map name>.txt)

The physics boxes and the trap boxes always follow from the tiles (solid tiles, spikes), so a
source never lists them; every other object is a character of the grid or an "object:" line.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import mapdriver  # noqa: E402
import otherjson  # noqa: E402
import othersource  # noqa: E402
import othertiles as ot  # noqa: E402
import tiledjson  # noqa: E402
from tiledjson import MapError  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MAPS_DIR = os.path.join(REPO, "assets", "OtherMaps")
SRC_DIR = os.path.join(MAPS_DIR, "src")


def build(src_path, out_dir):
    src = othersource.load(src_path)
    return os.path.join(out_dir, src.name + ".json"), otherjson.build_document(src)


def _tile_data(layer, width, height, where):
    data = layer["data"]
    if len(data) != width * height:
        raise MapError(f"{where}: layer {layer.get('name')!r} has {len(data)} cells, expected {width * height}")
    for i, n in enumerate(data):
        if not isinstance(n, int) or n < 0:
            raise MapError(f"{where}: layer {layer.get('name')!r} holds {n!r}, not a tile number")
        if n > ot.SHEET_TILES:
            raise MapError(f"{where}: layer {layer.get('name')!r}, column {i % width}, row {i // width}: tile "
                           f"number {n} is beyond the sheet's {ot.SHEET_TILES} (flipped tiles are not used)")
    return data


def _covered(obj, grids, width, numbers):
    """Whether a box lies on the tile grid over tiles of `numbers` only."""
    size = ot.TILE_SIZE
    if any(not isinstance(v, int) or v % size for v in (obj.x, obj.y, obj.w, obj.h)):
        return False
    c0, r0 = obj.x // size, obj.y // size
    c1, r1 = c0 + obj.w // size, r0 + obj.h // size
    height = len(grids) // width
    if c0 < 0 or r0 < 0 or c1 > width or r1 > height:
        return False
    return all(grids[r * width + c] in numbers for r in range(r0, r1) for c in range(c0, c1))


def import_json(map_path, src_path, notes=None):
    notes = notes if notes is not None else []
    doc = tiledjson.load(map_path)
    tile_layers, object_layers, layer_notes = otherjson.document_layers(doc, map_path)
    notes += layer_notes
    width, height = doc.get("width"), doc.get("height")
    if not isinstance(width, int) or not isinstance(height, int) or width < 1 or height < 1:
        raise MapError(f"{map_path}: width and height must be positive whole numbers")
    sets = doc.get("tilesets")
    image = sets[0].get("image") if isinstance(sets, list) and sets and isinstance(sets[0], dict) else None
    sheet = os.path.splitext(os.path.basename(image))[0] if isinstance(image, str) else None
    if sheet not in ot.SHEETS:
        raise MapError(f"{map_path}: the tile set image {image!r} is not one of the sheets "
                       + ", ".join(s + ".png" for s in ot.SHEETS))
    if os.path.exists(src_path):
        old = othersource.load(src_path)
    else:
        name = os.path.splitext(os.path.basename(map_path))[0]
        old = othersource.parse(f"sheet: {sheet}\n== \n" + ".\n" * height, name + ".txt")
        old.headers, old.splits, old.titles = [], [], []

    data = {name: _tile_data(layer, width, height, map_path) for name, layer in tile_layers.items()}
    rows = {}
    for name, chars in ((ot.LAYER_BACK, othersource.DECOR_CHARS), (ot.LAYER_GROUND, othersource.TILE_CHARS),
                        (ot.LAYER_FRONT, othersource.DECOR_CHARS)):
        rows[name] = othersource.rows_from_grid(data[name], width, height, chars, name, map_path, notes)
    ground = [list(row) for row in rows[ot.LAYER_GROUND]]

    reverse = {}
    for ch, (layer, props) in old.legend.items():
        reverse.setdefault((layer, tuple(sorted(props.items()))), ch)
    regrid = othersource.OtherSource("", sheet, height, rows[ot.LAYER_GROUND], rows[ot.LAYER_BACK],
                                     rows[ot.LAYER_FRONT], old.legend, [], [], [])
    ground_numbers = regrid.tile_grids()[ot.LAYER_GROUND]
    lines = []
    size = ot.TILE_SIZE
    for layer in ot.OBJECT_LAYERS:
        for index, raw in enumerate(object_layers.get(layer, [])):
            oid = raw.get("id") if isinstance(raw, dict) else None
            label = f"{map_path}: {layer} object {oid if oid is not None else '#' + str(index)}"
            obj = otherjson.read_object(raw, layer, label, notes)
            problem = othersource.property_problem(layer, obj.props)
            if problem:
                raise MapError(f"{label}: {problem}")
            if layer in ot.BOX_LAYERS:
                numbers = set(ot.SOLID_GROUP) if layer == "physics" else {ot.SPIKES}
                if not _covered(obj, ground_numbers, width, numbers):
                    notes.append(f"{label}: a box not made from the tiles below it; kept as an object line")
                    lines.append(obj)
                continue
            ch = reverse.get((layer, tuple(obj.props.items())))
            c, r = (obj.x - size // 2) / size, (obj.y - size // 2) / size
            if (ch is not None and float(c).is_integer() and float(r).is_integer()
                    and 0 <= c < width and 0 <= r < height and ground[int(r)][int(c)] == othersource.EMPTY):
                ground[int(r)][int(c)] = ch
            else:
                lines.append(obj)

    headers = [h for h in old.headers if not h.startswith(("sheet:", "height:"))]
    at = next((i for i, h in enumerate(headers) if not h.startswith(";")), len(headers))
    headers[at:at] = [f"sheet: {sheet}", f"height: {height}"]
    splits, titles = old.splits, old.titles
    if old.ground_rows and old.width != width:
        splits, titles = [], []
    src = othersource.OtherSource(old.name, sheet, height, ["".join(row) for row in ground], rows[ot.LAYER_BACK],
                                  rows[ot.LAYER_FRONT], old.legend, splits, titles, headers, lines)
    with open(src_path, "w", encoding="utf-8", newline="\n") as out:
        out.write(othersource.format_source(src))
    return src_path


def main(argv):
    return mapdriver.run(argv, tool="make_othermaps", what="other-map", src_dir=SRC_DIR, maps_dir=MAPS_DIR, build=build,
                         import_json=import_json)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
