# Shared by scripts/test-*-screenshots.sh (sourced, not run): which racer to
# picture, a screenshot script run in a real window without a screen (SDL's
# offscreen driver, or Xvfb when that fails), and the check that every
# picture was written.

# shots_racer TAG: the racer to run, in $bin (RACER_BIN, or the debug build).
shots_racer() {
  bin="${RACER_BIN:-build/debug/racer}"
  [ -x "$bin" ] || { echo "$1: no $bin (build the debug preset first, or set RACER_BIN)" >&2; exit 1; }
  # The GL driver keeps allocations for the life of the process; a sanitizer
  # build would report them as leaks that are not the game's.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
}

# shots_run TAG LOG SECONDS SCREEN SCRIPT ARGS...: runs the Python SCRIPT
# with ARGS for at most SECONDS on the offscreen driver; when that fails,
# again under Xvfb with a screen of SCREEN (WxHxDEPTH). Output goes to LOG.
shots_run() {
  local tag="$1" log="$2" seconds="$3" screen="$4"
  shift 4
  if ! SDL_VIDEODRIVER=offscreen timeout "$seconds" /usr/bin/python3 "$@" >"$log" 2>&1; then
    echo "$tag: the offscreen driver failed (see $log); trying Xvfb" >&2
    command -v xvfb-run >/dev/null || { echo "${tag%%:*}: no xvfb-run" >&2; exit 1; }
    SDL_VIDEODRIVER=x11 timeout "$seconds" xvfb-run -a -s "-screen 0 $screen" /usr/bin/python3 "$@" >>"$log" 2>&1
  fi
}

# shots_expect TAG LOG PICTURE...: fails on the first picture that is
# missing or empty.
shots_expect() {
  local tag="$1" log="$2" picture
  shift 2
  for picture in "$@"; do
    [ -s "$picture" ] || { echo "$tag: $picture missing (see $log)" >&2; exit 1; }
  done
}
