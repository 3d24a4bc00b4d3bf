// Commands whose work is not in this build yet: they say so instead of
// doing nothing.
#include "cli/command.h"

namespace kelmor::cli {

namespace {
Status notAvailable(const Call& call) { return fail("{} is not available in this build", call.flags.Name()); }
}  // namespace

Status reportCommand(const Call& call) { return notAvailable(call); }
Status telemetryCommand(const Call& call) { return notAvailable(call); }

}  // namespace kelmor::cli
