/*
 * Reads one configuration's bytes, either a loose file through a bounded read loop or an entry
 * through its VIV archive, and finds the CARP text that a ZRK configuration needs. PairedLegacy
 * works out where that text lives, ReadPair reads it through Read, and ParsePaired parses bytes
 * already read, wrapping errors so they name the pair.
 */
#include "vehicle/library/read.h"

#include "base/dir.h"
#include "base/file.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/text.h"
#include "formats/viv/archive.h"
#include "vehicle/document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelmor::library {
namespace {

Result<std::string> readLoose(const std::string& path) {
  const int fd = TRY(openRegularFile(path));
  struct Closer {
    int fd;
    // Closes the descriptor on every return after the open, success or failure.
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(osError("stat", path, errno));
  std::string out;
  // The reservation is capped at the limit plus one, so a large size from fstat cannot cause a
  // large allocation.
  if (st.st_size > 0) out.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), MaxConfigurationSize + 1));
  char buf[65536];
  for (;;) {
    // Never asks for more than the room left up to one byte past the limit. A file of exactly 16
    // MiB is read whole and returned at end of file; one byte more fills the buffer to the limit
    // plus one and fails below.
    const std::size_t want = std::min(sizeof buf, MaxConfigurationSize + 1 - out.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      return fail(osError("read", path, errno));
    }
    if (n == 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > MaxConfigurationSize) return fail("file exceeds size limit");
  }
}

}  // namespace

Result<std::string> Read(const std::string& path, const std::string& entry) {
  if (entry.empty()) return readLoose(path);
  viv::Archive archive = TRY(viv::Open(path));
  // The archive is closed whether or not the entry was read; any close error is ignored and only
  // the read's error is returned.
  Result<std::vector<std::uint8_t>> bytes = archive.Read(entry);
  (void)archive.Close();
  if (!bytes) return fail(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

Result<Source> PairedLegacy(const std::string& path, const std::string& entry) {
  // Identification uses the entry name for an archive and the file's base name for a loose file.
  const std::string name = entry.empty() ? std::string(pathBase(path)) : entry;
  const vehicle::Identification id = vehicle::Identify(name);
  if (!id.IsConfiguration || id.Kind != vehicle::Kind::ZRK) return fail("expected an ZRK source");
  const std::string paired = Name(id.Level, vehicle::Kind::TXT);
  // Inside an archive the pair is the sibling entry of that name; whether it exists is left to the
  // reader.
  if (!entry.empty()) return Source{path, paired};

  const std::string folder = pathDir(path);
  const std::vector<DirEntry> listing = TRY(listDir(folder));
  // On a file system that tells case apart, carp1.txt and CARP1.TXT can lie
  // side by side: the exact name wins wherever it sorts, and two other
  // spellings without it cannot be told apart.
  const DirEntry* candidate = nullptr;
  bool ambiguous = false;
  for (const DirEntry& e : listing) {
    if (!e.isRegular()) continue;
    // An exact match returns at once, even after case-only matches have set ambiguous. For
    // example, with CARP1.TXT, Carp1.txt and carp1.txt listed, carp1.txt is returned.
    if (e.name == paired) return Source{joinPath(folder, e.name), ""};
    if (!equalFold(e.name, paired)) continue;
    // A second case-insensitive match marks the lookup ambiguous; this only matters if no exact
    // match follows.
    if (candidate != nullptr) ambiguous = true;
    candidate = &e;
  }
  if (ambiguous) return fail("ambiguous same-level chassis {} in {}", paired, folder);
  if (candidate == nullptr) return fail("same-level chassis {} not found in {}", paired, folder);
  return Source{joinPath(folder, candidate->name), ""};
}

Result<std::string> ReadPair(const std::string& path, const std::string& entry) {
  const Source paired = TRY(PairedLegacy(path, entry));
  Result<std::string> bytes = Read(paired.Path, paired.Entry);
  if (!bytes) return fail(bytes.error().wrap("paired TXT " + paired.String()));
  return bytes;
}

Result<carp::Document> ParsePaired(std::string_view name, std::string_view bytes) {
  Result<carp::Document> chassis = carp::Parse(bytes);
  if (!chassis) return fail(chassis.error().wrap(fmt::format("missing or unreadable paired {}", name)));
  return chassis;
}

}  // namespace kelmor::library
