// The chart drawn in the main window (by the comparison and the editor):
// its zoom, pan, selection and legend (the chart's own state, chart/view.h),
// the legend docks of every chart key, and whether it is drawn for export.
#pragma once

#include "ui/chart/view.h"
#include "ui/page.h"

#include <functional>
#include <map>
#include <string>

namespace kelmor::ui {

struct chartPane : chartInteraction, page {
  std::map<std::string, legendDock> legendOffsets;  // legend position per chart key
  bool exporting = false;               // chartExport: drawn for export, not the screen
  std::function<void()> detach;         // chartDetach: detaches the chart drawn last; may be empty

  bool mouse(UI& ui, engine::Point at) override;
  void clear(UI& ui) override;          // no plot area or legend until a chart is drawn
};

}  // namespace kelmor::ui
