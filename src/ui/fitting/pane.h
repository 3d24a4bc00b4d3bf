// The tuning panel and the AI acceleration-table fit: their last results and
// the tuning run in progress.
#pragma once

#include "optimization/fit.h"
#include "ui/fitting/acc_fit.h"
#include "ui/page.h"
#include "ui/tuning/tuning.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kelmor::ui {


struct fittingPane : page {
  std::shared_ptr<accFitPreview> accFit;        // last AI acceleration-table fit, or none
  std::shared_ptr<optimization::Result> result; // fitResult: last tuning result, or none
  std::shared_ptr<optimization::Options> plan;  // fitPlan: tuning plan, or none
  fitSetup setup;                               // fitSetup: set-up of the last tuning run
  std::string slot;                             // fitSlot: configuration the result belongs to
  std::string inputHash;                        // fitInputHash: content hash of the tuning input
  std::string hash;                             // fitHash: content hash of the tuning result
  bool running = false;                         // fitRunning: a tuning run is in progress
  bool cancelling = false;                      // fitCancelling: it is being cancelled
  // fitEvaluations: stored by the optimizer's task; shared with it, so a task
  // still running while the record goes never stores into freed memory
  std::shared_ptr<std::atomic<std::int32_t>> evaluations = std::make_shared<std::atomic<std::int32_t>>(0);
  std::string problem;                          // fitProblem: last tuning problem
  fitStateCache stateCache;                     // the draft hash fitDraftState compares, by revision
};

}  // namespace kelmor::ui
