// The Reports tab's export: which records and vehicles a report takes, the
// format prompt, the save dialog and the report built and written as the
// background operation from copies, so later changes in the tab do not
// reach a running export.
#include "ui/reports/page.h"

#include "base/path.h"
#include "base/text.h"
#include "reports/avatars.h"
#include "reports/export.h"
#include "reports/tables.h"
#include "ui/locales.h"
#include "ui/reports/detail.h"
#include "ui/reports/formats.h"
#include "ui/ui.h"
#include "workspace/settings_file.h"

#include <algorithm>

namespace kelmor::ui {

namespace {

// The same per-chart value is passed to both plot builders in buildReport.
constexpr int kLinesPerChart = 8;

// True when any of `names` appears in `formats`; a linear search.
bool hasAny(const std::vector<std::string>& formats, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (std::find(formats.begin(), formats.end(), n) != formats.end()) return true;
  return false;
}

}  // namespace

// There is no row when the editor holds none (empty ID), when the editor switch is off, or when
// the report is a comparison report. A dirty editor's row is renamed, e.g. ID "a1" becomes
// "a1#draft" and its car gets " (draft)", so it is never taken for the saved library row.
std::optional<library::Row> reportsPage::reportDraftRow(const UI& ui) const {
  if (ui.editor.row.ID.empty() || (omit & kOmitEditor) || withComparison) return std::nullopt;
  library::Row row = ui.editor.row;
  if (ui.editor.dirty) {
    row.ID += "#draft";
    row.Car += " (draft)";
  }
  return row;
}

std::optional<reports::Detail> reportsPage::reportDraft(const UI& ui) const {
  std::optional<library::Row> row = reportDraftRow(ui);
  if (!row) return std::nullopt;
  if (ui.editor.dirty) {
    // The draft's hash comes from the document's current bytes; when Bytes fails, the row keeps
    // the hash it had.
    if (Result<std::string> bytes = ui.editor.doc.Bytes()) row->Hash = vehicle::Hash(*bytes);
  }
  Result<reports::Detail> d = analyzerDetail(ui.editor.doc, std::move(*row));
  // A draft whose engine cannot be derived is left out without an error.
  if (!d) return std::nullopt;
  return std::move(*d);
}

// The pointers point into ui's result vectors and stay valid only while those are unchanged;
// applyReportFormats copies the records before anything runs in the background. A comparison
// report takes only the comparison results and ignores the baseline bit; otherwise the latest
// results come first, then the baseline.
std::vector<const benchmark::Record*> reportsPage::reportRecordRefs(const UI& ui) const {
  std::vector<const benchmark::Record*> out;
  const bool latest = !(omit & kOmitLatest);
  if (withComparison) {
    if (latest)
      for (const benchmark::Record& r : ui.comparison.results) out.push_back(&r);
    return out;
  }
  if (latest)
    for (const benchmark::Record& r : ui.results) out.push_back(&r);
  if (omit & kWithBaseline)
    for (const benchmark::Record& r : ui.baseline) out.push_back(&r);
  return out;
}

std::vector<library::Row> reportsPage::reportVehicles(const UI& ui) const {
  std::vector<library::Row> rows;
  // Record vehicles come first, then the draft; VehicleRoster receives them in that order.
  for (const benchmark::Record* r : reportRecordRefs(ui)) rows.push_back(r->Job.Input.Row);
  if (std::optional<library::Row> draft = reportDraftRow(ui)) rows.push_back(std::move(*draft));
  return reports::VehicleRoster(rows);
}

void reportsPage::editReportTitle(UI& ui) {
  ui.ask("Report title", "Used in PDF, HTML and Typst", options.Title, [this](std::string answer) -> Status {
    const std::string title(trimSpace(answer));
    // A title that is empty after trimming is refused, and options.Title keeps its old value.
    if (title.empty()) return fail("enter a title");
    options.Title = title;
    return {};
  });
}

void reportsPage::showReportVehicles(UI& ui) {
  const std::vector<library::Row> rows = reportVehicles(ui);
  std::vector<option> items;
  for (const library::Row& r : rows) items.push_back(option{r.Car, r.Source.Display(ui.library.scanRoot)});
  ui.pick("Vehicles in report", "These vehicles will be listed at the start of the report.", std::move(items),
          [&ui, rows](std::int64_t i) -> Status {
            if (i < 0 || i >= std::int64_t(rows.size())) return {};
            ui.info("Details", rows[std::size_t(i)].Source.String());
            return {};
          });
}

void reportsPage::loadReportSettings(UI& ui) {
  ui.chooseOpenPath("JSON document|*.json|All files|*.*", [this, &ui](std::string path) {
    // Keys the file leaves out keep their defaults; a failed read keeps
    // the options the tab had.
    reports::Options read = reports::DefaultOptions();
    // The file is read into a fresh copy of the defaults, not into `options`, so a failed read
    // cannot leave the tab half-changed.
    if (Status s = workspace::ReadJSON(path, read, FileSource::Regular); !s) {
      ui.err(s.error());
      return;
    }
    options = std::move(read);
  });
}

void reportsPage::exportReport(UI& ui) {
  std::vector<option> items;
  for (const reportFormat& f : kReportFormats) items.push_back(option{std::string(f.title), std::string(f.detail)});
  std::map<std::int64_t, bool> ticks;
  for (std::int64_t i : reportFormatTicks(ui.project.ReportFormats)) ticks[i] = true;
  ui.pickMany("Export formats", "Choose formats for the selected report contents.", std::move(items), std::move(ticks),
              0, [this, &ui](const std::vector<std::int64_t>& ticked) -> Status {
                return applyReportFormats(ui, reportFormatsOf(ticked));
              });
}

Status reportsPage::applyReportFormats(UI& ui, std::vector<std::string> formats) {
  if (formats.empty()) return fail("choose at least one export format");
  const reports::Options opts = options;
  const bool pictures = hasAny(formats, {"svg", "png"});
  // SVG and PNG hold only charts, so they are refused while charts are off.
  if (pictures && opts.NoCharts) return fail("enable Charts to export SVG or PNG");

  std::vector<benchmark::Record> records;
  for (const benchmark::Record* r : reportRecordRefs(ui)) records.push_back(*r);
  std::optional<reports::Detail> draft = reportDraft(ui);
  const bool refs = !(omit & kOmitRefs);
  // The draft counts as content unless everything it could add is off. For example, with NoSpecs,
  // NoCharts, references omitted and avatars off, it adds nothing; with no records and no
  // diagnostics as well, the export is refused.
  const bool draftAdds = draft && !(opts.NoSpecs && opts.NoCharts && !refs && !opts.VehicleAvatars);
  const bool diagnostics = !opts.NoDiagnostics && !ui.library.cat.Diagnostics.empty();
  if (records.empty() && !draftAdds && !diagnostics) return fail("select report contents with available data");

  // The chosen formats are a preference: a project that cannot be saved
  // (a read-only home) must not keep the report from
  // being written, so the export goes on and says so afterwards.
  std::optional<Error> notStored;
  if (Status s = ui.changeProject([&formats](workspace::Project& p) { p.ReportFormats = formats; }); !s)
    notStored = s.error();

  std::vector<std::pair<std::string, reference::Profile>> profiles;
  if (refs) {
    // Adds the project's reference profile for a vehicle ID at most once, keeping the order of
    // first appearance. IDs without a stored reference are skipped.
    auto take = [&](const std::string& vehicleID) {
      auto found = ui.project.References.find(vehicleID);
      if (found == ui.project.References.end()) return;
      for (const auto& p : profiles)
        if (p.first == vehicleID) return;
      profiles.emplace_back(vehicleID, found->second);
    };
    for (const benchmark::Record& r : records) take(r.Job.Input.Row.VehicleID);
    if (draft) take(draft->Row.VehicleID);
  }

  // The primary format names the suggested file and the dialog filter; e.g. {"html", "pdf"} gives
  // "pdf" and "report.pdf".
  const std::string primary = primaryReportFormat(formats);
  reportJob job{std::move(records), ui.library.cat.Diagnostics, opts, std::move(draft), std::move(profiles),
                std::move(formats), std::move(notStored)};
  ui.chooseSavePath("report." + primary, extensionFilter(primary),
                    [this, &ui, primary, job = std::move(job)](std::string path) mutable {
                      startReportExport(ui, reportFolder(path), reportBaseName(path, primary), std::move(job));
                    });
  return {};
}

void reportsPage::startReportExport(UI& ui, std::string folder, std::string base, reportJob job) {
  const std::string target = joinPath(folder, base);
  // The background work builds the report and exports every format into `folder` under `base`. On
  // success it returns a function that either reports the target path or shows the stored-formats
  // error wrapped around that message; `target` is used only in those messages.
  ui.start([&ui, folder, base, target, job = std::move(job)](const Context& ctx) -> workResult {
    Result<reports::ReportData> built = buildReport(job);
    if (!built) return {nullptr, built.error()};
    if (Status s = reports::Export(ctx, folder, job.formats, *built, "", "", {}, base); !s) return {nullptr, s.error()};
    return {[&ui, target, warning = job.notStored] {
              if (!warning) {
                ui.message(fillFormat(ui.tr("Exported %s"), {target}));
                return;
              }
              ui.err(warning->wrap(fillFormat(ui.tr("Exported %s · formats not remembered"), {target})));
            },
            std::nullopt};
  });
}

Result<reports::ReportData> buildReport(const reportJob& job) {
  const reports::Options& opts = job.options;
  // The draft is not in job.records, so it is added separately below when no built vehicle has
  // both its ID and its hash.
  reports::ReportData rep = reports::Build(job.records, job.diagnostics, opts);
  if (job.draft) {
    const library::Row& row = job.draft->Row;
    const bool listed = std::any_of(rep.Vehicles.begin(), rep.Vehicles.end(),
                                    [&](const library::Row& v) { return v.ID == row.ID && v.Hash == row.Hash; });
    if (!listed) {
      rep.Vehicles.push_back(row);
      // The draft's detail is added only when specifications or charts need it.
      if (!(opts.NoSpecs && opts.NoCharts)) rep.Details.push_back(*job.draft);
    }
  }
  if (!opts.NoCharts) {
    rep.Charts = reports::GroupedTestPlots(rep.Results, kLinesPerChart);
    // Dyno plots are drawn from Details before NoSpecs clears them at the next step, so a report
    // without specifications still gets dyno charts.
    for (charts::Plot& p : reports::DynoPlots(rep.Details, kLinesPerChart)) rep.Charts.push_back(std::move(p));
  }
  if (opts.NoSpecs) rep.Details.clear();
  for (const auto& [vehicleID, profile] : job.profiles) reports::AddVehicleReferences(rep, vehicleID, profile);
  // This check runs after building, because only the built charts show whether any exist.
  if (hasAny(job.formats, {"svg", "png"}) && rep.Charts.empty()) return fail("the selected report has no charts");
  return rep;
}

}  // namespace kelmor::ui
