#!/usr/bin/env bash
# The real program under Xvfb with a home of its own: a benchmark of the
# sample cars from the command line is listed on the History tab, opens into
# the Comparison tab, and replays there with the cars' pictures: Play moves
# the clock, a press on the timeline seeks to 40 % of the race. With
# KELMOR_REPLAY_SHOT set, that mid-race frame is also kept there as a PNG
# picture.
#   replay_e2e.sh KELMOR XWINDOW SAMPLES
set -euo pipefail
kelmor=$(realpath "$1") xwindow=$(realpath "$2") samples=$(realpath "$3")
home=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config
mkdir -p "$home/work"
cd "$home/work"

fail() { echo "$*"; cat "$home/stderr" 2>/dev/null || true; exit 1; }
# Seconds for any one condition: generous, as the machine may be busy (a
# sanitizer build on two cores); a wait ends as soon as its condition holds.
limit=${KELMOR_WINDOW_DEADLINE:-120}

# Waits until a pixel of the window has the colour.
wait_pixel() {  # x y "r g b" what
  local got= end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    got=$("$xwindow" pixel "$wid" "$1" "$2")
    [ "$got" = "$3" ] && { echo "$4"; return 0; }
    sleep 0.1
  done
  fail "$4: pixel $1,$2 is $got, want $3"
}
# As wait_pixel, until the pixel no longer has the colour.
wait_not_pixel() {  # x y "r g b" what
  local got= end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    got=$("$xwindow" pixel "$wid" "$1" "$2")
    [ "$got" != "$3" ] && { echo "$4"; return 0; }
    sleep 0.1
  done
  fail "$4: pixel $1,$2 stayed $got"
}
click() {  # window pixels: the logical screen at zoom 1
  xdotool mousemove --window "$wid" "$1" "$2"
  xdotool click 1
}

"$kelmor" benchmark --folder "$samples" --tests 1/4mile >"$home/benchmark.json" 2>"$home/benchmark.err" ||
  { cat "$home/benchmark.err"; exit 1; }
ls "$home/config/kelmor/history/"*.json >/dev/null || fail "no history session"

"$kelmor" >"$home/stdout" 2>"$home/stderr" &
pid=$!
wid=
end=$((SECONDS + limit))
while [ $SECONDS -lt $end ]; do
  kill -0 "$pid" 2>/dev/null || fail "the program ended without opening the workshop"
  wid=$(xdotool search --onlyvisible --name "kelmor" 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no window"

accent="224 162 60" row="24 30 40" rule="48 58 74" panel="30 37 49"
wait_pixel 600 40 "24 30 40" "the workshop is drawn"
click 90 275                                   # the "History" tab
wait_pixel 1 275 "$accent" "History is the shown tab"
wait_pixel 700 230 "$row" "the session is listed"
click 224 200                                  # its row
wait_pixel 1 189 "$accent" "the session opened into the Comparison tab"
click 384 136                                  # "Test replay"
wait_pixel 334 205 "$accent" "the replay shows its Play button"
wait_pixel 700 364 "$panel" "the first lane's track is drawn"
wait_not_pixel 208 364 "$panel" "the first car's top view covers the track beside its block"
wait_pixel 208 272 "$accent" "the play head stands at the start"
click 360 215                                  # "Play"
wait_not_pixel 208 272 "$accent" "the play head moves"
click 360 215                                  # "Pause": a seek while playing would move on
click 612 270                                  # the timeline, 40 % in
wait_pixel 612 272 "$accent" "the play head stands 40 % in"
if [ -n "${KELMOR_REPLAY_SHOT:-}" ]; then
  sleep 0.5  # the frame after the seek
  "$xwindow" shot "$wid" "$KELMOR_REPLAY_SHOT"
fi

"$xwindow" close "$wid"
timeout "$limit" tail --pid="$pid" -f /dev/null
rc=0; wait "$pid" || rc=$?
[ $rc -eq 0 ] || fail "exit status $rc"
echo "ok"
