// The AI acceleration-fit report as PDF, laid out by the page writer of the
// benchmark reports: the summary and the curve, each test's tables and
// charts, and the table of all 112 bins.
#pragma once

#include "reports/acc_fit.h"
#include "reports/pdf.h"
#include "reports/report.h"

#include <vector>

namespace kelmor::reports {

// The sections of the document: the summary with the curve chart, one per
// test with its conditions, results and two charts, and the curve table.
std::vector<reportSection> accFitSections(const ACCFitReport& report);

// Writes the PDF with the caller's report settings, under the title "TXT AI
// acceleration fit" and on A4 when the settings name no paper. The page
// writer's error is returned unchanged, and then nothing is written.
Status WriteACCFitPDF(const pdf::Writer& writer, const ACCFitReport& report, Options settings);

}  // namespace kelmor::reports
