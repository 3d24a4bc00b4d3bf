// The order of the compared vehicles as the reorder buttons see it, over
// the comparison model's own rules, for the record's comparison until the
// comparison screen takes it over. Apart from ui.h, whose older comparison
// types the model's own would clash with.
#pragma once

#include "base/error.h"
#include "vehicle/library/row.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// The vehicle `step` places from id in display order (the editor's
// vehicle first; it and its copies never move); "" when none.
std::string comparedNeighbor(const std::vector<library::Row>& rows, const library::Row& editor, std::string_view id,
                             int step);
// Swaps the two vehicles; "a vehicle is no longer in the comparison".
Status swapCompared(std::vector<library::Row>& rows, std::string_view a, std::string_view b);

}  // namespace kelmor::ui
