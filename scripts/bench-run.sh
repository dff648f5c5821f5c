#!/usr/bin/env bash
# Builds the benchmarks with optimisation (the `bench` preset) and runs them,
# each writing its figures as JSON: bench-results/<label>/<benchmark>.json.
#
#   scripts/bench-run.sh [--label NAME] [--no-build] [BENCH ...] [-- BENCHMARK FLAGS]
#
# BENCH: bench_frame, bench_window, ... (default: all). Compare two runs with
#   scripts/bench-compare.py bench-results/A/bench_frame.json bench-results/B/bench_frame.json
# bench_window opens a real window: under no display it runs in Xvfb (or
# SDL's offscreen driver); LP_NUM_THREADS and taskset are left to the caller.
set -euo pipefail
cd "$(dirname "$0")/.."

label="$(date -u +%Y%m%d-%H%M%S)-$(git rev-parse --short HEAD 2>/dev/null || echo local)"
build=1
benches=()
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --label) label="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --) shift; extra=("$@"); break ;;
    *) benches+=("$1"); shift ;;
  esac
done

if [ "$build" = 1 ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "${JOBS:-4}"
fi
dir="build/bench/bench"
if [ ${#benches[@]} -eq 0 ]; then
  for b in "$dir"/bench_*; do [ -x "$b" ] && benches+=("$(basename "$b")"); done
fi
out="bench-results/$label"
mkdir -p "$out"
for b in "${benches[@]}"; do
  exe="$dir/$b"
  if [ ! -x "$exe" ]; then
    echo "bench-run: no $exe" >&2
    exit 1
  fi
  run=("$exe" --benchmark_out="$out/$b.json" --benchmark_out_format=json "${extra[@]}")
  if [ "$b" = bench_window ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}")
  fi
  echo "== $b"
  "${run[@]}"
done
echo "bench-run: figures in $out/"
