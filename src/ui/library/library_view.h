// The Vehicle Library's model as plain data: configurations grouped by
// vehicle under one representative, the filter words, the view the page
// shows (kept until what it was built for changes) and the table's columns.
// The page and the car pickers draw from it; nothing here touches the
// interface record or a face, so the rules are checked without a window.
//
// Index:
//   groupVehicles               one group per vehicle, in order of first occurrence
//   libraryFilter, filtered     the filter words and the rows they let through
//   libraryViewKey, -Cache      what a view was built for, and the view
//   buildLibraryView            group, filter and sort the catalogue
//   libraryGroups               the cached view, rebuilt when its key changed
//   libraryColumnLayout         widths and the column page of the table
#pragma once

#include "ui/library_columns.h"
#include "ui/locales.h"
#include "ui/tables.h"
#include "ui/text_fit.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// One group per vehicle ID in the order the vehicles first occur, each with
// all its rows in the given order; the representative is the row that
// firstEditorRow would open (the earlier row wins a tie).
std::vector<vehicleGroup> groupVehicles(const std::vector<library::Row>& rows);

// One word of the library filter, read once per view.
struct filterWord {
  enum Kind {
    Legacy,    // "legacy": a CARP text
    Extended,  // "extended": a ZRK configuration
    Level,     // "level=N": the upgrade level written exactly so in decimal
    PowerAbove,  // "kw>N": peak power strictly above N
    PowerBelow,  // "kw<N": peak power strictly below N
    Text,      // any other word: a substring of the row's search text
    Nothing,   // a power word whose number does not read ("kw>abc", "kw<")
  } kind = Text;
  std::string text;  // Level: the digits; Text: the lower-cased word
  double kw = 0;     // PowerAbove, PowerBelow: the bound
};

// The filter as typed, trimmed, lower-cased and split at white space.
std::vector<filterWord> libraryFilter(std::string_view filter);

// What a row's text words are looked for in: car, class, translated class
// and the displayed source, joined with blanks and lower-cased.
std::string librarySearchText(const library::Row& row, uiLanguage language, std::string_view scanRoot);

// Whether a row passes every word (no words: every row does).
bool libraryMatches(const library::Row& row, const std::vector<filterWord>& words, uiLanguage language,
                    std::string_view scanRoot);

// The rows that pass the filter, in catalogue order.
std::vector<library::Row> filtered(const std::vector<library::Row>& rows, std::string_view filter,
                                   uiLanguage language, std::string_view scanRoot);

// What a cached view was built for; any change rebuilds it.
struct libraryViewKey {
  std::string filter;    // the filter text as typed
  std::string sort;      // the sort column; empty: "Car"
  uiLanguage language = uiLanguage::english;  // the interface language
  bool desc = false;     // descending
  std::size_t rows = 0;  // catalogue rows
  friend bool operator==(const libraryViewKey&, const libraryViewKey&) = default;
};

struct libraryViewCache {
  libraryViewKey key;                // what groups and total were built for
  std::vector<vehicleGroup> groups;  // the vehicles shown, in display order
  std::size_t total = 0;             // every vehicle of the catalogue, the filter ignored
  bool valid = false;                // false: rebuilt at the next draw
};

// The view's inputs besides its key.
struct libraryViewSource {
  const std::vector<library::Row>* rows = nullptr;  // the catalogue
  std::string_view scanRoot;                        // sources are shown relative to it
};

// Groups the rows that pass the filter and keeps, in catalogue order, each
// vehicle that has one with that row as representative but all its rows;
// then sorts them stably by the key's column.
libraryViewCache buildLibraryView(const libraryViewKey& key, const libraryViewSource& source);

// The cached view when it is valid and built for `key`, else a new one
// stored in the cache.
const libraryViewCache& libraryGroups(libraryViewCache& cache, const libraryViewKey& key,
                                      const libraryViewSource& source);

// The vehicles in display order, stably: by the sort column, numbers
// numerically with vehicles lacking the value last in both directions, then
// by the lower-cased cell texts, then the lower-cased car names ascending.
void sortLibrary(std::vector<vehicleGroup>& groups, const librarySort& by);

// The columns shown in a page `width` pixels wide.
struct libraryTable {
  std::vector<std::string> names;     // Car, Class, Source, then the chosen columns in table order
  std::vector<std::int64_t> widths;   // pixels, one per name
  columnPage page;                    // the columns on the page
};

inline constexpr std::int64_t kCarWidth = 198, kClassWidth = 108, kSourceWidth = 155;

// The library's columns: the defaults and each chosen column's minimum,
// spare width to Car (a third) and Source (the rest), stored widths from
// `stored` ("library/<column>"), then the page from `first`.
libraryTable libraryColumnLayout(std::int64_t width, const std::vector<std::string>& chosen, std::int64_t first,
                                 const TableWidths& stored, const MeasureFn& measure);

}  // namespace kelmor::ui
