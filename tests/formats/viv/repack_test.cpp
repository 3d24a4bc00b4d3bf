#include "formats/viv/archive.h"

#include "support/byte_sink.h"
#include "support/temp_dir.h"
#include "support/viv_builder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace kelmor::viv {
namespace {

using testsupport::TempDir;
using testsupport::VivBytes;
using testsupport::VivDecode;
using testsupport::VivDecoded;
using testsupport::VivImage;
using testsupport::VivLayout;

// Collects what a repack writes, and counts the writes.
using Sink = testsupport::ByteSink;

std::span<const std::uint8_t> span(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Names and contents in order, read from the written bytes without the reader.
std::vector<std::pair<std::string, std::string>> contents(const VivDecoded& d) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : d.entries) out.emplace_back(e.name, e.content);
  return out;
}

// A written archive must be packed densely right after its directory and
// its header must describe it exactly.
void expectDense(const std::vector<std::uint8_t>& bytes, const VivDecoded& d) {
  std::uint32_t at = d.headerSize;
  for (const auto& e : d.entries) {
    EXPECT_EQ(e.offset, at) << e.name;
    at += e.size;
  }
  EXPECT_EQ(d.totalSize, at);
  EXPECT_EQ(bytes.size(), at);
  EXPECT_EQ(d.count, d.entries.size());
}

class VivRepack : public ::testing::Test {
 protected:
  void SetUp() override {
    source = dir.Write("CAR.VIV", VivBytes(VivLayout({{"carp.txt", "old carp"}, {"CAR.FCE", "model"}, {"car00.tga", "skin"}}, 3)));
    auto a = Open(source);
    ASSERT_TRUE(a) << a.error().message();
    archive = std::move(*a);
  }
  TempDir dir;
  std::filesystem::path source;
  Archive archive;
};

TEST_F(VivRepack, ReplacingKeepsPlaceAndStoredName) {
  Sink out;
  ASSERT_TRUE(archive.Repack(out.writer(), "car.fce", span("new model bytes")));
  auto d = VivDecode(out.bytes);
  ASSERT_TRUE(d);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(contents(*d), (std::vector<P>{{"carp.txt", "old carp"}, {"CAR.FCE", "new model bytes"}, {"car00.tga", "skin"}}));
  expectDense(out.bytes, *d);
  // The result is an archive the reader takes back.
  auto again = Open(dir.Write("NEW.VIV", out.bytes));
  ASSERT_TRUE(again) << again.error().message();
  auto model = again->Read("CAR.fce");
  ASSERT_TRUE(model);
  EXPECT_EQ(std::string(model->begin(), model->end()), "new model bytes");
}

TEST_F(VivRepack, NewNameGoesLastAsGiven) {
  Sink out;
  ASSERT_TRUE(archive.Repack(out.writer(), "Carp1.ZRK", span("zrk")));
  auto d = VivDecode(out.bytes);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->entries.size(), 4u);
  EXPECT_EQ(d->entries[3].name, "Carp1.ZRK");
  EXPECT_EQ(d->entries[3].content, "zrk");
  EXPECT_EQ(d->entries[0].content, "old carp");
  expectDense(out.bytes, *d);
  EXPECT_EQ(archive.Entries().size(), 3u);  // the source archive is left as it was
}

TEST_F(VivRepack, UnchangedRewritePacksGapsAway) {
  // Replacing an entry with its own bytes rewrites the archive unchanged
  // but for the gaps the source had between entries.
  Sink out;
  ASSERT_TRUE(archive.Repack(out.writer(), "carp.txt", span("old carp")));
  auto d = VivDecode(out.bytes);
  ASSERT_TRUE(d);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(contents(*d), (std::vector<P>{{"carp.txt", "old carp"}, {"CAR.FCE", "model"}, {"car00.tga", "skin"}}));
  expectDense(out.bytes, *d);
  EXPECT_EQ(out.bytes.size(), std::filesystem::file_size(source) - 3 * 3);
}

TEST_F(VivRepack, RefusesBadReplacementsAndWritesNothing) {
  const std::string big(static_cast<size_t>(MaxEntrySize) + 1, 'x');
  struct Case {
    std::string name;
    std::string_view data;
  };
  for (const Case& c : {Case{"", "x"}, Case{"cars/carp.txt", "x"}, Case{"cars\\carp.txt", "x"},
                        Case{std::string("carp.txt\0x", 10), "x"}, Case{"carp.txt", big}}) {
    Sink out;
    auto st = archive.Repack(out.writer(), c.name, span(c.data));
    ASSERT_FALSE(st) << c.name;
    EXPECT_EQ(st.error().message(), "invalid replacement entry");
    EXPECT_EQ(out.writes, 0);
  }
  Sink out;  // exactly at the limit is fine
  EXPECT_TRUE(archive.Repack(out.writer(), "carp.txt", span(std::string_view(big).substr(1))));
}

TEST_F(VivRepack, DirectoryOverTheLimitIsRefused) {
  // Three names of 8, 7 and 9 bytes take 51 directory bytes with their
  // numbers; a new name that brings the header to 1,048,577 bytes fails,
  // one byte shorter passes.
  const size_t base = 16 + (8 + 9) + (7 + 9) + (9 + 9) + 9;
  Sink out;
  auto st = archive.Repack(out.writer(), std::string(MaxWriteHeaderSize - base + 1, 'n'), span("x"));
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "BIGF directory too large");
  EXPECT_EQ(out.writes, 0);
  Sink fits;
  ASSERT_TRUE(archive.Repack(fits.writer(), std::string(MaxWriteHeaderSize - base, 'n'), span("x")));
  auto d = VivDecode(fits.bytes);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->headerSize, MaxWriteHeaderSize);
}

TEST_F(VivRepack, WriterErrorEndsTheWriteUnchanged) {
  int calls = 0;
  Writer failing = [&](std::span<const std::uint8_t>) -> Status {
    ++calls;
    if (calls == 2) return fail("disk full");
    return {};
  };
  auto st = archive.Repack(failing, "carp.txt", span("new"));
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "disk full");
  EXPECT_EQ(calls, 2);
}

TEST_F(VivRepack, SourceThatShrankEndsTheCopyWithEndOfFile) {
  std::filesystem::resize_file(source, archive.Entries()[2].Offset + 1);
  Sink out;
  auto st = archive.Repack(out.writer(), "carp.txt", span("new"));
  ASSERT_FALSE(st);
  EXPECT_NE(st.error().message().find("unexpected end of file"), std::string::npos);
}

TEST_F(VivRepack, RemoveDropsTheEntry) {
  Sink out;
  ASSERT_TRUE(archive.Remove(out.writer(), "CAR.fce"));
  auto d = VivDecode(out.bytes);
  ASSERT_TRUE(d);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(contents(*d), (std::vector<P>{{"carp.txt", "old carp"}, {"car00.tga", "skin"}}));
  expectDense(out.bytes, *d);
}

TEST_F(VivRepack, RemoveOfAMissingNameWritesNothing) {
  Sink out;
  auto st = archive.Remove(out.writer(), "carp3.txt");
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "file does not exist");
  EXPECT_TRUE(st.error().is(ErrorKind::NotExist));
  EXPECT_EQ(out.writes, 0);
}

TEST(VivWrite, ArchiveWithoutEntriesIsExactly16Bytes) {
  TempDir dir;
  auto a = Open(dir.Write("ONE.VIV", VivBytes(VivLayout({{"carp.txt", "x"}}))));
  ASSERT_TRUE(a);
  Sink out;
  ASSERT_TRUE(a->Remove(out.writer(), "carp.txt"));
  const std::vector<std::uint8_t> expected = {'B', 'I', 'G', 'F', 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 16};
  EXPECT_EQ(out.bytes, expected);
  auto empty = Open(dir.Write("EMPTY.VIV", out.bytes));
  ASSERT_TRUE(empty) << empty.error().message();
  EXPECT_TRUE(empty->Entries().empty());
}

TEST(VivWrite, ArchiveThatWouldPass4GiBIsRefusedBeforeWriting) {
  // Two overlapping entries of 3 GiB each in a sparse file: readable, but
  // packed one after the other they would end beyond the 32-bit range.
  TempDir dir;
  const std::uint32_t size = 3u << 30;
  VivImage image = VivLayout({{"a", ""}, {"b", ""}});
  for (auto& r : image.records) r.size = size;
  image.records[1].offset = image.records[0].offset;
  std::filesystem::path p = dir.Write("HUGE.VIV", VivBytes(image));
  std::filesystem::resize_file(p, std::uint64_t{image.headerSize} + size);
  auto a = Open(p);
  ASSERT_TRUE(a) << a.error().message();
  Sink out;
  auto st = a->Repack(out.writer(), "c", span("x"));
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "BIGF exceeds 32-bit size");
  EXPECT_EQ(out.writes, 0);
}

}  // namespace
}  // namespace kelmor::viv
