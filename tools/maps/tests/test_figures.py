#!/usr/bin/env python3
"""Tests of the difficulty figures of docs/LEVELS.md: what counts as a monster, a hazard and a
gap in each family, and the block of the document that is rewritten.
Run: python3 tools/maps/tests/test_figures.py"""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import level_figures as lf  # noqa: E402


def classic_doc(rows, items, monsters):
    """A classic-family document: '#' ground in the Map layer; items and monsters by character."""
    width, height = len(rows[0]), len(rows)
    cells = "".join(rows)
    return {
        "width": width, "height": height,
        "layers": [
            {"name": "Map", "data": [1 if ch == "#" else 0 for ch in cells]},
            {"name": "Item", "data": [items.get(ch, 0) for ch in cells]},
            {"name": "Monster", "data": [monsters.get(ch, 0) for ch in cells]},
        ],
    }


class ClassicFigures(unittest.TestCase):
    def test_monsters_hazards_and_gaps(self):
        rows = [
            "..........................",
            "..S..w...^^^^...o.w...F...",
            "#####.#######...####..####",
        ]
        f = lf.classic_figures(classic_doc(rows, {"S": 45, "F": 31, "^": 43, "o": 58}, {"w": 19}))
        self.assertEqual(f["width"], 26)
        self.assertEqual(f["monsters"], 2)
        self.assertEqual(f["hazards"], 2, "a bed of spikes is one hazard, a fire chain another")
        self.assertEqual(f["gaps"], [1, 3, 2])

    def test_gaps_count_between_the_start_and_the_goal_only(self):
        rows = [
            "...S.....K..",
            "..#####.##..",
        ]
        f = lf.classic_figures(classic_doc(rows, {"S": 45, "K": 62}, {}))
        self.assertEqual(f["gaps"], [1])


class OtherFigures(unittest.TestCase):
    def test_monsters_hazards_and_gaps(self):
        tile = 32

        def point(x, kind=None):
            obj = {"x": x * tile, "y": 0}
            if kind:
                obj["properties"] = [{"name": "1", "type": "string", "value": kind}]
            return obj

        def box(c0, c1, top, bottom):
            return {"x": c0 * tile, "y": top * tile, "width": (c1 - c0) * tile, "height": (bottom - top) * tile}

        doc = {
            "width": 40, "height": 28,
            "layers": [
                {"name": "player", "objects": [point(2)]},
                {"name": "finish", "objects": [point(36)]},
                {"name": "enemies", "objects": [point(5, "worm"), point(8, "saw"), point(9, "frog"), point(10, "chain")]},
                {"name": "trap", "objects": [box(20, 22, 26, 27)]},
                # ground to the map's bottom, a ledge in the air over a gap of 4, then ground again
                {"name": "physics", "objects": [box(0, 10, 25, 28), box(10, 14, 10, 11), box(14, 40, 25, 28)]},
            ],
        }
        f = lf.other_figures(doc)
        self.assertEqual(f["monsters"], 2)
        self.assertEqual(f["hazards"], 3)
        self.assertEqual(f["gaps"], [4], "a ledge in the air does not close the gap under it")


class TheBlock(unittest.TestCase):
    def run_tool(self, docs_text):
        with tempfile.TemporaryDirectory() as d:
            docs = os.path.join(d, "LEVELS.md")
            with open(docs, "w") as f:
                f.write(docs_text)
            run = subprocess.run([sys.executable, os.path.join(os.path.dirname(HERE), "level_figures.py"),
                                  "--docs", docs], capture_output=True, text=True)
            with open(docs) as f:
                return run, f.read()

    def test_only_the_block_is_rewritten(self):
        run, text = self.run_tool("before\n%s\nstale row\n%s\nafter\n" % (lf.BEGIN, lf.END))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(text.startswith("before\n") and text.endswith("after\n"))
        self.assertNotIn("stale row", text)
        self.assertIn("| `level1_1` |", text)
        self.assertIn("| `other1` |", text)

    def test_a_document_without_the_block_is_refused(self):
        run, text = self.run_tool("no block here\n")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("has no block", run.stderr)
        self.assertEqual(text, "no block here\n")


if __name__ == "__main__":
    unittest.main()
