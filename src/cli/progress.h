// Waiting for a batch, with a live progress line on a terminal.
#pragma once

#include "benchmark/history.h"
#include "benchmark/queue.h"
#include "cli/command.h"

namespace kelmor::cli {

// Blocks until the batch is done. While standard error is a terminal it
// shows "jobs done/total · elapsed" on one line and clears that line before
// returning, so what stays on the screen, and everything written to a pipe
// or file, is only the commands' own lines.
void waitWithProgress(const Call& call, benchmark::Queue& queue);

// The history command's and the benchmark command's shared steps.
Status noHistoryFolder();
// The history of the data folder. Without a data folder there is none:
// "no history directory", rather than a session file looked for (or
// deleted) in the working folder.
Result<benchmark::History> historyStore();
// Runs the batch to its end. An interrupt ends it early with the jobs it
// never took recorded as "cancelled"; the command goes on with the steps
// after it, which run on afterBatch(), so that they are not cancelled too.
std::vector<benchmark::Record> runBatch(const Call& call, std::vector<benchmark::Job> jobs, int workers,
                                        const std::string& cache);
Context afterBatch();

}  // namespace kelmor::cli
