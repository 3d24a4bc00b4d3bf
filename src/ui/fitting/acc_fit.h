// The AI acceleration-table fit screen: the destination a fit is set up
// for, the last fit report it keeps, the texts of its report list, and the
// chain of prompts from the reference choice to the applied table
// (fitting/acc_fit_screen.cpp). The fit itself is simulation::FitACC.
#pragma once

#include "base/error.h"
#include "reports/acc_fit.h"
#include "simulation/acc_fit.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "ui/locales.h"
#include "ui/speed.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

class UI;
struct prompt;

// The TXT configuration whose table is fitted, as it was when the fit was set up.
struct accDestination {
  library::Row row;             // its library row
  vehicle::Document doc;        // its document then, unsaved draft included; the fit starts from it
  vehicle::Document original;   // its document as opened
  std::string stamp;            // editorComparisonStamp then
};

// The last fit: kept in memory until the next one, never saved.
struct accFitPreview {
  reports::ACCFitReport report;   // the report, with the fitted document in its result
  library::Row destination;       // the destination's row
  vehicle::Document original;     // the destination's document as opened
  std::string stamp;              // the destination's stamp from the set-up
  std::string appliedStamp;       // the stamp right after the table was applied; empty before
  std::weak_ptr<prompt> menu;     // the report list last opened, which its actions return to
};

inline constexpr std::string_view kAnotherOperation = "another operation is active";
inline constexpr std::string_view kACCReferenceFilter = "CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk|All files|*.*";

// A run's text: its value with three decimals and unit (speeds in the
// chosen unit), or its status, translated.
std::string accRunText(const speedSettings& s, const simulation::Run& run);
// "player / before → after" of one fitted test.
std::string accRunsText(const speedSettings& s, const simulation::ACCFitTest& test);
// "—" without a result difference, else "%+.3f %s" and " (%+.2f%%)" when
// there is a percentage.
std::string accDeviationText(const simulation::ACCError& e, std::string_view unit);
// The report list's detail: the loss line, and the step line when smoothed.
std::string accReportDetail(uiLanguage language, const simulation::ACCFitResult& r);
// The "Details" message of one fitted test.
std::string accTestDetails(const speedSettings& s, const simulation::ACCFitTest& test);
// An archive's configurations, those of `level` first, each group in the
// order given.
std::vector<library::Row> accArchiveOrder(const std::vector<library::Row>& rows, int level);
// Whether a chosen path is a car archive (".viv" in any case) or a
// configuration file; anything else is refused.
Result<bool> accIsArchive(const std::string& path);
// The upgrade level a chassis file's name gives; 0 when it names no configuration.
int accChassisLevel(const library::Source& chassis);
// The conditions of one side of a fit: the body half size of the source's
// car model at the row's level when none is set (a failed read leaves
// zeros), the row's serial when none is set.
simulation::Conditions accSideConditions(simulation::Conditions c, const library::Source& source,
                                         const library::Row& row);

// --- the screen (fitting/acc_fit_screen.cpp) ---------------------------------------
Status chooseACCReference(UI& ui);              // "Fit TXT AI to manual engine…"
void showACCReport(UI& ui);                     // the report list of the kept fit; nothing without one
Status openACCReference(UI& ui, const std::string& path, std::shared_ptr<const accDestination> d);
Status loadACCReference(UI& ui, std::shared_ptr<const accDestination> d, const library::Row& reference);
void chooseACCTests(UI& ui, std::shared_ptr<const vehicle::Document> reference,
                    std::shared_ptr<const vehicle::Document> chassis, const library::Source& chassisSource,
                    std::shared_ptr<const accDestination> d, const library::Row& referenceRow);
Status startACCFit(UI& ui, std::shared_ptr<const vehicle::Document> reference,
                   std::shared_ptr<const vehicle::Document> chassis, const library::Source& chassisSource,
                   std::shared_ptr<const accDestination> d, const library::Row& referenceRow,
                   const simulation::Conditions& conditions, const simulation::Strategy& driver,
                   std::vector<simulation::Scenario> tests, bool smooth);
Status applyACCFit(UI& ui);                     // report row 0: the fitted table as an unsaved draft

}  // namespace kelmor::ui
