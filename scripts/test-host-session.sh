#!/usr/bin/env bash
# The host bridge through the real executable (client and desktop hosts).
set -euo pipefail
cd "$(dirname "$0")/.."
racer=build/debug/racer
[ -x "$racer" ] || { echo "missing $racer (build the debug preset first)"; exit 1; }
/usr/bin/python3 tests/bridge/host_session.py "$racer"
