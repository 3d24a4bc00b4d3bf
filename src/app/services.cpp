/*
 * Turns an archive or loose file into library rows and a preset into benchmark jobs, and finds
 * where the data folder keeps the cache, the history and the history limit. Rows can feed Plan:
 * Rows narrows by entry name, then Plan narrows by the preset's IDs and expands each kept row.
 * Paths and HistoryLimit both start from workspace::Home, so without a data folder they give empty
 * paths and 0.
 */
#include "app/services.h"

#include "base/path.h"
#include "base/text.h"
#include "benchmark/prepare.h"
#include "vehicle/library/scan.h"
#include "workspace/home.h"
#include "workspace/project.h"

#include <set>

namespace kelmor::app {

Result<std::vector<library::Row>> Rows(const std::string& path, const std::string& entry) {
  // TRY returns Inspect's error unchanged, before any entry matching.
  std::vector<library::Row> rows = TRY(library::Inspect(path));
  if (entry.empty()) return rows;
  for (library::Row& row : rows) {
    // The first match wins, and it can be moved out because rows is a local copy that is dropped
    // on return.
    if (equalFold(row.Source.Entry, entry)) return std::vector<library::Row>{std::move(row)};
  }
  return fail("configuration not found: {}::{}", path, entry);
}

Result<std::vector<benchmark::Job>> Plan(const Context& ctx, const std::vector<library::Row>& rows,
                                         const workspace::Preset& preset) {
  TRY(preset.Validate());
  // An empty ID list leaves this set empty, which keeps every row.
  const std::set<std::string> wanted(preset.IDs.begin(), preset.IDs.end());
  std::vector<benchmark::Job> jobs;
  for (const library::Row& row : rows) {
    // Checked at the top of each row, so cancellation stops planning between rows and returns the
    // context's error instead of a partial list.
    TRY(ctx.err());
    if (!wanted.empty() && !wanted.contains(row.ID)) continue;
    // Prepared once per row and copied into each job: with 2 tests and 3 strategies a kept row
    // yields 6 jobs.
    const benchmark::Input input = benchmark::Prepare(row, preset.Conditions);
    for (const simulation::Scenario& test : preset.Tests) {
      for (const simulation::Strategy& strategy : preset.Strategies) {
        jobs.push_back(benchmark::Job{input, test, strategy, 0});
      }
    }
  }
  // Also reached when rows is empty or no row matches the IDs.
  if (jobs.empty()) return fail("no selected configurations");
  return jobs;
}

Folders Paths() {
  const std::string home = workspace::Home();
  if (home.empty()) return {};
  return Folders{joinPath(home, "cache"), joinPath(home, "history")};
}

int HistoryLimit() {
  const std::string home = workspace::Home();
  if (home.empty()) return 0;
  // Any read error falls through to 0.
  auto project = workspace::ReadProject(joinPath(home, workspace::ProjectFile));
  return project ? project->HistoryLimit : 0;
}

}  // namespace kelmor::app
