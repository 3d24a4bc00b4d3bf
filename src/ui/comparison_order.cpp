/*
 * Thin adapters that put the rows and the editor row into a comparison model and editor, then hand
 * neighbour lookup and swapping to the model's own functions.
 */
#include "ui/comparison_order.h"

#include "ui/comparison/model.h"

namespace kelmor::ui {

std::string comparedNeighbor(const std::vector<library::Row>& rows, const library::Row& editor, std::string_view id,
                             int step) {
  comparisonModel m;
  m.rows = rows;
  comparisonEditor e;
  e.row = editor;
  return comparisonNeighbor(m, e, id, step);
}

Status swapCompared(std::vector<library::Row>& rows, std::string_view a, std::string_view b) {
  return swapComparisonRows(rows, a, b);
}

}  // namespace kelmor::ui
