#!/usr/bin/env bash
# Opens every page and panel in a real window under Xvfb, at 16:9 and at 4:3, driving the menus
# by scripted taps, and keeps one screenshot of each in the output folder (look at them!).
# Checks that each is a drawn picture of the window's size and that no two screens look alike.
set -euo pipefail
source "$(dirname "$0")/common.sh"
binary="$1"; out="${2:-$(mktemp -d)}"; repo="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$out"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
python3 "$repo/tools/maps/make_levels.py" --out "$tmp" "$repo/tests/window/maps/flag_near.txt" "$repo/tests/window/maps/pit.txt" >/dev/null

# name | frames | script lines (';' between) | stored preferences | extra arguments
scenes=(
  "title|40|||"
  "mode|170|5 click ButtonPlay||"
  "troll_levels|400|5 click ButtonPlay;150 click ButtonTrollMode||"
  "other_levels|480|5 click ButtonPlay;150 click ButtonOtherMode||"
  "classic_start|330|5 click ButtonPlay;150 click ButtonClassicMode||"
  "play|420|5 click ButtonPlay;150 click ButtonClassicMode;330 click ButtonContinue||"
  "pause|470|5 click ButtonPlay;150 click ButtonClassicMode;330 click ButtonContinue;420 click ButtonPause||"
  "complete_and_rating|300|0 down right|{\"dateRate\": \"2026-01-01T00:00:00Z\"}|--map $tmp/flag_near.json"
  "continue_offer|230||{\"TrollCoin\": 100}|--mode troll --map $tmp/pit.json"
  "game_over|520|||--mode troll --map $tmp/pit.json"
)
for size in 1280x720 1024x768; do
  for scene in "${scenes[@]}"; do
    IFS='|' read -r name frames script prefs extra <<< "$scene"
    user="$tmp/user-$name-$size"; mkdir -p "$user"
    [ -n "$prefs" ] && printf '%s' "$prefs" > "$user/prefs.json"
    printf '%s\n' "${script//;/$'\n'}" > "$tmp/input.txt"
    # shellcheck disable=SC2086
    xvfb-run -a -s "-screen 0 ${size}x24" env SDL_AUDIODRIVER=dummy \
      "$binary" --windowed --size "$size" --userdir "$user" --frames "$frames" --input "$tmp/input.txt" \
      --screenshot "$out/$name-$size.png" $extra 2>"$tmp/stderr" || { cat "$tmp/stderr"; exit 1; }
    if grep -q "cannot click" "$tmp/stderr"; then cat "$tmp/stderr"; exit 1; fi
  done
done

python3 - "$out" <<'PY'
import glob, hashlib, os, struct, sys, zlib
def read(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', f'{path}: not a PNG'
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8]); body = data[pos + 8:pos + 8 + n]; pos += 12 + n
        if kind == b'IHDR': w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        if kind == b'IDAT': idat += body
    return w, h, ctype, zlib.decompress(idat)
seen = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], '*.png'))):
    w, h, ctype, raw = read(path)
    want = tuple(int(v) for v in path.rsplit('-', 1)[1][:-4].split('x'))
    assert (w, h) == want, f'{path}: {w}x{h}, expected {want}'
    bpp = {2: 3, 6: 4}[ctype]; stride = w * bpp + 1
    colours = {raw[y * stride + 1 + x * bpp:y * stride + 4 + x * bpp] for y in range(0, h, 7) for x in range(0, w, 7)}
    assert len(colours) > 20, f'{path}: only {len(colours)} colours: nothing drawn?'
    digest = hashlib.sha1(raw).hexdigest()
    assert digest not in seen, f'{path} looks exactly like {seen.get(digest)}'
    seen[digest] = path
print(f'{len(seen)} screens checked in {sys.argv[1]}')
PY
