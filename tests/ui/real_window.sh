# What the checks of the real window share, sourced by them: waiting for a
# condition with a generous deadline (never for a fixed time: the suite runs
# on busy machines), the program's window, its pixels and its end.
# The script sets xwindow, and log (the program's standard error) before
# use; the program's process ID is kept in pid.
limit=${KELMOR_WINDOW_DEADLINE:-120}  # seconds for any one condition
pid=

fail() {
  echo "$1"
  # What the window showed then, when the check keeps pictures.
  if [ -n "${shots:-}" ] && [ -n "${wid:-}" ] && "$xwindow" shot "$wid" "$shots/failure.png" 2>/dev/null; then
    echo "-- the window: $shots/failure.png"
  fi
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

# open_walk KELMOR XWINDOW SAMPLES SHOTS: what every walk of the real window
# starts with. It sets kelmor, xwindow, samples, shots (made if missing),
# home (a private home, removed at the end unless KEEP is set) and log, copies
# the sample cars to $home/game and goes to an empty $home/work.
open_walk() {
  kelmor=$(realpath "$1") xwindow=$(realpath "$2") samples=$(realpath "$3")
  mkdir -p "$4"
  shots=$(realpath "$4")
  home=$(mktemp -d)
  log=$home/stderr
  trap '[ -n "${KEEP:-}" ] || kill_left; [ -n "${KEEP:-}" ] || rm -rf "$home"' EXIT
  export HOME=$home XDG_CONFIG_HOME=$home/config
  mkdir -p "$home/work"
  cp -r "$samples" "$home/game"
  cd "$home/work"
}

# --- Driving the workshop as a user would (the walks of detached_e2e.sh and
# modder_e2e.sh). They need kelmor, xwindow, wid and, for shots, shots (a
# folder for the PNG pictures).

# click X Y [BUTTON]: a click at window pixels (the logical screen at zoom 1).
click() { xdotool mousemove --window "$wid" "$1" "$2" click "${3:-1}"; }
# type_text TEXT: keys into the focused field of the window.
type_text() { xdotool type --window "$wid" --delay 15 "$1"; }
# shot NAME: the window as NAME.png in the shots folder.
shot() { "$xwindow" shot "$wid" "$shots/$1.png"; echo "shot $1.png"; }
# color_in FILE "R G B": whether a binary PPM picture holds a pixel of the colour.
color_in() { LC_ALL=C grep -qaP "$(printf '\\x%02x\\x%02x\\x%02x' $2)" "$1"; }

# fake_dialogs DIR: puts a stand-in for the desktop's file dialog (zenity)
# first on PATH; it answers with the path written to DIR/answer, or cancels
# when there is none, and logs what was asked to DIR/asked.
fake_dialogs() {
  mkdir -p "$1/bin"
  cat >"$1/bin/zenity" <<'SH'
#!/bin/sh
printf '%s\n' "$*" >>"$KELMOR_TEST_DIALOGS/asked"
answer=$(cat "$KELMOR_TEST_DIALOGS/answer" 2>/dev/null) || exit 1
rm -f "$KELMOR_TEST_DIALOGS/answer"
[ -n "$answer" ] || exit 1
printf '%s\n' "$answer"
SH
  chmod +x "$1/bin/zenity"
  export KELMOR_TEST_DIALOGS=$1 PATH="$1/bin:$PATH"
}
# answer_dialog PATH: what the next file dialog answers.
answer_dialog() { printf '%s\n' "$1" >"$KELMOR_TEST_DIALOGS/answer"; }

# scan_folder DIR: "Scan folder…" in the header, DIR typed into the
# workshop's folder browser, "Go", "Select folder"; waits for the library's
# first row.
scan_folder() {
  click 1164 31
  wait_for "the folder browser" pixel_is_not 100 600 "16 21 29"  # its shade over the sidebar
  type_text "$1"
  click 935 129   # "Go"
  click 933 700   # "Select folder"
  wait_for "the scan folder in project.json" grep -q "\"folder\": \"$1\"" "$XDG_CONFIG_HOME/kelmor/project.json"
  wait_for "the library's first row" pixel_is 600 249 "24 30 40"
}

# ink_in X0 X1 Y0 Y1 "R G B": whether some pixel of the box (every third
# column, every second row) differs from the background colour.
ink_in() {
  local x y
  for ((x = $1; x <= $2; x += 3)); do
    for ((y = $3; y <= $4; y += 2)); do
      [ "$("$xwindow" pixel "$wid" "$x" "$y")" != "$5" ] && return 0
    done
  done
  return 1
}
