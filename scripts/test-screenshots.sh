#!/usr/bin/env bash
# Runs the game in a real window without a screen (SDL's offscreen driver,
# or Xvfb when that fails), takes screenshots and checks that each shows a
# drawn picture: several distinct colours and more than a flat field.
# The pictures and logs stay in artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

bin="${RACER_BIN:-}"
if [ -z "$bin" ]; then
  # The most recently built of the plain presets' binaries; the sanitizer
  # build only when there is no other.
  for b in build/debug/racer build/release/racer; do
    if [ -x "$b" ] && { [ -z "$bin" ] || [ "$b" -nt "$bin" ]; }; then bin="$b"; fi
  done
  [ -n "$bin" ] || bin=build/asan/racer
fi
# The GL driver and D-Bus keep allocations for the life of the process; a
# sanitizer build would report them as leaks that are not the game's.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
  echo "test-screenshots: no racer binary (build a preset first, or set RACER_BIN)" >&2
  exit 1
fi

mkdir -p artifacts
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# name, seconds of real time before the shot, then extra options
shots=(
  "start 0.5"
  "main-menu 3"
  "main-menu-zh 3 --lang zh_CN.UTF-8"
)

# Takes one shot; tries the offscreen driver first, then Xvfb.
shoot() {
  local name="$1" after="$2" out="artifacts/$1.png" log="artifacts/$1.log"
  shift 2
  local extra=("$@")
  rm -f "$out"
  if SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 120 \
       "$bin" --data-dir "$data/$name" --screenshot "$out" --after "$after" "${extra[@]}" >"$log" 2>&1 && [ -s "$out" ]; then
    return 0
  fi
  echo "test-screenshots: $name: the offscreen driver failed (see $log); trying Xvfb" >&2
  if command -v xvfb-run >/dev/null; then
    SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' \
      "$bin" --data-dir "$data/$name-x" --screenshot "$out" --after "$after" "${extra[@]}" >>"$log" 2>&1 && [ -s "$out" ] && return 0
  fi
  echo "test-screenshots: $name: no screenshot written (see $log)" >&2
  return 1
}

# Passes a picture with several distinct colours and some spread of
# brightness; decodes the PNG itself (standard library only).
check() {
  /usr/bin/python3 - "$1" <<'PY'
"""Checks that a PNG screenshot shows a drawn picture, not a blank window.

A picture passes with at least MIN_COLOURS distinct colours and a spread of
brightness (standard deviation) of at least MIN_SPREAD on a 0..255 scale.
Standard library only: the screenshot is decoded here.
"""
import struct
import sys
import zlib

MIN_COLOURS = 8
MIN_SPREAD = 4.0


def decode(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError("only 8-bit RGB/RGBA, non-interlaced pictures are checked")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = prev[i]
                c = prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        elif kind != 0:
            raise ValueError("bad filter type %d in row %d" % (kind, y))
        rows.append(line)
        prev = line
    return width, height, channels, rows


def main():
    if len(sys.argv) != 2:
        print("usage: check_png_content.py FILE.png", file=sys.stderr)
        return 2
    path = sys.argv[1]
    try:
        width, height, channels, rows = decode(path)
    except (OSError, ValueError, zlib.error) as e:
        print("%s: unreadable: %s" % (path, e), file=sys.stderr)
        return 1
    colours, total, total_sq, n = set(), 0.0, 0.0, 0
    for line in rows[::2]:
        for x in range(0, width * channels, channels * 2):
            r, g, b = line[x], line[x + 1], line[x + 2]
            colours.add((r, g, b))
            lum = 0.299 * r + 0.587 * g + 0.114 * b
            total += lum
            total_sq += lum * lum
            n += 1
    mean = total / n
    spread = max(0.0, total_sq / n - mean * mean) ** 0.5
    ok = len(colours) >= MIN_COLOURS and spread >= MIN_SPREAD
    print("%s: %dx%d, %d colours, brightness %.1f +- %.1f: %s" %
          (path, width, height, len(colours), mean, spread, "drawn" if ok else "BLANK"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
PY
}

failed=0
for shot in "${shots[@]}"; do
  read -r name after extra <<<"$shot"
  # shellcheck disable=SC2086  # the extra options split into words on purpose
  if shoot "$name" "$after" $extra && check "artifacts/$name.png"; then
    echo "test-screenshots: $name: ok"
  else
    failed=1
  fi
done
exit "$failed"
