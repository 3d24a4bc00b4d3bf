#include "base/publish.h"

#include "base/publish_internal.h"
#include "support/game_tree_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelmor {
namespace {

using testsupport::GameTree;

std::span<const std::uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

bool hasTempFile(const GameTree& tree, std::string_view folder = "") {
  std::vector<std::string> names = tree.names(folder);
  return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with(TempPrefix); });
}

// The mode a new file gets under the test's umask.
unsigned newFileMode() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666u & ~unsigned(mask);
}

TEST(LibraryPublish, WritesNewFileInChunksWithTheUsersMode) {
  GameTree tree;
  const std::string dest = tree.path("out.txt");
  Status s = Publish(dest, false, [](const Writer& w) -> Status {
    TRY(w(bytesOf("first ")));
    TRY(w(bytesOf("")));
    return w(bytesOf("second"));
  });
  ASSERT_TRUE(s) << s.error().message();
  EXPECT_EQ(tree.read("out.txt"), "first second");
  EXPECT_EQ(tree.mode("out.txt"), newFileMode());
  EXPECT_EQ(tree.names(), std::vector<std::string>{"out.txt"});
}

TEST(LibraryPublish, ReplaceKeepsPermissionBits) {
  for (unsigned mode : {0644u, 0640u, 0755u}) {
    GameTree tree;
    const std::string dest = tree.file("cars/carp.txt", "old");
    ASSERT_EQ(::chmod(dest.c_str(), mode), 0);
    ASSERT_TRUE(PublishBytes(dest, true, "new content"));
    EXPECT_EQ(tree.read("cars/carp.txt"), "new content");
    EXPECT_EQ(tree.mode("cars/carp.txt"), mode);
    EXPECT_FALSE(hasTempFile(tree, "cars"));
  }
}

// A new file gets what the user's umask gives any new file, whether it
// is published as new or as a replacement of nothing; the temporary file
// is private while it is being written.
TEST(LibraryPublish, NewFilesFollowTheUmask) {
  for (mode_t mask : {022u, 077u, 002u}) {
    const mode_t old = ::umask(mask);
    for (bool replace : {false, true}) {
      GameTree tree;
      unsigned whileWritten = 0;
      ASSERT_TRUE(Publish(tree.path("report.pdf"), replace, [&](const Writer& w) -> Status {
        for (const std::string& name : tree.names()) {
          if (name.starts_with(TempPrefix)) whileWritten = tree.mode(name);
        }
        return w(bytesOf("%PDF"));
      }));
      EXPECT_EQ(whileWritten, 0600u);
      EXPECT_EQ(tree.mode("report.pdf"), 0666u & ~unsigned(mask)) << std::oct << mask << " " << replace;
    }
    ::umask(old);
  }
}

TEST(LibraryPublish, LargeWriteArrivesWhole) {
  GameTree tree;
  std::string big(3 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  ASSERT_TRUE(PublishBytes(tree.path("big.bin"), false, big));
  EXPECT_EQ(tree.read("big.bin"), big);
}

// A callback that fails after writing part of the file, and one that fails
// at once: either way the destination is as it was and no temporary file
// is left, whether it existed or not.
TEST(LibraryPublish, FailingCallbackLeavesNothingBehind) {
  const Error boom("boom");
  const std::vector<WriteFunc> callbacks = {
      [&](const Writer&) -> Status { return fail(boom); },
      [&](const Writer& w) -> Status {
        TRY(w(bytesOf(std::string(100000, 'x'))));
        return fail(boom);
      },
  };
  for (const WriteFunc& cb : callbacks) {
    for (bool replace : {false, true}) {
      for (bool existed : {false, true}) {
        GameTree tree;
        if (existed) tree.file("carp.txt", "original");
        Status s = Publish(tree.path("carp.txt"), replace, cb);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().message(), "boom");
        EXPECT_EQ(tree.read("carp.txt"), existed ? std::optional<std::string>("original") : std::nullopt);
        EXPECT_EQ(tree.names().size(), existed ? 1u : 0u);
      }
    }
  }
}

TEST(LibraryPublish, NewFileNeverReplaces) {
  GameTree tree;
  tree.file("carp.txt", "original");
  Status s = PublishBytes(tree.path("carp.txt"), false, "intruder");
  ASSERT_FALSE(s);
  EXPECT_TRUE(s.error().is(ErrorKind::Exist)) << s.error().message();
  // The message names what the user asked for, not the temporary file.
  EXPECT_EQ(s.error().message(), "create " + tree.path("carp.txt") + ": file exists");
  EXPECT_EQ(tree.read("carp.txt"), "original");
  EXPECT_EQ(tree.names(), std::vector<std::string>{"carp.txt"});
}

TEST(LibraryPublish, Errors) {
  GameTree tree;
  Status s = PublishBytes("", true, "x");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "missing destination");

  s = PublishBytes(tree.path("no/such/folder/f.txt"), true, "x");
  ASSERT_FALSE(s);
  EXPECT_TRUE(s.error().is(ErrorKind::NotExist)) << s.error().message();

  s = PublishBytes(tree.path(std::string("a\0b", 3)), false, "x");
  ASSERT_FALSE(s);
  EXPECT_EQ(tree.names().size(), 0u);

  // A folder in the way is not replaced by a file.
  tree.folder("dir");
  s = PublishBytes(tree.path("dir"), true, "x");
  ASSERT_FALSE(s);
  EXPECT_EQ(tree.names(), std::vector<std::string>{"dir"});
}

// Both no-replace moves, the kernel's and the hard-link fallback, keep the
// same promise: the file appears under the new name, or nothing changes.
TEST(LibraryPublishNew, MovesOnlyToAFreeName) {
  using Move = Status (*)(const std::string&, const std::string&);
  for (Move move : {Move(&publishNew), Move(&publish_detail::linkNoReplace)}) {
    GameTree tree;
    const std::string from = tree.file("a", "A");
    const std::string taken = tree.file("b", "B");
    Status s = move(from, taken);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.error().is(ErrorKind::Exist));
    EXPECT_EQ(s.error().message(), "rename " + from + " " + taken + ": file exists");
    EXPECT_EQ(tree.read("a"), "A");
    EXPECT_EQ(tree.read("b"), "B");

    ASSERT_TRUE(move(from, tree.path("c")));
    EXPECT_EQ(tree.read("c"), "A");
    EXPECT_FALSE(tree.exists("a"));

    s = move(tree.path("missing"), tree.path("d"));
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.error().is(ErrorKind::NotExist));
  }
}

TEST(LibraryPublishNew, RefusesNulInPath) {
  GameTree tree;
  const std::string from = tree.file("a", "A");
  Status s = publishNew(from, tree.path(std::string("b\0c", 3)));
  ASSERT_FALSE(s);
  EXPECT_EQ(tree.names(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace kelmor
