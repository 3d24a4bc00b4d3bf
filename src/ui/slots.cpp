/*
 * Orders a vehicle's slot rows, checks the two gear counts of a conversion form, takes a chosen
 * file's extension and picks the row the editor opens first. The functions keep no state;
 * firstEditorRow ranks rows by editorRowScore.
 */
#include "ui/slots.h"

#include "base/number.h"
#include "base/text.h"
#include "vehicle/document.h"

#include <algorithm>

namespace kelmor::ui {

void sortSlots(std::vector<library::Row>& slots) {
  std::stable_sort(slots.begin(), slots.end(), [](const library::Row& a, const library::Row& b) {
    if (a.Level != b.Level) return a.Level < b.Level;
    // Within one level a TXT row sorts before any other kind, and stable_sort keeps the incoming
    // order among rows that compare equal.
    return a.Kind == vehicle::Kind::TXT && b.Kind != vehicle::Kind::TXT;
  });
}

Result<gearCounts> parseGearCounts(std::string_view manual, std::string_view automatic) {
  const Result<int> m = parseInt<int>(trimSpace(manual));
  if (!m || *m < 1) return tl::unexpected(Error("enter at least one manual forward gear"));
  const Result<int> a = parseInt<int>(trimSpace(automatic));
  if (!a || *a < 1) return tl::unexpected(Error("enter at least one automatic forward gear"));
  return gearCounts{*m, *a};
}

std::string_view fileExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder name, so "a.b/c" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot);
}

std::string slotName(const library::Row& row) { return row.Source.Name(); }

int editorRowScore(const library::Row& r) {
  return 2 * r.Level + (r.Kind == vehicle::Kind::ZRK ? 1 : 0) + (r.Issue.empty() ? 0 : 10);
}

library::Row firstEditorRow(const std::vector<library::Row>& rows) {
  const library::Row* best = &rows.front();
  int bestScore = 0;
  bool first = true;
  for (const library::Row& r : rows) {
    const int score = editorRowScore(r);
    // The strict comparison keeps the earliest row on ties; e.g. a level 0 ZRK scores 1 and a
    // level 1 TXT scores 2, so the ZRK wins.
    if (first || score < bestScore) {
      best = &r;
      bestScore = score;
      first = false;
    }
  }
  return *best;
}

}  // namespace kelmor::ui
