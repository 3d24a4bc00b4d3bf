/*
 * Checks Read, which returns the bytes of a loose file or of a named archive entry, and the
 * pairing of a ZRK with its same-level TXT chassis. Read refuses folders, pipes and files over
 * MaxConfigurationSize. PairedLegacy finds the loose TXT beside a ZRK by case-insensitive name, or
 * names the TXT entry inside the same archive, and ReadPair reads what it names. Each test builds
 * a temporary GameTree.
 */
#include "vehicle/library/read.h"

#include "support/game_tree_builder.h"
#include "support/library_cars.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kelmor::library {
namespace {

using testsupport::GameTree;

TEST(LibraryRead, LooseFilesAndEntries) {
  GameTree tree;
  const std::string loose = tree.file("f40/carp.txt", "loose bytes");
  const std::string viv = tree.archive("f40/CAR.VIV", {{"carp.txt", "entry bytes"}, {"fedata.eng", "x"}});

  // An empty entry name means the path itself is read.
  EXPECT_EQ(Read(loose, "").value(), "loose bytes");
  // The entry name is matched regardless of case, so CARP.TXT finds carp.txt.
  EXPECT_EQ(Read(viv, "CARP.TXT").value(), "entry bytes");

  Result<std::string> missing = Read(viv, "carp1.txt");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));
  missing = Read(tree.path("f40/carp1.txt"), "");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));
  // A missing loose file keeps its path in the message and the NotExist kind.
  EXPECT_EQ(missing.error().message(), "open " + tree.path("f40/carp1.txt") + ": no such file or directory");

  Result<std::string> folder = Read(tree.path("f40"), "");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message(), "not a regular file: " + tree.path("f40"));

  // A named pipe is refused at once instead of waiting for a writer.
  const std::string fifo = tree.path("f40/pipe");
  // Mode 0600 makes a pipe the test can open. It must be refused by its type, like the folder
  // above.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Result<std::string> pipe = Read(fifo, "");
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error().message(), "not a regular file: " + fifo);
}

TEST(LibraryRead, SizeLimit) {
  GameTree tree;
  const std::string atLimit = tree.file("a.txt", "");
  // truncate pads the file with zero bytes to exactly the limit. The limit itself is accepted, and
  // one byte more is refused.
  ASSERT_EQ(::truncate(atLimit.c_str(), MaxConfigurationSize), 0);
  EXPECT_EQ(Read(atLimit, "").value().size(), MaxConfigurationSize);

  const std::string over = tree.file("b.txt", "");
  ASSERT_EQ(::truncate(over.c_str(), MaxConfigurationSize + 1), 0);
  Result<std::string> r = Read(over, "");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "file exceeds size limit");
}

TEST(LibraryPairedLegacy, LooseSpellings) {
  struct Case {
    std::vector<std::string> beside;  // files next to carp1.zrk
    std::string pairedName;           // the answer's file name, or empty
    std::string error;                // the message's start, when it fails
  };
  // A single spelling in any case is paired. If several exist, the exact lowercase name is chosen.
  // Two case variants without the exact name are ambiguous. carp.txt and carp2.txt do not pair
  // with carp1.zrk, because the number must match.
  const Case cases[] = {
      {{"carp1.txt"}, "carp1.txt", ""},
      {{"CARP1.TXT"}, "CARP1.TXT", ""},
      {{"CARP1.TXT", "carp1.txt"}, "carp1.txt", ""},
      {{"CARP1.TXT", "Carp1.Txt", "carp1.txt"}, "carp1.txt", ""},  // the exact name wins wherever it sorts
      {{"CARP1.TXT", "Carp1.Txt"}, "", "ambiguous same-level chassis carp1.txt in "},
      {{"carp.txt", "carp2.txt"}, "", "same-level chassis carp1.txt not found in "},
  };
  for (const Case& c : cases) {
    GameTree tree;
    const std::string zrk = tree.file("car/carp1.zrk", zrkText());
    for (const std::string& name : c.beside) tree.file("car/" + name, "txt of " + name);
    Result<Source> paired = PairedLegacy(zrk, "");
    if (c.error.empty()) {
      ASSERT_TRUE(paired) << paired.error().message();
      EXPECT_EQ(*paired, (Source{tree.path("car/" + c.pairedName), ""}));
      // ReadPair returns the content of the same file PairedLegacy named.
      EXPECT_EQ(ReadPair(zrk, "").value(), "txt of " + c.pairedName);
    } else {
      ASSERT_FALSE(paired);
      EXPECT_EQ(paired.error().message(), c.error + tree.path("car"));
    }
  }
}

TEST(LibraryPairedLegacy, FolderNamedLikeThePairIsNoPair) {
  GameTree tree;
  const std::string zrk = tree.file("car/carp2.zrk", zrkText());
  // A folder spelled carp2.txt and a dangling link CARP2.TXT both fail to count as the chassis, so
  // the result is "not found", not "ambiguous".
  tree.folder("car/carp2.txt");
  tree.link("car/CARP2.TXT", "elsewhere");
  Result<Source> paired = PairedLegacy(zrk, "");
  ASSERT_FALSE(paired);
  EXPECT_EQ(paired.error().message(), "same-level chassis carp2.txt not found in " + tree.path("car"));
}

TEST(LibraryPairedLegacy, ArchivesAndErrors) {
  GameTree tree;
  const std::string viv = tree.archive("car/car.viv", {{"CARP3.ZRK", zrkText()}});
  // The archive's pair is named, not looked for.
  EXPECT_EQ(PairedLegacy(viv, "CARP3.ZRK").value(), (Source{viv, "carp3.txt"}));
  Result<std::string> bytes = ReadPair(viv, "CARP3.ZRK");
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error().message(), "paired TXT " + viv + "::carp3.txt: entry \"carp3.txt\": file does not exist");
  EXPECT_TRUE(bytes.error().is(ErrorKind::NotExist));

  // A TXT, an archive path without an entry, and carp4.zrk are all refused with the same message.
  // carp4.zrk is never created, so the refusal does not depend on the file existing.
  for (const char* name : {"carp.txt", "car.viv", "carp4.zrk"}) {
    Result<Source> r = PairedLegacy(tree.path(std::string("car/") + name), "");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "expected an ZRK source");
  }
  Result<Source> r = PairedLegacy(viv, "carp.txt");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "expected an ZRK source");

  // A ZRK path in a missing folder fails with NotExist instead.
  r = PairedLegacy(tree.path("gone/carp.zrk"), "");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().is(ErrorKind::NotExist));
}

}  // namespace
}  // namespace kelmor::library
