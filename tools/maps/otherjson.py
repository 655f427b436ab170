"""Writing and reading the Tiled JSON documents of the other maps.

A document has the three tile layers first (back, ground, front: the game draws the one at
position 2 in front), then the twenty object layers the game builds, always all of them, so
that objects can be drawn into any of them in the editor. Objects are written as Tiled 1.8
saves them: points with "point": true, boxes with their size, properties in the list form
as strings. The text layout is the classic maps' (tiledjson.dumps).
"""

import othertiles as ot
from othersource import OtherObject
from tiledjson import TILED_FORMAT_VERSION, TILED_VERSION, MapError


def tileset_entry(sheet):
    size = ot.TILE_SIZE
    return {
        "columns": ot.SHEET_COLUMNS,
        "firstgid": 1,
        "image": sheet + ".png",
        "imageheight": size * ot.SHEET_TILES // ot.SHEET_COLUMNS,
        "imagewidth": size * ot.SHEET_COLUMNS,
        "margin": 0,
        "name": sheet,
        "spacing": 0,
        "tilecount": ot.SHEET_TILES,
        "tileheight": size,
        "tilewidth": size,
    }


def object_json(obj, object_id):
    out = {"height": obj.h if obj.is_box else 0, "id": object_id, "name": ""}
    if not obj.is_box:
        out["point"] = True
    if obj.props:
        out["properties"] = [{"name": k, "type": "string", "value": v} for k, v in obj.props.items()]
    out.update({"rotation": 0, "type": "", "visible": True, "width": obj.w if obj.is_box else 0,
                "x": obj.x, "y": obj.y})
    return out


def build_document(src):
    width, height = src.width, src.height
    grids = src.tile_grids()
    layers = []
    for layer_id, name in enumerate(ot.TILE_LAYERS, start=1):
        layers.append({"data": grids[name], "height": height, "id": layer_id, "name": name, "opacity": 1,
                       "type": "tilelayer", "visible": True, "width": width, "x": 0, "y": 0})
    next_object = 1
    for layer_id, (name, objects) in enumerate(src.objects().items(), start=len(layers) + 1):
        items = []
        for obj in objects:
            items.append(object_json(obj, next_object))
            next_object += 1
        layers.append({"draworder": "topdown", "id": layer_id, "name": name, "objects": items, "opacity": 1,
                       "type": "objectgroup", "visible": True, "x": 0, "y": 0})
    return {
        "compressionlevel": -1,
        "height": height,
        "infinite": False,
        "layers": layers,
        "nextlayerid": len(layers) + 1,
        "nextobjectid": next_object,
        "orientation": "orthogonal",
        "renderorder": "right-down",
        "tiledversion": TILED_VERSION,
        "tileheight": ot.TILE_SIZE,
        "tilesets": [tileset_entry(src.sheet)],
        "tilewidth": ot.TILE_SIZE,
        "type": "map",
        "version": TILED_FORMAT_VERSION,
        "width": width,
    }


def read_properties(obj, label):
    """An object's properties as {name: text}, from the list form (current Tiled) or the older
    object form. A property that is not text is refused: the game reads only text."""
    raw = obj.get("properties")
    if raw is None:
        return {}
    if isinstance(raw, dict):
        pairs = [(k, v, "string" if isinstance(v, str) else type(v).__name__) for k, v in raw.items()]
    elif isinstance(raw, list):
        pairs = []
        for p in raw:
            if not isinstance(p, dict) or not isinstance(p.get("name"), str):
                raise MapError(f"{label}: a property without a name")
            pairs.append((p["name"], p.get("value"), p.get("type", "string")))
    else:
        raise MapError(f"{label}: \"properties\" must be a list or an object")
    props = {}
    for name, value, kind in pairs:
        if kind != "string" or not isinstance(value, str):
            raise MapError(f"{label}: property {name!r} is a {kind}; the game reads only text (type string)")
        props[name] = value
    return props


def read_object(obj, layer, label, notes):
    """An object of the document as OtherObject; `notes` gets what the source leaves out."""
    if not isinstance(obj, dict):
        raise MapError(f"{label}: not a JSON object")
    if "template" in obj:
        raise MapError(f"{label}: comes from a template file; the game reads only what the map holds "
                       f"(in Tiled: Detach the template)")
    for key in ("polygon", "polyline", "ellipse", "text", "gid"):
        if key in obj:
            if layer in ot.BOX_LAYERS:
                raise MapError(f"{label}: is a {key} object; the {layer!r} layer takes rectangles")
            notes.append(f"{label}: is a {key} object; only its position is read")
    x, y = obj.get("x"), obj.get("y")
    if not all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in (x, y)):
        raise MapError(f"{label}: its position must be numbers")
    if obj.get("rotation", 0):
        raise MapError(f"{label}: is rotated; the game reads no rotation")
    props = read_properties(obj, label)
    if obj.get("name"):
        notes.append(f"{label}: its name {obj['name']!r} is not read by the game")
    if obj.get("type"):
        notes.append(f"{label}: its class {obj['type']!r} is not read by the game")
    x, y = _whole(x), _whole(y)
    if layer in ot.BOX_LAYERS:
        w, h = obj.get("width"), obj.get("height")
        if not all(isinstance(v, (int, float)) and not isinstance(v, bool) and v > 0 for v in (w, h)):
            raise MapError(f"{label}: a box of the {layer!r} layer needs a width and a height above 0")
        return OtherObject(layer, x, y, _whole(w), _whole(h), props)
    if obj.get("width") or obj.get("height"):
        notes.append(f"{label}: only its position is read; its size is left out")
    return OtherObject(layer, x, y, props=props)


def _whole(v):
    return int(v) if float(v).is_integer() else v


def document_layers(doc, where):
    """(tile layers by position name, {object layer name: [raw objects]}, notes) of a document."""
    if not isinstance(doc, dict):
        raise MapError(f"{where}: the document is not a JSON object")
    layers = doc.get("layers")
    if not isinstance(layers, list) or len(layers) < 3:
        raise MapError(f"{where}: an other map needs at least three layers, the tile layers first")
    tiles = {}
    for name, layer in zip(ot.TILE_LAYERS, layers[:3]):
        if not isinstance(layer, dict) or layer.get("type") != "tilelayer":
            raise MapError(f"{where}: layer {layers.index(layer)} must be a tile layer (the {name} layer)")
        if not isinstance(layer.get("data"), list):
            raise MapError(f"{where}: tile layer {layer.get('name')!r} is not stored as a plain array; in Tiled set "
                           f"Map > Map Properties > Tile Layer Format to CSV and save again")
        tiles[name] = layer
    objects = {}
    notes = []
    for index, layer in enumerate(layers[3:], start=3):
        if not isinstance(layer, dict):
            raise MapError(f"{where}: layer {index} is not a JSON object")
        name = layer.get("name")
        if layer.get("type") == "tilelayer":
            notes.append(f"tile layer {name!r} at position {index} is not drawn by the game")
            continue
        if name not in ot.OBJECT_LAYERS:
            notes.append(f"layer {name!r} is not a layer the game builds")
            continue
        if layer.get("type") != "objectgroup" or not isinstance(layer.get("objects"), list):
            raise MapError(f"{where}: layer {name!r} must be an object layer")
        objects.setdefault(name, []).extend(layer["objects"])
    return tiles, objects, notes
