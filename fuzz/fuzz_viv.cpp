// Opens arbitrary bytes as a BIGF archive, reads every entry and rewrites
// the archive both ways; none of it may crash or read out of bounds.
#include "formats/viv/archive.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // One in-memory file for the whole run, rewritten for every input.
  static const int fd = [] {
    int f = ::memfd_create("fuzz_viv", MFD_CLOEXEC);
    if (f < 0) std::abort();
    return f;
  }();
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (::ftruncate(fd, 0) != 0) std::abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }

  auto archive = kelmor::viv::Open(path);
  if (!archive) return 0;
  size_t written = 0;
  kelmor::viv::Writer sink = [&](std::span<const std::uint8_t> b) -> kelmor::Status {
    written += b.size();
    return {};
  };
  for (const auto& e : archive->Entries()) {
    (void)archive->Read(e.Name);
  }
  const std::uint8_t replacement[] = {'x', 'y'};
  (void)archive->Repack(sink, "carp.txt", replacement);
  if (!archive->Entries().empty()) (void)archive->Remove(sink, archive->Entries().front().Name);
  (void)archive->Close();
  return 0;
}
