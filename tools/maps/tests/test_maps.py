#!/usr/bin/env python3
"""Tests of the level tools: the source format, the colliders, and the faults the level
check must catch. Run: python3 tools/maps/tests/test_maps.py"""

import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
sys.path.insert(0, TOOLS)

import check_levels  # noqa: E402
import levelsource  # noqa: E402
import make_levels  # noqa: E402
import tiledjson  # noqa: E402
from tiledjson import MapError  # noqa: E402

ROWS = 15


def source_text(rows, bg=None, header="sheet: map1"):
    text = header + "\n== test\n" + "\n".join(rows) + "\n"
    if bg:
        text += "-- bg\n" + "\n".join(bg) + "\n"
    return text


def level_rows(*overlay, width=40):
    """A flat 40-wide level: start on the left, flag near the right, ground rows 13-14.
    overlay: (column, row, text) pieces written over it."""
    rows = [["."] * width for _ in range(ROWS)]
    for c in range(width):
        rows[13][c] = rows[14][c] = "#"
    flag = width - 6
    rows[12][flag] = "X"
    rows[2][flag] = "T"
    for r in range(3, 12):
        rows[r][flag] = "|"
    rows[10][flag] = "F"
    rows[12][3] = "S"
    for c, r, text in overlay:
        for i, ch in enumerate(text):
            rows[r][c + i] = ch
    return ["".join(row) for row in rows]


def document(rows, bg=None):
    src = levelsource.parse(source_text(rows, bg), "test.txt")
    return tiledjson.map_from_grids(src.width, src.height, src.sheet, src.grids())


class TempMaps:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="lumbro-maps-")

    def check(self, doc, structure_only=False):
        path = os.path.join(self.dir, "level.json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump(doc, out)
        return check_levels.MapCheck(path, structure_only).run()

    def close(self):
        shutil.rmtree(self.dir)


def layer(doc, name):
    return next(lay for lay in doc["layers"] if lay["name"] == name)


class SourceFormat(unittest.TestCase):
    def test_bad_sources_name_the_place(self):
        good = level_rows()
        cases = [
            ("unknown character", good[:5] + [good[5][:7] + "@" + good[5][8:]] + good[6:], "test.txt:8: column 8"),
            ("short row", good[:4] + [good[4][:-1]] + good[5:], "test.txt:7: row is 39 wide"),
            ("missing row", good[:-1], "14 foreground rows, expected 15"),
            ("wide background", None, "wider than the section"),
        ]
        for label, rows, expected in cases:
            with self.subTest(label):
                bg = None
                if rows is None:
                    rows, bg = good, ["." * 41] + ["."] * (ROWS - 1)
                with self.assertRaises(MapError) as caught:
                    levelsource.parse(source_text(rows, bg), "test.txt")
                self.assertIn(expected, str(caught.exception))
        with self.assertRaises(MapError) as caught:
            levelsource.parse(source_text(good, header="level: x"), "test.txt")
        self.assertIn("missing 'sheet:'", str(caught.exception))

    def test_rows_of_platforms_or_fill_are_rows_not_markers(self):
        rows = level_rows((0, 9, "--------"), (0, 12, "=="))
        src = levelsource.parse(source_text(rows), "t.txt")
        grids = src.grids()
        self.assertEqual(grids["Map"][9 * 40:9 * 40 + 8], [4] * 8)
        self.assertEqual(grids["Map"][12 * 40], 2)

    def test_auto_tiles_and_legend(self):
        rows = level_rows((10, 11, "[]"), (10, 12, "[]"), (20, 12, "q"))
        src = levelsource.parse(source_text(rows, header="sheet: map2\nlegend: q Item 17 Monster 19"), "t.txt")
        g = src.grids()
        at = lambda name, c, r: g[name][r * 40 + c]  # noqa: E731
        self.assertEqual((at("Map", 0, 13), at("Map", 0, 14)), (1, 2))
        self.assertEqual([at("Map", 10, 11), at("Map", 11, 11), at("Map", 10, 12), at("Map", 11, 12)], [9, 10, 11, 12])
        self.assertEqual((at("Item", 20, 12), at("Monster", 20, 12)), (17, 19))
        self.assertEqual((at("Item", 34, 10), at("Map", 34, 10)), (31, 60))

    def test_grids_turn_back_into_the_same_source(self):
        rows = level_rows((10, 12, "[]"), (10, 11, "[]"), (15, 11, "==X-"), (20, 9, "?BM$"), (22, 12, "w.t"))
        bg = ["..<~>", "."] + ["."] * 10 + ["/:::\\##", ".", "."]
        src = levelsource.parse(source_text(rows, bg), "t.txt")
        fg, back = levelsource.from_grids(40, ROWS, src.grids(), src.fg_legend, src.bg_legend, "t.json")
        again = levelsource.LevelSource("t", "map1", ROWS, fg, back, src.fg_legend, src.bg_legend, [], [], [])
        self.assertEqual(again.grids(), src.grids())

    def test_number_without_character_is_refused(self):
        src = levelsource.parse(source_text(level_rows()), "t.txt")
        grids = src.grids()
        grids["Item"][5] = 33
        with self.assertRaises(MapError) as caught:
            levelsource.from_grids(40, ROWS, grids, src.fg_legend, src.bg_legend, "t.json")
        self.assertIn("column 5, row 0: no source character for Item 33", str(caught.exception))


class Colliders(unittest.TestCase):
    def test_ground_run_is_one_rectangle(self):
        grid = [0] * (12 * 3) + [1] * 10 + [0, 0] + [2] * 10 + [0, 0]
        rects = tiledjson.solid_rectangles(grid, 12, 5)
        self.assertEqual(rects, [(0, 3, 10, 2)])
        self.assertEqual(tiledjson.rectangle_polygon(*rects[0]), {
            "x": 0, "y": 168,
            "polygon": [{"x": 0, "y": 0}, {"x": 560, "y": 0}, {"x": 560, "y": 112}, {"x": 0, "y": 112}]})

    def test_each_kind_of_solid_keeps_its_own_polygons(self):
        rows = level_rows((8, 10, "X"), (8, 11, "X"), (8, 12, "X"), (9, 11, "[]"), (9, 12, "[]"), (12, 9, "---"))
        doc = document(rows)
        shapes = sorted((o["x"] // 56, o["y"] // 56, o["polygon"][2]["x"] // 56, o["polygon"][2]["y"] // 56)
                        for o in layer(doc, "Collider")["objects"])
        self.assertIn((8, 10, 1, 3), shapes)     # stair column
        self.assertIn((9, 11, 2, 2), shapes)     # pipe
        self.assertIn((12, 9, 3, 1), shapes)     # platform
        self.assertIn((0, 13, 40, 2), shapes)    # ground stays whole under them


class LevelCheck(unittest.TestCase):
    def setUp(self):
        self.maps = TempMaps()

    def tearDown(self):
        self.maps.close()

    def test_a_plain_level_passes(self):
        self.assertEqual(self.maps.check(document(level_rows())), [])

    def faults(self, doc):
        errors = self.maps.check(doc)
        self.assertTrue(errors, "the check found nothing wrong")
        return "\n".join(errors)

    def test_broken_documents(self):
        def no_start(d):
            layer(d, "Item")["data"] = [0 if n == 45 else n for n in layer(d, "Item")["data"]]

        def two_starts(d):
            layer(d, "Item")["data"][12 * 40 + 5] = 45

        def lost_polygon(d):
            layer(d, "Collider")["objects"].pop()

        def doubled_polygon(d):
            objs = layer(d, "Collider")["objects"]
            objs.append(dict(objs[0], id=99))
            d["nextobjectid"] = 100

        def wall_in_the_air(d):
            objs = layer(d, "Collider")["objects"]
            objs.append(dict(tiledjson.rectangle_polygon(20, 5, 1, 1), id=99, name="", type=""))
            d["nextobjectid"] = 100

        def fractional_point(d):
            layer(d, "Collider")["objects"][0]["polygon"][1]["x"] = 55.5

        def short_data(d):
            layer(d, "bg")["data"].pop()

        def tile_out_of_sheet(d):
            layer(d, "bg")["data"][0] = 70

        def coin_in_ground(d):
            layer(d, "Item")["data"][13 * 40 + 10] = 26

        def coin_in_monster_layer(d):
            layer(d, "Monster")["data"][12 * 40 + 10] = 26

        def rectangle_object(d):
            layer(d, "Collider")["objects"][0].pop("polygon")

        def encoded_layer(d):
            layer(d, "Map")["data"] = "AAAA"

        def stale_next_id(d):
            d["nextobjectid"] = 1

        cases = [
            (no_start, "exactly one hero start"),
            (two_starts, "exactly one hero start (45), found 2"),
            (lost_polygon, "outside every Collider polygon"),
            (doubled_polygon, "inside more than one Collider polygon"),
            (wall_in_the_air, "cover a empty cell (an invisible wall): (20,5)"),
            (fractional_point, "is not a pair of whole numbers"),
            (short_data, "layer 'bg' has 599 cells, expected 40 x 15 = 600"),
            (tile_out_of_sheet, "tile numbers outside 1..64: [70]"),
            (coin_in_ground, "Item entries inside solid Map tiles: (10,13)"),
            (coin_in_monster_layer, "Monster layer: 26 is not a number of that layer"),
            (rectangle_object, "is not a polygon"),
            (encoded_layer, "must be a plain array"),
            (stale_next_id, '"nextobjectid" must be larger'),
        ]
        for breaks, expected in cases:
            with self.subTest(breaks.__name__):
                doc = document(level_rows())
                breaks(doc)
                self.assertIn(expected, self.faults(doc))

    def test_decoration_under_a_polygon_is_an_invisible_wall(self):
        doc = document(level_rows())
        layer(doc, "Map")["data"][13 * 40 + 30] = 52   # a fence where the ground was
        self.assertIn("cover a fence", self.faults(doc))

    def test_reachability(self):
        # (label, overlay pieces, passes). Gaps are cut through both ground rows.
        def gap(start, wide):
            return [(start, 13, "." * wide), (start, 14, "." * wide)]

        cases = [
            ("gap of four", gap(12, 4), True),
            ("gap of five", gap(12, 5), False),
            ("step of three", [(10, 10, "#" * 24), (10, 11, "#" * 24), (10, 12, "#" * 24)], True),
            ("wall of four", [(10, r, "X") for r in range(9, 13)], False),
            ("three up over a gap of three", gap(12, 3) + [(15, r, "X" * 6) for r in range(10, 15)], True),
            ("three up over a gap of four", gap(12, 4) + [(16, r, "X" * 6) for r in range(10, 15)], False),
        ]
        for label, overlay, passes in cases:
            with self.subTest(label):
                errors = self.maps.check(document(level_rows(*overlay)))
                if passes:
                    self.assertEqual(errors, [])
                else:
                    self.assertIn("cannot get from the start to the flag", "\n".join(errors))

    def test_boxes_and_spikes_in_the_way_count(self):
        wall = [(12, r, "x") for r in range(7, 13)]
        self.assertIn("with the Item boxes and spikes in place", self.faults(document(level_rows(*wall))))
        spikes = [(12, 12, "^" * 9)]
        self.assertIn("with the Item boxes and spikes in place", self.faults(document(level_rows(*spikes))))
        low_roof = [(8, r, "B" * 20) for r in range(0, 12)]    # a tunnel one tile high
        found = self.faults(document(level_rows(*low_roof)))
        self.assertIn("the big hero cannot get", found)
        self.assertNotIn("small hero", found)

    def test_key_level_needs_the_key_reached(self):
        rows = level_rows()
        rows = [row.replace("F", "|") for row in rows]
        rows[12] = rows[12][:30] + "K" + rows[12][31:]
        self.assertEqual(self.maps.check(document(rows)), [])
        rows[12] = rows[12][:20] + "XXXXX" + rows[12][25:]
        for r in range(6, 12):
            rows[r] = rows[r][:25] + "X" + rows[r][26:]
        self.assertIn("cannot get from the start to the key", self.faults(document(rows)))


class ShippedMaps(unittest.TestCase):
    def test_maps_match_their_sources(self):
        self.assertEqual(make_levels.main(["--check"]), 0,
                         "a shipped map differs from its source; see the message above")

    def test_shipped_sources_survive_the_way_back(self):
        for path in sorted(os.listdir(make_levels.SRC_DIR)):
            if not path.endswith(".txt"):
                continue
            with self.subTest(path):
                src = levelsource.load(os.path.join(make_levels.SRC_DIR, path))
                fg, bg = levelsource.from_grids(src.width, src.height, src.grids(), src.fg_legend, src.bg_legend, path)
                self.assertEqual(fg, src.fg_rows)
                self.assertEqual(bg, src.bg_rows)

    def test_bench_map_is_a_valid_map(self):
        maps = TempMaps()
        try:
            out = os.path.join(maps.dir, "bench.json")
            subprocess.run([sys.executable, os.path.join(TOOLS, "make_bench_map.py"), "120", "40", out], check=True)
            self.assertEqual(check_levels.MapCheck(out, True).run(), [])
            doc = tiledjson.load(out)
            items = layer(doc, "Item")["data"]
            self.assertEqual(items.count(45), 1)
            self.assertGreater(len(layer(doc, "Collider")["objects"]), 50)
            self.assertGreater(sum(1 for n in layer(doc, "Monster")["data"] if n), 20)
        finally:
            maps.close()


class EditedInTiled(unittest.TestCase):
    """A map saved by the editor must come back into its source unchanged."""

    def test_edit_round_trip(self):
        maps = TempMaps()
        try:
            src_path = os.path.join(maps.dir, "level9_9.txt")
            rows = level_rows((10, 9, "?M?"), (20, 12, "w"))
            with open(src_path, "w") as f:
                f.write(source_text(rows, ["..<~>"] + ["."] * 14, header="; my level\nsheet: map1"))
            out_path, doc = make_levels.build(src_path, maps.dir)
            edited = copy.deepcopy(doc)
            layer(edited, "Item")["data"][9 * 40 + 11] = 7          # the mushroom box becomes a coin box
            layer(edited, "Monster")["data"][12 * 40 + 25] = 27     # a shell walker added
            with open(out_path, "w") as f:
                json.dump(edited, f)
            make_levels.import_json(out_path, src_path)
            again = levelsource.load(src_path)
            self.assertEqual(again.grids()["Item"], layer(edited, "Item")["data"])
            self.assertEqual(again.grids()["Monster"], layer(edited, "Monster")["data"])
            self.assertEqual(again.headers[0], "; my level")
            self.assertEqual(again.titles, ["test"])
        finally:
            maps.close()

    @unittest.skipUnless(shutil.which("tiled"), "the Tiled editor is not installed")
    def test_tiled_keeps_every_layer(self):
        maps = TempMaps()
        try:
            for path in check_levels.shipped_maps():
                name = os.path.basename(path)
                with self.subTest(name):
                    out = os.path.join(maps.dir, name)
                    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
                    subprocess.run(["tiled", "--export-map", "json", path, out], check=True, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
                    ours, theirs = tiledjson.load(path), tiledjson.load(out)
                    self.assertEqual([(l["name"], l["type"]) for l in theirs["layers"]],
                                     [(l["name"], l["type"]) for l in ours["layers"]])
                    for a, b in zip(ours["layers"], theirs["layers"]):
                        self.assertEqual(a.get("data"), b.get("data"), a["name"])
                        self.assertEqual(a.get("objects"), b.get("objects"), a["name"])
                    # And it comes back into the same source.
                    src = levelsource.load(os.path.join(make_levels.SRC_DIR, name[:-5] + ".txt"))
                    copy_path = os.path.join(maps.dir, name[:-5] + ".txt")
                    shutil.copy(os.path.join(make_levels.SRC_DIR, name[:-5] + ".txt"), copy_path)
                    make_levels.import_json(out, copy_path)
                    self.assertEqual(levelsource.load(copy_path).grids(), src.grids())
        finally:
            maps.close()


if __name__ == "__main__":
    unittest.main()
