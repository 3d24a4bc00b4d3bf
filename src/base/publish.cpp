#include "base/publish.h"

#include "base/abandon.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/publish_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>

namespace kelmor {
namespace {

constexpr int maxTempAttempts = 10000;  // names tried before giving up on a crowded folder

bool hasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

std::uint32_t randomNumber() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return static_cast<std::uint32_t>(generator());
}

// The mode a new file gets from the user's umask, read from /proc: asking
// the kernel for it means changing it for every thread at once. Next to
// the sync of the file, the read costs nothing.
mode_t newFileMode() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) != 0) continue;
    try {
      return mode_t(0666 & ~std::stoul(line.substr(6), nullptr, 8));
    } catch (...) {
      break;
    }
  }
  return 0644;  // the usual umask, where /proc tells nothing
}

// The open temporary file; closes and removes itself unless told otherwise,
// so every early return cleans up. Its errors name the destination, which
// is what the user asked for; the temporary name means nothing to them.
class TempFile {
 public:
  explicit TempFile(std::string destination) : destination_(std::move(destination)) {}
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty() && !moved_) ::unlink(path_.c_str());
  }

  Status create(const std::string& folder) {
    for (int attempt = 0; attempt < maxTempAttempts; ++attempt) {
      std::string path = joinPath(folder, std::string(TempPrefix) + std::to_string(randomNumber()));
      // Private while it is written: nobody reads a file half made.
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        fd_ = fd;
        path_ = std::move(path);
        // A process ending at once removes the file rather than leave it.
        abandon_.emplace([p = path_] { ::unlink(p.c_str()); });
        return {};
      }
      if (errno != EEXIST) return fail(osError("create", destination_, errno));
    }
    return fail("create {}: too many temporary files in its folder", destination_);
  }

  Status write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(osError("write", destination_, errno));
      }
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
  }

  // A replaced file keeps its permission bits; a new one gets those of any
  // new file of the user's. Only the plain rwx bits are taken: set-id bits
  // do not belong on a file with new content.
  Status takeModeOf(const std::string& destination, NewFile kind) {
    struct stat st;
    mode_t mode = kind == NewFile::Private ? 0600 : newFileMode();
    if (::stat(destination.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) return {};
      mode = st.st_mode & 0777;
    }
    if (::fchmod(fd_, mode) != 0) return fail(osError("chmod", destination_, errno));
    return {};
  }

  Status sync() {
    if (::fsync(fd_) != 0) return fail(osError("sync", destination_, errno));
    return {};
  }

  Status close() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(osError("close", destination_, errno));
    return {};
  }

  const std::string& path() const { return path_; }
  void markMoved() { moved_ = true; }

 private:
  std::string destination_;
  int fd_ = -1;
  std::string path_;
  bool moved_ = false;
  std::optional<OnAbandon> abandon_;
};

// Makes a rename in the folder durable; file systems that cannot sync a
// folder lose nothing but that guarantee, so errors are not reported.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Error renameError(const std::string& from, const std::string& to, int errnum) {
  return osError(fmt::format("rename {}", from), to, errnum);
}

// The no-replace move by a hard link under the new name (refused by the
// kernel when the name exists), then the old name removed; errno on failure.
int linkThenUnlink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  // The file is in place under its new name; a leftover old name would only
  // be a second link to the same content.
  ::unlink(from.c_str());
  return 0;
}

// The no-replace move; errno on failure.
int moveNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  // EINVAL and ENOSYS mean the file system or kernel lacks the flag; the
  // hard link keeps the same no-replace guarantee there.
  if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return err;
  return linkThenUnlink(from, to);
}

}  // namespace

namespace publish_detail {

Status linkNoReplace(const std::string& from, const std::string& to) {
  if (int err = linkThenUnlink(from, to); err != 0) return fail(renameError(from, to, err));
  return {};
}

}  // namespace publish_detail

Status publishNew(const std::string& from, const std::string& to) {
  if (hasNul(from) || hasNul(to)) return fail(renameError(from, to, EINVAL));
  if (int err = moveNoReplace(from, to); err != 0) return fail(renameError(from, to, err));
  return {};
}

Status Publish(const std::string& destination, bool replace, const WriteFunc& write, NewFile kind) {
  if (destination.empty()) return fail("missing destination");
  if (hasNul(destination)) return fail(osError("open", destination, EINVAL));
  const std::string folder = pathDir(destination);

  TempFile temp(destination);
  TRY(temp.create(folder));
  Writer writer = [&temp](std::span<const std::uint8_t> bytes) { return temp.write(bytes); };

  Status written = write(writer);
  if (written) written = temp.takeModeOf(destination, kind);
  if (written) written = temp.sync();
  Status closed = temp.close();
  if (!written) return written;
  if (!closed) return closed;

  if (replace) {
    if (::rename(temp.path().c_str(), destination.c_str()) != 0) return fail(osError("replace", destination, errno));
  } else if (int err = moveNoReplace(temp.path(), destination); err != 0) {
    return fail(osError("create", destination, err));
  }
  temp.markMoved();
  syncFolder(folder);
  return {};
}

Status PublishBytes(const std::string& destination, bool replace, std::string_view bytes, NewFile kind) {
  return Publish(
      destination, replace,
      [bytes](const Writer& w) { return w(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())); },
      kind);
}

}  // namespace kelmor
