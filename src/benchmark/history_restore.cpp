/*
 * Restore loads a stored session and either hands it back as it is or reruns its jobs on a fresh
 * queue. It reruns them unless this build already made every record the same way. The returned
 * flag is true only when the records were replaced.
 */
#include "appinfo/appinfo.h"
#include "benchmark/history.h"
#include "benchmark/history_internal.h"
#include "benchmark/queue.h"

#include <utility>

namespace kelmor::benchmark {

namespace {

// Whether this build made every record the way it would make it now.
bool current(const Session& s) {
  const std::string revision = appinfo::BuildRevision();
  // An unknown build revision never counts as current, so such a session is always rerun.
  if (revision.empty() || revision != s.BuildRevision) return false;
  for (const Record& r : s.Results)
    if (r.Schema != 1 || r.Model != ModelIdentifier || r.StepHz != StepHz) return false;
  return true;
}

}  // namespace

Restored History::Restore(const Context& ctx, std::string_view id, int workers, const std::string& cache,
                           Simulator simulate) const {
  auto loaded = Load(id);
  if (!loaded) return {Session{}, false, fail(loaded.error())};
  Session s = std::move(*loaded);
  if (s.Results.empty()) return {std::move(s), false, {}};
  // The session comes back unchanged, carrying the context's error, so a cancelled caller still
  // sees the cancellation.
  if (current(s)) return {std::move(s), false, ctx.err()};

  std::vector<Job> jobs;
  jobs.reserve(s.Results.size());
  for (const Record& r : s.Results) jobs.push_back(r.Job);
  Queue q = Start(ctx, std::move(jobs), workers, cache, std::move(simulate));
  std::vector<Record> records = std::move(q).Results();
  // A cancelled rerun discards the whole session rather than mixing old and new records.
  if (ctx.cancelled()) return {Session{}, false, ctx.err()};
  s.BuildRevision = detail::historyRevision(records);
  s.Results = std::move(records);
  return {std::move(s), true, {}};
}

}  // namespace kelmor::benchmark
