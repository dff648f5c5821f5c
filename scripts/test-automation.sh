#!/usr/bin/env bash
# A scripted session through the automation interface, as an outside tool drives it.
set -euo pipefail
cd "$(dirname "$0")/.."
racer=build/debug/racer
[ -x "$racer" ] || { echo "missing $racer (build the debug preset first)"; exit 1; }
for script in tests/automation/*.py; do
  /usr/bin/python3 "$script" "$racer"
done
