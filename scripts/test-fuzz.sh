#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs each fuzz target for a bounded time from its seed
# corpus. Any crash, sanitizer report, leak or time-out fails the run; the
# input that caused it is kept in build/fuzz/artifacts/.
#
# RACER_FUZZ_SECONDS is the whole run's fuzzing time (default 60), shared
# evenly by the targets; RACER_FUZZ_TARGETS picks some (e.g. "wav png").
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(${RACER_FUZZ_TARGETS:-host_messages templates wav png pack_manifest animation})
total=${RACER_FUZZ_SECONDS:-60}
seconds=$(( total / ${#targets[@]} ))
[ "$seconds" -ge 5 ] || seconds=5
jobs=$(nproc)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  cp "fuzz/corpus/$target/"* "$work/"
  dict=()
  [ -e "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  echo "fuzz_$target: ${seconds} s"
  if ! "build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "${dict[@]}" \
       -artifact_prefix="$artifacts/$target-" -print_final_stats=1 "$work" >"$work.log" 2>&1; then
    tail -n 60 "$work.log"
    echo "fuzz_$target failed; see $artifacts/"
    rm -rf "$work"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$work.log" || true
  rm -rf "$work" "$work.log"
done
echo "fuzz: no crash"
