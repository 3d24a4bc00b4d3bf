// The Reports tab: the report settings and what goes into a report.
#pragma once

#include "reports/report.h"
#include "ui/page.h"
#include "ui/reports/report_job.h"

#include <cstdint>
#include <string>

namespace kelmor::ui {

// One content switch of the tab as drawn.
struct reportSwitch {
  enum kind { latest, baseline, editor, specs, rankings, charts, references, diagnostics, avatars };
  std::string title;   // English literal, translated when drawn
  std::string detail;  // already translated and filled in
  bool on = false;     // the check box is filled
  kind which = latest; // what a click flips
};

struct reportsPage : page {
  reports::Options options;             // reportOpts: report settings
  std::uint8_t omit = 0;                // reportOmit: content switches, one bit each
  bool withComparison = false;          // reportComparison: the report includes the comparison

  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;
};

}  // namespace kelmor::ui
