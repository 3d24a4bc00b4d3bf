// The smaller data exports: the runs of the Comparison tab and the
// analyzer's cars as one CSV table or the whole data as JSON, each written
// through saveData.
#include "ui/reports/page.h"

#include "reports/csv.h"
#include "ui/ui.h"

namespace kelmor::ui {

// The runs become report data with charts and specifications switched off, so Build gives neither;
// the data goes behind a shared pointer because the picker's callback and, later, each saveData
// writer hold it after this call returns.
void reportsPage::exportRuns(UI& ui, std::string title, std::vector<benchmark::Record> records) {
  reports::Options opts = reports::DefaultOptions();
  opts.NoCharts = true;
  opts.NoSpecs = true;
  auto data = std::make_shared<const reports::ReportData>(reports::Build(std::move(records), {}, opts));
  exportDataset(ui, std::move(title),
                {option{"Results CSV", "Test results and conditions"},
                 option{"Time series CSV", "Speed, distance, acceleration, RPM and gear"},
                 option{"JSON", "Results and time series"}},
                {"summary", "series", "json"}, std::move(data));
}

// Build with no records or diagnostics gives an empty shell with the default options. Each
// detail's row is then appended to Vehicles in the same order, so vehicle i belongs to detail i.
void reportsPage::exportAnalyzer(UI& ui, std::vector<reports::Detail> details) {
  reports::ReportData data = reports::Build({}, {}, reports::DefaultOptions());
  data.Details = std::move(details);
  for (const reports::Detail& d : data.Details) data.Vehicles.push_back(d.Row);
  exportDataset(ui, "Analyzer data",
                {option{"Dyno CSV", "Power and torque by RPM"},
                 option{"Gears CSV", "Manual and automatic gear tables"},
                 option{"JSON", "Specifications, dyno and gear data"}},
                {"dyno", "gears", "json"}, std::make_shared<const reports::ReportData>(std::move(data)));
}

// `kinds` runs parallel to `choices`: the picked row i selects kinds[i]. An index outside the
// list, such as a negative one, returns success and saves nothing. "json" writes the whole data
// under the title; any other kind goes to reports::CSV, with the kind as the first saveData
// argument.
void reportsPage::exportDataset(UI& ui, std::string title, std::vector<option> choices, std::vector<std::string> kinds,
                                std::shared_ptr<const reports::ReportData> data) {
  ui.pick(title, "Choose the data format to save.", std::move(choices),
          [&ui, title, kinds = std::move(kinds), data = std::move(data)](std::int64_t i) -> Status {
            if (i < 0 || i >= std::int64_t(kinds.size())) return {};
            const std::string kind = kinds[std::size_t(i)];
            if (kind == "json") {
              // The writer captures the shared pointer by value, so the data stays alive until
              // saveData calls it.
              ui.saveData(title, "json", [data](const Writer& write) -> Status {
                std::string text = TRY(encodeJsonLine(*data));
                return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
              });
            } else {
              ui.saveData(kind, "csv", [data, kind](const Writer& write) { return reports::CSV(write, kind, *data); });
            }
            return {};
          });
}

}  // namespace kelmor::ui
