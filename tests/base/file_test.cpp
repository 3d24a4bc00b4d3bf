#include "base/file.h"

#include "support/fifo_release.h"
#include "support/stand_ins.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace kelmor {
namespace {

using testsupport::FifoRelease;
using testsupport::MakeFifo;
using testsupport::MakeSparseFile;
using testsupport::TempDir;

// A listening Unix socket at `path`, closed with the record.
struct SocketFile {
  int fd = -1;
  explicit SocketFile(const std::string& path) {
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    EXPECT_LT(path.size(), sizeof addr.sun_path);
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  }
  ~SocketFile() { ::close(fd); }
};

// A pipe, a socket, a device or a folder is refused at once, by name; the
// open never waits for a writer.
TEST(OpenRegularFile, RefusesWhatIsNotAFileAtOnce) {
  TempDir dir("open-regular");
  const std::string fifo = MakeFifo(dir.path("CAR.VIV"));
  FifoRelease release(fifo);
  SocketFile socket(dir.path("carp.txt"));
  for (const std::string& path : {fifo, dir.path("carp.txt"), std::string("/dev/null"), dir.path()}) {
    Result<int> fd = openRegularFile(path);
    ASSERT_FALSE(fd) << path;
    EXPECT_EQ(fd.error().message(), "not a regular file: " + path);
  }
  EXPECT_FALSE(release.fired()) << "an open waited on the pipe";

  Result<int> missing = openRegularFile(dir.path("nothing"));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));
  EXPECT_EQ(missing.error().message(), "open " + dir.path("nothing") + ": no such file or directory");

  // A file opens as a descriptor that reads as usual, blocking.
  Result<int> file = openRegularFile(dir.Write("carp.zrk", "1000\n").string());
  ASSERT_TRUE(file) << file.error().message();
  EXPECT_EQ(::fcntl(*file, F_GETFL) & O_NONBLOCK, 0);
  char buf[8] = {};
  EXPECT_EQ(::read(*file, buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), "1000\n");
  ::close(*file);
}

// What is not a file is refused without being opened at all, also behind a
// link called CAR.VIV: opening a device can act on its own. The pipe stands
// for the device here, as its opens can be watched without privileges.
TEST(OpenRegularFile, NeverOpensWhatIsNotAFile) {
  TempDir dir("open-regular");
  const std::string fifo = MakeFifo(dir.path("device"));
  FifoRelease release(fifo);
  const std::string link = dir.path("CAR.VIV");
  std::filesystem::create_symlink(fifo, link);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0) << std::strerror(errno);
  ASSERT_GE(::inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0) << std::strerror(errno);
  for (const std::string& path : {link, fifo}) {
    Result<int> fd = openRegularFile(path);
    ASSERT_FALSE(fd) << path;
    EXPECT_EQ(fd.error().message(), "not a regular file: " + path);
  }
  // An open is queued as an event when it happens, so none is queued now.
  alignas(inotify_event) char events[4096];
  const ssize_t got = ::read(watch, events, sizeof events);
  const int err = errno;
  EXPECT_EQ(got, -1) << "the pipe was opened";
  EXPECT_EQ(err, EAGAIN) << std::strerror(err);
  ::close(watch);
  EXPECT_FALSE(release.fired());
}

// The command line reads option files from a pipe ("<(...)"); the window
// refuses one at once, never waiting for a writer.
TEST(ReadFileLimited, ReadsAPipeUnlessOnlyFilesAreTaken) {
  TempDir dir("read-pipe");
  const std::string fifo = MakeFifo(dir.path("options.json"));
  FifoRelease release(fifo);
  Result<std::string> refused = readFileLimited(fifo, kMaxFileSize, FileSource::Regular);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "not a regular file: " + fifo);
  EXPECT_FALSE(release.fired()) << "the read waited on the pipe";

  std::jthread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(::write(fd, "{}\n", 3), 3);
    ::close(fd);
  });
  Result<std::string> read = readFileLimited(fifo);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(*read, "{}\n");
}

// A file that states a size beyond the limit is refused before anything is
// read or made room for: a huge sparse file costs nothing.
TEST(ReadFileLimited, AFileStatingMoreThanTheLimitIsRefusedUnread) {
  TempDir dir("read-sparse");
  const std::string sparse = MakeSparseFile(dir.path("TR0.FRD"), std::uint64_t{1} << 40);
  std::string buffer;
  Result<std::size_t> read = readFileInto(sparse, std::size_t{64} << 20, buffer, FileSource::Regular);
  ASSERT_FALSE(read);
  EXPECT_TRUE(read.error().is(ErrFileTooLarge()));
  EXPECT_EQ(buffer.capacity(), std::string().capacity()) << "room was made for the file";
}

// The watchdog lets a reader that waits on the pipe go and says so, and
// stays quiet past its deadline while no reader holds the pipe: a slow
// machine that has not come to the pipe yet is no fault.
TEST(FifoReleaseWatchdog, FiresOnlyForAReaderThatWaits) {
  TempDir dir("fifo-watchdog");
  const std::string fifo = MakeFifo(dir.path("CAR.VIV"));
  {
    FifoRelease idle(fifo, std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(idle.fired());
  }
  FifoRelease release(fifo, std::chrono::milliseconds(1));
  std::jthread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // waits for a writer
    ASSERT_GE(fd, 0) << std::strerror(errno);
    char byte = 0;
    EXPECT_EQ(::read(fd, &byte, 1), 0);
    ::close(fd);
  });
  reader.join();
  EXPECT_TRUE(release.fired());
}

}  // namespace
}  // namespace kelmor
