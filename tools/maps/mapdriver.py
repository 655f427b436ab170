"""The command line both map builders share: rebuild maps from their sources, check that the
shipped maps are what their sources give, or write a map saved by Tiled back into its source."""

import argparse
import difflib
import glob
import os
import sys

import tiledjson
from tiledjson import MapError


def run(argv, *, tool, what, src_dir, maps_dir, build, import_json, note_tail=""):
    """tool: the script's name; what: the kind of map in messages ("level", "other-map");
    build(src_path, out_dir) -> (out_path, document); import_json(map_path, src_path, notes)
    -> the source written; note_tail: said after each note of an import."""
    parser = argparse.ArgumentParser(description=f"Build the {what} maps from their text sources.")
    parser.add_argument("sources", nargs="*", help=f"{what} sources (default: {os.path.relpath(src_dir)}/*.txt)")
    parser.add_argument("--check", action="store_true", help="fail if a shipped map differs from its source")
    parser.add_argument("--out", default=maps_dir, help=f"folder for the maps (default: {os.path.relpath(maps_dir)})")
    parser.add_argument("--from-json", metavar="MAP", help="write MAP (saved by Tiled) back into its source")
    args = parser.parse_args(argv)
    try:
        if args.from_json:
            if len(args.sources) > 1:
                raise MapError("--from-json takes at most one source path")
            name = os.path.splitext(os.path.basename(args.from_json))[0]
            src_path = args.sources[0] if args.sources else os.path.join(src_dir, name + ".txt")
            notes = []
            written = import_json(args.from_json, src_path, notes)
            for note in notes:
                print(f"{tool}: note: {note}{note_tail}", file=sys.stderr)
            print(f"wrote {written}")
            return 0
        sources = args.sources or sorted(glob.glob(os.path.join(src_dir, "*.txt")))
        if not sources:
            raise MapError(f"no {what} sources in {src_dir}")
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
            print(f"{out_path} is not what {src_path} gives. Run tools/maps/{tool}.py, or, if the map "
                  f"was edited in Tiled, tools/maps/{tool}.py --from-json {out_path}", file=sys.stderr)
            for line in diff:
                print("  " + line, file=sys.stderr)
        return 1 if stale else 0
    except MapError as err:
        print(f"{tool}: {err}", file=sys.stderr)
        return 1
