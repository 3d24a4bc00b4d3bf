# What the checks of the real window share, sourced by them: waiting for a
# condition with a generous deadline (never for a fixed time: the suite runs
# on busy machines), the program's window, its pixels and its end.
# The script sets xwindow, and log (the program's standard error) before
# use; the program's process ID is kept in pid.
limit=${KELMOR_WINDOW_DEADLINE:-120}  # seconds for any one condition
pid=

fail() {
  echo "$1"
  echo "-- standard error:"; cat "$log" 2>/dev/null || true
  exit 1
}

# wait_for WHAT COMMAND...: runs the command until it succeeds.
wait_for() {
  local what=$1 end=$((SECONDS + limit))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || fail "timed out waiting for $what"
    sleep 0.1
  done
}

gone() { ! kill -0 "$1" 2>/dev/null; }
pixel_is() { [ "$("$xwindow" pixel "$wid" "$1" "$2")" = "$3" ]; }
pixel_is_not() { ! pixel_is "$@"; }

# find_window NAME: waits for the program's window (a regular expression of
# its title) and its first frame (the sidebar drawn); sets wid.
find_window() {
  wid=
  local end=$((SECONDS + limit))
  while [ -z "$wid" ]; do
    gone "$pid" && fail "the program ended without opening the workshop"
    [ $SECONDS -lt $end ] || fail "no window"
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] || sleep 0.1
  done
  wait_for "the first frame" pixel_is 100 600 "16 21 29"
}

# ended: waits for the program to end; sets rc to its exit status.
ended() {
  wait_for "the program to end" gone "$pid"
  rc=0
  wait "$pid" || rc=$?
  pid=
}

# Ends a program the check left running.
kill_left() { if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; }
