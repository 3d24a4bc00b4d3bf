/*
 * Turns the comparison's lines, tests and interface sources into a self-contained plan, then into
 * benchmark jobs, runs them as one queued batch and hashes their inputs into a stamp.
 * newChartRunPlan copies everything a run reads into the plan: variants by configuration ID, each
 * distinct driver once, and, only with withSchedules, the shift schedules and launches. jobs
 * prepares each configuration once and applies a line's launch and, per test, driverFor. run
 * validates the preset, calls jobs and waits for the queue. stamp writes the same inputs as JSON
 * and returns its SHA-256 hex, so equal stamps mean equal runs.
 */
#include "ui/comparison/plan.h"

#include "base/json_writer.h"
#include "base/sha256.h"
#include "benchmark/prepare.h"
#include "benchmark/queue.h"
#include "ui/comparison/model.h"
#include "vehicle/document.h"

#include <algorithm>
#include <utility>

namespace kelmor::ui {
namespace {

// Null both for a missing test and for an empty schedule, so callers fall through to the next
// source.
const simulation::ShiftSchedule* scheduleIn(const shiftSchedules& m, const std::string& test) {
  auto it = m.find(test);
  return it == m.end() || it->second.empty() ? nullptr : &it->second;
}

}  // namespace

chartRunPlan newChartRunPlan(const std::vector<comparisonLine>& lines, const std::vector<simulation::Scenario>& tests,
                             const chartRunSource& source, bool followEditor, bool withSchedules) {
  chartRunPlan plan;
  // Only variants with bytes are kept; one with empty raw (the saved twin) is left out and runs
  // from its file through Prepare.
  for (const runVariant& v : source.editorVariants)
    if (!v.raw.empty()) plan.variants[v.row.ID] = v;
  // Assigned after the editor variants, so the live draft replaces any variant with the same ID;
  // its car name gets the draft label.
  if (followEditor && source.live && !source.live->row.ID.empty()) {
    runVariant live = *source.live;
    live.row.Car = draftCarName(source.draftLabel, live.row.Car);
    plan.variants[live.row.ID] = std::move(live);
  }
  // Each distinct driver once, in first-seen line order: three lines on two drivers give two
  // strategies.
  for (const comparisonLine& l : lines)
    if (std::find(plan.preset.Strategies.begin(), plan.preset.Strategies.end(), l.driver) ==
        plan.preset.Strategies.end())
      plan.preset.Strategies.push_back(l.driver);
  plan.preset.Tests = tests;
  plan.preset.Conditions = source.conditions;
  // Clamped to -1…2^20 before narrowing, so a huge int64 cannot wrap into an odd int.
  plan.preset.Workers = int(std::clamp<std::int64_t>(source.workers, -1, 1 << 20));
  plan.lines = lines;
  plan.cache = source.cache;
  if (withSchedules) {
    if (source.manualShifts && !source.manualShifts->empty()) plan.manual = *source.manualShifts;
    if (source.carShifts && !source.carShifts->empty()) plan.perCar = *source.carShifts;
    // Engaged even when empty, so with schedules jobs and stamp consult it; only non-zero launches
    // are stored.
    plan.launches.emplace();
    if (source.styles)
      for (const comparisonLine& l : lines) {
        comparisonLineKey key = l.key();
        if (const std::int64_t launch = lineStyle(*source.styles, key).launch; launch != 0)
          (*plan.launches)[std::move(key)] = launch;
      }
  }
  return plan;
}

simulation::Strategy chartRunPlan::driverFor(const comparisonLine& line, const simulation::Scenario& test) const {
  if (!isManualDriver(line.driver)) return line.driver;
  const simulation::ShiftSchedule* schedule = nullptr;
  if (perCar) {
    if (auto byTest = perCar->find(test.ID); byTest != perCar->end()) {
      schedule = scheduleIn(byTest->second, line.row.ID);
      // The saved twin runs with its draft's schedule until it has one.
      constexpr std::string_view saved = "#saved";
      // E.g. "car1#saved" with no schedule of its own takes the one stored for "car1".
      if (!schedule && line.row.ID.ends_with(saved))
        schedule = scheduleIn(byTest->second, line.row.ID.substr(0, line.row.ID.size() - saved.size()));
    }
  }
  if (!schedule && manual) schedule = scheduleIn(*manual, test.ID);
  if (!schedule) return line.driver;
  // The schedule replaces the line's driver with a fresh manual-preset strategy; nothing else of
  // line.driver is carried over.
  simulation::Strategy preset;
  preset.Mode = std::string(simulation::ModeManualPreset);
  preset.ShiftRPM = *schedule;
  return preset;
}

Result<std::vector<benchmark::Job>> chartRunPlan::jobs(const Context& ctx) const {
  std::map<std::string, benchmark::Input> prepared;
  std::vector<benchmark::Job> out;
  out.reserve(lines.size() * preset.Tests.size());
  for (const comparisonLine& line : lines) {
    // Checked once per line, before its preparation, not once per job.
    if (ctx.cancelled()) return fail(ctx.err().error());
    auto it = prepared.find(line.row.ID);
    if (it == prepared.end()) {
      benchmark::Input in;
      // No variant prepares from the row's file; a variant with an error yields an input that only
      // carries the issue; otherwise the bytes are prepared. Cached by ID, so lines sharing a
      // configuration share one preparation.
      if (auto v = variants.find(line.row.ID); v == variants.end()) {
        in = benchmark::Prepare(line.row, preset.Conditions);
      } else if (!v->second.err.empty()) {
        in.Row = v->second.row;
        in.Conditions = preset.Conditions;
        in.Issue = v->second.err;
      } else {
        in = benchmark::PrepareVariant(v->second.row, v->second.raw, v->second.chassis, preset.Conditions);
      }
      it = prepared.emplace(line.row.ID, std::move(in)).first;
    }
    const benchmark::Input* input = &it->second;
    // The cached input is copied, so one line's launch never reaches other lines of the same
    // configuration.
    benchmark::Input launched;
    if (launches)
      if (auto l = launches->find(line.key()); l != launches->end()) {
        launched = it->second;
        // A stored launch L runs at L−1 RPM, so 1 means 0 (idle) while 0 is never stored; e.g.
        // 3001 gives 3000.
        launched.Conditions.LaunchRPM = int(std::clamp<std::int64_t>(l->second - 1, 0, INT32_MAX));
        launched.Conditions.AILaunchOverride = isAIDriver(line.driver);
        input = &launched;
      }
    // Jobs are line-major: each line's tests in preset order, tagged with the line's card.
    for (const simulation::Scenario& test : preset.Tests)
      out.push_back({*input, test, driverFor(line, test), int(line.card)});
  }
  return out;
}

comparisonResult chartRunPlan::run(const Context& ctx, const benchmark::Simulator& simulate) const {
  // An empty plan yields no records and no error.
  if (lines.empty()) return {};
  if (Status valid = preset.Validate(); !valid) return {{}, valid.error()};
  Result<std::vector<benchmark::Job>> planned = jobs(ctx);
  if (!planned) return {{}, planned.error()};
  benchmark::Queue queue = benchmark::Start(ctx, std::move(*planned), preset.Workers, cache, simulate);
  queue.Done().receive();  // closed once every job has its record
  comparisonResult out{std::move(queue).Results(), std::nullopt};
  // A context error such as cancellation is reported alongside whatever records the queue
  // returned.
  if (Status s = ctx.err(); !s) out.err = s.error();
  return out;
}

std::string chartRunPlan::stamp() const {
  JsonWriter w;
  w.beginObject();
  w.field("tests", preset.Tests);
  w.field("conditions", preset.Conditions);
  w.key("lines").beginArray();
  for (const comparisonLine& line : lines) {
    w.beginObject();
    w.field("id", line.row.ID);
    w.field("hash", line.row.Hash);
    w.field("driver", line.driver);
    w.field("card", line.card);
    if (auto v = variants.find(line.row.ID); v != variants.end()) {
      // Hashes the bytes, or the error text, so editing a draft or its failing changes the stamp.
      w.field("document", v->second.err.empty() ? vehicle::Hash(v->second.raw) : "error: " + v->second.err);
      if (!v->second.chassis.empty()) w.field("chassis", vehicle::Hash(v->second.chassis));
      w.field("car", v->second.row.Car);
    }
    if (launches)
      if (auto l = launches->find(line.key()); l != launches->end()) w.field("launch", l->second);
    if (isManualDriver(line.driver)) {
      w.key("schedules").beginArray();
      // A manual line records the schedule resolved per test, so a new stored schedule changes the
      // stamp although the line's driver did not.
      for (const simulation::Scenario& test : preset.Tests) w.value(driverFor(line, test).ShiftRPM.Text);
      w.endArray();
    }
    w.endObject();
  }
  w.endArray();
  w.endObject();
  Result<std::string> text = w.finish();
  // A writer failure is hashed as its message, so a stamp is still returned.
  return sha256Hex(text ? *text : "error: " + text.error().message());
}

}  // namespace kelmor::ui
