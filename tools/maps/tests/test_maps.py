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
import pipes  # noqa: E402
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
    rows[12][7] = "S"    # clear of the touch buttons
    for c, r, text in overlay:
        for i, ch in enumerate(text):
            rows[r][c + i] = ch
    return ["".join(row) for row in rows]


def document(rows, bg=None, pipe_lines=(), header="sheet: map1"):
    text = source_text(rows, bg, header)
    if pipe_lines:
        text = text.replace("== test\n", "== test\n" + "\n".join(pipe_lines) + "\n")
    src = levelsource.parse(text, "test.txt")
    return tiledjson.map_from_grids(src.width, src.height, src.sheet, src.grids(), src.pipes)


class TempMaps:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="lumbro-maps-")

    def check(self, doc, structure_only=False, name="level", others=None):
        """Checks doc as NAME.json, with the maps of `others` (name -> document) beside it."""
        for other, other_doc in (others or {}).items():
            with open(os.path.join(self.dir, other + ".json"), "w", encoding="utf-8") as out:
                json.dump(other_doc, out)
        path = os.path.join(self.dir, name + ".json")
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

    def test_the_hero_appears_clear_of_the_touch_buttons(self):
        # (label, the start's column, passes, the fault). The left, right and down buttons cover
        # columns 0 to 6 of a view against the map's left edge.
        cases = [
            ("under the left and right buttons", 3, False,
             "the start (3, 12): the left, right and down buttons cover the small and big hero at 4:3, 16:9 "
             "and 21:9; the hero lands on column 3, row 12"),
            ("under the right button at wide screens only", 5, False,
             "the right and down buttons cover the small and big hero at 16:9 and 21:9"),
            ("just clear", 7, True, None),
        ]
        for label, column, passes, fault in cases:
            with self.subTest(label):
                rows = [row.replace("S", ".") for row in level_rows()]
                rows[12] = rows[12][:column] + "S" + rows[12][column + 1:]
                errors = self.maps.check(document(rows))
                if passes:
                    self.assertEqual(errors, [])
                else:
                    self.assertIn(fault, "\n".join(errors))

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


def room_rows(*overlay, width=40):
    """A one-screen bonus room: ground, a start, the pipe the hero comes out of at columns 8-9
    (clear of the touch buttons) and the pipe back at columns 30-31, both two tiles tall."""
    rows = [["."] * width for _ in range(ROWS)]
    for c in range(width):
        rows[13][c] = rows[14][c] = "#"
    for c, r, text in ((8, 11, "[]"), (8, 12, "[]"), (30, 11, "[]"), (30, 12, "[]"), (12, 12, "S")) + overlay:
        for i, ch in enumerate(text):
            rows[r][c + i] = ch
    return ["".join(row) for row in rows]


LEVEL_PIPES = ("pipe: toi_level91b at 10,10 size 2,1", "pipe: ra_level91b at 25,10 size 2,1")
ROOM_PIPES = ("pipe: ra_level9_1 at 8,10 size 2,1", "pipe: toi_level9_1 at 30,10 size 2,1")


def pipe_level(*overlay):
    """level9_1: the flat level with an entry pipe at columns 10-11 and an exit pipe at 25-26."""
    return level_rows((10, 11, "[]"), (10, 12, "[]"), (25, 11, "[]"), (25, 12, "[]"), *overlay)


class PipeSource(unittest.TestCase):
    def test_pipe_lines_count_from_their_section_and_build_the_pipe_layer(self):
        text = ("sheet: map1\n== one\n" + "\n".join(level_rows()) + "\n"
                "== two\npipe: toi_level11b at 3,10 size 2,1\n"
                "pipe: ra_level1_1 at 0.5,11 size 30px,2 Ngang\n" + "\n".join(level_rows()) + "\n")
        src = levelsource.parse(text, "t.txt")
        self.assertEqual(src.pipes, [pipes.Pipe("toi_level11b", 43 * 56, 560, 112, 56),
                                     pipes.Pipe("ra_level1_1", 40 * 56 + 28, 616, 30, 112, ngang=True)])
        doc = tiledjson.map_from_grids(src.width, src.height, src.sheet, src.grids(), src.pipes)
        pipe_layer = layer(doc, "Chui ong")
        self.assertEqual(pipe_layer["type"], "objectgroup")
        self.assertEqual(pipe_layer["objects"][1]["properties"],
                         [{"name": "Level", "type": "string", "value": "ra_level1_1"},
                          {"name": "Ngang", "type": "bool", "value": True}])
        colliders = len(layer(doc, "Collider")["objects"])
        self.assertEqual([o["id"] for o in pipe_layer["objects"]], [colliders + 1, colliders + 2])
        self.assertEqual(doc["nextobjectid"], colliders + 3)
        self.assertEqual(layer(document(level_rows()), "Chui ong")["objects"], [],
                         "a map without pipes still has the layer, ready for the editor")

    def test_bad_pipe_lines_name_the_place(self):
        cases = [
            ("pipe: level1_1 at 1,1 size 2,1", "neither an entry pipe"),
            ("pipe: toi_../x at 1,1 size 2,1", "must be letters, digits and '_'"),
            ("pipe: toi_level1_1 at 1,1 size 0,1", "a width and a height above 0"),
            ("pipe: toi_level1_1 at 1.3,1 size 2,1", "x '1.3' is not a whole number of pixels"),
            ("pipe: toi_level1_1 at 1,1", "a pipe line is 'pipe: LEVEL at X,Y size W,H'"),
            ("pipe: toi_level1_1 at 1,1 size 2,one", "must be tiles (28 or 28.5) or pixels"),
        ]
        for line, expected in cases:
            with self.subTest(line):
                text = "sheet: map1\n== s\n" + line + "\n" + "\n".join(level_rows()) + "\n"
                with self.assertRaises(MapError) as caught:
                    levelsource.parse(text, "t.txt")
                self.assertIn("t.txt:3: ", str(caught.exception))
                self.assertIn(expected, str(caught.exception))
        with self.assertRaises(MapError) as caught:
            levelsource.parse("sheet: map1\npipe: ra_x at 1,1 size 1,1\n== s\n" + "\n".join(level_rows()), "t.txt")
        self.assertIn("belongs in a '==' section", str(caught.exception))

    def test_pipes_come_back_from_the_source_in_their_order(self):
        # The order is the game's (its first exit pipe is where the hero comes back), so a pipe
        # listed before one further left stays before it, and off-grid pixels stay exact.
        src = levelsource.parse(source_text(level_rows()), "t.txt")
        src.splits, src.titles = [20], ["a", "b"]
        src.pipes = [pipes.Pipe("ra_level1_1", 30 * 56, 560, 112, 56), pipes.Pipe("toi_x", 1570.5, 561, 57, 56),
                     pipes.Pipe("toi_level1_2_show", -28, 0, 28, 84, True)]
        again = levelsource.parse(levelsource.format_source(src), "t.txt")
        self.assertEqual(again.pipes, src.pipes)
        self.assertEqual(again.fg_rows, src.fg_rows)

    def test_the_game_reading_of_pipe_texts_and_targets(self):
        show = "toi_level3_show"
        self.assertEqual((pipes.kind(show), pipes.is_open(show), pipes.target(show)), (pipes.ENTRY, True, "level3"))
        self.assertEqual((pipes.kind("ra_level1_1"), pipes.target("ra_level1_1")), (pipes.EXIT, "level1_1"))
        cases = [
            # target, through an open pipe -> comes out of the exit pipe, world and level set, fault
            ("level1_2", False, True, (1, 2), False),
            ("level1_2", True, False, (1, 2), False),
            ("level11b", False, True, None, False),    # a bonus room keeps world and level
            ("level3", False, False, None, False),     # any other name: the normal start
            ("level1_1b", False, True, None, True),    # "1b" is no level number
        ]
        for name, through_open, comes_out, sets, fault in cases:
            with self.subTest(name=name, through_open=through_open):
                out, world_level, problem = pipes.arrival(name, through_open)
                self.assertEqual((out, world_level, problem is not None), (comes_out, sets, fault))


class PipeChecks(unittest.TestCase):
    def setUp(self):
        self.maps = TempMaps()

    def tearDown(self):
        self.maps.close()

    def check(self, level, room=None, name="level9_1"):
        others = {"level91b": room} if room is not None else {}
        return self.maps.check(level, name=name, others=others)

    def room(self, rows=None, pipe_lines=ROOM_PIPES, header="sheet: map1"):
        return document(rows or room_rows(), pipe_lines=pipe_lines, header=header)

    def test_a_level_with_a_bonus_room_passes(self):
        level = document(pipe_level(), pipe_lines=LEVEL_PIPES)
        self.assertEqual(self.check(level, self.room()), [])
        self.assertEqual(self.maps.check(self.room(), name="level91b"), [], "the room on its own")

    def test_pipe_faults(self):
        cases = [
            ("missing target", ("pipe: toi_level9_9 at 10,10 size 2,1",) + LEVEL_PIPES[1:], ROOM_PIPES,
             "leads to level9_9, and there is no map level9_9.json"),
            ("world and level not numbers", ("pipe: toi_level9_1b at 10,10 size 2,1",) + LEVEL_PIPES[1:],
             ROOM_PIPES, "'9_1b' is not two numbers"),
            ("target without an exit pipe", LEVEL_PIPES, ROOM_PIPES[1:], "of level91b, and it has none"),
            ("box in the air", ("pipe: toi_level91b at 10,8 size 2,1",) + LEVEL_PIPES[1:], ROOM_PIPES,
             "cannot stand on the lower edge of its box"),
            ("exit inside the pipe", LEVEL_PIPES[:1] + ("pipe: ra_level91b at 25,11 size 2,1",), ROOM_PIPES,
             "at column 25, row 11: a hero coming out here"),
            ("room leading elsewhere", LEVEL_PIPES, ROOM_PIPES[:1] + ("pipe: toi_level91b at 30,10 size 2,1",),
             "the room level91b has no pipe back to level9_1"),
        ]
        for label, level_pipes, room_pipes, expected in cases:
            with self.subTest(label):
                errors = self.check(document(pipe_level(), pipe_lines=level_pipes), self.room(pipe_lines=room_pipes))
                self.assertIn(expected, "\n".join(errors))
        errors = self.check(document(pipe_level(), pipe_lines=LEVEL_PIPES), self.room(header="sheet: map2"))
        self.assertIn("the room level91b is drawn with this map's sheet map1.png in the game, but its tile set is "
                      "'map2.png'", "\n".join(errors))

    def test_a_hero_coming_out_of_a_pipe_is_clear_of_the_touch_buttons(self):
        room = self.room(room_rows((8, 11, ".."), (8, 12, ".."), (2, 11, "[]"), (2, 12, "[]")),
                         ("pipe: ra_level9_1 at 2,10 size 2,1",) + ROOM_PIPES[1:])
        errors = self.maps.check(room, name="level91b")
        self.assertIn("coming out of pipe 'ra_level9_1' at column 2, row 10: the down button covers the small "
                      "and big hero at 4:3, 16:9 and 21:9", "\n".join(errors))

    def test_the_way_through_a_room(self):
        wall = [(20, r, "X") for r in range(0, 13)]      # no way past it but down the pipe
        trap = self.room(room_rows(*[(30, r, "[]") for r in range(8, 11)]),     # a way back out of reach
                         ROOM_PIPES[:1] + ("pipe: toi_level9_1 at 30,7 size 2,1",))
        cases = [
            ("a wall passed through the room", pipe_level(*wall), self.room(), None),
            ("a wall and a room with no way back up", pipe_level(*wall), trap, "cannot get from the start to the flag"),
            ("an open level and a room that keeps the hero", pipe_level(), trap,
             "can get into level91b (through the pipe 'toi_level91b' at column 10, row 10 of level9_1) on the "
             "Map tiles alone, and from the first exit pipe of level91b he can reach no flag"),
        ]
        for label, level_rows_, room, expected in cases:
            with self.subTest(label):
                errors = self.check(document(level_rows_, pipe_lines=LEVEL_PIPES), room)
                if expected is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertIn(expected, "\n".join(errors))
        errors = self.maps.check(trap, name="level91b")
        self.assertIn("coming into this room at the first exit pipe, can reach no pipe that leads on",
                      "\n".join(errors))

    def test_no_goal_and_no_way_out(self):
        errors = self.maps.check(document(room_rows()), name="level91b")
        self.assertIn("no entry pipe (toi_<map>) out: the hero can never leave", "\n".join(errors))

    def test_sheet_by_level_name(self):
        cases = [("level1_2", "map2", True), ("level1_4", "map3", True), ("level2_2", "map2", False),
                 ("level2_3", "map3", True), ("level100_1", "map1", True), ("level100_2", "map1", False),
                 ("level100_7", "map4", True), ("level12b", "map4", True)]
        for name, sheet, passes in cases:
            with self.subTest(name):
                errors = self.maps.check(document(level_rows(), header=f"sheet: {sheet}"), name=name)
                self.assertEqual(errors == [], passes, errors)

    def test_a_bumped_hidden_box_that_closes_the_way(self):
        roof = [(8, r, "X" * 24) for r in range(0, 8)]
        gap = [(12, 13, "..."), (12, 14, "...")]
        self.assertEqual(self.maps.check(document(level_rows(*roof, *gap))), [])
        errors = self.maps.check(document(level_rows(*roof, *gap, (13, 9, "h"))))
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("small hero cannot get from the start to the flag at column 34 with the hidden boxes bumped",
                      errors[0])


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

    def test_pipes_drawn_in_the_editor(self):
        maps = TempMaps()
        try:
            src_path = os.path.join(maps.dir, "level9_9.txt")
            with open(src_path, "w") as f:
                f.write(source_text(level_rows((10, 11, "[]"), (10, 12, "[]"))))
            out_path, doc = make_levels.build(src_path, maps.dir)
            objects = layer(doc, "Chui ong")["objects"]
            # The older object form of properties, a string "Ngang", a name and a property the
            # game does not read: the source keeps what the game reads and says what it drops.
            objects.append({"height": 56, "id": 90, "name": "down", "rotation": 0, "type": "", "visible": True,
                            "width": 112, "x": 560, "y": 560, "properties": {"Level": "toi_level11b", "Ngang": "x",
                                                                             "Colour": "red"}})
            with open(out_path, "w") as f:
                json.dump(doc, f)
            notes = []
            make_levels.import_json(out_path, src_path, notes)
            self.assertEqual(levelsource.load(src_path).pipes, [pipes.Pipe("toi_level11b", 560, 560, 112, 56, True)])
            self.assertTrue(any("'Colour'" in n for n in notes) and any("'down'" in n for n in notes), notes)
            for breaks, expected in ((lambda o: o["properties"].pop("Level"), 'needs a "Level" text property'),
                                     (lambda o: o.update(rotation=90), "is rotated"),
                                     (lambda o: o.update(polygon=[{"x": 0, "y": 0}]), "is a polygon")):
                broken = copy.deepcopy(doc)
                breaks(layer(broken, "Chui ong")["objects"][0])
                with open(out_path, "w") as f:
                    json.dump(broken, f)
                with self.assertRaises(MapError) as caught:
                    make_levels.import_json(out_path, src_path)
                self.assertIn(f"pipe object 90", str(caught.exception))
                self.assertIn(expected, str(caught.exception))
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
                    again = levelsource.load(copy_path)
                    self.assertEqual(again.grids(), src.grids())
                    self.assertEqual(again.pipes, src.pipes)
        finally:
            maps.close()


if __name__ == "__main__":
    unittest.main()
