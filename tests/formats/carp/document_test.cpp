#include "formats/carp/document.h"

#include "support/carp_builder.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <limits>

namespace kelmor::carp {
namespace {

using testsupport::CarpBuilder;
using namespace std::string_literals;

Document mustParse(std::string_view text) {
  auto doc = Parse(text);
  EXPECT_TRUE(doc) << doc.error().message();
  return doc ? *std::move(doc) : Document{};
}

std::vector<double> seq(int from, int count) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i) v.push_back(from + i);
  return v;
}

TEST(CarpDocument, UnchangedDocumentsRewriteToTheirInputBytes) {
  for (const auto& [name, text] : testsupport::AwkwardCarpTexts()) {
    auto doc = Parse(text);
    ASSERT_TRUE(doc) << name << ": " << doc.error().message();
    EXPECT_EQ(doc->Bytes(), text) << name;
  }
}

TEST(CarpDocument, ReadsRecordsLabelsAndValues) {
  const std::string text = CarpBuilder("\r\n")
                               .bom().label(0, "Number of gears")
                               .line("6")
                               .blank()
                               .label(5, " Shift blip ")
                               .line("1,2,3,4,5,6,7,8")
                               .line("9 , 10,")
                               .bom().label(2, "mass")
                               .bom().line("1500")
                               .raw("\0Dup (0)\r\n1\r\n"s)
                               .text();
  Document doc = mustParse(text);
  ASSERT_EQ(doc.Fields().size(), 3u);
  EXPECT_EQ(doc.Fields()[0].ID, 0);
  EXPECT_EQ(doc.Fields()[0].Label, "Number of gears (0)");  // the BOM is not part of it
  EXPECT_EQ(doc.Fields()[1].Label, "Shift blip  (5)");  // trimmed at both ends only
  EXPECT_EQ(std::vector<double>(doc.Fields()[1].Values.begin(), doc.Fields()[1].Values.end()), seq(1, 10));
  EXPECT_EQ(doc.Fields()[2].ID, 2);
  EXPECT_EQ(doc.Get(2), std::vector<double>{1500});
  EXPECT_EQ(doc.Get(5), seq(1, 10));
  EXPECT_TRUE(doc.Get(7).empty());
  EXPECT_EQ(doc.Bytes(), text);
}

TEST(CarpDocument, ParseErrorsNameTheLine) {
  const std::string big = "x (1)\n1" + std::string(MaxTextSize - 7 + 1, ' ');
  const std::pair<std::string, const char*> cases[] = {
      {"", "empty CARP"},
      {"\r\n  \n\t\n", "empty CARP"},
      {"\n\n12\nMass (2)\n1\n", "line 3: expected a numbered record"},
      {"A (5)\n1\nB (6)\n2\nC (5)\n3\n", "line 5: invalid or duplicate record 5"},
      {"A (5)\n1\nB (005)\n2\n", "line 3: invalid or duplicate record 005"},
      {"A (9223372036854775808)\n1\n", "line 1: invalid or duplicate record 9223372036854775808"},
      {"A (11)\n,\n", "line 2: invalid number \"\""},
      {"A (11)\n1,,2\n", "line 2: invalid number \"\""},
      {"A (11)\n4e38\n", "line 2: invalid number \"4e38\""},
      {"A (11)\n1\n\n(x)\n", "line 4: invalid number \"(x)\""},
      {big, "CARP exceeds size limit"},
  };
  for (const auto& [text, want] : cases) {
    auto doc = Parse(text);
    ASSERT_FALSE(doc) << want;
    EXPECT_EQ(doc.error().message(), want);
  }
}

TEST(CarpDocument, AcceptsTheEdgesOfWhatIsAllowed) {
  // The largest record number, the single-comma line of a multi-value
  // record, a label without text and a text of exactly 16 MiB.
  Document doc = mustParse("A (9223372036854775807)\n1\nB (10)\n,\n(3)\n7\n");
  EXPECT_EQ(doc.Fields()[0].ID, std::numeric_limits<int64_t>::max());
  EXPECT_TRUE(doc.Get(10).empty());
  EXPECT_EQ(doc.Fields()[2].Label, "(3)");

  std::string exact = "x (1)\n1" + std::string(MaxTextSize - 7, ' ');
  ASSERT_EQ(exact.size(), MaxTextSize);
  EXPECT_TRUE(Parse(exact));
}

TEST(CarpDocument, TextAfterANulIsKeptButNotRead) {
  const std::string text = "A (1)\r\n1\r\n\0B (1)\r\nnot a number"s;
  Document doc = mustParse(text);
  ASSERT_EQ(doc.Fields().size(), 1u);
  EXPECT_EQ(doc.Bytes(), text);
  ASSERT_TRUE(doc.Set(1, {2}));
  EXPECT_EQ(doc.Bytes(), "A (1)\r\n2\r\n\0B (1)\r\nnot a number"s);
}

TEST(CarpDocument, RewritesUseTheFilesLineBreak) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"LF", "A (1)\n1\nB (2)\n2\n", "A (1)\n1\nB (2)\n9\n"},
      {"CRLF", "A (1)\r\n1\r\nB (2)\r\n2\r\n", "A (1)\r\n1\r\nB (2)\r\n9\r\n"},
      {"first break decides", "A (1)\n1\r\nB (2)\r\n2\r\n", "A (1)\n1\r\nB (2)\r\n9\n"},
      {"leading LF", "\nA (1)\r\n1\r\nB (2)\r\n2\r\n", "\nA (1)\r\n1\r\nB (2)\r\n9\n"},
      {"no break at all", "B (2)", "B (2)\r\n9\r\n"},
      {"label last without break", "A (1)\n1\nB (2)", "A (1)\n1\nB (2)\n9\n"},
      {"value last without break", "A (1)\n1\nB (2)\n2", "A (1)\n1\nB (2)\n9\n"},
      {"trailing blanks kept", "A (1)\n1  \nB (2)\n 2 \n \n", "A (1)\n1  \nB (2)\n9\n \n"},
  };
  for (const auto& c : cases) {
    Document doc = mustParse(c.text);
    ASSERT_TRUE(doc.Set(2, {9})) << c.name;
    EXPECT_EQ(doc.Bytes(), c.want) << c.name;
  }
}

TEST(CarpDocument, RewriteReplacesExactlyTheOldValueLines) {
  // Blank lines between the label and the first value line stay; blank
  // lines among the value lines go with them; what follows stays.
  const std::string text = "A (5)\n\n1,2,3,4,5,6,7,8\n\n9,10\n\nB (11)\n3\n";
  Document doc = mustParse(text);
  ASSERT_TRUE(doc.Set(5, {4, 5}));
  EXPECT_EQ(doc.Bytes(), "A (5)\n\n4,5\n\nB (11)\n3\n");
  // Repeated calls give the same text; edits accumulate.
  EXPECT_EQ(doc.Bytes(), doc.Bytes());
  ASSERT_TRUE(doc.Set(11, {0.5}));
  EXPECT_EQ(doc.Bytes(), "A (5)\n\n4,5\n\nB (11)\n0.5\n");
  EXPECT_EQ(doc.Get(5), (std::vector<double>{4, 5}));
}

TEST(CarpDocument, SetBreaksValuesIntoNativeRows) {
  struct Case {
    int64_t record;
    std::vector<double> values;
    std::string want;  // the rewritten value lines
  };
  std::string ten = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
  const Case cases[] = {
      {5, seq(1, 16), "1,2,3,4,5,6,7,8\n9,10,11,12,13,14,15,16\n"},
      {5, seq(1, 17), "1,2,3,4,5,6,7,8\n9,10,11,12,13,14,15,16\n17\n"},
      {5, seq(1, 3), "1,2,3\n"},
      {10, seq(1, 21), ten + "\n"},
      {10, seq(1, 22), ten + "\n22\n"},
      {67, {}, ",\n"},
      {36, seq(1, 7), "1,2,3\n4,5,6\n7\n"},
      {11, seq(1, 30), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30\n"},
  };
  for (const auto& c : cases) {
    std::string head = "R (" + std::to_string(c.record) + ")\n";
    Document doc = mustParse(head + "0\nZ (99)\n1\n");
    ASSERT_TRUE(doc.Set(c.record, c.values)) << c.record;
    EXPECT_EQ(doc.Bytes(), head + c.want + "Z (99)\n1\n") << c.record;
  }
}

TEST(CarpDocument, SetRefusesBadValuesAndChangesNothing) {
  const std::string text = "A (11)\n1\nB (67)\n2\n";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int64_t record;
    std::vector<double> values;
    const char* want;
  };
  const Case cases[] = {
      {11, {}, "expected at least one number"},
      {11, {1, nan}, "invalid number at position 2"},
      {67, {1, 2, 4e38}, "invalid number at position 3"},
      {67, {-inf}, "invalid number at position 1"},
      {12, {1}, "unknown record 12"},
  };
  for (const auto& c : cases) {
    Document doc = mustParse(text);
    auto st = doc.Set(c.record, c.values);
    ASSERT_FALSE(st) << c.want;
    EXPECT_EQ(st.error().message(), c.want);
    EXPECT_EQ(doc.Bytes(), text);
    EXPECT_EQ(doc.Get(11), std::vector<double>{1});
  }
  Document doc = mustParse(text);
  EXPECT_TRUE(doc.Set(11, {3.4028234663852886e38}));
}

// The records' values live in one store of the document: a copy must read
// its own, edits of either must not show in the other, and an edit that
// changes how many values a record has must leave the others' in place.
TEST(CarpDocument, CopiesAndEditsKeepEveryRecordsValues) {
  auto values = [](const Document& d) {
    std::vector<std::vector<double>> out;
    for (const Field& f : d.Fields()) out.emplace_back(f.Values.begin(), f.Values.end());
    return out;
  };
  const std::string text = "A (0)\n1,2\nB (5)\n3,4,5\n6\nC (7)\nD (9)\n7\n";
  std::optional<Document> original = mustParse(text);
  const auto before = values(*original);
  ASSERT_EQ(before, (std::vector<std::vector<double>>{{1, 2}, {3, 4, 5, 6}, {}, {7}}));

  Document copy = *original;
  ASSERT_TRUE(copy.Set(5, {8}));         // fewer values
  ASSERT_TRUE(copy.Set(7, {9, 10, 11}));  // a record that had none
  ASSERT_TRUE(copy.Set(9, {12}));         // as many as before
  const auto edited = std::vector<std::vector<double>>{{1, 2}, {8}, {9, 10, 11}, {12}};
  EXPECT_EQ(values(copy), edited);
  EXPECT_EQ(values(*original), before);

  Document assigned = mustParse("Z (1)\n0\n");
  assigned = copy;
  original.reset();  // a copy outlives what it was copied from
  copy = mustParse("Y (2)\n0\n");
  EXPECT_EQ(values(assigned), edited);
  EXPECT_EQ(assigned.Get(7), (std::vector<double>{9, 10, 11}));
  EXPECT_EQ(assigned.Bytes(), "A (0)\n1,2\nB (5)\n8\nC (7)\n9,10,11\nD (9)\n12\n");
}

TEST(CarpDocument, StockFieldsTakeTheFirstLineAndCutEdits) {
  Document doc = mustParse(
      "A (0)\n1,2\n3\n4\n"  // three value lines: only the first counts
      "T (10)\n1,2\n"
      "E (20)\n,\n"         // the single-comma line: an empty list, no shadow
      "F (21)\n5\n"
      "X (81)\n7\n"         // above 80: left out
      "G (81000)\n"         // no value line but above 80: shadows nothing
      "H (22)\n6\n");
  auto stock = doc.StockFields();
  EXPECT_EQ(stock.at(0), (std::vector<double>{1, 2}));
  EXPECT_EQ(stock.at(10), (std::vector<double>{1, 2}));
  EXPECT_TRUE(stock.at(20).empty());
  EXPECT_EQ(stock.at(21), std::vector<double>{5});
  EXPECT_EQ(stock.count(81), 0u);
  EXPECT_EQ(stock.count(81000), 0u);
  EXPECT_EQ(stock.at(22), std::vector<double>{6});
  // The view in place tells a record without values from a missing one.
  const StockView view = doc.Stock();
  ASSERT_TRUE(view.find(21).has_value());
  EXPECT_EQ(std::vector<double>(view.find(21)->begin(), view.find(21)->end()), std::vector<double>{5});
  ASSERT_TRUE(view.find(20).has_value());
  EXPECT_TRUE(view.find(20)->empty());
  EXPECT_FALSE(view.find(81).has_value());
  EXPECT_FALSE(view.find(23).has_value());

  ASSERT_TRUE(doc.Set(10, seq(1, 30)));
  ASSERT_TRUE(doc.Set(0, seq(1, 30)));
  stock = doc.StockFields();
  EXPECT_EQ(stock.at(10), seq(1, 21));  // cut to the native size
  EXPECT_EQ(stock.at(0), seq(1, 30));   // no native size: nothing cut
}

TEST(CarpDocument, ARecordWithoutValuesShadowsTheNext) {
  {
    // Record 3 has no native size, so setting 4 cannot end the shadow.
    Document doc = mustParse("A (3)\nB (4)\n1\nC (11)\n2\n");
    auto stock = doc.StockFields();
    EXPECT_TRUE(stock.at(3).empty());
    EXPECT_EQ(stock.count(4), 0u);
    ASSERT_TRUE(doc.Set(4, {5}));
    EXPECT_EQ(doc.StockFields().count(4), 0u);
    EXPECT_EQ(doc.Bytes(), "A (3)\nB (4)\n5\nC (11)\n2\n");
  }
  {
    // Record 5 is a multi-value record: it is written as "," and 6 shows.
    Document doc = mustParse("A (5)\nB (6)\n1\nC (11)\n2\n");
    EXPECT_EQ(doc.StockFields().count(6), 0u);
    ASSERT_TRUE(doc.Set(6, {5}));
    auto stock = doc.StockFields();
    EXPECT_TRUE(stock.at(5).empty());
    EXPECT_EQ(stock.at(6), std::vector<double>{5});
    EXPECT_EQ(doc.Bytes(), "A (5)\n,\nB (6)\n5\nC (11)\n2\n");
  }
  {
    // The shadow reaches one record only; a shadowed record casts none.
    Document doc = mustParse("A (1)\nB (2)\nC (3)\nD (4)\n1\n");
    auto stock = doc.StockFields();
    EXPECT_TRUE(stock.at(1).empty());
    EXPECT_EQ(stock.count(2), 0u);
    EXPECT_TRUE(stock.at(3).empty());
    EXPECT_EQ(stock.count(4), 0u);
    // An edit of the shadowing record lifts the shadow.
    ASSERT_TRUE(doc.Set(3, {8}));
    stock = doc.StockFields();
    EXPECT_EQ(stock.at(3), std::vector<double>{8});
    EXPECT_EQ(stock.at(4), std::vector<double>{1});
  }
}

}  // namespace
}  // namespace kelmor::carp
