/*
 * Writes report data as one of four CSV tables, chosen by name. CSV picks a table function. Each
 * table writes a header and then lines through csvOut, which adds separators, quotes fields
 * through appendCsvField and hands the writer pieces of about 64 KiB. A writer error is stored
 * inside csvOut. The summary and series tables stop once failed() is true, and finish writes the
 * rest and returns the first error.
 */
#include "reports/csv.h"

#include "base/number.h"
#include "base/quote.h"
#include "base/text.h"
#include "base/utf8.h"

#include <charconv>
#include <initializer_list>
#include <optional>

namespace kelmor::reports {

void appendCsvField(std::string& out, std::string_view field) {
  // Fields with a comma, quote, CR or LF are quoted. So is a field whose first character is
  // whitespace. An empty field stays bare.
  bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos;
  if (!quote && !field.empty()) quote = isSpace(decodeRune(field).rune);
  if (!quote) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    // Inner quotes are doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

namespace {

// Collects lines and hands them to the writer in pieces of about 64 KiB,
// so even the series of a large batch never sits whole in memory.
class csvOut {
 public:
  // The extra 4096 lets a buffer that passes the chunk size by one line usually grow without
  // reallocating.
  explicit csvOut(const charts::Writer& w) : w_(w) { buf_.reserve(chunk + 4096); }

  csvOut& field(std::string_view text) {
    sep();
    appendCsvField(buf_, text);
    return *this;
  }
  // Fields already joined and quoted.
  csvOut& raw(std::string_view fields) {
    // Only the leading separator is added; the caller has already quoted and comma-joined the
    // fields.
    sep();
    buf_ += fields;
    return *this;
  }
  csvOut& number(double v) {
    sep();
    buf_ += formatNumber(v);
    return *this;
  }
  csvOut& integer(long long v) {
    sep();
    // 24 bytes hold any long long: at most 19 digits plus a sign.
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    buf_.append(tmp, r.ptr);
    return *this;
  }
  // Writes only the separator, so a missing value shows as two adjacent commas and the columns
  // stay aligned.
  csvOut& empty() {
    sep();
    return *this;
  }
  void end() {
    buf_ += '\n';
    first_ = true;
    // Flushing only at line ends means a line is never split across two writes.
    if (buf_.size() >= chunk) flush();
  }
  void header(std::initializer_list<std::string_view> names) {
    for (auto n : names) field(n);
    end();
  }
  bool failed() const { return error_.has_value(); }
  // Must be called to write the buffered tail; returns the first writer error.
  Status finish() {
    flush();
    if (error_) return fail(*error_);
    return {};
  }

 private:
  static constexpr std::size_t chunk = 64 * 1024;
  void sep() {
    if (!first_) buf_ += ',';
    first_ = false;
  }
  void flush() {
    // After an error, later flushes drop the buffer without writing, so memory stays bounded until
    // the table returns.
    if (!error_ && !buf_.empty()) {
      if (Status s = w_({reinterpret_cast<const std::uint8_t*>(buf_.data()), buf_.size()}); !s) error_ = s.error();
    }
    buf_.clear();
  }

  const charts::Writer& w_;
  std::string buf_;
  bool first_ = true;
  std::optional<Error> error_;
};

void summaryTable(csvOut& out, const ReportData& report) {
  out.header({"configuration_id", "vehicle", "source", "chassis", "configuration_hash", "chassis_hash", "test",
              "strategy", "ai_difficulty", "ai_profile", "grade_percent", "material", "weather", "value", "unit",
              "peak_kmh", "finish_kmh", "status", "model", "step_hz", "timestamp", "diagnostics",
              "player_launch_rpm", "ai_straight_spd_mps"});
  for (const auto& r : report.Results) {
    if (out.failed()) return;
    const auto& in = r.Job.Input;
    const auto& c = in.Conditions;
    const auto& run = r.Run;
    out.field(in.Row.ID).field(in.Row.Car).field(in.Row.Source.String());
    // An empty chassis path gives an empty field instead of the chassis string.
    out.field(in.Chassis.Path.empty() ? std::string() : in.Chassis.String());
    out.field(in.Row.Hash).field(in.ChassisHash).field(r.Job.Test.ID).field(r.Job.Strategy.Mode);
    out.integer(r.Job.Strategy.Difficulty).integer(r.Job.Strategy.AIProfile);
    out.number(c.GradePercent).integer(c.Material).integer(c.Weather);
    if (run.Value) out.number(*run.Value);
    else out.empty();
    out.field(run.Unit).number(run.PeakKMH).number(run.FinishKMH).field(run.Status).field(r.Model).integer(r.StepHz);
    out.field(formatRFC3339(r.When));
    std::string diag;
    // All diagnostics share one field, joined with "; ", and are quoted when needed.
    for (std::size_t i = 0; i < run.Diagnostics.size(); ++i) {
      if (i > 0) diag += "; ";
      diag += run.Diagnostics[i];
    }
    out.field(diag).integer(shownLaunchRPM(r)).integer(shownStraightSpeed(r));
    out.end();
  }
}

void seriesTable(csvOut& out, const ReportData& report) {
  out.header({"result_index", "configuration_id", "test", "strategy", "seconds", "meters", "kmh", "accel_mps2", "rpm",
              "gear"});
  for (std::size_t i = 0; i < report.Results.size(); ++i) {
    const auto& r = report.Results[i];
    // The leading fields are the same on every sample of a run.
    std::string lead = std::to_string(i);
    for (const std::string* s : {&r.Job.Input.Row.ID, &r.Job.Test.ID, &r.Job.Strategy.Mode}) {
      lead += ',';
      appendCsvField(lead, *s);
    }
    for (const auto& p : r.Run.Series) {
      if (out.failed()) return;
      out.raw(lead).number(p.Time).number(p.Meters).number(p.KMH).number(p.Acceleration).integer(p.RPM).integer(p.Gear);
      out.end();
    }
  }
}

void dynoTable(csvOut& out, const ReportData& report) {
  out.header({"configuration_id", "rpm", "torque_nm", "power_kw"});
  // This table has no failed() check. After a writer error its lines still fill the buffer and are
  // dropped at the next flush.
  for (const auto& d : report.Details)
    for (const auto& p : d.Dyno) {
      out.field(d.Row.ID).number(p.RPM).number(p.TorqueNm).number(p.PowerKW);
      out.end();
    }
}

void gearsTable(csvOut& out, const ReportData& report) {
  out.header({"configuration_id", "mode", "gear", "rpm_per_mps", "mechanical_ratio_legacy", "efficiency",
              "redline_kmh", "shift_rpm", "next_rpm", "tractive_n", "wheel_nm_legacy"});
  for (const auto& d : report.Details) {
    // Only the CARP text has a mechanical ratio and wheel torque of its own.
    const bool legacy = d.Row.Kind == vehicle::Kind::TXT;
    // Manual gears are written first, then automatic ones.
    for (int automatic = 0; automatic < 2; ++automatic) {
      for (const auto& g : automatic ? d.Automatic : d.Manual) {
        out.field(d.Row.ID).field(automatic ? "automatic" : "manual").integer(g.Gear).number(g.RPMPerMPS);
        // Non-legacy rows leave the ratio and wheel torque columns empty, so every row has eleven
        // fields.
        if (legacy) out.number(g.Ratio);
        else out.empty();
        out.number(g.Efficiency).number(g.RedlineKMH).number(g.ShiftRPM).number(g.NextRPM).number(g.TractiveN);
        if (legacy) out.number(g.WheelTorqueNm);
        else out.empty();
        out.end();
      }
    }
  }
}

}  // namespace

Status CSV(const charts::Writer& destination, std::string_view kind, const ReportData& report) {
  void (*table)(csvOut&, const ReportData&) = nullptr;
  if (kind == "summary") table = summaryTable;
  else if (kind == "series") table = seriesTable;
  else if (kind == "dyno") table = dynoTable;
  else if (kind == "gears") table = gearsTable;
  else return fail("unknown CSV kind {}", quote(kind));
  csvOut out(destination);
  table(out, report);
  return out.finish();
}

}  // namespace kelmor::reports
