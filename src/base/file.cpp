#include "base/file.h"

#include "base/os_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace kelmor {

Result<std::string> readFileLimited(const std::string& path, std::size_t limit, FileSource source) {
  std::string out;
  const std::size_t size = TRY(readFileInto(path, limit, out, source));
  out.resize(size);
  return out;
}

Result<std::string> readDataFile(const std::string& path, std::size_t limit) {
  return nameTooLarge(readFileLimited(path, limit, FileSource::Regular), path);
}

Result<std::size_t> readFileInto(const std::string& path, std::size_t limit, std::string& out, FileSource source) {
  int fd = -1;
  if (source == FileSource::Regular) {
    fd = TRY(openRegularFile(path));
  } else {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(osError("open", path, errno));
  }
  // Read straight into the result, sized by the file's length when it has
  // one, so that a large file is neither copied through a buffer nor grown
  // step by step. The loop still reads to the end: a file that is growing
  // meanwhile is read whole, or fails the limit.
  struct stat st {};
  std::size_t want = 64 << 10;
  // The size a regular file states; 0 for files that state none (/proc).
  std::size_t stated = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) {
    stated = static_cast<std::size_t>(st.st_size);
    // A file that says it is larger than the limit fails unread: reading
    // the limit's worth first would make a huge sparse file cost as much
    // memory as the largest file taken.
    if (stated > limit) {
      ::close(fd);
      return fail(ErrFileTooLarge());
    }
    want = stated + 1;  // + 1 to see the end in the same read
  }
  const std::size_t cap = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;  // bytes read at most
  std::size_t room = std::min(want, cap);  // bytes of out to read into before it grows
  if (out.size() < room) out.resize(room);
  std::size_t size = 0;
  for (;;) {
    if (size == room) {
      if (size > limit) break;
      room = std::min(std::max(size * 2, std::size_t{64} << 10), cap);
      if (out.size() < room) out.resize(room);
    }
    const ssize_t n = ::read(fd, out.data() + size, room - size);
    if (n < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      ::close(fd);
      // Reading a folder fails here with EISDIR.
      return fail(osError("read", path, err));
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    // A file that gave its stated size and less than asked was at its end:
    // what it grows by after that moment would be as missed after one more
    // read. Files that state no size (/proc) give less than asked midway.
    if (stated != 0 && size == stated && size < room) break;
  }
  ::close(fd);
  if (size > limit) return fail(ErrFileTooLarge());
  return size;
}

Result<int> openRegularFile(const std::string& path) {
  // Opening a device can act on its own (a tape rewinds, a modem line
  // rises), so what the path names now is looked at first and never opened
  // unless it is a file. A path that cannot be looked at is left to the
  // open, which says why.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail("not a regular file: {}", path);
  // Without O_NONBLOCK the open of a named pipe put there meanwhile would
  // wait for a writer, and that of a device may wait for its line;
  // O_NOCTTY keeps a terminal from becoming ours.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    // A socket cannot be opened at all; say what it is rather than why.
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      return fail("not a regular file: {}", path);
    }
    return fail(osError("open", path, err));
  }
  // The descriptor's own type is the one that counts: the path may have
  // been swapped between the look and the open.
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(osError("stat", path, err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file: {}", path);
  }
  // A regular file never makes a read wait; the flag is dropped all the
  // same, so the descriptor behaves as any other.
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

const Error& ErrFileTooLarge() {
  static const Error tooLarge = Error::sentinel("file exceeds size limit");
  return tooLarge;
}

}  // namespace kelmor
