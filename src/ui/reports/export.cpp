// The Reports tab's export: which records and vehicles a report takes, the
// format prompt, the save dialog and the report built and written as the
// background operation from copies, so later changes in the tab do not
// reach a running export.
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

constexpr int kLinesPerChart = 8;

bool hasAny(const std::vector<std::string>& formats, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (std::find(formats.begin(), formats.end(), n) != formats.end()) return true;
  return false;
}

}  // namespace

std::optional<library::Row> UI::reportDraftRow() const {
  if (editor.row.ID.empty() || (reports.omit & kOmitEditor) || reports.withComparison) return std::nullopt;
  library::Row row = editor.row;
  if (editor.dirty) {
    row.ID += "#draft";
    row.Car += " (draft)";
  }
  return row;
}

std::optional<reports::Detail> UI::reportDraft() const {
  std::optional<library::Row> row = reportDraftRow();
  if (!row) return std::nullopt;
  if (editor.dirty) {
    if (Result<std::string> bytes = editor.doc.Bytes()) row->Hash = vehicle::Hash(*bytes);
  }
  Result<reports::Detail> d = analyzerDetail(editor.doc, std::move(*row));
  if (!d) return std::nullopt;
  return std::move(*d);
}

std::vector<const benchmark::Record*> UI::reportRecordRefs() const {
  std::vector<const benchmark::Record*> out;
  const bool latest = !(reports.omit & kOmitLatest);
  if (reports.withComparison) {
    if (latest)
      for (const benchmark::Record& r : comparison.results) out.push_back(&r);
    return out;
  }
  if (latest)
    for (const benchmark::Record& r : results) out.push_back(&r);
  if (reports.omit & kWithBaseline)
    for (const benchmark::Record& r : baseline) out.push_back(&r);
  return out;
}

std::vector<library::Row> UI::reportVehicles() const {
  std::vector<library::Row> rows;
  for (const benchmark::Record* r : reportRecordRefs()) rows.push_back(r->Job.Input.Row);
  if (std::optional<library::Row> draft = reportDraftRow()) rows.push_back(std::move(*draft));
  return reports::VehicleRoster(rows);
}

void UI::editReportTitle() {
  ask("Report title", "Used in PDF, HTML and Typst", reports.options.Title, [this](std::string answer) -> Status {
    const std::string title(trimSpace(answer));
    if (title.empty()) return fail("enter a title");
    reports.options.Title = title;
    return {};
  });
}

void UI::showReportVehicles() {
  const std::vector<library::Row> rows = reportVehicles();
  std::vector<option> items;
  for (const library::Row& r : rows) items.push_back(option{r.Car, r.Source.Display(library.scanRoot)});
  pick("Vehicles in report", "These vehicles will be listed at the start of the report.", std::move(items),
       [this, rows](std::int64_t i) -> Status {
         if (i < 0 || i >= std::int64_t(rows.size())) return {};
         info("Details", rows[std::size_t(i)].Source.String());
         return {};
       });
}

void UI::loadReportSettings() {
  chooseOpenPath("JSON document|*.json|All files|*.*", [this](std::string path) {
    // Keys the file leaves out keep their defaults; a failed read keeps
    // the options the tab had.
    reports::Options read = reports::DefaultOptions();
    if (Status s = workspace::ReadJSON(path, read); !s) {
      err(s.error());
      return;
    }
    reports.options = std::move(read);
  });
}

void UI::exportReport() {
  std::vector<option> items;
  for (const reportFormat& f : kReportFormats) items.push_back(option{std::string(f.title), std::string(f.detail)});
  std::map<std::int64_t, bool> ticks;
  for (std::int64_t i : reportFormatTicks(project.ReportFormats)) ticks[i] = true;
  pickMany("Export formats", "Choose formats for the selected report contents.", std::move(items), std::move(ticks), 0,
           [this](const std::vector<std::int64_t>& ticked) -> Status { return applyReportFormats(reportFormatsOf(ticked)); });
}

Status UI::applyReportFormats(std::vector<std::string> formats) {
  if (formats.empty()) return fail("choose at least one export format");
  const reports::Options opts = reports.options;
  const bool pictures = hasAny(formats, {"svg", "png"});
  if (pictures && opts.NoCharts) return fail("enable Charts to export SVG or PNG");

  std::vector<benchmark::Record> records;
  for (const benchmark::Record* r : reportRecordRefs()) records.push_back(*r);
  std::optional<reports::Detail> draft = reportDraft();
  const bool refs = !(reports.omit & kOmitRefs);
  const bool draftAdds = draft && !(opts.NoSpecs && opts.NoCharts && !refs && !opts.VehicleAvatars);
  const bool diagnostics = !opts.NoDiagnostics && !library.cat.Diagnostics.empty();
  if (records.empty() && !draftAdds && !diagnostics) return fail("select report contents with available data");

  // The chosen formats are a preference: a project that cannot be saved
  // (a read-only home) must not keep the report from
  // being written, so the export goes on and says so afterwards.
  std::optional<Error> notStored;
  if (Status s = changeProject([&formats](workspace::Project& p) { p.ReportFormats = formats; }); !s)
    notStored = s.error();

  std::vector<std::pair<std::string, reference::Profile>> profiles;
  if (refs) {
    auto take = [&](const std::string& vehicleID) {
      auto found = project.References.find(vehicleID);
      if (found == project.References.end()) return;
      for (const auto& p : profiles)
        if (p.first == vehicleID) return;
      profiles.emplace_back(vehicleID, found->second);
    };
    for (const benchmark::Record& r : records) take(r.Job.Input.Row.VehicleID);
    if (draft) take(draft->Row.VehicleID);
  }

  const std::string primary = primaryReportFormat(formats);
  reportJob job{std::move(records), library.cat.Diagnostics, opts, std::move(draft), std::move(profiles),
                std::move(formats), std::move(notStored)};
  chooseSavePath("report." + primary, extensionFilter(primary),
                 [this, primary, job = std::move(job)](std::string path) mutable {
                   startReportExport(reportFolder(path), reportBaseName(path, primary), std::move(job));
                 });
  return {};
}

void UI::startReportExport(std::string folder, std::string base, reportJob job) {
  const std::string target = joinPath(folder, base);
  start([this, folder, base, target, job = std::move(job)](const Context& ctx) -> workResult {
    Result<reports::ReportData> built = buildReport(job);
    if (!built) return {nullptr, built.error()};
    if (Status s = reports::Export(ctx, folder, job.formats, *built, "", "", {}, base); !s) return {nullptr, s.error()};
    return {[this, target, warning = job.notStored] {
              if (!warning) {
                message(fillFormat(tr("Exported %s"), {target}));
                return;
              }
              err(warning->wrap(fillFormat(tr("Exported %s · formats not remembered"), {target})));
            },
            std::nullopt};
  });
}

Result<reports::ReportData> buildReport(const reportJob& job) {
  const reports::Options& opts = job.options;
  reports::ReportData rep = reports::Build(job.records, job.diagnostics, opts);
  if (job.draft) {
    const library::Row& row = job.draft->Row;
    const bool listed = std::any_of(rep.Vehicles.begin(), rep.Vehicles.end(),
                                    [&](const library::Row& v) { return v.ID == row.ID && v.Hash == row.Hash; });
    if (!listed) {
      rep.Vehicles.push_back(row);
      if (!(opts.NoSpecs && opts.NoCharts)) rep.Details.push_back(*job.draft);
    }
  }
  if (!opts.NoCharts) {
    rep.Charts = reports::GroupedTestPlots(rep.Results, kLinesPerChart);
    for (charts::Plot& p : reports::DynoPlots(rep.Details, kLinesPerChart)) rep.Charts.push_back(std::move(p));
  }
  if (opts.NoSpecs) rep.Details.clear();
  for (const auto& [vehicleID, profile] : job.profiles) reports::AddVehicleReferences(rep, vehicleID, profile);
  if (hasAny(job.formats, {"svg", "png"}) && rep.Charts.empty()) return fail("the selected report has no charts");
  return rep;
}

}  // namespace kelmor::ui
