#!/usr/bin/env bash
# Runs one test command of a sanitizer build. The leak checker stops every
# thread with ptrace when the process exits; now and then its own tracer
# crashes while a GL driver thread is winding down ("Tracer caught signal"),
# which fails a test that passed. That one case is run again, up to twice
# (on a loaded machine it has struck twice in a row); a leak, a memory error
# or a failed test is reported as it is.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
attempts=3
for attempt in $(seq "$attempts"); do
  "$@" > "$out" 2>&1
  rc=$?
  cat "$out"
  if [ "$rc" -ne 0 ] && [ "$attempt" -lt "$attempts" ] &&
     grep -q "LeakSanitizer has encountered a fatal error" "$out" &&
     ! grep -q "ERROR: AddressSanitizer\|ERROR: LeakSanitizer: detected\|runtime error:\|\[  FAILED  \]" "$out"; then
    echo "sanitizer_retry: the leak checker itself crashed after the test passed; running it again"
    sleep 1
    continue
  fi
  exit "$rc"
done
