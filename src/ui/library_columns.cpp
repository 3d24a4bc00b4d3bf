/*
 * Gives the library table's optional columns, their cell texts and their sort order. columnsOf and
 * tickedColumns convert between the column chooser's tick indexes and the stored names, always in
 * kLibraryColumns order. libraryCell gives each cell's text, and libraryNumber gives the numeric
 * value of the columns that have one. librarySortKeyOf computes those, plus the lower-cased texts,
 * once per vehicle so that librarySortLess can compare two vehicles cheaply; libraryLess does both
 * steps for a single comparison.
 */
#include "ui/library_columns.h"

#include "base/number.h"
#include "base/text.h"
#include "vehicle/document.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {
namespace {

// Shown wherever a value is missing; it is also a real cell text, so it takes part in the text
// sort.
constexpr std::string_view kNone = "—";

std::string gearsText(const library::Row& r) {
  // Forward gear count of one configuration, or the placeholder when it has no specifications.
  return r.Specs ? std::to_string(r.Specs->Forward) : std::string(kNone);
}

}  // namespace

// Output follows kLibraryColumns order, not the order of ticked, and indexes outside the list are
// ignored: ticked {6, 0} gives {"Files", "Status"}.
std::vector<std::string> columnsOf(const std::vector<std::int64_t>& ticked) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < kLibraryColumns.size(); ++i)
    if (std::find(ticked.begin(), ticked.end(), static_cast<std::int64_t>(i)) != ticked.end())
      out.emplace_back(kLibraryColumns[i].name);
  return out;
}

// Walks the fixed list rather than the stored one, so stored {"RPM", "kW", "Bogus", "kW"} gives
// {1, 5}.
std::vector<std::int64_t> tickedColumns(const std::vector<std::string>& stored) {
  std::vector<std::int64_t> out;
  for (std::size_t i = 0; i < kLibraryColumns.size(); ++i)
    if (hasColumn(stored, kLibraryColumns[i].name)) out.push_back(static_cast<std::int64_t>(i));
  return out;
}

bool hasColumn(const std::vector<std::string>& stored, std::string_view name) {
  return std::find(stored.begin(), stored.end(), name) != stored.end();
}

std::string libraryCell(std::string_view column, const vehicleGroup& v, std::string_view scanRoot) {
  const library::Row& r = v.row;
  if (column == "Car") return r.Car;
  if (column == "Class") return r.Class.empty() ? std::string(kNone) : r.Class;
  if (column == "Source") return r.Source.Display(scanRoot);
  if (column == "Files") return std::to_string(v.rows.size());
  if (column == "Status") {
    // One configuration with an issue is enough to mark the whole vehicle.
    for (const library::Row& c : v.rows)
      if (!c.Issue.empty()) return "Check";
    return "OK";
  }
  // Only configurations at the representative's Level count; a later one of the same kind replaces
  // an earlier one. TXT 5 with ZRK 6 gives "5/6", and ZRK alone gives "—/6".
  if (column == "Gears") {
    std::string txt(kNone);
    std::optional<std::string> zrk;
    for (const library::Row& c : v.rows) {
      if (c.Level != r.Level) continue;
      if (c.Kind == vehicle::Kind::ZRK) zrk = gearsText(c);
      else if (c.Kind == vehicle::Kind::TXT) txt = gearsText(c);
    }
    return zrk ? txt + "/" + *zrk : txt;
  }
  // Every column still to be handled needs specifications; an unknown column name also ends at the
  // placeholder.
  if (!r.Specs) return std::string(kNone);
  if (column == "kW") return formatFixed(r.Specs->PeakKW, 1);
  if (column == "N·m") return formatFixed(r.Specs->PeakNm, 1);
  if (column == "RPM") return formatFixed(r.Specs->Redline, 0);
  if (column == "Mass kg") return r.Specs->MassKg > 0 ? formatFixed(r.Specs->MassKg, 0) : std::string(kNone);
  return std::string(kNone);
}

std::optional<double> libraryNumber(std::string_view column, const vehicleGroup& v) {
  // Files has a value even without specifications.
  if (column == "Files") return static_cast<double>(v.rows.size());
  if (!v.row.Specs) return std::nullopt;
  const vehicle::Specs& s = *v.row.Specs;
  std::optional<double> n;
  if (column == "kW") n = s.PeakKW;
  else if (column == "N·m") n = s.PeakNm;
  else if (column == "RPM") n = s.Redline;
  else if (column == "Gears") n = s.Forward;
  else if (column == "Mass kg" && s.MassKg > 0) n = s.MassKg;
  // Not-a-number is no value: ordered among the numbers it would break the sort's order.
  if (n && std::isnan(*n)) return std::nullopt;
  return n;
}

librarySortKey librarySortKeyOf(std::string_view column, const vehicleGroup& v, std::string_view scanRoot) {
  return {libraryNumber(column, v), sortKey(libraryCell(column, v, scanRoot)), sortKey(v.row.Car)};
}

bool librarySortLess(const librarySortKey& a, const librarySortKey& b, bool desc) {
  // A missing number sorts after every present one in either direction, because desc is not
  // consulted here.
  if (a.number && !b.number) return true;
  if (!a.number && b.number) return false;
  if (a.number && *a.number != *b.number) return desc ? *a.number > *b.number : *a.number < *b.number;
  // Equal numbers, or two missing ones, fall through to the text; the car name is the last
  // tie-break and is always ascending.
  if (a.text != b.text) return desc ? a.text > b.text : a.text < b.text;
  return a.car < b.car;
}

bool libraryLess(const vehicleGroup& a, const vehicleGroup& b, const librarySort& s) {
  const std::string_view column = s.sortBy.empty() ? "Car" : s.sortBy;
  return librarySortLess(librarySortKeyOf(column, a, s.scanRoot), librarySortKeyOf(column, b, s.scanRoot), s.desc);
}

}  // namespace kelmor::ui
