#!/usr/bin/env bash
# A modder's session on the real program under Xvfb, from a fresh home with
# a copy of the sample cars, with a picture of the window after every step
# in SHOTS:
#  1. the library scans the samples' folder and lists every sample car;
#  2. Sample Hatch 90's stock configuration is copied into a new upgrade
#     slot of its archive, whose mass (parameter dialog) and one torque value
#     (the curve editor's point dialog) change, and the slot is saved: read
#     back through the command line, it differs from the stock configuration
#     in exactly those two records, and the stock one is as it was;
#  3. the Comparison tab compares the saved slot with the stock one on
#     0-100 km/h and on top speed, and the chart is detached into a window of
#     its own: both charts show the two curves;
#  4. the test conditions change (the road's grade), and the results follow;
#  5. the Reports tab exports a PDF (qpdf --check, its first page drawn) and
#     an HTML report;
#  6. the History tab lists the session, which replays in the Comparison tab;
#  7. the language becomes Russian and English again; a mass change in the
#     editor is undone (the value back, the slot no longer marked changed);
#     the program ends with status 0 and the game folder holds the files it
#     held before, only the edited archive changed.
# The desktop's file dialog is a stand-in that answers with a path the walk
# chose (fake_dialogs of real_window.sh). Every step waits for what it needs
# with a generous deadline.
#   modder_e2e.sh KELMOR XWINDOW SAMPLES SHOTS
set -euo pipefail
source "$(dirname "$0")/real_window.sh"
open_walk "$@"
export KELMOR_PLOT_FRAME_DUMP=$home/frame.ppm
dump=$KELMOR_PLOT_FRAME_DUMP
mkdir -p "$home/out"
# Every file of the game folder, hidden ones too, with its checksum.
listing() { (cd "$home/game" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
listing >"$home/before.txt"
fake_dialogs "$home/dialogs"
accent="224 162 60" orange="193 79 22" blue="24 103 173" shade="16 21 29"
tab() { click 90 "$1"; wait_for "the tab at $1" pixel_is 1 "$1" "$accent"; }
started=$SECONDS
step() { echo "== $1 ($((SECONDS - started)) s)"; }
# count X0 Y0 X1 Y1 "R G B": the pixels of the colour in a box of the window.
count() { "$xwindow" count "$wid" "$1" "$2" "$3" "$4" $5 || true; }
prompt_open() { pixel_is_not 100 600 "$shade"; }
prompt_closed() { pixel_is 100 600 "$shade"; }
# inked X0 Y0 X1 Y1: whether the box holds more than its top left pixel's colour.
inked() { test "$(count "$1" "$2" "$3" "$4" "$("$xwindow" pixel "$wid" "$1" "$2")")" -lt $((($3 - $1 + 1) * ($4 - $2 + 1))); }

step "start"
"$kelmor" >"$home/stdout" 2>"$log" &
pid=$!
find_window "kelmor"
xdotool windowmove --sync "$wid" 0 0            # room beside it for the detached chart
shot 00-start

step "scan the samples' folder"
scan_folder "$home/game"
# Brute 400, Hatch 90, Sedan 150 and Sport 300, one row each, and no fifth.
for y in 249 276 303 330; do
  pixel_is_not 600 "$y" "13 17 23" || fail "no library row at y $y"
done
pixel_is 600 357 "13 17 23" || fail "a fifth library row"
shot 01-library

step "copy Sample Hatch 90's stock into a new slot, change its mass and one torque value, save"
archive=$home/game/DATA/CARS/hatch/CAR.VIV
before=$(md5sum <"$archive")
click 300 276
wait_for "the editor" pixel_is 1 143 "$accent"
shot 02-editor
click 862 186                                   # "+" of the Upgrade 2 TXT cell
wait_for "the slot's sources" prompt_open
click 400 360                                   # "Copy carp.txt"
wait_for "the new slot's draft" pixel_is 760 186 "$accent"
click 300 393                                   # "Identity / mass"
# The mass as a figure of its row: the pixels of the value's box that are
# not ink, which tell the value shown apart from one of other digits.
mass() { count 712 478 790 497 "30 37 49"; }
# mass_is OP VALUE: the figure, read again on every try of a wait ("$(mass)"
# among wait_for's words would be read once, maybe before the click is drawn).
mass_is() { test "$(mass)" "$1" "$2"; }
wait_for "the mass row" inked 712 478 790 497
stock_mass=$(mass)
click 732 487                                   # Mass "1100"
wait_for "the mass dialog" prompt_open
type_text "950"
click 936 460                                   # "Apply"
wait_for "the dialog to close" prompt_closed
wait_for "the new mass shown" mass_is != "$stock_mass"
saved_mass=$(mass)
click 300 393                                   # fold "Identity / mass"
click 300 424                                   # "Engine"
wait_for "the torque row" inked 712 448 860 464
click 780 456                                   # "21 values · open table"
wait_for "the curve editor" pixel_is 1148 718 "$accent"
shot 03-curve
click 800 448                                   # the value at 4000 RPM
wait_for "the point dialog" pixel_is_not 1148 718 "$accent"
type_text "210"
click 936 460                                   # "Apply"
wait_for "the curve editor again" pixel_is 1148 718 "$accent"
click 1148 718                                  # the curve editor's "Apply"
wait_for "the curve editor to close" prompt_closed
click 396 95                                    # "Save"
saved() { [ "$(md5sum <"$archive")" != "$before" ]; }
wait_for "the archive to be saved" saved
# "Save" is enabled while the draft differs from the file: some pixel of its
# label is as bright as an enabled label then (a disabled one stays below
# 180). The file is written by a task of its own, which may be done before
# the window shows what the click changed, so the dim label is waited for.
save_lit() { "$xwindow" box "$wid" 384 90 410 100 | awk '$3 >= 200 { found = 1 } END { exit !found }'; }
save_dim() { ! save_lit; }
wait_for "Save dim after the save" save_dim
shot 04-saved
"$kelmor" show --source "$archive::carp2.txt" >"$home/saved.json" || fail "the saved slot does not read"
"$kelmor" show --source "$archive::carp.txt" >"$home/stock.json" || fail "the stock slot does not read"
"$kelmor" show --source "$samples/DATA/CARS/hatch/CAR.VIV::carp.txt" >"$home/sample.json"
# The records of a configuration, key by key.
records() { jq -c '[.fields[] | {(.Key): .Values}] | add' "$1"; }
[ "$(records "$home/stock.json")" = "$(records "$home/sample.json")" ] || fail "the stock slot changed"
changed=$(jq -rn --argjson a "$(records "$home/stock.json")" --argjson b "$(records "$home/saved.json")" \
  '[($a + $b) | keys[] | select($a[.] != $b[.])] | join(" ")')
[ "$changed" = "10 2" ] || fail "the saved slot differs from the stock one in records [$changed], want [10 2]"
[ "$(jq -c '.fields[] | select(.Key == "2") | .Values' "$home/saved.json")" = "[950]" ] || fail "the saved mass is not 950"
[ "$(jq -c '.fields[] | select(.Key == "10") | .Values[8]' "$home/saved.json")" = "210" ] ||
  fail "the saved torque at 4000 RPM is not 210"

step "compare the saved slot with the stock one on 0-100 km/h and top speed, detach the chart"
tab 186                                         # "Comparison": the editor's slot is its first card
click 478 216                                   # "Add car…"
wait_for "the car list" prompt_open
click 400 360                                   # "Sample Hatch 90"
wait_for "its configurations" prompt_open
click 400 376                                   # "carp.txt", the stock
click 400 376                                   # "Player · Automatic"
wait_for "the second card" pixel_is 366 338 "$orange"
# The chart's plot, right of its axis labels and below its legend (the
# pointer is off it: its hover draws a cursor in the first curve's colour).
plot() { count 680 372 1200 700 "$1"; }
two_curves() { test "$(plot "$blue")" -gt 20 && test "$(plot "$orange")" -gt 20; }
wait_for "two curves on 0-100 km/h" two_curves
shot 05-comparison-0-100
click 274 432                                   # "Top speed"
wait_for "the top speed test chosen" pixel_is 210 432 "$accent"
wait_for "two curves on top speed" two_curves
shot 06-comparison-top-speed
click 1042 306                                  # the chart's "↗"
chart_window() { dwid=$(xdotool search --onlyvisible --name "Speed vs time — kelmor" | head -1); [ -n "$dwid" ]; }
wait_for "the detached window" chart_window
shows_frame() { "$xwindow" shows "$dwid" "$dump"; }
# Out of the main window's way. Without a window manager SDL gives every
# window it shows the keyboard focus; a window manager would leave it with
# the main window, as the program asks, so the walk gives it back. SDL takes
# it a moment after the window is seen mapped, and always before the window's
# first frame is drawn: given back earlier, the focus could be taken again
# and the keys typed below would go to the chart.
wait_for "the detached window's first frame" shows_frame
xdotool windowsize "$dwid" 660 460 windowmove "$dwid" 1250 0
xdotool windowfocus --sync "$wid"
two_cars() { color_in "$dump" "$blue" && color_in "$dump" "$orange" && shows_frame; }
# The level frame is one drawn at the new size: the one from before the
# resize, shown stretched meanwhile, would differ from the uphill frame by its
# size alone.
resized() { head -c 16 "$dump" | grep -qa "^660 460$" && two_cars; }
wait_for "both configurations in the detached chart at 660 by 460" resized
wait_for "both still in the main chart" two_curves
cp "$dump" "$home/level.ppm"
level_blue=$(plot "$blue") level_orange=$(plot "$orange")
shot 07-detached-main
"$xwindow" shot "$dwid" "$shots/07-detached.png"

step "a 5 % grade"
click 607 179                                   # "Conditions…"
wait_for "the conditions form" pixel_is_not 100 600 "16 21 29"
type_text "5"                                   # over the selected grade
click 936 618                                   # "Apply"
wait_for "the grade in project.json" grep -q '"grade_percent": 5,' "$XDG_CONFIG_HOME/kelmor/project.json"
uphill() { ! cmp -s "$dump" "$home/level.ppm" && two_cars; }
wait_for "the detached chart to follow" uphill
xdotool mousemove --window "$wid" 400 600      # off the plot, whose hover draws a cursor
main_uphill() { two_curves && { [ "$(plot "$blue")" != "$level_blue" ] || [ "$(plot "$orange")" != "$level_orange" ]; }; }
wait_for "the main chart to follow" main_uphill
shot 08-conditions
"$xwindow" shot "$dwid" "$shots/08-detached-uphill.png"

step "export a PDF and an HTML report"
tab 229                                         # "Reports"
click 269 190                                   # "Export report…"
wait_for "the format list" pixel_is_not 100 600 "16 21 29"
answer_dialog "$home/out/report.pdf"
click 936 585                                   # "Apply" (HTML and PDF are ticked)
written() { [ -s "$home/out/report.pdf" ] && [ -s "$home/out/report.html" ]; }
wait_for "the report files" written
shot 09-reports
grep -q -- "--save" "$KELMOR_TEST_DIALOGS/asked" || fail "no save dialog was asked for"
qpdf --check "$home/out/report.pdf" >"$home/qpdf.txt" || { cat "$home/qpdf.txt"; fail "qpdf finds the PDF broken"; }
pdftotext "$home/out/report.pdf" - | grep -q "Sample Hatch 90" || fail "the PDF does not name the car"
grep -q "Sample Hatch 90" "$home/out/report.html" || fail "the HTML report does not name the car"
pdftoppm -png -r 60 -f 1 -l 1 "$home/out/report.pdf" "$shots/09-report-page" || fail "the PDF's first page does not draw"

step "save the runs, replay them from History"
tab 186
click 1168 179                                  # "Save runs"
session() { ls "$XDG_CONFIG_HOME/kelmor/history/"*.json; }
wait_for "a history session" session
tab 272                                         # "History"
wait_for "the session listed" pixel_is 700 230 "24 30 40"
shot 10-history
click 224 203                                   # its row
wait_for "the session opened into the Comparison tab" pixel_is 1 189 "$accent"
click 384 136                                   # "Test replay"
wait_for "the Play button" pixel_is 334 205 "$accent"
wait_for "the play head at the start" pixel_is 212 272 "$accent"
click 360 216                                   # "Play"
wait_for "the play head to move" pixel_is_not 212 272 "$accent"
click 360 216                                   # "Pause"
shot 11-replay

step "Russian, then English again"
tab 318                                         # "Settings"
click 260 136                                   # "Interface language"
wait_for "the language list" pixel_is_not 100 600 "16 21 29"
click 335 395                                   # "Русский"
wait_for "ui_language ru" grep -q '"ui_language": "ru"' "$XDG_CONFIG_HOME/kelmor/project.json"
# "Библиотека машин" reaches past the end of "Vehicle Library". The choice
# is written before the frame without the list is drawn, and the list's shade
# over the sidebar differs from its colour as well: the list must be gone.
russian() { ink_in 132 152 94 108 "16 21 29"; }
russian_shown() { prompt_closed && russian; }
wait_for "the Russian sidebar" russian_shown
shot 12-russian
click 260 136
wait_for "the language list" pixel_is_not 100 600 "16 21 29"
click 335 360                                   # "English"
wait_for "ui_language en" grep -q '"ui_language": "en"' "$XDG_CONFIG_HOME/kelmor/project.json"
english() { ! russian; }
wait_for "the English sidebar" english
shot 13-english

step "change the mass again, undo it, quit"
tab 143                                         # "Vehicle Editor"
click 300 393                                   # "Identity / mass"
wait_for "the saved mass" mass_is = "$saved_mass"
click 732 487
wait_for "the mass dialog" prompt_open
type_text "1100"
click 936 460                                   # "Apply"
wait_for "the changed mass" mass_is = "$stock_mass"
wait_for "the slot marked changed" save_lit
shot 14-mass-changed
click 878 31                                    # "Undo"
wait_for "the mass back" mass_is = "$saved_mass"
wait_for "the draft as saved" save_dim
shot 15-undone
saved_archive=$(md5sum <"$archive")
"$xwindow" close "$wid"
ended
[ $rc -eq 0 ] || fail "exit status $rc"
[ "$(md5sum <"$archive")" = "$saved_archive" ] || fail "the archive changed after the save"
listing >"$home/after.txt"
grep -v "hatch/CAR.VIV" "$home/before.txt" >"$home/before-rest.txt"
grep -v "hatch/CAR.VIV" "$home/after.txt" >"$home/after-rest.txt"
diff "$home/before-rest.txt" "$home/after-rest.txt" >&2 || fail "the game folder holds other files than before"
[ "$(wc -l <"$home/after.txt")" = "$(wc -l <"$home/before.txt")" ] || fail "files were left in the game folder"
echo "ok after $((SECONDS - started)) s"
