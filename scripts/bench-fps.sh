#!/usr/bin/env bash
# Frames a second, resident memory and CPU use of the idle main menu in a
# real window, for one or more racer binaries measured one after another in
# the same conditions (so that a change is seen against the build before it):
#
#   scripts/bench-fps.sh [--size WxH] [--seconds N] [--quality Q] [--threads T] [--cpus LIST] [--cores-all]
#                        [--game-threads] [--uncapped] BIN [BIN ...]
#
# Each binary runs under Xvfb with Mesa's software rasteriser limited to T
# threads (LP_NUM_THREADS, default 2) on T cores (taskset), the stand-in for
# a low-end phone (--cpus LIST: those cores instead, a taskset list such as
# 4-5, to leave the first ones to another measurement). Frames are counted
# from the log over the last N seconds (default 15) after a 6 s start;
# memory and CPU are read from /proc.
# --cores-all: no taskset, for the idle CPU figure on the whole machine.
# --game-threads: LP_NUM_THREADS is not set, so the game's own choice holds
#   (with --cores-all: the idle menu as a player's many-core machine runs it).
# --uncapped: the game runs without its frame cap (--uncapped), to see the
#   frame's real cost instead of the cap.
set -euo pipefail
size=1280x720
seconds=15
quality=""
threads=2
pin=1
cpus=""
gamethreads=0
uncapped=0
bins=()
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --quality) quality="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --cores-all) pin=0; shift ;;
    --game-threads) gamethreads=1; shift ;;
    --uncapped) uncapped=1; shift ;;
    *) bins+=("$1"); shift ;;
  esac
done
[ ${#bins[@]} -gt 0 ] || { echo "usage: $0 [options] BIN [BIN ...]" >&2; exit 2; }
warm=6
cores="${cpus:-0-$((threads - 1))}"
hz=$(getconf CLK_TCK)
for bin in "${bins[@]}"; do
  data="$(mktemp -d)"
  if [ -n "$quality" ]; then
    # The stored level, as the options panel writes it.
    "$bin" --headless --automation --data-dir "$data" >/dev/null 2>&1 <<JSON || true
{"cmd":"prefs","set":{"appseting_QualityLevel":$quality}}
{"cmd":"quit"}
JSON
  fi
  log="$data/log.txt"
  lp=(env LP_NUM_THREADS="$threads")
  [ "$gamethreads" = 1 ] && lp=(env -u LP_NUM_THREADS)
  extra=()
  [ "$uncapped" = 1 ] && extra=(--uncapped)
  run=("${lp[@]}" xvfb-run -a -s "-screen 0 ${size}x24" "$bin" --data-dir "$data" --size "$size"
       --screenshot "$data/end.png" --after $((warm + seconds + 1)) "${extra[@]}")
  [ "$pin" = 1 ] && run=(taskset -c "$cores" "${run[@]}")
  start=$(date +%s.%N)
  "${run[@]}" >"$log" 2>&1 &
  sleep "$warm"
  pid=$(pgrep -n -f "$bin --data-dir $data" || true)
  if [ -z "$pid" ]; then echo "$bin: did not start" >&2; cat "$log" >&2; continue; fi
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  t0=$(ticks); s0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(ticks); s1=$(date +%s.%N)
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  wait || true
  end=$(date +%s.%N)
  # The mean over the whole run (start scene included) from the closing
  # line, which every build writes; newer builds also give the last second.
  frames=$(grep -o 'window: [0-9]* frames' "$log" | awk '{print $2}' | tail -1 || true)
  mean=$(echo "${frames:-0} / ($end - $start)" | bc -l)
  last=$(grep -o 'last second: [0-9.]* fps' "$log" | awk '{print $3}' | tail -1 || true)
  cpu=$(echo "($t1 - $t0) / $hz / ($s1 - $s0)" | bc -l)
  printf '%s  %s  quality %s%s: mean %.1f fps, last second %s fps, RSS %.0f MiB, CPU %.2f cores\n' \
    "$bin" "$size" "${quality:-default}" "$([ "$gamethreads" = 1 ] && echo ", game's threads" || echo ", $threads threads")" "$mean" "${last:-?}" "$(echo "$rss / 1024" | bc -l)" "$cpu"
  rm -rf "$data"
done
