// The report writers are not part of this build yet; asking for a report
// folder says so instead of writing nothing.
#include "cli/output.h"

namespace kelmor::cli {

Status exportBuilt(const Context&, output::Built, const output& out) {
  if (out.directory.empty()) return fail("choose report directory");
  return fail("report export is not available in this build; leave out --output to print the results as JSON");
}

}  // namespace kelmor::cli
