// What the command line and the interface share above the library: the
// rows of one source, the jobs of a batch, where the result cache and the
// history live, and how many history sessions to keep.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "benchmark/job.h"
#include "vehicle/library/row.h"
#include "workspace/preset.h"

#include <string>
#include <vector>

namespace kelmor::app {

// The rows of an archive or loose file; with an entry, only the first row
// whose entry matches it without regard to case ("configuration not found:
// PATH::ENTRY" when none does). Inspect's errors come back as they are.
Result<std::vector<library::Row>> Rows(const std::string& path, const std::string& entry);

// The jobs of a batch, in the order row, test, strategy: each row kept by
// the preset's configuration IDs (all rows when it names none) is prepared
// once and gets one job per test and strategy. The preset's validation
// error comes first; "no selected configurations" when nothing is planned;
// the context's error when it is cancelled between rows.
Result<std::vector<benchmark::Job>> Plan(const Context& ctx, const std::vector<library::Row>& rows,
                                         const workspace::Preset& preset);

// The result-cache and history folders under the data folder; both empty
// when there is none. Nothing is created.
struct Folders {
  std::string Cache;    // <home>/cache
  std::string History;  // <home>/history
};
Folders Paths();

// The history_limit of the data folder's project.json; 0 (keep every
// session) without a data folder or a readable schema-1 file.
int HistoryLimit();

}  // namespace kelmor::app
