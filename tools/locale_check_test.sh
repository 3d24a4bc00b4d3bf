#!/bin/bash
# locale_check on small trees of its own: each broken table, and each text the
# code translates without its entries, fails with the line that says why, and
# a sound tree passes.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

# tree <name> <de_ja rows> <ru rows> [more code]: a source that draws two
# texts (and whatever more code it is given), and tables.
tree() {
  local root=$dir/$1
  mkdir -p "$root/src/ui/locales"
  printf '%s\n' 'void draw() { label("Open file…"); message(fillFormat(tr("%d of %s"), {a, b})); }' "${4:-}" > "$root/src/ui/page.cpp"
  printf '%b' "$2" > "$root/src/ui/locales/de_ja.tsv"
  printf '%b' "$3" > "$root/src/ui/locales/ru.tsv"
  : > "$root/src/ui/locales/pending_de_ja.tsv"
  : > "$root/src/ui/locales/pending_ru.tsv"
  : > "$root/src/ui/locales/screen_labels.txt"
  printf 'Open file…\nClose\n' > "$root/src/ui/locales/screen_messages.txt"
  echo "$root"
}

# check <name> <want exit> <want text in output> <de_ja rows> <ru rows> [more code]
check() {
  local root out code
  root=$(tree "$1" "$4" "$5" "${6:-}")
  out=$("$tool" "$root" 2>&1)
  code=$?
  if [ "$code" != "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "$1: exit $code, want $2 with \"$3\"; output:"
    echo "$out"
    status=1
  fi
}

good='Open file…\tDatei öffnen…\tファイルを開く…\n%d of %s\t%d von %s\t%s の %d\n'
ru='Open file…\tОткрыть файл…\n%d of %s\t%d из %s\n'
check order 1 'ja "%s の %d" has verbs %s %d, its key %d %s' "$good" "$ru"  # Japanese swaps the verbs
good='Open file…\tDatei öffnen…\tファイルを開く…\n%d of %s\t%d von %s\t%d / %s\n'
check fine 0 'tables ok' "$good" "$ru"
check counts 0 'ru: 1 of 2 screen texts without an entry (1 of them on screens not in the code yet)' "$good" "$ru"
check listed 1 'ru screen text "Open file…"' '%d of %s\t%d von %s\t%d / %s\n' '%d of %s\t%d из %s\n'  # on a built screen: named, and missing where the code translates it
check unused 1 'no code uses "Close"' "$good"'Close\tSchließen\t閉じる\n' "$ru"'Close\tЗакрыть\n'
check verbs 1 'ru "%d из" has verbs %d, its key %d %s' "$good" 'Open file…\tОткрыть файл…\n%d of %s\t%d из\n'
check empty 1 'line 1: empty field' 'Open file…\t\tファイルを開く…\n' "$ru"
check repeated 1 'repeats line 1' "$good"'Open file…\tDatei…\tファイル…\n' "$ru"
check russian 1 'has no Russian entry' "$good" 'Open file…\tОткрыть файл…\n'
# A translated text needs its entries however short, and whatever it starts with.
check short 1 '"s" is translated when shown, but de has no entry' "$good" "$ru" 'std::string unit() { return tr("s"); }'
check lower 1 '"0 keeps the draft" is translated when shown, but ru has no entry' "$good" "$ru" \
  'void ask() { ask("Blend weight", "0 keeps the draft", "0.5"); }'
check short_entries 0 'tables ok' "$good"'s\ts\t秒\n' "$ru"'s\tс\n' 'std::string unit() { return tr("s"); }'
# An error's message (also one set on a field that would translate), a text
# without words and a text kept in English go without.
check kept 0 'tables ok' "$good"'Value\tValue\t値\n' "$ru" \
  'Status f() { hoverHelp(0, 0, 1, 1, "%g×"); label("Value"); r.status = tl::unexpected(Error("not found"));
   return fail(Error(fillFormat("no entries in %s", {p}))); }'
check value_de 1 '"Value" is translated when shown, but de has no entry' "$good" "$ru" 'void f() { label("Value"); }'
# A text read in English or Russian alone has no German and Japanese row.
help='constexpr std::array<std::string_view, 1> kAnalyzerHelp{{"Power versus RPM."}};'
check help_ru 0 'tables ok' "$good" "$ru"'Power versus RPM.\tМощность по оборотам.\n' "$help"
check help_dead 1 '"Power versus RPM." is read in English in German and Japanese: no code reaches this row' \
  "$good"'Power versus RPM.\tLeistung.\t出力。\n' "$ru"'Power versus RPM.\tМощность по оборотам.\n' "$help"
exit $status
