#!/usr/bin/env bash
# The real program under Xvfb: a chart of the Comparison tab detached into a
# window of its own.
# - The window is titled for the window manager with the chart's title.
# - It shows the frame its render task published (KELMOR_PLOT_FRAME_DUMP),
#   stretched to the window's size: also when the window is smaller than the
#   smallest frame.
# - A press, drag and release of the left button zooms into the box, a
#   drag with the right button pans the zoomed chart, a double click shows
#   the whole chart again; the wheel zooms in, the Home key shows the whole
#   chart again.
# Every step waits for what it needs with a generous deadline
# (real_window.sh). Pictures of the steps go to SHOTS.
#   detached_e2e.sh KELMOR XWINDOW SAMPLES SHOTS
set -euo pipefail
source "$(dirname "$0")/real_window.sh"
open_walk "$@"
export KELMOR_PLOT_FRAME_DUMP=$home/frame.ppm
dump=$KELMOR_PLOT_FRAME_DUMP

"$kelmor" >"$home/stdout" 2>"$log" &
pid=$!
find_window "kelmor"
scan_folder "$home/game"
click 300 276                                   # "Sample Hatch 90": opens in the editor
wait_for "the editor" pixel_is 1 143 "224 162 60"
click 90 186                                    # "Comparison"
wait_for "the Comparison tab" pixel_is 1 186 "224 162 60"
chart_window() { dwid=$(xdotool search --onlyvisible --name "Speed vs time — kelmor" | head -1); [ -n "$dwid" ]; }
# The chart's "↗" stands only once the runs are drawn, which a slow build
# reaches late: click it again every few seconds until the window opens (an
# open chart is only raised by a second click).
detach() {
  click 1042 306
  for _ in $(seq 30); do chart_window && return 0; sleep 0.1; done
  return 1
}

title="0–100 km/h · Speed vs time — kelmor"
wait_for "the detached window" detach
names=$("$xwindow" title "$dwid")
echo "$names"
[ "$names" = "UTF8_STRING $title"$'\n'"UTF8_STRING $title" ] || fail "title properties: $names, want $title"

outside() { xdotool mousemove 2 2; }           # the bare screen: the chart draws no cross-hair
shows_frame() { "$xwindow" shows "$dwid" "$dump"; }
has_runs() { color_in "$dump" "24 103 173"; }   # the first car's curve and result line
outside
wait_for "the runs in the detached chart" has_runs
wait_for "the window to show the published frame" shows_frame
cp "$dump" "$home/whole.ppm"
"$xwindow" shot "$dwid" "$shots/detached-whole.png"
whole() { cmp -s "$dump" "$home/whole.ppm"; }

# Smaller than the smallest frame: the 280 by 180 frame is shrunk to fit.
xdotool windowsize "$dwid" 200 150
small() { head -c 16 "$dump" | grep -qa "^280 180$" && shows_frame; }
wait_for "a 280 by 180 frame shrunk into 200 by 150" small
"$xwindow" shot "$dwid" "$shots/detached-small.png"
xdotool windowsize "$dwid" 760 460
wait_for "the whole chart at 760 by 460 again" whole
wait_for "the window to show it" shows_frame

# What the window shows once the mouse has left it: without the cross-hair,
# whose read-out box would sit at the left end of row Y.
settled() { [ "$("$xwindow" pixel "$dwid" 3 "$1")" != "39 48 62" ] && shows_frame; }
# changed_from FILE Y: the chart differs from FILE, as shown after the mouse
# left from row Y.
changed_from() { ! cmp -s "$dump" "$1" && settled "$2"; }

# Box zoom with the left button.
xdotool mousemove --window "$dwid" 200 150 mousedown 1
xdotool mousemove --window "$dwid" 300 220
xdotool mousemove --window "$dwid" 400 300 mouseup 1
outside
wait_for "the zoomed chart" changed_from "$home/whole.ppm" 300
cp "$dump" "$home/zoomed.ppm"
"$xwindow" shot "$dwid" "$shots/detached-zoomed.png"

# Pan the zoomed chart with the right button.
xdotool mousemove --window "$dwid" 300 200 mousedown 3
xdotool mousemove --window "$dwid" 360 230
xdotool mousemove --window "$dwid" 420 260 mouseup 3
outside
wait_for "the panned chart" changed_from "$home/zoomed.ppm" 260
"$xwindow" shot "$dwid" "$shots/detached-panned.png"

# A double click shows the whole chart again.
xdotool mousemove --window "$dwid" 300 200 click --repeat 2 --delay 80 1
outside
wait_for "the whole chart after a double click" whole
wait_for "the window to show it" shows_frame

# The wheel zooms in at the mouse; Home shows the whole chart again.
xdotool mousemove --window "$dwid" 380 220 click 4
outside
wait_for "the chart zoomed by the wheel" changed_from "$home/whole.ppm" 220
"$xwindow" shot "$dwid" "$shots/detached-wheel.png"
xdotool windowfocus --sync "$dwid" key Home
wait_for "the whole chart after Home" whole

# Closing it leaves the workshop running; the workshop ends cleanly.
"$xwindow" close "$dwid"
wait_for "the detached window to close" bash -c "! xdotool search --onlyvisible --name 'Speed vs time — kelmor'"
gone "$pid" && fail "the workshop ended with its detached chart"
"$xwindow" close "$wid"
ended
[ $rc -eq 0 ] || fail "exit status $rc"
echo "ok"
