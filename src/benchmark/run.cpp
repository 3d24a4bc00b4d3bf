#include "benchmark/run.h"

#include "appinfo/appinfo.h"
#include "benchmark/run_internal.h"
#include "formats/carp/document.h"
#include "simulation/execute.h"
#include "simulation/resolve.h"
#include "vehicle/document.h"

#include <optional>

namespace kelmor::benchmark {
namespace detail {
namespace {

// Ends a job on a failed step: the status tells a cancelled context from an
// error, and the error's text becomes the last diagnostic line.
Record failed(const Context& ctx, Record record, const Error& error) {
  record.Run.Status = ctx.cancelled() ? StatusCancelled : StatusError;
  record.Run.Diagnostics.push_back(error.message());
  return record;
}

}  // namespace

Record runJob(const Context& ctx, const Cache& cache, courseLoader* loader, const Job& job, const Simulator& simulate,
              JobCopy copy) {
  Record record;
  if (copy == JobCopy::Whole) {
    record.Job = job;
  } else {
    // The texts are most of a job; the batch hands its own over afterwards
    // instead of having them copied.
    record.Job.Test = job.Test;
    record.Job.Strategy = job.Strategy;
    record.Job.Card = job.Card;
    Input& in = record.Job.Input;
    in.Row = job.Input.Row;
    in.Chassis = job.Input.Chassis;
    in.ChassisHash = job.Input.ChassisHash;
    in.Conditions = job.Input.Conditions;
    in.Issue = job.Input.Issue;
  }
  record.When = Time::now();
  record.buildRevision = appinfo::BuildRevision();
  Input& input = record.Job.Input;

  if (Status s = ctx.err(); !s) return failed(ctx, std::move(record), s.error());
  if (!input.Issue.empty()) return failed(ctx, std::move(record), Error(input.Issue));
  Result<vehicle::Document> doc = vehicle::Parse(input.Row.Kind, job.Input.Raw);
  if (!doc) return failed(ctx, std::move(record), doc.error());
  std::optional<carp::Document> chassis;
  if (!job.Input.ChassisRaw.empty()) {
    Result<carp::Document> parsed = carp::Parse(job.Input.ChassisRaw);
    if (!parsed) return failed(ctx, std::move(record), parsed.error());
    chassis.emplace(std::move(*parsed));
  }
  const carp::Document* chassisDoc = chassis ? &*chassis : nullptr;

  input.Row.Hash = vehicle::Hash(job.Input.Raw);
  if (chassis) input.ChassisHash = vehicle::Hash(job.Input.ChassisRaw);

  // The course first: it gives the conditions their track path and hash.
  // Resolving never fails and leaves the track alone, so the job still
  // meets its errors in the order it always did.
  simulation::Conditions conditions = input.Conditions;
  const simulation::TrackCourse* course = nullptr;
  courseLoader privateLoader;
  if (!conditions.TrackFRD.empty()) {
    if (loader == nullptr) loader = &privateLoader;
    Result<const simulation::TrackCourse*> loaded = loader->load({conditions.TrackFRD, conditions.TrackReverse});
    if (!loaded) return failed(ctx, std::move(record), loaded.error());
    course = *loaded;
    conditions.TrackFRD = course->Path();
    conditions.TrackHash = course->Hash();
  }

  Result<simulation::ResolvedConditions> resolved =
      simulation::ResolveConditions(*doc, chassisDoc, job.Test, conditions, job.Strategy);
  if (!resolved) {
    // A job that fails its checks still shows the conditions it was
    // checked under.
    input.Conditions = simulation::Resolve(*doc, chassisDoc, job.Test, conditions);
    return failed(ctx, std::move(record), resolved.error());
  }
  input.Conditions = resolved->conditions();

  Result<std::string> key = CacheKey(record.Model, record.StepHz, input.Row.Kind, input.Row.Hash, input.ChassisHash,
                                     job.Test, job.Strategy, input.Conditions);
  if (!key) return failed(ctx, std::move(record), key.error());
  record.CacheKey = *key;

  if (std::optional<simulation::Run> hit = cache.get(record.CacheKey, record.buildRevision)) {
    record.Run = std::move(*hit);
    record.Cached = true;
    return record;
  }

  simulation::RunResult simulated = simulate ? simulate(ctx, *doc, chassisDoc, *resolved, course)
                                             : simulation::ExecuteOnCourse(ctx, *doc, chassisDoc, *resolved, course);
  record.Run = std::move(simulated.run);
  if (!simulated.ok()) return failed(ctx, std::move(record), simulated.status.error());

  if (Status s = cache.put(record.CacheKey, record.Run, record.buildRevision); !s)
    record.Run.Diagnostics.push_back("cache: " + s.error().message());
  return record;
}

}  // namespace detail

Record Run(const Context& ctx, const std::string& cache, const Job& job, const Simulator& simulate) {
  return detail::runJob(ctx, Cache{cache}, nullptr, job, simulate);
}

}  // namespace kelmor::benchmark
