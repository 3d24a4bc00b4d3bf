/*
 * Tests the lexical path helpers against fixed tables, then directory listing, nested folder
 * creation and size-limited file reading on a real folder. The filesystem tests use the TempDir
 * fixture, which gives each test a fresh folder and removes it afterwards, so no test sees
 * another's files. Failures are checked by error kind and by the full "operation path: reason"
 * message.
 */
#include "base/dir.h"
#include "base/file.h"
#include "base/path.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace kelmor {
namespace {

namespace fs = std::filesystem;

// cleanPath works on the text alone: ".." drops the element before it without looking at the disk,
// and a ".." at the root is discarded, so "/../a" gives "/a". Leading ".." elements of a relative
// path are kept, so "a/../../b" gives "../b". A result with nothing left becomes ".".
TEST(Path, CleanIsLexical) {
  struct Case {
    const char* path;
    const char* want;
  };
  // "..." and "a/.../b" show that only exactly "." and ".." are special; a longer run of dots is
  // an ordinary name.
  const Case cases[] = {
      {"", "."},
      {"/", "/"},
      {"//", "/"},
      {"a/b", "a/b"},
      {"a//b///c/", "a/b/c"},
      {"/games/./qrx5/", "/games/qrx5"},
      {"a//b/./../c/", "a/c"},
      {"/../a", "/a"},
      {"/a/b/../../..", "/"},
      {"../../a", "../../a"},
      {"a/../../b", "../b"},
      {"./", "."},
      {"a/..", "."},
      {"/Games/QRX5//DATA/CARS/../CARS/diablo/car.viv", "/Games/QRX5/DATA/CARS/diablo/car.viv"},
      {"...", "..."},
      {"a/.../b", "a/.../b"},
  };
  // Streaming the input path names the failing row when an expectation fails.
  for (const Case& c : cases) EXPECT_EQ(cleanPath(c.path), c.want) << c.path;
}

// joinPath cleans its result, so the ".." in the first case removes "diablo". An empty side is
// skipped rather than producing a stray slash. pathBase ignores trailing slashes. pathExt looks
// only at the last element, so the dot in the folder "d.x" yields no extension for "CARP".
TEST(Path, Elements) {
  EXPECT_EQ(joinPath("/cars", "diablo/../f50/carp.txt"), "/cars/f50/carp.txt");
  EXPECT_EQ(joinPath("", "a"), "a");
  EXPECT_EQ(joinPath("a", ""), "a");
  EXPECT_EQ(joinPath("", ""), "");
  EXPECT_EQ(pathBase("/cars/diablo/CAR.VIV"), "CAR.VIV");
  EXPECT_EQ(pathBase("/cars/diablo/"), "diablo");
  EXPECT_EQ(pathBase("/"), "/");
  EXPECT_EQ(pathBase(""), ".");
  EXPECT_EQ(pathDir("/cars/diablo/CAR.VIV"), "/cars/diablo");
  EXPECT_EQ(pathDir("carp.txt"), ".");
  EXPECT_EQ(pathDir("/carp.txt"), "/");
  EXPECT_EQ(pathExt("/cars/d.x/CAR.VIV"), ".VIV");
  EXPECT_EQ(pathExt("/cars/d.x/CARP"), "");
  EXPECT_TRUE(isAbsPath("/a"));
  EXPECT_FALSE(isAbsPath("a/b"));
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name make the folder unique across concurrent runs and tests.
    // remove_all first clears anything left by an interrupted earlier run.
    root_ = fs::temp_directory_path() / ("kelmor-base-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode writes the bytes unchanged.
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  fs::path root_;
};

// Order is by raw bytes, so the upper-case "B.txt" and "DATA" come before "a.txt", and the
// two-byte UTF-8 name comes last. The link is reported as Symlink rather than as the regular file
// it points to. Index 1 is "DATA", 2 is "a.txt" and 4 is "link".
TEST_F(TempDir, ListingIsSortedByNameBytesWithTypes) {
  write("b.txt", "b");
  write("B.txt", "B");
  write("a.txt", "a");
  write("\xc3\xa9.txt", "e");  // é sorts after every ASCII name
  fs::create_directory(root_ / "DATA");
  fs::create_symlink("a.txt", root_ / "link");
  auto entries = listDir(root_.string());
  ASSERT_TRUE(entries) << entries.error().message();
  std::vector<std::string> names;
  for (const DirEntry& e : *entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"B.txt", "DATA", "a.txt", "b.txt", "link", "\xc3\xa9.txt"}));
  EXPECT_TRUE((*entries)[1].isDir());
  EXPECT_TRUE((*entries)[2].isRegular());
  EXPECT_EQ((*entries)[4].type, FileType::Symlink);

  // A missing path fails with NotExist. A regular file passed as a folder fails with "not a
  // directory". Both messages begin with "open".
  auto missing = listDir((root_ / "nope").string());
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));
  EXPECT_EQ(missing.error().message(), "open " + (root_ / "nope").string() + ": no such file or directory");
  auto notDir = listDir((root_ / "a.txt").string());
  ASSERT_FALSE(notDir);
  EXPECT_EQ(notDir.error().message(), "open " + (root_ / "a.txt").string() + ": not a directory");
}

// Parents are made with the same mode; a file standing where a folder
// should be is refused whichever level it is at.
TEST_F(TempDir, MakeFoldersMakesParentsAndRefusesAFileInTheWay) {
  const std::string deep = (root_ / "a" / "b" / "c").string();
  ASSERT_TRUE(makeFolders(deep, 0700));
  // Asking again for a folder that already exists is a success, not an error.
  ASSERT_TRUE(makeFolders(deep, 0700));  // already there
  struct stat st {};
  ASSERT_EQ(::stat((root_ / "a" / "b").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The check is on the intermediate "a/b", which shows that parents are created with the
  // requested mode too.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  write("plain", "x");
  // The file itself and a path below it both fail, and the message names the file that is in the
  // way, not the requested path.
  for (const fs::path& p : {root_ / "plain", root_ / "plain" / "below"}) {
    auto s = makeFolders(p.string(), 0700);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "mkdir " + (root_ / "plain").string() + ": not a directory");
  }
}

// The limit is inclusive: 5 bytes pass a limit of 5 and fail a limit of 4, and an empty file
// passes a limit of 0. The calls without a limit use the default.
TEST_F(TempDir, ReadFileKeepsToItsLimit) {
  write("five", "12345");
  write("empty", "");
  EXPECT_EQ(*readFileLimited((root_ / "five").string(), 5), "12345");
  EXPECT_EQ(*readFileLimited((root_ / "empty").string(), 0), "");
  auto over = readFileLimited((root_ / "five").string(), 4);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message(), "file exceeds size limit");
  EXPECT_TRUE(over.error().is(ErrFileTooLarge()));
  auto missing = readFileLimited((root_ / "none").string());
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));
  auto folder = readFileLimited(root_.string());
  ASSERT_FALSE(folder);
  // Reading a folder fails with a "read" message, unlike listDir, which reports its failures under
  // "open".
  EXPECT_EQ(folder.error().message(), "read " + root_.string() + ": is a directory");
}

// Files are read whole whatever their size says: a large one in a single read,
// one whose size is unknown (a pipe) to its end, each stopping at the limit.
TEST_F(TempDir, ReadFileTakesLargeAndSizelessFiles) {
  std::string big(300000, 'x');
  // A different letter is placed every 997 bytes, so a chunk read out of order or twice would not
  // compare equal.
  for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
  write("big", big);
  EXPECT_EQ(*readFileLimited((root_ / "big").string(), big.size()), big);
  EXPECT_FALSE(readFileLimited((root_ / "big").string(), big.size() - 1));
  // A limit of the largest size_t must not overflow when the reader adds to it.
  EXPECT_EQ(*readFileLimited((root_ / "big").string(), std::numeric_limits<std::size_t>::max()), big);

  const std::string fifo = (root_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
  // thread and is joined only after the read returns.
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out << big;
  });
  Result<std::string> piped = readFileLimited(fifo, big.size());
  writer.join();
  ASSERT_TRUE(piped);
  EXPECT_EQ(*piped, big);

  // A file that states no size and gives its text a page at a time.
  Result<std::string> maps = readFileLimited("/proc/self/maps");
  ASSERT_TRUE(maps);
  // More than 4096 bytes means reading went on past the first page, and the final newline shows
  // the last line was not cut off.
  EXPECT_GT(maps->size(), 4096u);
  EXPECT_EQ(maps->back(), '\n');
}

}  // namespace
}  // namespace kelmor
