// Files that users hand each other or edit by hand, as the window reads
// them: a comparison reference file ("Load ref…"), a tuning plan and
// window.json. The input goes through each reader as a file. A file a
// reader refuses must say why; one it takes must write back to text that
// reads as the same record, since the window stores it again (the
// reference in project.json, the plan through "Save plan…", the placement
// on close). The placement read is also tried against a monitor.
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "platform/window_placement.h"
#include "ui/reference/targets.h"
#include "ui/tuning/tuning.h"
#include "ui/window_state.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using namespace kelmor;

// The file each input is written to: unlinked at once and read through
// its descriptor's name, so that a crash leaves nothing behind.
int scratchFd = -1;
std::string scratch;

void refusedWithAReason(const Error& e) {
  if (e.message().empty()) std::abort();
}

bool same(const reference::Profile& a, const reference::Profile& b) { return a == b; }
bool same(const ui::windowState& a, const ui::windowState& b) { return a == b; }
bool same(const optimization::Options& a, const optimization::Options& b) {
  return a.Goals == b.Goals && a.Variables == b.Variables && a.Conditions == b.Conditions &&
         a.Strategy == b.Strategy && a.Iterations == b.Iterations;
}

// Written and read back, a record is the same record. Compared as records,
// not as text: a zero written as "-0" reads back as 0, which is the same
// number.
template <class T>
void writesBackTheSame(const T& value) {
  auto text = encodeJsonLine(value, JsonStyle::Indented);
  if (!text) return;  // a number the writer cannot hold: refused when stored
  T again;
  if (!decodeJsonStrict(*text, again) || !same(again, value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelmor-fuzz-ui-XXXXXX").string();
  scratchFd = ::mkstemp(pattern.data());
  if (scratchFd < 0) std::abort();
  ::unlink(pattern.c_str());
  scratch = "/proc/self/fd/" + std::to_string(scratchFd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (::ftruncate(scratchFd, 0) != 0) std::abort();
  if (size > 0 && ::pwrite(scratchFd, data, size, 0) != ssize_t(size)) std::abort();

  if (Result<reference::Profile> profile = ui::readReferenceFile(scratch)) writesBackTheSame(*profile);
  else refusedWithAReason(profile.error());

  if (Result<optimization::Options> plan = ui::readPlanFile(scratch)) writesBackTheSame(*plan);
  else refusedWithAReason(plan.error());

  if (Result<ui::windowState> state = ui::readWindowState(scratch)) {
    writesBackTheSame(*state);
    platform::FakeWindowPlacement placement;
    (void)ui::restorable(state->Normal, placement);
  } else {
    refusedWithAReason(state.error());
  }
  return 0;
}
