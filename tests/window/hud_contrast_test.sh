#!/usr/bin/env bash
# The top bar must read over anything behind it, the whitest cloud included. This plays a level
# in a real window under Xvfb with every background picture swapped for plain white, at 4:3,
# 16:9 and 21:9, and checks each top-bar text in the screenshot: its fill is drawn, and none of
# it touches the white backdrop: a dark rim lies all round the digits and letters.
set -euo pipefail
source "$(dirname "$0")/common.sh"
binary="$1"; out="${2:-$(mktemp -d)}"; repo="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$out"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
python3 "$repo/tools/maps/make_levels.py" --out "$tmp" "$repo/tests/window/maps/flag_near.txt" >/dev/null

# The game's assets, but white backgrounds.
mkdir -p "$tmp/assets/Backgrounds"
for entry in "$repo"/assets/*; do
  [ "$(basename "$entry")" = Backgrounds ] || cp -r "$entry" "$tmp/assets/"
done
python3 - "$repo/assets/Backgrounds" "$tmp/assets/Backgrounds" <<'PY'
import os, struct, sys, zlib
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
w, h = 512, 256
raw = b''.join(b'\x00' + b'\xff' * (w * 4) for _ in range(h))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
for name in os.listdir(sys.argv[1]):
    if name.endswith('.png'):
        open(os.path.join(sys.argv[2], name), 'wb').write(png)
PY

for size in 960x720 1280x720 1680x720; do
  xvfb-run -a -s "-screen 0 ${size}x24" env SDL_AUDIODRIVER=dummy LUMBRO_ASSETS="$tmp/assets" \
    "$binary" --windowed --size "$size" --userdir "$tmp/user-$size" --frames 20 --map "$tmp/flag_near.json" \
    --screenshot "$out/hud-white-$size.png"
done

python3 - "$out" <<'PY'
import glob, os, struct, sys, zlib
def read(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8]); body = data[pos + 8:pos + 8 + n]; pos += 12 + n
        if kind == b'IHDR': w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        if kind == b'IDAT': idat += body
    bpp = {2: 3, 6: 4}[ctype]; raw = zlib.decompress(idat); stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):  # undo the PNG row filters
        f = raw[y * (stride + 1)]; line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0; b = prev[x]; c = prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line); prev = line
    return w, h, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])

WHITE = (255, 255, 255)
FILLS = {'value': (255, 250, 240), 'caption': (255, 219, 115)}  # the texts' colours
def near(p, q, tol): return all(abs(a - b) <= tol for a, b in zip(p, q))
def dark(p): return sum(p) < 3 * 80

shots = sorted(glob.glob(os.path.join(sys.argv[1], 'hud-white-*.png')))
assert len(shots) == 3, shots
for path in shots:
    w, h, px = read(path)
    s = min(w / 1280, h / 720)  # the canvas fits 1280x720 reference pixels into the window
    for slot, f in (('SCORE', .1), ('COINS', .3), ('WORLD', .5), ('TIME', .7), ('LIVES', .9)):
        cx = w / 2 + (40 + (f - .5) * 1100) * s
        for kind, cy, half_h in (('caption', 24, 17), ('value', 60, 20)):
            x0, x1 = int(cx - 55 * s), int(cx + 55 * s)  # the icons lie further left
            y0, y1 = int((cy - half_h) * s), int((cy + half_h) * s)
            where = f'{os.path.basename(path)} {slot} {kind}'
            # Beside the text the backdrop is white: the premise of the test.
            assert px(x1 + 1, int(cy * s)) == WHITE, f'{where}: the backdrop is {px(x1 + 1, int(cy * s))}, not white'
            fill = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if near(px(x, y), FILLS[kind], 3)]
            rim = sum(dark(px(x, y)) for y in range(y0, y1) for x in range(x0, x1))
            assert len(fill) >= 15 * s * s, f'{where}: {len(fill)} pixels of the text\'s colour: not drawn?'
            assert rim >= 40 * s * s, f'{where}: only {rim} dark pixels round the text'
            touching = [(x, y) for x, y in fill
                        if any(px(x + dx, y + dy) == WHITE for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
            assert not touching, f'{where}: the text touches the white backdrop at {touching[:5]}'
    print(f'{os.path.basename(path)}: every top-bar text has its rim')
PY
