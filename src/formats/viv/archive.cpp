/*
 * Opens a BIGF archive, checks its 16-byte header, reads the whole directory into entries_, and
 * serves entry bytes on demand through positioned reads from the file it keeps open. Open sets fd_
 * before any check can fail, so an early return destroys the half-built archive, which closes the
 * descriptor. Every read, whether of the directory, in Read or in the writer's copies, goes
 * through readAt. Moves hand the descriptor over and leave -1 behind, so the moved-from object
 * never closes it.
 */
#include "formats/viv/archive.h"

#include "base/file.h"
#include "base/os_error.h"
#include "base/quote.h"
#include "base/text.h"
#include "formats/viv/sys_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace kelmor::viv {
namespace {

constexpr std::int64_t headerBytes = 16;
constexpr std::int64_t minRecordBytes = 9;  // offset, size and the name's NUL byte

// Most significant byte first: the bytes 00 00 01 02 give 258.
std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

Error invalidHeader() { return Error("invalid BIGF header"); }

}  // namespace

Archive::~Archive() {
  if (fd_ >= 0) ::close(fd_);
}

Archive::Archive(Archive&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), entries_(std::move(other.entries_)) {}

// The self-check keeps a self-move from closing the descriptor it would then go on to hold.
Archive& Archive::operator=(Archive&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    entries_ = std::move(other.entries_);
  }
  return *this;
}

Status Archive::Close() {
  if (fd_ < 0) return fail(invalidArgumentError());
  // fd_ becomes -1 before close is tried, so even after a failed close the destructor does not
  // close the number again.
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return fail(osError("close", path_, errno));
  return {};
}

Status Archive::readAt(std::span<std::uint8_t> out, std::int64_t offset) const {
  if (fd_ < 0) return fail(invalidArgumentError());
  size_t done = 0;
  while (done < out.size()) {
    // pread can return fewer bytes than asked, so the loop resumes at done until out is full.
    // EINTR is retried, and 0 bytes before the end means the file is shorter than offset plus
    // out.size().
    ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(osError("read", path_, errno));
    }
    if (n == 0) return fail(eofError(path_));
    done += static_cast<size_t>(n);
  }
  return {};
}

Result<Archive> Open(const std::filesystem::path& path) {
  Archive a;
  a.path_ = path.string();
  // A named pipe or device in the archive's place is refused before it can
  // make the open or a read wait.
  a.fd_ = TRY(openRegularFile(a.path_));
  // From here on a failure destroys `a`, which closes the file.
  struct stat st {};
  if (::fstat(a.fd_, &st) != 0) return fail(osError("stat", a.path_, errno));
  const std::int64_t fileSize = st.st_size;

  std::uint8_t header[headerBytes];
  if (auto st = a.readAt(header, 0); !st) return fail(st.error());
  const std::int64_t count = bigEndian32(header + 8);
  const std::int64_t headerSize = bigEndian32(header + 12);
  // Header size 36 leaves 20 directory bytes, room for at most 20 / 9 = 2 records of the smallest
  // size, so a count of 3 is refused before anything is allocated.
  if (std::memcmp(header, "BIGF", 4) != 0 || headerSize < headerBytes || headerSize > MaxReadDirectorySize + headerBytes ||
      fileSize < headerSize || count > (headerSize - headerBytes) / minRecordBytes) {
    return fail(invalidHeader());
  }

  std::vector<std::uint8_t> dir(static_cast<size_t>(headerSize - headerBytes));
  if (auto st = a.readAt(dir, headerBytes); !st) return fail(st.error());

  std::unordered_set<std::string> seen;
  a.entries_.reserve(static_cast<size_t>(count));
  size_t pos = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    // Each record needs its 8 number bytes plus at least the NUL. The name's NUL is searched only
    // within the bytes left in dir, so a name can never run past the directory.
    if (dir.size() - pos < static_cast<size_t>(minRecordBytes)) return fail("truncated BIGF directory");
    const std::uint8_t* rec = dir.data() + pos;
    const auto* nameStart = reinterpret_cast<const char*>(rec + 8);
    const size_t nameRoom = dir.size() - pos - 8;
    const void* nul = std::memchr(nameStart, 0, nameRoom);
    if (nul == nullptr || nul == nameStart) return fail("invalid BIGF entry name");
    Entry e;
    e.Offset = bigEndian32(rec);
    e.Size = bigEndian32(rec + 4);
    e.Name.assign(nameStart, static_cast<const char*>(nul));
    // Lower-cased names make two entries that differ only in letter case duplicates. The end check
    // is written as a subtraction, so offset plus size cannot overflow.
    if (!seen.insert(toLower(e.Name)).second || e.Offset < headerSize || e.Offset > fileSize ||
        fileSize - e.Offset < e.Size) {
      return fail("duplicate or out-of-bounds BIGF entry {}", quote(e.Name));
    }
    // The next record starts after the 8 number bytes, the name and its NUL, that is name length
    // plus 9.
    pos += e.Name.size() + minRecordBytes;
    a.entries_.push_back(std::move(e));
  }
  return a;
}

Result<std::vector<std::uint8_t>> Archive::Read(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (!equalFold(e.Name, name)) continue;
    // The size is checked before the buffer is allocated, so a huge recorded size costs nothing.
    if (e.Size > MaxEntrySize) return fail("entry {} exceeds size limit", quote(name));
    std::vector<std::uint8_t> data(static_cast<size_t>(e.Size));
    if (auto st = readAt(data, e.Offset); !st) return fail(st.error());
    return data;
  }
  return fail(notExistError().wrap(fmt::format("entry {}", quote(name))));
}

}  // namespace kelmor::viv
