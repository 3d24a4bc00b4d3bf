// The plain rules of a vehicle's configuration slots as the interface lists
// and creates them: their order, the gear counts a conversion asks for, and
// which external files can be copied into a slot.
#pragma once

#include "base/error.h"
#include "vehicle/library/row.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// By upgrade level, the TXT slot of a level before its ZRK slot.
void sortSlots(std::vector<library::Row>& slots);

struct gearCounts {
  int manual = 0;     // forward gears of the manual gearbox
  int automatic = 0;  // forward gears of the automatic gearbox
};
// The two fields of the gear form, each trimmed and read as a decimal
// integer of at least 1; no upper bound here (the conversions check theirs).
Result<gearCounts> parseGearCounts(std::string_view manual, std::string_view automatic);

// The extension of a chosen file, dot included: from the last dot after the
// last "/" or "\"; empty without one.
std::string_view fileExtension(std::string_view path);

// The row the editor opens for a vehicle: the smallest of twice the
// level, plus 1 for ZRK, plus 10 with an issue; the earliest on ties.
// `rows` is not empty.
library::Row firstEditorRow(const std::vector<library::Row>& rows);
int editorRowScore(const library::Row& row);  // the score firstEditorRow takes the smallest of

// The slot name and its source as shown in lists: "carp1.zrk", and the
// path with "::" and the entry for an archive entry.
std::string slotName(const library::Row& row);

}  // namespace kelmor::ui
