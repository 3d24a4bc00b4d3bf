/*
 * Reads the filter into words, tests rows against them, groups rows by vehicle ID under the row
 * with the lowest editorRowScore, and builds the sorted view the page shows. buildLibraryView
 * groups all rows first and filters within each group. A vehicle is therefore shown when any of
 * its rows matches, with the best matching row as representative and all its rows kept.
 * libraryGroups rebuilds the view only when it is invalid or its key changed. libraryColumnLayout
 * sizes the fixed and chosen columns before stored widths and the page are applied.
 */
#include "ui/library/library_view.h"

#include "base/number.h"
#include "base/text.h"
#include "base/utf8.h"
#include "ui/locales.h"
#include "ui/slots.h"
#include "vehicle/document.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace kelmor::ui {
namespace {

// The words of a text between runs of Unicode white space.
std::vector<std::string> spaceWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  while (!text.empty()) {
    // The bytes of each character are copied as decoded, so a multi-byte character stays whole
    // within its word.
    const DecodedRune d = decodeRune(text);
    if (isSpace(d.rune)) {
      // Runs of white space yield no empty words: "a  b" gives "a" and "b".
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.append(text.substr(0, static_cast<std::size_t>(d.width)));
    }
    text.remove_prefix(static_cast<std::size_t>(d.width));
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

filterWord readWord(std::string word) {
  filterWord w;
  if (word == "legacy") {
    w.kind = filterWord::Legacy;
  } else if (word == "extended") {
    w.kind = filterWord::Extended;
  } else if (word.size() >= 6 && word.starts_with("level=")) {
    // The level is compared as written, so "level=00" or "level=" match nothing.
    w.kind = filterWord::Level;
    // Example: "level=3" keeps "3", which matches a row whose level is written as 3.
    w.text = word.substr(6);
  } else if (word.size() >= 3 && (word.starts_with("kw>") || word.starts_with("kw<"))) {
    const Result<double> bound = parseNumber(std::string_view(word).substr(3), NumberSyntax::DecimalOrHex);
    if (!bound) {
      // A bound that does not read matches no row, so the whole filter then shows nothing.
      w.kind = filterWord::Nothing;
    } else {
      // The third character is the comparison sign: "kw>250" becomes PowerAbove with a bound of
      // 250.
      w.kind = word[2] == '>' ? filterWord::PowerAbove : filterWord::PowerBelow;
      w.kw = *bound;
    }
  } else {
    w.kind = filterWord::Text;
    w.text = std::move(word);
  }
  return w;
}

// Lets the callers skip building a row's search text when no word looks at it.
bool needsText(const std::vector<filterWord>& words) {
  return std::any_of(words.begin(), words.end(), [](const filterWord& w) { return w.kind == filterWord::Text; });
}

bool matchesWord(const library::Row& row, const filterWord& w, std::string_view search) {
  switch (w.kind) {
    case filterWord::Legacy: return row.Kind == vehicle::Kind::TXT;
    case filterWord::Extended: return row.Kind == vehicle::Kind::ZRK;
    case filterWord::Level: return w.text == std::to_string(row.Level);
    // A row without specs fails both power words.
    case filterWord::PowerAbove: return row.Specs && row.Specs->PeakKW > w.kw;
    case filterWord::PowerBelow: return row.Specs && row.Specs->PeakKW < w.kw;
    // The word and the search text are both lower-cased, so text words match as case-insensitive
    // substrings.
    case filterWord::Text: return search.find(w.text) != std::string_view::npos;
    case filterWord::Nothing: return false;
  }
  return false;
}

bool matchesAll(const library::Row& row, const std::vector<filterWord>& words, bool text, uiLanguage language,
                std::string_view scanRoot) {
  // Built once per row rather than once per word.
  const std::string search = text ? librarySearchText(row, language, scanRoot) : std::string();
  for (const filterWord& w : words)
    if (!matchesWord(row, w, search)) return false;
  return true;
}

// Groups of row indexes: the representative's index and all indexes.
struct indexGroup {
  std::size_t best = 0;
  std::vector<std::size_t> rows;
};

// Groups the rows that `keep` lets through, by vehicle ID, in the order the
// vehicles first occur.
template <class Keep>
std::vector<indexGroup> groupIndexes(const std::vector<library::Row>& rows, Keep keep) {
  std::vector<indexGroup> groups;
  // The keys view the rows' VehicleID strings, which outlive this call.
  std::unordered_map<std::string_view, std::size_t> place;
  place.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!keep(i)) continue;
    const library::Row& r = rows[i];
    auto [it, added] = place.try_emplace(r.VehicleID, groups.size());
    // A vehicle's first kept row creates its group and starts as its representative.
    if (added) groups.push_back({i, {}});
    indexGroup& g = groups[it->second];
    g.rows.push_back(i);
    // The comparison is strict, so the earlier row keeps a tie.
    if (editorRowScore(r) < editorRowScore(rows[g.best])) g.best = i;
  }
  return groups;
}

}  // namespace

std::vector<vehicleGroup> groupVehicles(const std::vector<library::Row>& rows) {
  std::vector<vehicleGroup> out;
  for (const indexGroup& g : groupIndexes(rows, [](std::size_t) { return true; })) {
    vehicleGroup v;
    v.row = rows[g.best];
    v.rows.reserve(g.rows.size());
    for (std::size_t i : g.rows) v.rows.push_back(rows[i]);
    out.push_back(std::move(v));
  }
  return out;
}

std::vector<filterWord> libraryFilter(std::string_view filter) {
  std::vector<filterWord> words;
  // Example: "  Legacy KW>200 audi " becomes the words Legacy, PowerAbove 200 and Text "audi".
  for (std::string& w : spaceWords(toLower(trimSpace(filter)))) words.push_back(readWord(std::move(w)));
  return words;
}

std::string librarySearchText(const library::Row& row, uiLanguage language, std::string_view scanRoot) {
  // The fields are joined with blanks. Filter words never hold white space, so a word matches
  // within a single field only.
  std::string text = row.Car;
  text += ' ';
  text += row.Class;
  text += ' ';
  text += tr(language, row.Class);
  text += ' ';
  text += row.Source.Display(scanRoot);
  return toLower(text);
}

bool libraryMatches(const library::Row& row, const std::vector<filterWord>& words, uiLanguage language,
                    std::string_view scanRoot) {
  return matchesAll(row, words, needsText(words), language, scanRoot);
}

std::vector<library::Row> filtered(const std::vector<library::Row>& rows, std::string_view filter,
                                   uiLanguage language, std::string_view scanRoot) {
  const std::vector<filterWord> words = libraryFilter(filter);
  const bool text = needsText(words);
  std::vector<library::Row> out;
  for (const library::Row& r : rows)
    if (matchesAll(r, words, text, language, scanRoot)) out.push_back(r);
  return out;
}

libraryViewCache buildLibraryView(const libraryViewKey& key, const libraryViewSource& source) {
  static const std::vector<library::Row> none;
  // Without a catalogue, the view is empty and its total is 0.
  const std::vector<library::Row>& rows = source.rows ? *source.rows : none;
  const std::vector<filterWord> words = libraryFilter(key.filter);
  const bool text = needsText(words);

  // With no words, every row matches and the per-row test is skipped.
  std::vector<char> match(rows.size(), 1);
  if (!words.empty())
    for (std::size_t i = 0; i < rows.size(); ++i)
      match[i] = matchesAll(rows[i], words, text, key.language, source.scanRoot) ? 1 : 0;

  // The representative comes from the matching rows, "Files", "Status" and
  // "Gears" from all of the vehicle's rows.
  const std::vector<indexGroup> all = groupIndexes(rows, [](std::size_t) { return true; });
  libraryViewCache view;
  view.key = key;
  // Counts the vehicles of the whole catalogue, filtered or not.
  view.total = all.size();
  view.valid = true;
  for (const indexGroup& g : all) {
    std::optional<std::size_t> best;
    for (std::size_t i : g.rows) {
      if (!match[i]) continue;
      // Same tie rule as groupIndexes, but over matching rows only. Example: if only A1 of A1
      // (score 2) and A2 (score 1) matches, A1 represents the vehicle and both rows are kept.
      if (!best || editorRowScore(rows[i]) < editorRowScore(rows[*best])) best = i;
    }
    // A vehicle with no matching row is left out of the view.
    if (!best) continue;
    vehicleGroup v;
    v.row = rows[*best];
    v.rows.reserve(g.rows.size());
    for (std::size_t i : g.rows) v.rows.push_back(rows[i]);
    view.groups.push_back(std::move(v));
  }
  // Sorting is stable, so vehicles with equal keys keep their catalogue order.
  sortLibrary(view.groups, librarySort{key.sort, key.desc, source.scanRoot});
  return view;
}

const libraryViewCache& libraryGroups(libraryViewCache& cache, const libraryViewKey& key,
                                      const libraryViewSource& source) {
  // The key holds the row count, so a catalogue of a different size rebuilds the view.
  if (!cache.valid || !(cache.key == key)) cache = buildLibraryView(key, source);
  return cache;
}

void sortLibrary(std::vector<vehicleGroup>& groups, const librarySort& by) {
  // Each vehicle's key is worked out once, not on every comparison.
  const std::string_view column = by.sortBy.empty() ? std::string_view("Car") : by.sortBy;
  std::vector<librarySortKey> keys;
  keys.reserve(groups.size());
  for (const vehicleGroup& g : groups) keys.push_back(librarySortKeyOf(column, g, by.scanRoot));
  std::vector<std::size_t> order(groups.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indexes are sorted rather than groups, so each key stays lined up with its group until the
  // final move.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return librarySortLess(keys[a], keys[b], by.desc); });
  std::vector<vehicleGroup> sorted;
  sorted.reserve(groups.size());
  for (std::size_t i : order) sorted.push_back(std::move(groups[i]));
  groups = std::move(sorted);
}

libraryTable libraryColumnLayout(std::int64_t width, const std::vector<std::string>& chosen, std::int64_t first,
                                 const TableWidths& stored, const MeasureFn& measure) {
  libraryTable t;
  t.names = {"Car", "Class", "Source"};
  t.widths = {kCarWidth, kClassWidth, kSourceWidth};
  for (const libraryColumn& c : kLibraryColumns) {
    if (!hasColumn(chosen, c.name)) continue;
    t.names.emplace_back(c.name);
    // Example: a heading measured at 40 pixels with a minimum of 60 gives max(62, 30, 60) = 62.
    t.widths.push_back(std::max({measure(c.name) + 22, std::int64_t{30}, c.min}));
  }
  const std::int64_t sum = std::accumulate(t.widths.begin(), t.widths.end(), std::int64_t{0});
  if (sum < width) {
    const std::int64_t spare = width - sum;
    // Example: width 600 and the three defaults, 461 in all, leave 139 spare; Car gets 46 more and
    // Source 93.
    t.widths[0] += spare / 3;
    t.widths[2] += spare - spare / 3;
  }
  // Stored widths are applied after the spare has been spread, so a stored width takes the place
  // of the stretched one.
  tableColumns("library", t.names, t.widths, width, stored, measure);
  t.page = layoutTableColumns(width, t.widths, first);
  return t;
}

}  // namespace kelmor::ui
