#include "simulation/track_course_internal.h"

#include "base/dir.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmor::simulation {

Result<std::string> trackFile(const std::string& folder, std::initializer_list<std::string_view> names) {
  const std::vector<DirEntry> entries = TRY(listDir(folder));
  for (std::string_view want : names) {
    for (const DirEntry& e : entries) {
      if (!e.isDir() && equalFold(e.name, want)) return joinPath(folder, e.name);
    }
  }
  const std::string_view first = names.size() > 0 ? *names.begin() : std::string_view();
  return fail(Error("file does not exist", ErrorKind::NotExist).wrap("locate " + joinPath(folder, first)));
}

Result<FileHead> readFileHead(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(osError("open", path, errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(osError("stat", path, errno));
  const bool regular = S_ISREG(st.st_mode);
  // Without a length from the file system, one byte beyond the limit tells
  // that there is more.
  const std::size_t want = regular ? limit : limit + 1;
  FileHead head;
  head.bytes.resize(want);
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = ::read(fd, head.bytes.data() + got, want - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(osError("read", path, errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  head.size = regular ? std::max<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), got) : got;
  head.bytes.resize(std::min(got, limit));
  return head;
}

}  // namespace kelmor::simulation
