#include "base/file.h"
#include "base/os_error.h"
#include "base/publish.h"
#include "workspace/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

namespace kelmor::workspace {
namespace {

constexpr int maxKeptCopies = 99;  // names tried beside the file
constexpr std::size_t chunk = 64u << 10;

// An open descriptor, closed with the record.
struct Descriptor {
  int fd;
  ~Descriptor() { ::close(fd); }
};

// Reads up to buffer.size() bytes, as many as the file still has.
Result<std::size_t> readSome(int fd, const std::string& path, std::vector<std::uint8_t>& buffer) {
  std::size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(osError("read", path, errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Whether two files hold the same bytes; a file that cannot be read holds
// nothing in common with any.
bool sameBytes(const std::string& a, const std::string& b) {
  Result<int> fa = openRegularFile(a);
  if (!fa) return false;
  Descriptor closeA{*fa};
  Result<int> fb = openRegularFile(b);
  if (!fb) return false;
  Descriptor closeB{*fb};
  struct stat sa {}, sb {};
  if (::fstat(*fa, &sa) != 0 || ::fstat(*fb, &sb) != 0 || sa.st_size != sb.st_size) return false;
  std::vector<std::uint8_t> ba(chunk), bb(chunk);
  for (;;) {
    Result<std::size_t> na = readSome(*fa, a, ba), nb = readSome(*fb, b, bb);
    if (!na || !nb || *na != *nb || !std::equal(ba.begin(), ba.begin() + std::ptrdiff_t(*na), bb.begin())) return false;
    if (*na < chunk) return true;
  }
}

}  // namespace

Result<std::string> KeepUnreadable(const std::string& path) {
  for (int n = 1; n <= maxKeptCopies; ++n) {
    const std::string kept = path + ".unreadable" + (n == 1 ? std::string() : "-" + std::to_string(n));
    struct stat st {};
    if (::lstat(kept.c_str(), &st) == 0) {
      // Kept before (a save that then failed, or the same file again): once is enough.
      if (sameBytes(path, kept)) return kept;
      continue;
    }
    // The file is copied as it is, whatever its size: it is the user's.
    Result<int> opened = openRegularFile(path);
    if (!opened) {
      if (opened.error().is(ErrorKind::NotExist)) return fail(opened.error());
      return fail(ErrUnkeepable().rephrase(opened.error().message()));
    }
    const int fd = *opened;
    Descriptor closer{fd};
    Status copied = Publish(
        kept, /*replace=*/false,
        [&](const Writer& write) -> Status {
          std::vector<std::uint8_t> buffer(chunk);
          for (;;) {
            const std::size_t got = TRY(readSome(fd, path, buffer));
            if (got > 0) TRY(write(std::span<const std::uint8_t>(buffer.data(), got)));
            if (got < chunk) return {};
          }
        },
        NewFile::Private);
    // A copy that appeared meanwhile under this name is never replaced.
    if (!copied && copied.error().is(ErrorKind::Exist)) continue;
    if (!copied) return fail(copied.error());
    return kept;
  }
  return fail("keep {}: too many kept copies beside it", path);
}

const Error& ErrUnkeepable() {
  static const Error unkeepable = Error::sentinel("settings file cannot be read");
  return unkeepable;
}

}  // namespace kelmor::workspace
