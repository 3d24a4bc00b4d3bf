// The Reports tab: the report settings and what goes into a report.
#pragma once

#include "reports/report.h"
#include "ui/page.h"

#include <cstdint>

namespace kelmor::ui {

struct reportsPage : page {
  reports::Options options;             // reportOpts: report settings
  std::uint8_t omit = 0;                // reportOmit: content switches, one bit each
  bool withComparison = false;          // reportComparison: the report includes the comparison

  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;
};

}  // namespace kelmor::ui
