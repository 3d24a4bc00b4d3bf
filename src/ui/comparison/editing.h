// Changing which lines a comparison has: the transmission mode, one line
// added, changed or removed, and the main card handed to another
// configuration, with the two rules that guard them (linked player cards,
// protected lines). These change the model only; the interface wraps each in
// its undo step and recalculates.
#pragma once

#include "base/error.h"
#include "ui/comparison/model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelmor::ui {

// Sets the transmission mode and rebuilds every explicit driver list that
// holds a player driver: the mode's player drivers, then its AI drivers.
// True when the mode or any list changed.
bool setPlayerMode(comparisonModel& m, std::int64_t mode);

// A main-pair player card of mode 2: only its configuration may change.
bool linkedComparisonPlayer(const comparisonModel& m, const comparisonListing& listing, const comparisonLine& line);
// A line that may not be removed: a main-pair line, or the pinned first line
// of the editor's or the main configuration.
bool protectedComparisonLine(const comparisonModel& m, const comparisonEditor& editor,
                             const comparisonListing& listing, const comparisonLine& line);

// What a line change did, for the undo step's title.
enum class lineChangeKind {
  none,        // nothing to do
  changed,     // "Change comparison line"
  handedOver,  // "Change CARP…": the main card moved to another configuration
};

// Changes `old` into `next`, adds `next` when there is no old line, or
// removes old when next has no configuration. Refuses, changing nothing,
// "The main comparison card cannot be removed." and "Use Automatic or
// Manual to change the linked player cards.".
Result<lineChangeKind> changeComparisonLine(comparisonModel& m, const comparisonEditor& editor,
                                            const std::optional<comparisonLine>& old, comparisonLine next);
// Moves the player drivers of `oldID` (and their styles) to `newRow`, which
// becomes the main configuration.
void changeMainComparisonCARP(comparisonModel& m, const comparisonEditor& editor, const std::string& oldID,
                              const comparisonListing& listing, const library::Row& newRow);

}  // namespace kelmor::ui
