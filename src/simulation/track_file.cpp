/*
 * File lookups for track folders: trackFile matches names case-insensitively in one directory
 * listing, trying each wanted name in turn, and readFileHead reads a bounded prefix of a regular
 * file along with its length.
 */
#include "simulation/track_course_internal.h"

#include "base/dir.h"
#include "base/file.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/text.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmor::simulation {

Result<std::string> trackFile(const std::string& folder, std::initializer_list<std::string_view> names) {
  const std::vector<DirEntry> entries = TRY(listDir(folder));
  for (std::string_view want : names) {
    for (const DirEntry& e : entries) {
      // Name order wins over listing order: a later wanted name is tried only when the earlier
      // ones matched no entry.
      if (!e.isDir() && equalFold(e.name, want)) return joinPath(folder, e.name);
    }
  }
  const std::string_view first = names.size() > 0 ? *names.begin() : std::string_view();
  return fail(Error("file does not exist", ErrorKind::NotExist).wrap("locate " + joinPath(folder, first)));
}

Result<FileHead> readFileHead(const std::string& path, std::size_t limit) {
  // Track files are game data: a pipe or a device in their place is refused
  // at once, so their length always comes from the file system.
  const int fd = TRY(openRegularFile(path));
  // Closes the descriptor on every return, including the failures below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(osError("stat", path, errno));
  FileHead head;
  head.bytes.resize(limit);
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, head.bytes.data() + got, limit - got);
    if (n < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      return fail(osError("read", path, errno));
    }
    // End of file before the limit: got is then less than limit.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // The larger of the fstat size and the bytes read, so a file that grew after fstat still reports
  // at least what was read.
  head.size = std::max<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), got);
  head.bytes.resize(got);
  return head;
}

}  // namespace kelmor::simulation
