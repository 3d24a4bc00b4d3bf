// The Reports tab: the report settings and what goes into a report.
#pragma once

#include "base/error.h"
#include "benchmark/record.h"
#include "reports/report.h"
#include "ui/modal.h"
#include "ui/page.h"
#include "ui/reports/report_job.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

  // --- the tab (reports/page.cpp) ---------------------------------------------------
  void drawReports(UI& ui, engine::Canvas& screen, int x, int y, int width);
  std::vector<reportSwitch> reportSwitches(const UI& ui) const;  // the content rows in display order
  void flipReportSwitch(reportSwitch::kind k);  // a click on a content row
  // --- what a report takes, and its export (reports/export.cpp) ----------------------
  std::optional<library::Row> reportDraftRow(const UI& ui) const;  // the editor's row as the report names it, or none
  std::optional<reports::Detail> reportDraft(const UI& ui) const;  // its detail with the draft's hash, or none
  std::vector<const benchmark::Record*> reportRecordRefs(const UI& ui) const;  // the records a report takes, by the switches
  std::vector<library::Row> reportVehicles(const UI& ui) const;  // one row per vehicle the report names
  void editReportTitle(UI& ui);                 // "Title…"
  void showReportVehicles(UI& ui);              // "Vehicles in report"
  void loadReportSettings(UI& ui);              // "Settings JSON…": options replaced whole, or kept on error
  void exportReport(UI& ui);                    // the format prompt, the save dialog, the export
  Status applyReportFormats(UI& ui, std::vector<std::string> formats);  // the prompt's Apply; errors keep it open
  void startReportExport(UI& ui, std::string folder, std::string base, reportJob job);  // the background export
  // --- the data exports (reports/data_export.cpp) -------------------------------------
  // The comparison's and the analyzer's export buttons call these.
  void exportRuns(UI& ui, std::string title, std::vector<benchmark::Record> records);  // runs as CSV or JSON
  void exportAnalyzer(UI& ui, std::vector<reports::Detail> details);  // the analyzer's cars as CSV or JSON
  void exportDataset(UI& ui, std::string title, std::vector<option> choices, std::vector<std::string> kinds,
                     std::shared_ptr<const reports::ReportData> data);  // the kind picker, then saveData
};

}  // namespace kelmor::ui
