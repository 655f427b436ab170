#!/usr/bin/env python3
"""Loads every shipped map in the game itself and fails on anything the game complains about.

  load_in_game.py LUMBRO [MAP.json ...]

LUMBRO is the game binary. Each map is played headless for a few frames, each in a fresh
user folder; any warning or error the game logs while building it (an object cell it cannot
build, a pipe it skips, a map it cannot read) is a fault of the map, or of a kind the game
does not have yet, and is listed. The level check cannot see these: it knows the map format,
not what the game of the day can build.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_levels  # noqa: E402

FRAMES = 3


def complaints(binary, path):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    with tempfile.TemporaryDirectory(prefix="lumbro-load-") as userdir:
        try:
            done = subprocess.run([binary, "--headless", "--userdir", userdir, "--map", path,
                                   "--frames", str(FRAMES)], env=env, capture_output=True, text=True, timeout=120)
        except (OSError, subprocess.TimeoutExpired) as err:
            return [f"the game did not run: {err}"]
    lines = [line for line in done.stderr.splitlines() if line.strip()]
    found = [line for line in lines if line.lower().startswith(("warning", "error")) or "Err" in line]
    if done.returncode != 0:
        found.append(f"the game exited with {done.returncode}" + (f": {lines[-1]}" if lines else ""))
    return found


def main(argv):
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary, maps = argv[0], argv[1:] or check_levels.shipped_maps()
    faults = 0
    for path in maps:
        for line in complaints(binary, path):
            print(f"{path}: {line}", file=sys.stderr)
            faults += 1
    print(f"{len(maps)} maps loaded in the game, {faults} complaints")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
