// The engine detail of one open document, as the analyzer and the report
// show it: specifications from the document's own engine, a dyno curve and
// both gearboxes analysed.
#pragma once

#include "base/error.h"
#include "reports/report.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"

namespace kelmor::ui {

inline constexpr int kAnalyzerDynoPoints = 401;

// The row with the engine's specifications (for a ZRK document the row's
// mass, when it has one, is the car's) and its format, the dyno curve of
// 401 points and both gear analyses; the error of deriving the engine
// otherwise.
Result<reports::Detail> analyzerDetail(const vehicle::Document& doc, library::Row row);

}  // namespace kelmor::ui
