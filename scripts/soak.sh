#!/usr/bin/env bash
# The random-play soak (tests/soak/, docs/soak.md) on its own.
#   scripts/soak.sh [--hour] [--minutes N] [--seed N] [--trace]
# Ten simulated minutes by default (the same run is part of ctest); --trace
# prints every step, for replaying a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=10
seed=${RACER_SOAK_SEED:-1}
trace=0
while [ $# -gt 0 ]; do
  case "$1" in
    --hour) minutes=60 ;;
    --minutes) minutes=$2; shift ;;
    --seed) seed=$2; shift ;;
    --trace) trace=1 ;;
    *) echo "usage: scripts/soak.sh [--hour] [--minutes N] [--seed N] [--trace]" >&2; exit 2 ;;
  esac
  shift
done
RACER_SOAK_MINUTES=$minutes RACER_SOAK_SEED=$seed RACER_SOAK_TRACE=$trace \
  build/debug/tests/racer_tests --gtest_filter='RandomPlay.*'
