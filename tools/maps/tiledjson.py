"""Writing and reading the Tiled JSON maps of the classic levels.

Maps are written the way Tiled 1.8 (the editor the project installs) saves them, keys in
its order, so that a map saved again from the editor shows a small diff. Tile data is kept as
plain arrays, one map row per line, which keeps level changes readable in review.
"""

import json

import tiles

TILED_FORMAT_VERSION = "1.8"
TILED_VERSION = "1.8.2"


class MapError(Exception):
    """A map or a map source that cannot be used; the text names the file and the place."""


def solid_rectangles(grid, width, height, groups=None):
    """Covers the solid cells of a "Map" grid with rectangles (c, r, w, h) in tile units.

    Each rectangle holds cells of one group only (`groups`: tile number -> group, by default
    the classic sheets' tiles.SOLID_GROUP). Scanning from the top, a rectangle takes the
    longest run to the right and then grows down while the whole run below is free and of the
    same group, so a ground run, a stair column or a pipe each comes out as one piece.
    """
    groups = tiles.SOLID_GROUP if groups is None else groups
    group = [[groups.get(grid[r * width + c]) for c in range(width)] for r in range(height)]
    taken = [[False] * width for _ in range(height)]
    rects = []
    for r in range(height):
        c = 0
        while c < width:
            g = group[r][c]
            if g is None or taken[r][c]:
                c += 1
                continue
            end = c
            while end + 1 < width and group[r][end + 1] == g and not taken[r][end + 1]:
                end += 1
            bottom = r
            while bottom + 1 < height and all(
                    group[bottom + 1][x] == g and not taken[bottom + 1][x] for x in range(c, end + 1)):
                bottom += 1
            for y in range(r, bottom + 1):
                for x in range(c, end + 1):
                    taken[y][x] = True
            rects.append((c, r, end - c + 1, bottom - r + 1))
            c = end + 1
    return rects


def rectangle_polygon(c, r, w, h):
    size = tiles.TILE_SIZE
    return {
        "x": c * size,
        "y": r * size,
        "polygon": [
            {"x": 0, "y": 0},
            {"x": w * size, "y": 0},
            {"x": w * size, "y": h * size},
            {"x": 0, "y": h * size},
        ],
    }


def tileset_entry(sheet):
    size = tiles.TILE_SIZE
    return {
        "columns": tiles.SHEET_COLUMNS,
        "firstgid": 1,
        "image": sheet + ".png",
        "imageheight": size * tiles.SHEET_TILES // tiles.SHEET_COLUMNS,
        "imagewidth": size * tiles.SHEET_COLUMNS,
        "margin": 0,
        "name": sheet,
        "spacing": 0,
        "tilecount": tiles.SHEET_TILES,
        "tileheight": size,
        "tilewidth": size,
    }


def pipe_object(pipe, object_id):
    """A pipe as the editor saves it: a box with its properties in the list form, by name."""
    properties = [{"name": "Level", "type": "string", "value": pipe.level}]
    if pipe.ngang:
        properties.append({"name": "Ngang", "type": "bool", "value": True})
    return {
        "height": pipe.height,
        "id": object_id,
        "name": "",
        "properties": properties,
        "rotation": 0,
        "type": "",
        "visible": True,
        "width": pipe.width,
        "x": pipe.x,
        "y": pipe.y,
    }


def object_layer(name, layer_id, objects):
    return {
        "draworder": "topdown",
        "id": layer_id,
        "name": name,
        "objects": objects,
        "opacity": 1,
        "type": "objectgroup",
        "visible": True,
        "x": 0,
        "y": 0,
    }


def build_document(width, height, sheet, layers, polygons, pipe_list=()):
    """layers: list of (name, data) tile layers in drawing order; polygons: collider objects
    as made by rectangle_polygon; pipe_list: pipes.Pipe. The collider layer follows the tile
    layers and the pipe layer comes last. The pipe layer is there even when empty, so that
    pipes can be drawn into it in the editor."""
    doc_layers = []
    next_layer = 1
    for name, data in layers:
        if len(data) != width * height:
            raise MapError(f"layer {name!r} has {len(data)} cells, expected {width * height}")
        doc_layers.append({
            "data": list(data),
            "height": height,
            "id": next_layer,
            "name": name,
            "opacity": 1,
            "type": "tilelayer",
            "visible": True,
            "width": width,
            "x": 0,
            "y": 0,
        })
        next_layer += 1
    objects = []
    for number, poly in enumerate(polygons, start=1):
        objects.append({
            "height": 0,
            "id": number,
            "name": "",
            "polygon": poly["polygon"],
            "rotation": 0,
            "type": "",
            "visible": True,
            "width": 0,
            "x": poly["x"],
            "y": poly["y"],
        })
    doc_layers.append(object_layer(tiles.LAYER_COLLIDER, next_layer, objects))
    next_layer += 1
    pipe_objects = [pipe_object(pipe, len(objects) + i) for i, pipe in enumerate(pipe_list, start=1)]
    doc_layers.append(object_layer(tiles.LAYER_PIPES, next_layer, pipe_objects))
    next_layer += 1
    return {
        "compressionlevel": -1,
        "height": height,
        "infinite": False,
        "layers": doc_layers,
        "nextlayerid": next_layer,
        "nextobjectid": len(objects) + len(pipe_objects) + 1,
        "orientation": "orthogonal",
        "renderorder": "right-down",
        "tiledversion": TILED_VERSION,
        "tileheight": tiles.TILE_SIZE,
        "tilesets": [tileset_entry(sheet)],
        "tilewidth": tiles.TILE_SIZE,
        "type": "map",
        "version": TILED_FORMAT_VERSION,
        "width": width,
    }


def map_from_grids(width, height, sheet, grids, pipe_list=()):
    """grids: dict layer name -> flat list of numbers for bg, Map, Item and Monster."""
    rects = solid_rectangles(grids[tiles.LAYER_MAP], width, height)
    polygons = [rectangle_polygon(*rect) for rect in rects]
    layers = [(name, grids[name]) for name in tiles.TILE_LAYERS]
    return build_document(width, height, sheet, layers, polygons, pipe_list)


def _dump(value, indent):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        if all(not isinstance(v, (dict, list)) for v in value.values()):
            return "{" + ", ".join(f"{json.dumps(k)}: {json.dumps(v)}" for k, v in value.items()) + "}"
        items = []
        for key, item in value.items():
            items.append(f"{pad}  {json.dumps(key)}: {_dump(item, indent + 1)}")
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(isinstance(v, dict) and all(not isinstance(x, (dict, list)) for x in v.values()) for v in value):
            if len(value) <= 4:
                return "[" + ", ".join(_dump(v, indent + 1) for v in value) + "]"
        items = [f"{pad}  {_dump(item, indent + 1)}" for item in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def _dump_tile_layer(layer, indent):
    pad = "  " * indent
    width = layer["width"]
    data = layer["data"]
    rows = [", ".join(str(n) for n in data[i:i + width]) for i in range(0, len(data), width)]
    lines = []
    for key, item in layer.items():
        if key == "data":
            body = (",\n" + pad + "    ").join(rows)
            lines.append(f"{pad}  \"data\": [\n{pad}    {body}\n{pad}  ]")
        else:
            lines.append(f"{pad}  {json.dumps(key)}: {_dump(item, indent + 1)}")
    return "{\n" + ",\n".join(lines) + "\n" + pad + "}"


def dumps(doc):
    """The map as text: tile rows one per line, collider objects one per line."""
    lines = []
    for key, value in doc.items():
        if key == "layers":
            parts = []
            for layer in value:
                if layer.get("type") == "tilelayer":
                    parts.append("    " + _dump_tile_layer(layer, 2))
                else:
                    parts.append("    " + _dump_object_layer(layer, 2))
            lines.append("  \"layers\": [\n" + ",\n".join(parts) + "\n  ]")
        else:
            lines.append(f"  {json.dumps(key)}: {_dump(value, 1)}")
    return "{\n" + ",\n".join(lines) + "\n}\n"


def _dump_object_layer(layer, indent):
    pad = "  " * indent
    lines = []
    for key, item in layer.items():
        if key == "objects":
            if not item:
                lines.append(f"{pad}  \"objects\": []")
                continue
            objs = [pad + "    " + json.dumps(obj, separators=(", ", ": ")) for obj in item]
            lines.append(f"{pad}  \"objects\": [\n" + ",\n".join(objs) + f"\n{pad}  ]")
        else:
            lines.append(f"{pad}  {json.dumps(key)}: {_dump(item, indent + 1)}")
    return "{\n" + ",\n".join(lines) + "\n" + pad + "}"


def write(doc, path):
    text = dumps(doc)
    # A formatting slip here would ship a map the game cannot parse; prove the text reads back.
    if json.loads(text) != doc:
        raise MapError(f"{path}: written text does not read back as the same map")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def load(path):
    try:
        with open(path, encoding="utf-8") as src:
            return json.load(src)
    except OSError as err:
        raise MapError(f"{path}: cannot read: {err.strerror}") from None
    except json.JSONDecodeError as err:
        raise MapError(f"{path}: not valid JSON: {err.msg} at line {err.lineno}, column {err.colno}") from None
