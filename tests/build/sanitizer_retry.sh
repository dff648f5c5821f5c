#!/usr/bin/env bash
# Runs one test command of a sanitizer build. The leak checker stops every
# thread with ptrace when the process exits; now and then its own tracer
# crashes while a GL driver thread is winding down ("Tracer caught signal"),
# which fails a test that passed. That one case is run again, once; a leak,
# a memory error or a failed test is reported as it is.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2; do
  "$@" > "$out" 2>&1
  rc=$?
  cat "$out"
  if [ "$rc" -ne 0 ] && [ "$attempt" -eq 1 ] &&
     grep -q "LeakSanitizer has encountered a fatal error" "$out" &&
     ! grep -q "ERROR: AddressSanitizer\|ERROR: LeakSanitizer: detected\|runtime error:\|\[  FAILED  \]" "$out"; then
    echo "sanitizer_retry: the leak checker itself crashed after the test passed; running it again"
    continue
  fi
  exit "$rc"
done
