/*
 * Tests the BIGF archive reader: Open parses a file's header and directory into entries, Read
 * fetches an entry's bytes by name regardless of case, and Close releases the file. Each archive
 * is built in memory as a VivImage by the test builder, damaged field by field where needed,
 * written to a temporary directory and then opened. A parameterised suite pins the exact refusal
 * message for each kind of damage. Other tests cover what Open tolerates, file-system errors, the
 * entry size limit, a file that shrinks after opening, and closing or moving an archive.
 */
#include "formats/viv/archive.h"

#include "support/fifo_release.h"
#include "support/viv_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

namespace kelmor::viv {
namespace {

using testsupport::TempDir;
using testsupport::VivBytes;
using testsupport::VivImage;
using testsupport::VivLayout;

// Copies the bytes unchanged into a string, so contents can be compared with literals.
std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Base image for many tests: two entries, laid out densely by the builder.
VivImage twoEntries() { return VivLayout({{"carp.txt", "1,2,3\n"}, {"fedata.eng", "Car Name"}}); }

TEST(VivOpen, ListsEntriesInDirectoryOrder) {
  TempDir dir;
  // The second argument puts a 5-byte gap before each entry's data, as the offsets checked below
  // show.
  VivImage image = VivLayout({{"carp.txt", "abc"}, {"CAR.FCE", ""}, {"fedata.eng", "xy"}}, 5);
  auto a = Open(dir.Write("CAR.VIV", VivBytes(image)));
  ASSERT_TRUE(a) << a.error().message();
  ASSERT_EQ(a->Entries().size(), 3u);
  // 16 fixed header bytes, then each record costs its name length plus 9 bytes: 16 + 17 + 16 + 19
  // = 68.
  const std::int64_t headerSize = 16 + (8 + 9) + (7 + 9) + (10 + 9);
  EXPECT_EQ(a->Entries()[0].Name, "carp.txt");
  EXPECT_EQ(a->Entries()[0].Offset, headerSize + 5);
  EXPECT_EQ(a->Entries()[0].Size, 3);
  EXPECT_EQ(a->Entries()[1].Name, "CAR.FCE");  // stored case kept
  EXPECT_EQ(a->Entries()[1].Size, 0);
  // The third entry sits past the first gap, the 3 bytes of carp.txt, the gap before the empty
  // CAR.FCE and its own gap.
  EXPECT_EQ(a->Entries()[2].Offset, headerSize + 5 + 3 + 5 + 5);
  EXPECT_TRUE(a->Close());
}

// Damaged files that must be refused, with the message each one gets.
struct BadArchive {
  const char* what;
  // Changes a valid two-entry image in place before it is written; some cases replace the whole
  // image.
  std::function<void(VivImage&)> damage;
  const char* message;
};
// Lets gtest print a failing case by its description instead of its raw bytes.
void PrintTo(const BadArchive& c, std::ostream* os) { *os << c.what; }


class VivOpenRefuses : public ::testing::TestWithParam<BadArchive> {};

// Every case starts from twoEntries, so the damage functions may index records[0] and records[1].
TEST_P(VivOpenRefuses, WithTheMessage) {
  TempDir dir;
  VivImage image = twoEntries();
  GetParam().damage(image);
  auto a = Open(dir.Write("CAR.VIV", VivBytes(image)));
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error().message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VivOpenRefuses,
    ::testing::Values(
        BadArchive{"magic", [](VivImage& i) { i.magic = "BIGH"; }, "invalid BIGF header"},
        BadArchive{"header size 15",
                   [](VivImage& i) {
                     // An empty image whose header size is one byte below the 16 fixed header
                     // bytes.
                     i = VivLayout({});
                     i.headerSize = 15;
                   },
                   "invalid BIGF header"},
        BadArchive{"header size 1048577",
                   [](VivImage& i) {
                     // One byte over 1 MiB; data grows to match, so the file is not refused for
                     // being too short.
                     i.headerSize = 1048577;
                     i.data.resize(1048577);
                   },
                   "invalid BIGF header"},
        BadArchive{"file shorter than header size",
                   [](VivImage& i) {
                     // Keeps the claimed header size but drops everything after the 16 fixed
                     // bytes, so the file ends before the directory it announces.
                     i.data.clear();
                     i.records.clear();
                     i.count = 0;
                   },
                   "invalid BIGF header"},
        BadArchive{"more entries than the directory can hold",
                   [](VivImage& i) { i.count = (i.headerSize - 16) / 9 + 1; }, "invalid BIGF header"},
        BadArchive{"last record without its NUL",
                   [](VivImage& i) {
                     // Drops the NUL that ends the last name and shrinks the header and every
                     // offset by that byte, so only the name is malformed.
                     i.records[1].nul = false;
                     i.headerSize -= 1;
                     for (auto& r : i.records) r.offset -= 1;
                   },
                   "invalid BIGF entry name"},
        BadArchive{"empty name", [](VivImage& i) { i.records[0].name.clear(); }, "invalid BIGF entry name"},
        BadArchive{"directory ends inside a counted record",
                   [](VivImage& i) {
                     // The count fits (header size - 16) / 9, but the first
                     // record is longer than 9 bytes and leaves only 8.
                     i = VivLayout({{"a.txt", "hi"}});
                     i.count = 2;
                     i.directoryPadding.assign(8, 1);
                     // Header size and the data offset move with the padding, so only the
                     // directory parse can fail.
                     i.headerSize += 8;
                     i.records[0].offset += 8;
                   },
                   "truncated BIGF directory"},
        BadArchive{"names equal but for case",
                   [](VivImage& i) {
                     // The message quotes the second name, the one that repeats an earlier name.
                     i.records[0].name = "CARP.TXT";
                     i.records[1].name = "carp.txt";
                     i.directoryPadding.assign(2, 0);  // "fedata.eng" was two bytes longer
                   },
                   "duplicate or out-of-bounds BIGF entry \"carp.txt\""},
        BadArchive{"names equal but for case beyond ASCII",
                   [](VivImage& i) {
                     i.records[0].name = "ÄRA.txt";  // 8 bytes, as long as "carp.txt"
                     i.records[1].name = "ära.TXT";
                     i.directoryPadding.assign(2, 0);  // "fedata.eng" was two bytes longer
                   },
                   "duplicate or out-of-bounds BIGF entry \"ära.TXT\""},
        BadArchive{"entry ends one byte past the file",
                   [](VivImage& i) { i.records[1].size += 1; },
                   "duplicate or out-of-bounds BIGF entry \"fedata.eng\""},
        BadArchive{"entry starts inside the directory",
                   [](VivImage& i) { i.records[0].offset = i.headerSize - 1; },
                   "duplicate or out-of-bounds BIGF entry \"carp.txt\""},
        BadArchive{"entry starts past the file",
                   [](VivImage& i) {
                     // Starts one byte past the end of the file with size 0, unlike the accepted
                     // empty entry below that starts exactly at the end.
                     i.records[1].offset = i.headerSize + static_cast<std::uint32_t>(i.data.size()) + 1;
                     i.records[1].size = 0;
                   },
                   "duplicate or out-of-bounds BIGF entry \"fedata.eng\""}),
    [](const auto& info) {
      // gtest parameter names allow only letters, digits and underscores, so every other character
      // of the description becomes '_'.
      std::string name = info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(VivOpen, AcceptsWhatTheReaderIgnores) {
  TempDir dir;
  VivImage image = twoEntries();
  image.totalSize = 7;                              // never looked at
  image.directoryPadding = {1, 2, 3};               // bytes after the last counted record
  image.headerSize += 3;
  for (auto& r : image.records) r.offset += 3;
  image.records[1].offset = image.records[0].offset;  // overlapping entries are allowed
  image.records[1].size = 2;
  auto a = Open(dir.Write("CAR.VIV", VivBytes(image)));
  ASSERT_TRUE(a) << a.error().message();
  // fedata.eng now starts where carp.txt does, so its 2 bytes are the first two of "1,2,3\n".
  EXPECT_EQ(text(*a->Read("fedata.eng")), "1,");
  // An empty entry may sit exactly at the end of the file.
  VivImage atEnd = twoEntries();
  // The offset equals the file length exactly.
  atEnd.records[1].offset = atEnd.headerSize + static_cast<std::uint32_t>(atEnd.data.size());
  atEnd.records[1].size = 0;
  EXPECT_TRUE(Open(dir.Write("END.VIV", VivBytes(atEnd))));
}

TEST(VivOpen, ReportsFileErrorsUnchanged) {
  TempDir dir;
  // A missing path passes the system error through, both its kind and its text.
  auto missing = Open(dir.Path() / "nothing.viv");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));
  EXPECT_NE(missing.error().message().find("no such file or directory"), std::string::npos);

  std::vector<std::uint8_t> fifteen = VivBytes(VivLayout({}));
  // A header-only archive is 16 bytes; dropping the last byte leaves a file too short for the
  // fixed header, which reports end of file rather than an invalid header.
  fifteen.pop_back();
  auto shortFile = Open(dir.Write("SHORT.VIV", fifteen));
  ASSERT_FALSE(shortFile);
  EXPECT_NE(shortFile.error().message().find("unexpected end of file"), std::string::npos);
}

// A named pipe in an archive's place is refused at once: the open never
// waits for a writer that does not come.
TEST(VivOpen, RefusesANamedPipeAtOnce) {
  TempDir dir;
  const std::string fifo = testsupport::MakeFifo(dir.path("CAR.VIV"));
  testsupport::FifoRelease release(fifo);
  auto opened = Open(fifo);
  ASSERT_FALSE(opened);
  // The message ends with the path exactly as it was passed to Open.
  EXPECT_EQ(opened.error().message(), "not a regular file: " + fifo);
  EXPECT_FALSE(release.fired()) << "the open waited on the pipe";
}

TEST(VivRead, MatchesNamesWithoutRegardToCase) {
  TempDir dir;
  auto a = Open(dir.Write("CAR.VIV", VivBytes(twoEntries())));
  ASSERT_TRUE(a);
  // Each spelling differs from the stored name only in letter case.
  for (const char* name : {"carp.txt", "CARP.TXT", "Carp.Txt"}) {
    auto data = a->Read(name);
    ASSERT_TRUE(data) << name;
    EXPECT_EQ(text(*data), "1,2,3\n");
  }
  EXPECT_EQ(text(*a->Read("FEDATA.ENG")), "Car Name");
  // Letters beyond ASCII fold too.
  auto b = Open(dir.Write("B.VIV", VivBytes(VivLayout({{"Ärger.txt", "x"}}))));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->Read("äRGER.TXT"));
}

TEST(VivRead, MissingEntryIsANotExistError) {
  TempDir dir;
  auto a = Open(dir.Write("CAR.VIV", VivBytes(twoEntries())));
  ASSERT_TRUE(a);
  auto r = a->Read("carp1.txt");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "entry \"carp1.txt\": file does not exist");
  EXPECT_TRUE(r.error().is(ErrorKind::NotExist));
  // The requested name is quoted with escapes.
  EXPECT_EQ(a->Read("a\"b\n").error().message(), "entry \"a\\\"b\\n\": file does not exist");
  // A name that is only a prefix or differs in a non-letter is no match.
  EXPECT_FALSE(a->Read("carp.tx"));
  EXPECT_FALSE(a->Read("carp_txt"));
}

TEST(VivRead, RefusesEntriesOverTheSizeLimit) {
  TempDir dir;
  VivImage image = VivLayout({{"big.tga", ""}, {"ok.tga", ""}});
  // One entry just over MaxEntrySize and one exactly at it; Open accepts both, and Read enforces
  // the limit.
  image.records[0].size = MaxEntrySize + 1;
  image.records[1].size = MaxEntrySize;
  std::filesystem::path p = dir.Write("CAR.VIV", VivBytes(image));
  // Both entries start at headerSize, so extending the file to headerSize + MaxEntrySize + 1 puts
  // each within bounds without writing that many bytes.
  std::filesystem::resize_file(p, image.headerSize + MaxEntrySize + 1);  // sparse
  auto a = Open(p);
  ASSERT_TRUE(a) << a.error().message();
  // The lookup ignores case, and the message quotes the spelling that was requested.
  auto big = a->Read("BIG.TGA");
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().message(), "entry \"BIG.TGA\" exceeds size limit");
  auto ok = a->Read("ok.tga");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), static_cast<size_t>(MaxEntrySize));
}

TEST(VivRead, ShortReadAfterTheFileShrankIsAnError) {
  TempDir dir;
  VivImage image = twoEntries();
  std::filesystem::path p = dir.Write("CAR.VIV", VivBytes(image));
  auto a = Open(p);
  ASSERT_TRUE(a);
  // Cuts the file two bytes into fedata.eng after Open, so the directory still promises 8 bytes
  // that Read cannot get.
  std::filesystem::resize_file(p, image.records[1].offset + 2);
  auto r = a->Read("fedata.eng");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message().find("unexpected end of file"), std::string::npos);
}

TEST(VivClose, AnArchiveWithoutAFileGivesInvalidArgument) {
  TempDir dir;
  auto a = Open(dir.Write("CAR.VIV", VivBytes(twoEntries())));
  ASSERT_TRUE(a);
  // The first Close succeeds; after it the archive has no file, so a second Close and any Read
  // fail.
  EXPECT_TRUE(a->Close());
  auto again = a->Close();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message(), "invalid argument");
  EXPECT_TRUE(again.error().is(ErrorKind::Invalid));
  EXPECT_FALSE(a->Read("carp.txt"));  // no file to read from
  // A default-constructed Archive has no file either.
  EXPECT_FALSE(Archive().Close());
}

TEST(VivClose, MovedArchiveKeepsTheFile) {
  TempDir dir;
  auto a = Open(dir.Write("CAR.VIV", VivBytes(twoEntries())));
  ASSERT_TRUE(a);
  // Moving takes the open file along: the moved-from archive's Close then fails, and only the
  // moved-to archive can read and close.
  Archive moved = std::move(*a);
  EXPECT_EQ(text(*moved.Read("carp.txt")), "1,2,3\n");
  EXPECT_FALSE(a->Close());
  EXPECT_TRUE(moved.Close());
}

}  // namespace
}  // namespace kelmor::viv
