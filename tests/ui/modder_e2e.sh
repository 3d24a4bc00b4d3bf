#!/usr/bin/env bash
# A modder's session on the real program under Xvfb, from a fresh home with
# a copy of the sample cars, with a picture of the window after every step
# in SHOTS:
#  1. the library scans the samples' folder;
#  2. a car opens in the Vehicle Editor, its torque curve is scaled and
#     saved: the archive changes and still reads;
#  3. the Comparison tab compares it with a second car, and the chart is
#     detached into a window of its own;
#  4. the test conditions change (the road's grade), and the chart follows;
#  5. the Reports tab exports a PDF (qpdf --check) and an HTML report;
#  6. the History tab lists the session, which replays in the Comparison tab;
#  7. the language becomes Russian and English again, the grade is undone
#     (the detached chart and the shown replay follow), and the program ends
#     with status 0.
# The desktop's file dialog is a stand-in that answers with a path the walk
# chose (fake_dialogs of real_window.sh). Every step waits for what it needs
# with a generous deadline.
#   modder_e2e.sh KELMOR XWINDOW SAMPLES SHOTS
set -euo pipefail
kelmor=$(realpath "$1") xwindow=$(realpath "$2") samples=$(realpath "$3")
mkdir -p "$4"
shots=$(realpath "$4")
source "$(dirname "$0")/real_window.sh"
home=$(mktemp -d)
log=$home/stderr
trap '[ -n "${KEEP:-}" ] || kill_left; [ -n "${KEEP:-}" ] || rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config KELMOR_PLOT_FRAME_DUMP=$home/frame.ppm
dump=$KELMOR_PLOT_FRAME_DUMP
mkdir -p "$home/work" "$home/out"
cp -r "$samples" "$home/game"
fake_dialogs "$home/dialogs"
cd "$home/work"
accent="224 162 60" orange="193 79 22"
tab() { click 90 "$1"; wait_for "the tab at $1" pixel_is 1 "$1" "$accent"; }
started=$SECONDS
step() { echo "== $1 ($((SECONDS - started)) s)"; }

step "start"
"$kelmor" >"$home/stdout" 2>"$log" &
pid=$!
find_window "kelmor"
xdotool windowmove --sync "$wid" 0 0            # room beside it for the detached chart
shot 00-start

step "scan the samples' folder"
scan_folder "$home/game"
shot 01-library

step "open Sample Hatch 90, scale its torque, save"
archive=$home/game/DATA/CARS/hatch/CAR.VIV
before=$(md5sum <"$archive")
click 300 276
wait_for "the editor" pixel_is 1 143 "$accent"
shot 02-editor
click 483 298                                   # "Scale torque…"
wait_for "the multiplier prompt" pixel_is_not 100 600 "16 21 29"
type_text "1.1"
click 936 460                                   # "Apply"
wait_for "the prompt to close" pixel_is 100 600 "16 21 29"
click 396 95                                    # "Save"
saved() { [ "$(md5sum <"$archive")" != "$before" ]; }
wait_for "the archive to be saved" saved
"$kelmor" show --source "$archive::carp.txt" >"$home/show.json" || fail "the saved archive does not read"
shot 03-saved
# The first gear's torque at the wheel grew by the factor.
torque() { grep -m1 -o '"WheelTorqueNm": [0-9.]*' "$1" | grep -o '[0-9.]*$'; }
"$kelmor" show --source "$samples/DATA/CARS/hatch/CAR.VIV::carp.txt" >"$home/stock.json"
awk -v a="$(torque "$home/stock.json")" -v b="$(torque "$home/show.json")" 'BEGIN { exit !(a > 0 && b / a > 1.099 && b / a < 1.101) }' ||
  fail "wheel torque $(torque "$home/stock.json") → $(torque "$home/show.json"), want ×1.1"

step "compare it with Sample Sport 300 and detach the chart"
tab 186                                         # "Comparison"
click 478 216                                   # "Add car…"
wait_for "the car list" pixel_is_not 100 600 "16 21 29"
click 400 465                                   # "Sample Sport 300"
wait_for "its configurations" pixel_is_not 100 600 "16 21 29"
click 400 358                                   # "carp.txt"
click 400 375                                   # "Player · Automatic"
wait_for "the second card" pixel_is 366 338 "$orange"
shot 04-comparison
click 1042 306                                  # the chart's "↗"
chart_window() { dwid=$(xdotool search --onlyvisible --name "Speed vs time — kelmor" | head -1); [ -n "$dwid" ]; }
wait_for "the detached window" chart_window
# Out of the main window's way. Without a window manager SDL gives every
# window it shows the keyboard focus; a window manager would leave it with
# the main window, as the program asks, so the walk gives it back.
xdotool windowsize "$dwid" 660 460 windowmove "$dwid" 1250 0
xdotool windowfocus --sync "$wid"
shows_frame() { "$xwindow" shows "$dwid" "$dump"; }
two_cars() { color_in "$dump" "24 103 173" && color_in "$dump" "$orange" && shows_frame; }
wait_for "both cars in the detached chart" two_cars
cp "$dump" "$home/level.ppm"
"$xwindow" shot "$dwid" "$shots/05-detached.png"

step "a 5 % grade"
click 607 179                                   # "Conditions…"
wait_for "the conditions form" pixel_is_not 100 600 "16 21 29"
type_text "5"                                   # over the selected grade
click 936 618                                   # "Apply"
wait_for "the grade in project.json" grep -q '"grade_percent": 5,' "$XDG_CONFIG_HOME/kelmor/project.json"
uphill() { ! cmp -s "$dump" "$home/level.ppm" && two_cars; }
wait_for "the detached chart to follow" uphill
shot 06-conditions
"$xwindow" shot "$dwid" "$shots/06-detached-uphill.png"

step "export a PDF and an HTML report"
tab 229                                         # "Reports"
click 269 190                                   # "Export report…"
wait_for "the format list" pixel_is_not 100 600 "16 21 29"
answer_dialog "$home/out/report.pdf"
click 936 585                                   # "Apply" (HTML and PDF are ticked)
written() { [ -s "$home/out/report.pdf" ] && [ -s "$home/out/report.html" ]; }
wait_for "the report files" written
shot 07-reports
grep -q -- "--save" "$KELMOR_TEST_DIALOGS/asked" || fail "no save dialog was asked for"
qpdf --check "$home/out/report.pdf" >"$home/qpdf.txt" || { cat "$home/qpdf.txt"; fail "qpdf finds the PDF broken"; }
pdftotext "$home/out/report.pdf" - | grep -q "Sample Hatch 90" || fail "the PDF does not name the car"
grep -q "Sample Hatch 90" "$home/out/report.html" || fail "the HTML report does not name the car"

step "save the runs, replay them from History"
tab 186
click 1168 179                                  # "Save runs"
session() { ls "$XDG_CONFIG_HOME/kelmor/history/"*.json; }
wait_for "a history session" session
tab 272                                         # "History"
wait_for "the session listed" pixel_is 700 230 "24 30 40"
shot 08-history
click 224 203                                   # its row
wait_for "the session opened into the Comparison tab" pixel_is 1 189 "$accent"
click 384 136                                   # "Test replay"
wait_for "the Play button" pixel_is 334 205 "$accent"
wait_for "the play head at the start" pixel_is 212 272 "$accent"
click 360 216                                   # "Play"
wait_for "the play head to move" pixel_is_not 212 272 "$accent"
click 360 216                                   # "Pause"
shot 09-replay

step "Russian, then English again"
tab 318                                         # "Settings"
click 260 136                                   # "Interface language"
wait_for "the language list" pixel_is_not 100 600 "16 21 29"
click 335 395                                   # "Русский"
wait_for "ui_language ru" grep -q '"ui_language": "ru"' "$XDG_CONFIG_HOME/kelmor/project.json"
# "Библиотека машин" reaches past the end of "Vehicle Library".
russian() { ink_in 132 152 94 108 "16 21 29"; }
wait_for "the Russian sidebar" russian
shot 10-russian
click 260 136
wait_for "the language list" pixel_is_not 100 600 "16 21 29"
click 335 360                                   # "English"
wait_for "ui_language en" grep -q '"ui_language": "en"' "$XDG_CONFIG_HOME/kelmor/project.json"
english() { ! russian; }
wait_for "the English sidebar" english
shot 11-english

step "undo the grade, quit"
click 878 31                                    # "Undo"
wait_for "the grade undone in project.json" grep -q '"grade_percent": 0,' "$XDG_CONFIG_HOME/kelmor/project.json"
wait_for "the detached chart back on the level" cmp -s "$dump" "$home/level.ppm"
wait_for "the shown replay restarted on the new runs" pixel_is 334 205 "$accent"  # its Play button
shot 12-undone
"$xwindow" close "$wid"
ended
[ $rc -eq 0 ] || fail "exit status $rc"
echo "ok after $((SECONDS - started)) s"
