#!/usr/bin/env bash
# Opens the game in a real window under Xvfb, plays a few seconds of scripted input and checks
# the screenshot: a PNG of the window's size showing a real picture (many colours).
set -euo pipefail
source "$(dirname "$0")/common.sh"
binary="$1"; out="${2:-$(mktemp -d)/window.png}"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
printf '0 down right\n60 press space\n' > "$tmp/input.txt"
xvfb-run -a -s "-screen 0 1280x720x24" env SDL_AUDIODRIVER=dummy \
  "$binary" --windowed --userdir "$tmp/user" --frames 120 --input "$tmp/input.txt" --screenshot "$out"
python3 - "$out" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
pos, idat, w = 8, b'', 0
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8]); body = data[pos + 8:pos + 8 + n]; pos += 12 + n
    if kind == b'IHDR': w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
    if kind == b'IDAT': idat += body
assert (w, h) == (1280, 720), f'window picture is {w}x{h}'
raw = zlib.decompress(idat)
bpp = {2: 3, 6: 4}[ctype]
stride = w * bpp + 1
colours = {raw[y * stride + 1 + x * bpp:y * stride + 1 + x * bpp + 3] for y in range(0, h, 7) for x in range(0, w, 7)}
assert len(colours) > 40, f'only {len(colours)} colours: nothing drawn?'
print(f'window screenshot {w}x{h}, {len(colours)} sampled colours')
PY
