#!/usr/bin/env bash
# The AI acceleration-table fit on the real program under Xvfb, from a fresh
# home with a copy of the sample cars:
#  1. the library scans the samples' folder and Sample Hatch 90 opens in the
#     Vehicle Editor;
#  2. "AI calibration…" → "Fit TXT AI to manual engine…" → "External file…"
#     answers with Sample Sport 300's archive, whose "carp.zrk" becomes the
#     reference (its chassis, carp.txt, sits beside it in the archive);
#  3. the test dialog keeps only 0–100 km/h, and "Calculate" runs the fit;
#  4. the report list opens (a picture of it in SHOTS), "Use as draft"
#     applies the table: the row reads "Applied to draft", the slot is
#     marked changed and "Save" lights up;
#  5. a second "Use as draft" adds no undo step: one undo brings back the
#     table as opened (the slot unmarked, "Save" dim);
#  6. the program ends with status 0.
# The desktop's file dialog is a stand-in that answers with a path the walk
# chose (fake_dialogs of real_window.sh). Every step waits for what it needs
# with a generous deadline.
#   acc_fit_e2e.sh KELMOR XWINDOW SAMPLES SHOTS
set -euo pipefail
source "$(dirname "$0")/real_window.sh"
open_walk "$@"
fake_dialogs "$home/dialogs"
accent="224 162 60" shade="4 6 8" border="48 58 74"
started=$SECONDS
step() { echo "== $1 ($((SECONDS - started)) s)"; }

# dialog_at Y: the open dialog's top edge is at row Y (each prompt of the
# chain has its own height, so its top tells which one is open): the first
# row of a column clear of the page's buttons that is not the shaded window.
dialog_at() {
  [ "$("$xwindow" box "$wid" 745 70 745 320 | awk -v s="$shade" '$3 " " $4 " " $5 != s { print $2; exit }')" = "$1" ]
}
# lit X0 X1 Y0 Y1: some pixel of the box is as bright as an enabled label
# (a disabled one stays below 180).
lit() { "$xwindow" box "$wid" "$1" "$3" "$2" "$4" | awk '$3 >= 200 { found = 1 } END { exit !found }'; }
save_lit() { lit 384 410 90 100; }
save_dim() { ! save_lit; }
# starred: the stock TXT slot reads "carp.txt *", wider than "carp.txt".
starred() { "$xwindow" box "$wid" 403 180 412 192 | awk '$3 < 150 { found = 1 } END { exit !found }'; }

step "start"
"$kelmor" >"$home/stdout" 2>"$log" &
pid=$!
find_window "kelmor"
xdotool windowmove --sync "$wid" 0 0

step "scan the samples' folder, open Sample Hatch 90"
scan_folder "$home/game"
click 300 276
wait_for "the editor" pixel_is 1 143 "$accent"
wait_for "Save dim on the opened car" save_dim
starred && fail "the opened car is marked changed"
click 542 259                                   # "CARP Designer"
wait_for "the designer pane" pixel_is 542 251 "$accent"

step "the fit's prompt chain: Sample Sport 300's carp.zrk as the reference"
click 1138 363                                  # "AI calibration…"
wait_for "the AI calibration menu" dialog_at 232
click 400 464                                   # "Fit TXT AI to manual engine…"
wait_for "the reference choice" dialog_at 249
shot 01-reference-choice
answer_dialog "$home/game/DATA/CARS/sport/CAR.VIV"
click 400 446                                   # "External file…"
wait_for "the open dialog" test -s "$KELMOR_TEST_DIALOGS/asked"
grep -q -- "--file-selection" "$KELMOR_TEST_DIALOGS/asked" || fail "no open dialog was asked for"
wait_for "the archive's configurations" dialog_at 232
shot 02-archive
click 400 394                                   # "carp.zrk"
wait_for "the test dialog" dialog_at 109
shot 03-tests

step "only 0–100 km/h, calculate"
ticked=$("$xwindow" pixel "$wid" 267 306)       # 0–100 km/h is ticked by the preset
[ "$ticked" != "$("$xwindow" pixel "$wid" 267 271)" ] || fail "0–100 km/h is not ticked at the start"
click 447 236                                   # "Clear all"
wait_for "the ticks cleared" pixel_is_not 267 306 "$ticked"
click 267 306                                   # 0–100 km/h
wait_for "0–100 km/h ticked" pixel_is 267 306 "$ticked"
click 936 656                                   # "Calculate"
wait_for "the report list" dialog_at 240
shot 04-report

step "use as draft, twice"
row=$("$xwindow" pixel "$wid" 500 380)          # the row's ground
# "Applied to draft" reaches past the end of "Use as draft".
applied() { ink_in 356 376 372 386 "$row"; }
applied && fail "the report list opens with the table applied"
click 400 385                                   # "Use as draft"
wait_for "Applied to draft" applied
shot 05-applied
click 400 385                                   # "Applied to draft": nothing more
click 936 525                                   # "Close"
wait_for "the report list to close" pixel_is 100 600 "16 21 29"
wait_for "Save lit for the changed draft" save_lit
starred || fail "the slot is not marked changed"
shot 06-draft

step "one undo takes the applied table back"
click 878 31                                    # "Undo"
wait_for "Save dim again" save_dim
starred && fail "the slot is still marked changed after one undo"
shot 07-undone
"$xwindow" close "$wid"
ended
[ $rc -eq 0 ] || fail "exit status $rc"
echo "ok after $((SECONDS - started)) s"
