// history: list, print, delete, re-run and export stored benchmark
// sessions.
#include "app/services.h"
#include "benchmark/history.h"
#include "cli/command.h"
#include "cli/output.h"
#include "cli/progress.h"

namespace kelmor::cli {

Status historyCommand(const Call& call) {
  std::string id;
  bool del = false, rerun = false, retry = false;
  int workers = 2;
  output out;
  call.flags.String("id", &id, "", "session ID");
  call.flags.Bool("delete", &del, false, "delete this session");
  call.flags.Bool("rerun", &rerun, false, "run stored snapshots again");
  call.flags.Bool("retry", &retry, false, "run failed/cancelled jobs again from stored snapshots");
  call.flags.Int("workers", &workers, 2, "parallel tests");
  out.flags(call.flags);
  TRY(call.flags.Parse(call.args));
  TRY(out.check());
  const app::Folders folders = app::Paths();
  if (id.empty()) {
    if (del || rerun || retry) return fail("specify a history ID");
    const std::vector<std::string> ids = TRY(benchmark::History{folders.History}.List());
    return printJSON(call.out, ids);
  }
  const benchmark::History history = TRY(historyStore());
  if (del) {
    if (rerun || retry) return fail("choose just one operation");
    return history.Delete(id);
  }
  benchmark::Session session = TRY(history.Load(id));

  if (rerun || retry) {
    // With --retry only the failed and cancelled records run again; each
    // new record goes back to its old place, so the saved session stays
    // whole and the pruning after the save can never leave a part of it as
    // the only copy.
    std::vector<std::size_t> places;
    std::vector<benchmark::Job> jobs;
    for (std::size_t i = 0; i < session.Results.size(); ++i) {
      if (retry && !benchmark::Failed(session.Results[i])) continue;
      places.push_back(i);
      jobs.push_back(session.Results[i].Job);
    }
    if (jobs.empty()) return fail("no matching jobs");
    std::vector<benchmark::Record> fresh = runBatch(call, std::move(jobs), workers, "");
    for (std::size_t k = 0; k < places.size(); ++k) session.Results[places[k]] = std::move(fresh[k]);
    session.RunCount = static_cast<int>(session.Results.size());
    benchmark::Saved saved = history.SaveLimited(session.Results, app::HistoryLimit());
    TRY(saved.status);
    call.err << "History: " << saved.id << '\n' << std::flush;
  }

  if (!out.directory.empty()) {
    if (!rerun && !retry) {
      benchmark::Restored restored = history.Restore(call.ctx, id, workers, folders.Cache);
      TRY(restored.status);
      session = std::move(restored.session);
      return exportReport(call.ctx, std::move(session.Results), {}, out);
    }
    return exportReport(afterBatch(), std::move(session.Results), {}, out);
  }
  session.BuildRevision.clear();
  return printJSON(call.out, session);
}

}  // namespace kelmor::cli
