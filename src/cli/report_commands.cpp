// report and telemetry: a report of a history session or of the engine data
// of configurations, and a standard test measured on recorded telemetry.
#include "app/services.h"
#include "base/json_fields.h"
#include "base/number.h"
#include "base/os_error.h"
#include "benchmark/history.h"
#include "cli/command.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "fmt/format.h"
#include "simulation/scenario.h"
#include "telemetry/measure.h"
#include "telemetry/studio.h"
#include "vehicle/document.h"
#include "vehicle/library/slots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <optional>
#include <streambuf>

namespace kelmor::cli {

namespace {

constexpr int kDynoLines = 8;  // lines per dyno chart

// The model of the engine data of a source's configurations: every row a
// vehicle, each loaded one with its detail, the others as diagnostics.
Result<output::Built> configurationReport(const output& out, const std::string& sourceFlag) {
  const library::Source source = splitSource(sourceFlag);
  std::vector<library::Row> rows = TRY(app::Rows(source.Path, source.Entry));
  output::Built built = TRY(out.build({}, {}));
  reports::ReportData& model = built.model;
  model.Vehicles = rows;
  for (const library::Row& row : rows) {
    library::Loaded loaded = library::Load(row.Source.Path, row.Source.Entry);
    if (!loaded.status) {
      model.Diagnostics.push_back({row.Source.String(), loaded.status.error().message()});
      continue;
    }
    if (!model.Options.NoSpecs) model.AddDetail(row, loaded.bytes);
  }
  if (!model.Options.NoCharts) model.Charts = reports::DynoPlots(model.Details, kDynoLines);
  return built;
}

// telemetry's answer when no report is written; keys in byte order.
struct Measured {
  std::optional<double> difference;  // null without a stored result to hold against
  std::vector<benchmark::Record> results;
};

// A recording read straight from its descriptor, keeping the error of a
// failed read, which a stream would only call "bad", so that it can be said
// in words ("read PATH: is a directory"). Pipes are read as files are: a
// recording may come through "<(...)".
class recordingInput : public std::streambuf {
 public:
  explicit recordingInput(int fd) : fd_(fd) {}
  ~recordingInput() override { ::close(fd_); }
  recordingInput(const recordingInput&) = delete;
  recordingInput& operator=(const recordingInput&) = delete;

  int error() const { return error_; }  // errno of the read that failed, 0 while none has

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
      if (n > 0) {
        setg(buffer_, buffer_, buffer_ + n);
        return traits_type::to_int_type(*gptr());
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = errno;
      return traits_type::eof();
    }
  }

 private:
  int fd_;
  int error_ = 0;
  char buffer_[64 << 10];
};

constexpr auto measuredFields = jsonFields(jsonField("recorded_minus_simulated", &Measured::difference),
                                           jsonField("results", &Measured::results));
void writeJson(JsonWriter& w, const Measured& m) { writeJsonFields(w, m, measuredFields); }

}  // namespace

Status reportCommand(const Call& call) {
  std::string id, source;
  output out;
  call.flags.String("id", &id, "", "history session ID");
  call.flags.String("source", &source, "", "standalone or archive document");
  out.flags(call.flags);
  TRY(call.flags.Parse(call.args));
  TRY(out.check());
  if (!id.empty()) {
    const benchmark::History history = TRY(historyStore());
    benchmark::Restored restored = history.Restore(call.ctx, id, 2, app::Paths().Cache);
    TRY(restored.status);
    return exportReport(call.ctx, std::move(restored.session.Results), {}, out);
  }
  output::Built built = TRY(configurationReport(out, source));
  return exportBuilt(call.ctx, std::move(built), out);
}

Status telemetryCommand(const Call& call) {
  std::string csv, testID, id;
  int slot = 0, result = 0;
  double from = 0, until = 0;
  output out;
  call.flags.String("csv", &csv, "", "travenk Studio telemetry CSV");
  call.flags.Int("slot", &slot, 0, "participant slot");
  call.flags.Float("from", &from, 0, "first recorded timestamp in seconds");
  call.flags.Float("until", &until, 90, "last recorded timestamp in seconds");
  call.flags.String("test", &testID, "0-100", "standard test ID");
  call.flags.String("id", &id, "", "optional benchmark history ID");
  call.flags.Int("result", &result, 0, "zero-based benchmark result index for comparison");
  out.flags(call.flags);
  TRY(call.flags.Parse(call.args));
  TRY(out.check());

  std::optional<benchmark::Record> stored;
  simulation::Scenario test;
  if (!id.empty()) {
    const benchmark::History history = TRY(historyStore());
    benchmark::Session session = TRY(history.Load(id));
    if (result < 0 || static_cast<std::size_t>(result) >= session.Results.size()) {
      return fail("history result index out of range");
    }
    stored = std::move(session.Results[static_cast<std::size_t>(result)]);
    test = stored->Job.Test;
  } else {
    bool found = false;
    for (simulation::Scenario& t : simulation::Standard()) {
      if (t.ID != testID) continue;
      test = std::move(t);
      found = true;
      break;
    }
    if (!found) return fail("unknown test {}", testID);
  }

  const int fd = ::open(csv.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(osError("open", csv, errno));
  recordingInput input(fd);
  std::istream file(&input);
  Result<telemetry::Recording> read = telemetry::ReadStudio(call.ctx, file, slot, from, until);
  // A failed read ends the input early: what the reader made of that is no answer.
  if (input.error() != 0) return fail(osError("read", csv, input.error()));
  const telemetry::Recording recording = TRY(std::move(read));
  telemetry::Measurement measured = telemetry::Measure(recording.Points, test);
  TRY(measured.status);
  simulation::Run run = std::move(measured.run);

  const std::string name = recording.Name.empty() ? fmt::format("Slot {}", slot) : recording.Name;
  std::optional<double> difference;
  if (stored && stored->Run.Value && run.Value) {
    difference = *run.Value - *stored->Run.Value;
    run.Diagnostics.push_back(fmt::format("Recorded minus simulated: {}{} {}", *difference >= 0 ? "+" : "",
                                          formatFixed(*difference, 3), run.Unit));
  }

  benchmark::Record record;
  record.Schema = 1;
  record.Job.Input.Row.Source = library::Source{csv, ""};
  record.Job.Input.Row.ID = vehicle::Hash(csv + "::" + std::to_string(slot));
  record.Job.Input.Row.Car = name + " (telemetry)";
  record.Job.Test = test;
  record.Job.Strategy.Mode = "recorded";
  record.Model = "travenk Studio telemetry CSV";
  record.StepHz = 0;
  record.Run = std::move(run);

  std::vector<benchmark::Record> records;
  if (stored) records.push_back(std::move(*stored));
  records.push_back(std::move(record));
  if (!out.directory.empty()) return exportReport(call.ctx, std::move(records), {}, out);
  return printJSON(call.out, Measured{difference, std::move(records)});
}

}  // namespace kelmor::cli
