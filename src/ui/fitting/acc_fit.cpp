/*
 * Builds the texts of the AI acceleration fit report and prepares its inputs: whether a chosen
 * path is read as an archive, which chassis level a file name gives, and what body size and serial
 * each side of a fit simulates with. The text functions nest: a test's details combine its three
 * run texts with the before and after deviations and RMSE lines, each translated for the chosen
 * language. The other functions are independent and keep no state.
 */
#include "ui/fitting/acc_fit.h"

#include "base/number.h"
#include "base/path.h"
#include "base/text.h"
#include "ui/conditions/labels.h"
#include "ui/locales.h"
#include "vehicle/library/slots.h"

#include <cmath>

namespace kelmor::ui {
namespace {

// Adds "+" to a finite value whose text lacks a minus: 0.5 at 3 places gives "+0.500"; -1.25 stays
// "-1.25"; a non-finite value is left as formatted.
std::string signedFixed(double v, int precision) {
  std::string t = formatFixed(v, precision);
  if (!t.empty() && t.front() != '-' && std::isfinite(v)) t.insert(t.begin(), '+');
  return t;
}

// Splits at the last slash of either kind: "cars\CAR.VIV" gives "CAR.VIV", and a path with none is
// returned whole.
std::string baseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string accRunText(const speedSettings& s, const simulation::Run& run) {
  if (!run.Value) return tr(s.language, run.Status);
  return resultText(s, run.Unit, 3, *run.Value);
}

std::string accRunsText(const speedSettings& s, const simulation::ACCFitTest& test) {
  return accRunText(s, test.Reference) + " / " + accRunText(s, test.Before) + " → " + accRunText(s, test.After);
}

// Example: delta 0.1234, percent -2.5, unit "s" gives "+0.123 s (-2.50%)".
std::string accDeviationText(const simulation::ACCError& e, std::string_view unit) {
  if (!e.ResultDelta) return "—";
  std::string t = signedFixed(*e.ResultDelta, 3) + " " + std::string(unit);
  if (e.ResultPercent) t += " (" + signedFixed(*e.ResultPercent, 2) + "%)";
  return t;
}

std::string accReportDetail(uiLanguage language, const simulation::ACCFitResult& r) {
  std::string detail = fillFormat(tr(language, "Player / AI before → fitted · loss %.4g → %.4g"),
                                  {formatGeneral(r.LossBefore, 4), formatGeneral(r.LossAfter, 4)});
  if (r.StepRaw)
    detail += "\n" + fillFormat(tr(language, "Largest ACC step before and after smoothing: %.2f → %.2f m/s²"),
                                {formatFixed(*r.StepRaw, 2), formatFixed(r.StepAfter, 2)});
  return detail;
}

std::string accTestDetails(const speedSettings& s, const simulation::ACCFitTest& test) {
  return testLabel(s, test.Scenario) + "\n\n" + tr(s.language, "Player / AI before → fitted") + ": " +
         accRunsText(s, test) + "\n" + tr(s.language, "Result deviation") + ": " +
         accDeviationText(test.BeforeError, test.Reference.Unit) + " → " +
         accDeviationText(test.AfterError, test.Reference.Unit) + "\n" +
         fillFormat(tr(s.language, "Speed RMSE: %.3f → %.3f km/h"),
                    {formatFixed(test.BeforeError.Speed.RMSE, 3), formatFixed(test.AfterError.Speed.RMSE, 3)}) +
         "\n" +
         fillFormat(tr(s.language, "Acceleration RMSE: %.3f → %.3f m/s²"),
                    {formatFixed(test.BeforeError.Acceleration.RMSE, 3),
                     formatFixed(test.AfterError.Acceleration.RMSE, 3)});
}

// Stable: levels 0, 2, 1, 2 with level 2 come out 2, 2, 0, 1.
std::vector<library::Row> accArchiveOrder(const std::vector<library::Row>& rows, int level) {
  std::vector<library::Row> out;
  for (const library::Row& r : rows)
    if (r.Level == level) out.push_back(r);
  for (const library::Row& r : rows)
    if (r.Level != level) out.push_back(r);
  return out;
}

Result<bool> accIsArchive(const std::string& path) {
  const std::string name = baseName(path);
  // The size test keeps substr in range; the extension check runs first, so a ".viv" name counts
  // as an archive whatever Identify would say.
  if (name.size() >= 4 && equalFold(std::string_view(name).substr(name.size() - 4), ".viv")) return true;
  if (vehicle::Identify(name).IsConfiguration) return false;
  return fail(Error(fillFormat("expected a CARP file or CAR.VIV: %s", {path})));
}

int accChassisLevel(const library::Source& chassis) {
  const vehicle::Identification id = vehicle::Identify(chassis.Name());
  return id.IsConfiguration ? id.Level : 0;
}

simulation::Conditions accSideConditions(simulation::Conditions c, const library::Source& source,
                                         const library::Row& row) {
  // c is a copy, so the caller's conditions keep their unset fields.
  if (c.HalfSize == std::array<float, 3>{}) {
    if (Result<std::array<float, 3>> size = library::HalfSize(source.Path, source.Entry, row.Level)) c.HalfSize = *size;
  }
  // A serial of 0 counts as unset; a row without a serial leaves it 0.
  if (c.ModelSerial == 0 && row.Serial) c.ModelSerial = *row.Serial;
  return c;
}

}  // namespace kelmor::ui
