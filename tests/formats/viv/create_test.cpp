/*
 * Tests Create, which writes a new BIGF archive from a list of named byte spans through a Writer
 * callback. A ByteSink collects the output, which is compared with the test builder's dense layout
 * and then reopened with Open to check that each entry reads back. The refusal cases check that
 * Create validates every entry before it writes anything, and that a failing writer ends the
 * output.
 */
#include "formats/viv/archive.h"

#include "support/byte_sink.h"
#include "support/temp_dir.h"
#include "support/viv_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelmor::viv {
namespace {

using testsupport::VivBytes;
using testsupport::VivDecode;
using testsupport::VivLayout;

// Views the string's bytes without copying, so the string must outlive the span.
std::span<const std::uint8_t> span(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

using Sink = testsupport::ByteSink;

// Empty for success and the message otherwise, so success and each error compare in one EXPECT_EQ.
std::string errorOf(const Status& s) { return s ? std::string() : s.error().message(); }

TEST(VivCreate, WritesTheSameBytesAsAnyDenseArchiveAndReadsBack) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"carp.txt", "record text"}, {"CAR.FCE", "model"}, {"empty", ""}, {"car00.tga", "skin"}};
  std::vector<NewEntry> entries;
  for (const auto& [name, content] : files) entries.push_back({name, span(content)});
  Sink out;
  ASSERT_TRUE(Create(out.writer(), entries));
  // The independent builder lays out a dense archive of the same entries
  // byte for byte: names as given, data in list order, exact header.
  EXPECT_EQ(out.bytes, VivBytes(VivLayout(files)));

  testsupport::TempDir dir;
  auto a = Open(dir.Write("CAR.VIV", out.bytes));
  ASSERT_TRUE(a) << a.error().message();
  ASSERT_EQ(a->Entries().size(), files.size());
  for (const auto& [name, content] : files) {
    auto got = a->Read(name);
    ASSERT_TRUE(got) << name;
    EXPECT_EQ(std::string(got->begin(), got->end()), content);
  }
}

TEST(VivCreate, NoEntriesIsTheSixteenByteHeader) {
  Sink out;
  ASSERT_TRUE(Create(out.writer(), {}));
  auto d = VivDecode(out.bytes);
  ASSERT_TRUE(d);
  EXPECT_EQ(out.bytes.size(), 16u);
  EXPECT_EQ(d->totalSize, 16u);
  EXPECT_EQ(d->count, 0u);
  EXPECT_EQ(d->headerSize, 16u);
}

TEST(VivCreate, RefusedEntriesWriteNothing) {
  // One byte over the limit, so this entry is refused for its size alone.
  const std::string big(static_cast<size_t>(MaxEntrySize) + 1, 'x');
  struct Case {
    std::vector<NewEntry> entries;
    std::string error;
  };
  // Names with a slash, a backslash or a NUL are refused and quoted with escapes: the backslash is
  // doubled and the NUL appears as a hex escape.
  const std::vector<Case> cases = {
      {{{"", span("x")}}, "invalid archive entry \"\""},
      {{{"a/b", span("x")}}, "invalid archive entry \"a/b\""},
      {{{"a\\b", span("x")}}, "invalid archive entry \"a\\\\b\""},
      {{{std::string("a\0b", 3), span("x")}}, "invalid archive entry \"a\\x00b\""},
      {{{"carp.txt", span(big)}}, "invalid archive entry \"carp.txt\""},
      // Open refuses two names equal but for case, so they are never written.
      {{{"CARP.TXT", span("a")}, {"carp.txt", span("b")}}, "duplicate archive entry \"carp.txt\""},
  };
  for (const Case& c : cases) {
    Sink out;
    EXPECT_EQ(errorOf(Create(out.writer(), c.entries)), c.error);
    // writes counts calls to the writer; zero shows that validation finished before the first
    // write.
    EXPECT_EQ(out.writes, 0) << c.error;
  }
}

TEST(VivCreate, TheWritersErrorEndsTheWrite) {
  int calls = 0;
  // Fails on the first call; Create must return this error unchanged and must not call the writer
  // again.
  const Writer failing = [&](std::span<const std::uint8_t>) -> Status {
    ++calls;
    return fail("write CAR.VIV: no space left on device");
  };
  const NewEntry entries[] = {{"a", span("1")}, {"b", span("2")}};
  EXPECT_EQ(errorOf(Create(failing, entries)), "write CAR.VIV: no space left on device");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kelmor::viv
