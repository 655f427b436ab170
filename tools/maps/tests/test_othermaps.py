#!/usr/bin/env python3
"""Tests of the other-map tools: the source format, the document the game reads, the faults
the check must catch, and the way back from the editor. Run: python3 tools/maps/tests/test_othermaps.py"""

import copy
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import check_othermaps  # noqa: E402
import make_othermaps  # noqa: E402
import otherjson  # noqa: E402
import othersource  # noqa: E402
import othertiles as ot  # noqa: E402
import tiledjson  # noqa: E402
from othersource import OtherObject  # noqa: E402
from tiledjson import MapError  # noqa: E402

# A small level: start on the left, a pipe down to a bonus spot up on the ledge, a pit of
# spikes, the flag on the right.
ROWS = [
    "..............................",
    "..............................",
    "..........$$$.................",
    "..........?MB.................",
    "..............................",
    ".............[]...~...........",
    "..S..........[].......###.....",
    "######.......[]...............",
    "######^^^^#############....F..",
    "##############################",
]
LINES = ["object: hidden_bonus_level at 14,5 1=enter", "object: hidden_bonus_level at 23.5,6 1=fall"]


def source_text(rows=ROWS, lines=LINES, header="sheet: meadow\nheight: 10", back=(), front=()):
    text = header + "\n\n== test\n" + "".join(line + "\n" for line in lines) + "\n".join(rows) + "\n"
    if back:
        text += "-- back\n" + "\n".join(back) + "\n"
    if front:
        text += "-- front\n" + "\n".join(front) + "\n"
    return text


def parse(**kw):
    return othersource.parse(source_text(**kw), "test.txt")


def overlay(*pieces, rows=ROWS):
    """ROWS with (column, row, text) pieces written over them."""
    out = [list(row) for row in rows]
    for c, r, text in pieces:
        for i, ch in enumerate(text):
            out[r][c + i] = ch
    return ["".join(row) for row in out]


def layer(doc, name):
    return next(lay for lay in doc["layers"] if lay["name"] == name)


class Folder:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="lumbro-othermaps-")

    def write(self, doc, name="level1"):
        path = os.path.join(self.dir, name + ".json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump(doc, out)
        return path

    def check(self, doc, min_rows=1):
        """The check of doc; the small fixtures here are lower than a view, so by default the
        rule of the map's height is left out."""
        return check_othermaps.OtherMapCheck(self.write(doc), min_rows=min_rows).run()

    def close(self):
        shutil.rmtree(self.dir)


class SourceFormat(unittest.TestCase):
    def test_bad_sources_name_the_place(self):
        cases = [
            ("unknown character", dict(rows=overlay((4, 1, "@"))), "test.txt:8: column 5: unknown character '@'"),
            ("short row", dict(rows=ROWS[:3] + [ROWS[3][:-1]] + ROWS[4:]), "test.txt:10: row is 29 wide"),
            ("missing row", dict(rows=ROWS[:-1]), "9 ground rows, expected 10"),
            ("unknown layer", dict(lines=["object: coin at 1,1"]), "unknown object layer 'coin'"),
            ("box without size", dict(lines=["object: trap at 1,1"]), "are boxes: give them a 'size W,H'"),
            ("point with size", dict(lines=["object: coins at 1,1 size 1,1"]), "are points"),
            ("unknown kind", dict(lines=["object: enemies at 1,1 1=dragon"]), "property '1' is 'dragon'"),
            ("kind missing", dict(lines=["object: bonus_blocks at 1,1"]), "needs the property '1'"),
            ("look on a worm", dict(lines=["object: enemies at 1,1 1=worm 2=1"]), "only read on a skeleton"),
            ("stray property", dict(lines=["object: coins at 1,1 Colour=red"]), "takes none"),
            ("not whole pixels", dict(lines=["object: coins at 1.01,1"]), "not a whole number of pixels"),
            ("unknown sheet", dict(header="sheet: desert"), "sheet must be one of meadow, cave, snow, lava"),
            ("bad legend", dict(header="sheet: meadow\nheight: 10\nlegend: # coins"), "a legend character"),
            ("legend of boxes", dict(header="sheet: meadow\nheight: 10\nlegend: q physics"), "not a layer of point"),
            ("no sheet", dict(header="height: 10"), "missing 'sheet:' header"),
        ]
        for label, kw, expected in cases:
            with self.subTest(label):
                with self.assertRaises(MapError) as caught:
                    parse(**kw)
                self.assertIn(expected, str(caught.exception))

    def test_ground_pieces_follow_their_open_sides(self):
        rows = ["......"] * 2 + [".###..", ".###..", ".###..", "....#.", "......", "#.....", "#.....", "#....."]
        src = parse(rows=rows, lines=[])
        ground = src.tile_grids()["ground"]
        at = lambda c, r: ground[r * 6 + c]  # noqa: E731
        self.assertEqual([[at(c, r) for c in (1, 2, 3)] for r in (2, 3, 4)], [[1, 2, 3], [5, 6, 7], [9, 10, 11]])
        self.assertEqual(at(4, 5), 16, "a lone tile is a one-tile ledge")
        self.assertEqual([at(0, r) for r in (7, 8, 9)], [3, 7, 7], "the map's sides and bottom do not end the earth")

    def test_families_pipes_and_decoration(self):
        rows = overlay((20, 0, "%X="))
        src = parse(rows=rows, back=["."] * 7 + ["(~)...##", "ww.....##"], front=["v,f"])
        g = src.tile_grids()
        at = lambda name, c, r: g[name][r * 30 + c]  # noqa: E731
        self.assertEqual([at("ground", 13, r) for r in (5, 6, 7)], [19, 21, 21])
        self.assertEqual([at("ground", 14, r) for r in (5, 6, 7)], [20, 22, 22])
        self.assertEqual([at("ground", c, 0) for c in (20, 21, 22)], [24, 17, 18])
        self.assertEqual([at("back", c, 7) for c in (0, 1, 2, 6, 7)], [35, 36, 37, 33, 33])
        self.assertEqual([at("back", c, 8) for c in (0, 1, 7, 8)], [38, 38, 34, 33])
        self.assertEqual([at("front", c, 0) for c in (0, 1, 2)], [40, 25, 26])

    def test_objects_of_the_grid_and_the_lines(self):
        src = parse(header="sheet: meadow\nheight: 10\nlegend: q enemies 1=frog", rows=overlay((20, 6, "qk")))
        objects = src.objects()
        self.assertEqual(objects["player"], [OtherObject("player", 2 * 32 + 16, 6 * 32 + 16)])
        self.assertEqual([o.props for o in objects["bonus_blocks"]], [{"1": "coin"}, {"1": "mush"}])
        self.assertEqual([(o.x, o.y, o.props) for o in objects["enemies"]],
                         [(656, 208, {"1": "frog"}), (688, 208, {"1": "skeleton", "2": "1"})])
        self.assertEqual([(o.x, o.y, o.props["1"]) for o in objects["hidden_bonus_level"]],
                         [(448, 160, "enter"), (752, 192, "fall")])
        # Physics: one box per ground body, block or pipe; the spikes are one trap box.
        boxes = {(o.x // 32, o.y // 32, o.w // 32, o.h // 32) for o in objects["physics"]}
        self.assertIn((13, 5, 2, 3), boxes)
        self.assertIn((22, 6, 3, 1), boxes)
        self.assertEqual(sum(w * h for _, _, w, h in boxes),
                         sum(1 for row in ROWS for ch in row if ch in "#[]"))
        self.assertEqual([(o.x, o.y, o.w, o.h) for o in objects["trap"]], [(192, 256, 128, 32)])


class Document(unittest.TestCase):
    def test_layers_the_game_reads(self):
        doc = otherjson.build_document(parse())
        self.assertEqual([(lay["name"], lay["type"]) for lay in doc["layers"][:3]],
                         [("back", "tilelayer"), ("ground", "tilelayer"), ("front", "tilelayer")])
        self.assertEqual([lay["name"] for lay in doc["layers"][3:]], list(ot.OBJECT_LAYERS))
        self.assertEqual(len(ot.OBJECT_LAYERS), 20)
        self.assertEqual((doc["tilesets"][0]["image"], doc["tilewidth"], doc["width"], doc["height"]),
                         ("meadow.png", 32, 30, 10))
        pipe = layer(doc, "hidden_bonus_level")["objects"][0]
        self.assertEqual((pipe["x"], pipe["y"], pipe["point"]), (448, 160, True))
        self.assertEqual(pipe["properties"], [{"name": "1", "type": "string", "value": "enter"}])
        trap = layer(doc, "trap")["objects"][0]
        self.assertNotIn("point", trap)
        ids = [o["id"] for lay in doc["layers"][3:] for o in lay["objects"]]
        self.assertEqual(ids, list(range(1, len(ids) + 1)))
        self.assertEqual(doc["nextobjectid"], len(ids) + 1)
        self.assertEqual(json.loads(tiledjson.dumps(doc)), doc)


class Check(unittest.TestCase):
    def setUp(self):
        self.folder = Folder()
        self.good = otherjson.build_document(parse())

    def tearDown(self):
        self.folder.close()

    def test_a_good_map_passes(self):
        self.assertEqual(self.folder.check(self.good), [])

    def test_the_hero_lands_clear_of_the_touch_buttons(self):
        # The small map widened to 60 columns, wider than a 4:3 or 16:9 view: its start near the
        # left edge stands under the down button; twelve columns in, he is clear.
        wide = [row + row[-1] * 30 for row in ROWS]
        for column, fault in ((2, "the start at column 2, row 6: the left and down buttons cover the small and "
                                   "big hero at 4:3 and 16:9"), (12, None)):
            with self.subTest(column=column):
                rows = [row.replace("S", ".") for row in wide]
                rows = overlay((column, 6, "S"), rows=rows)
                errors = self.folder.check(otherjson.build_document(parse(rows=rows)))
                if fault:
                    self.assertIn(fault, "\n".join(errors))
                else:
                    self.assertEqual(errors, [])

    def test_a_map_lower_than_the_view_is_refused(self):
        self.assertTrue(any("is 10 rows high; the view is 27 rows high" in e
                            for e in self.folder.check(self.good, check_othermaps.MIN_ROWS)))

    def test_faults(self):
        def objects(name):
            return lambda d: layer(d, name)["objects"]

        def add(name, x, y, **extra):
            def adding(d):
                objects(name)(d).append(dict({"id": 900, "x": x, "y": y, "point": True}, **extra))
                d["nextobjectid"] = 10000
            return adding

        def prop(value, kind="string"):
            return [{"name": "1", "type": kind, "value": value}]

        cases = [
            ("no start", lambda d: objects("player")(d).clear(), "'player' layer must hold exactly one"),
            ("two finishes", add("finish", 880, 272), "'finish' layer must hold exactly one object (the finish flag), found 2"),
            ("start over the pit", lambda d: (objects("player")(d)[0].update(x=820, y=100), layer(d, "physics").update(
                objects=[o for o in objects("physics")(d) if not o["x"] < 820 < o["x"] + o["width"]])),
             "no ground below it"),
            ("coin in the ground", add("coins", 40, 300), "coins object 900 at column 1, row 9 is buried"),
            ("layer name typo", lambda d: layer(d, "coins").update(name="coin"), "(did you mean 'coins'?)"),
            ("unknown enemy", add("enemies", 300, 208, properties=prop("dragon")), "property '1' is 'dragon'"),
            ("number property", add("enemies", 300, 208, properties=prop(1, "int")), "is a int; the game reads only text"),
            ("enter without fall", lambda d: objects("hidden_bonus_level")(d).pop(), "every 'enter' pipe leads to the one 'fall'"),
            ("pipe in the air", lambda d: objects("hidden_bonus_level")(d)[0].update(y=64), "is not on anything the hero can stand on"),
            ("platform into a wall", add("platform_horizontal", 560, 208), "its path runs into the ground at column 22, row 6"),
            ("platform off the map", add("platform_motor_big", 900, 100), "its path leaves the map"),
            ("zigzag needs room", add("platform_zigzag", 100, 100), "its path leaves the map"),
            ("outside the map", add("coins", 2000, 10), "reaches outside the map"),
            ("rotated", lambda d: objects("coins")(d)[0].update(rotation=90), "is rotated"),
            ("tile beyond the sheet", lambda d: layer(d, "front")["data"].__setitem__(3, 41), "tile numbers outside 1..40: [41]"),
            ("spikes that do not hurt", lambda d: objects("trap")(d).clear(), "no box of the 'trap' layer over them"),
            ("not a sheet", lambda d: d["tilesets"][0].update(image="../Maps/map1.png"), "must be a sheet's file name"),
            ("missing sheet", lambda d: d["tilesets"][0].update(image="desert.png"), "is not a sheet of assets/OtherMaps"),
            ("two layers only", lambda d: d.update(layers=d["layers"][:2]), "at least three layers"),
            ("object layer first", lambda d: d["layers"].insert(0, d["layers"].pop(5)), "layer 0 must be a tile layer"),
            ("compressed data", lambda d: layer(d, "ground").update(data="eJw=", encoding="base64"), "must be a plain array"),
            ("duplicate ids", lambda d: objects("coins")(d)[0].update(id=1), "object ids must be distinct"),
            ("too large", lambda d: d.update(width=5000), "1 to 1200"),
            ("too many objects", lambda d: objects("coins")(d).extend(
                {"id": 2000 + i, "x": 40, "y": 40, "point": True} for i in range(4000)), "more than 4000 objects"),
        ]
        for label, breaks, expected in cases:
            with self.subTest(label):
                doc = copy.deepcopy(self.good)
                breaks(doc)
                errors = self.folder.check(doc)
                self.assertTrue(any(expected in e for e in errors), f"{expected!r} not in {errors}")


class EditedInTiled(unittest.TestCase):
    """A map saved by the editor comes back into its source."""

    def setUp(self):
        self.folder = Folder()
        self.src_path = os.path.join(self.folder.dir, "level9.txt")
        with open(self.src_path, "w") as f:
            f.write(source_text(header="; my map\nsheet: meadow\nheight: 10", back=["(~)"]))
        self.out_path, self.doc = make_othermaps.build(self.src_path, self.folder.dir)

    def tearDown(self):
        self.folder.close()

    def reimport(self, doc, notes=None):
        with open(self.out_path, "w") as f:
            json.dump(doc, f)
        make_othermaps.import_json(self.out_path, self.src_path, notes)
        return othersource.load(self.src_path)

    def test_unchanged_map_gives_the_same_source(self):
        with open(self.src_path) as f:
            before = f.read()
        self.reimport(self.doc)
        with open(self.src_path) as f:
            self.assertEqual(f.read(), before)

    def test_edits_come_back(self):
        edited = copy.deepcopy(self.doc)
        coins = layer(edited, "coins")["objects"]
        coins.append({"id": 500, "x": 20 * 32 + 16, "y": 3 * 32 + 16, "point": True})   # on a tile centre
        coins.append({"id": 501, "x": 700, "y": 50, "point": True, "name": "odd"})       # anywhere
        layer(edited, "enemies")["objects"].append(   # the older object form of properties
            {"id": 502, "x": 8 * 32 + 16, "y": 6 * 32 + 16, "point": True, "properties": {"1": "snail"}})
        layer(edited, "physics")["objects"].append({"id": 503, "x": 0, "y": 0, "width": 32, "height": 64})
        layer(edited, "ground")["data"][0] = 2     # painted ground: the piece is chosen again
        notes = []
        again = self.reimport(edited, notes)
        self.assertEqual(again.ground_rows[3][20], "$")
        self.assertEqual(again.ground_rows[6][8], "n")
        self.assertEqual(again.ground_rows[0][0], "#")
        self.assertIn(OtherObject("coins", 700, 50), again.lines)
        self.assertIn(OtherObject("physics", 0, 0, 32, 64), again.lines)
        self.assertEqual(again.headers[:3], ["; my map", "sheet: meadow", "height: 10"])
        self.assertTrue(any("'odd'" in n for n in notes) and any("chosen from its neighbours" in n for n in notes),
                        notes)
        rebuilt = otherjson.build_document(again)
        self.assertEqual(len(layer(rebuilt, "coins")["objects"]), 5)
        self.assertEqual(layer(rebuilt, "ground")["data"][0], 15)

    def test_what_the_source_cannot_hold_is_refused(self):
        for label, breaks, expected in (
                ("decoration in the ground layer", lambda d: layer(d, "ground")["data"].__setitem__(0, 26),
                 "flower (26) has no source character here; decoration goes in the back or front layer"),
                ("a number property", lambda d: layer(d, "coins")["objects"][0].update(
                    properties=[{"name": "1", "type": "int", "value": 3}]), "the game reads only text"),
                ("an unknown kind", lambda d: layer(d, "bonus_blocks")["objects"][0].update(
                    properties=[{"name": "1", "type": "string", "value": "fish"}]), "property '1' is 'fish'"),
                ("a polygon trap", lambda d: layer(d, "trap")["objects"][0].update(polygon=[]), "takes rectangles")):
            with self.subTest(label):
                broken = copy.deepcopy(self.doc)
                breaks(broken)
                with self.assertRaises(MapError) as caught:
                    self.reimport(broken)
                self.assertIn(expected, str(caught.exception))


class ShippedMaps(unittest.TestCase):
    def sources(self):
        return sorted(glob.glob(os.path.join(make_othermaps.SRC_DIR, "*.txt")))

    def test_maps_match_their_sources_and_pass_the_check(self):
        self.assertTrue(self.sources(), "no other-map sources")
        self.assertEqual(make_othermaps.main(["--check"]), 0, "a shipped map differs from its source; see above")
        self.assertEqual(check_othermaps.main([]), 0, "a shipped map has faults; see above")

    def test_shipped_sources_survive_the_way_back(self):
        folder = Folder()
        try:
            for path in self.sources():
                with self.subTest(os.path.basename(path)):
                    copy_path = os.path.join(folder.dir, os.path.basename(path))
                    shutil.copy(path, copy_path)
                    out_path, doc = make_othermaps.build(path, folder.dir)
                    tiledjson.write(doc, out_path)
                    make_othermaps.import_json(out_path, copy_path)
                    with open(path) as a, open(copy_path) as b:
                        self.assertEqual(b.read(), a.read())
        finally:
            folder.close()

    @unittest.skipUnless(shutil.which("tiled"), "the Tiled editor is not installed")
    def test_tiled_keeps_every_layer_and_object(self):
        folder = Folder()
        try:
            for path in check_othermaps.shipped_maps():
                name = os.path.basename(path)
                with self.subTest(name):
                    # Saved beside its sheet, as a designer saves it in place (the editor writes the
                    # image's path relative to where the map is saved).
                    ours = tiledjson.load(path)
                    shutil.copy(os.path.join(make_othermaps.MAPS_DIR, ours["tilesets"][0]["image"]), folder.dir)
                    opened = os.path.join(folder.dir, "opened.json")
                    shutil.copy(path, opened)
                    out = os.path.join(folder.dir, name)
                    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
                    subprocess.run(["tiled", "--export-map", "json", opened, out], check=True, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
                    theirs = tiledjson.load(out)
                    self.assertEqual([(lay["name"], lay["type"]) for lay in theirs["layers"]],
                                     [(lay["name"], lay["type"]) for lay in ours["layers"]])
                    for a, b in zip(ours["layers"], theirs["layers"]):
                        self.assertEqual(a.get("data"), b.get("data"), a["name"])
                        self.assertEqual(a.get("objects"), b.get("objects"), a["name"])
                    # What the editor saves passes the check and comes back into the same source.
                    self.assertEqual(check_othermaps.OtherMapCheck(out).run(), [])
                    src_path = os.path.join(make_othermaps.SRC_DIR, name[:-5] + ".txt")
                    copy_path = os.path.join(folder.dir, name[:-5] + ".txt")
                    shutil.copy(src_path, copy_path)
                    make_othermaps.import_json(out, copy_path)
                    with open(src_path) as a, open(copy_path) as b:
                        self.assertEqual(b.read(), a.read())
        finally:
            folder.close()


if __name__ == "__main__":
    unittest.main()
