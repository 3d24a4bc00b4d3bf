#include "base/json_reader.h"
#include "base/json_scan.h"
#include "base/json_writer.h"
#include "base/number.h"
#include "support/number_literals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelmor {
namespace {

struct Sample {
  double Seconds = 0;
  std::int32_t RPM = 0;
  int Gear = 0;

  friend bool operator==(const Sample&, const Sample&) = default;
};

Status readJsonRecord(const JsonIn& in, Sample& s) {
  JsonFieldReader f(in);
  f.field("seconds", s.Seconds);
  f.field("rpm", s.RPM);
  f.field("gear", s.Gear);
  return f.done();
}

void writeJson(JsonWriter& w, const Sample& s) {
  w.beginObject();
  w.field("seconds", s.Seconds);
  w.field("rpm", s.RPM);
  w.field("gear", s.Gear);
  w.endObject();
}

// One field of every kind the reader decodes.
struct Entry {
  bool Flag = true;
  std::int8_t Small = 5;
  std::uint64_t Big = 0;
  double Value = 1.5;
  float Single = 0;
  std::string Text = "unset";
  Time When;
  std::vector<std::uint8_t> Blob;
  std::vector<int> List = {9};
  std::array<std::uint8_t, 3> Fixed{};
  std::map<std::string, double> Named;
  std::map<int, std::string> Numbered;
  std::optional<double> Maybe = 2.0;
  std::vector<Sample> Series;
};

Status readJsonRecord(const JsonIn& in, Entry& e) {
  JsonFieldReader f(in);
  f.field("flag", e.Flag);
  f.field("small", e.Small);
  f.field("big", e.Big);
  f.field("value", e.Value);
  f.field("single", e.Single);
  f.field("text", e.Text);
  f.field("when", e.When);
  f.field("blob", e.Blob);
  f.field("list", e.List);
  f.field("fixed", e.Fixed);
  f.field("named", e.Named);
  f.field("numbered", e.Numbered);
  f.field("maybe", e.Maybe);
  f.field("series", e.Series);
  return f.done();
}

void writeJson(JsonWriter& w, const Entry& e) {
  w.beginObject();
  w.field("flag", e.Flag);
  w.field("small", e.Small);
  w.field("big", e.Big);
  w.field("value", e.Value);
  w.field("single", e.Single);
  w.field("text", e.Text);
  w.field("when", e.When);
  w.field("blob", e.Blob);
  w.field("list", e.List);
  w.field("fixed", e.Fixed);
  w.field("named", e.Named);
  w.field("numbered", e.Numbered);
  w.field("maybe", e.Maybe);
  w.field("series", e.Series);
  w.endObject();
}

// What the tree gives for a text, or its error, written out for comparing.
template <class T>
std::string throughTree(std::string_view text) {
  T out;
  auto parsed = json_detail::parseDocument(text, false);
  if (!parsed) return "error: " + parsed.error().message();
  Status s = decodeJson(JsonIn(parsed->value, JsonMode::Lenient), out);
  if (!s) return "error: " + s.error().message();
  return encodeJson(out).value();
}

template <class T>
std::string throughLenient(std::string_view text) {
  T out;
  Status s = decodeJsonLenient(text, out);
  if (!s) return "error: " + s.error().message();
  return encodeJson(out).value();
}

// Texts the direct reader takes must give exactly what the tree gives.
TEST(JsonDirect, DecodesEveryKindAsTheTreeDoes) {
  const std::vector<std::string> texts = {
      R"({})",
      R"(null)",
      R"({"flag":false,"small":-128,"big":18446744073709551615,"value":-0.1,"single":0.1,)"
      R"("text":"caf\u00e9 \ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t","when":"2024-02-29T23:59:59.5Z",)"
      R"("blob":"AAEC/w==","list":[1,2,3],"fixed":[7,8,9,10],"named":{"a":1,"b":2,"a":3},)"
      R"("numbered":{"-1":"x","7":"y"},"maybe":null,"series":[{"seconds":0.03125,"rpm":900,"gear":1},)"
      R"({"gear":2,"seconds":1e-7,"rpm":1200},{}]})",
      " \t\r\n{ \"value\" : 12.5 , \"list\" : [ ] , \"maybe\" : 3 } \n",
      R"({"value":-0,"small":-0,"single":-0.0,"big":0})",
      R"({"value":1e-400,"single":1e-50,"maybe":-1e-320})",
      R"({"value":123456789012345678901234567890,"list":null,"named":null,"text":null})",
      R"({"unknown":{"deep":[1,{"x":[true,false,null]},"s\u0041"]},"value":4,"other":-1.5e+300})",
      R"({"text":"ünïcödé ✓ 𝄞","caf\u00e9":1,"series":[{"rpm":1,"extra":[[[]]]}]})",
      R"({"value":2} {"value":3})",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Entry direct;
    EXPECT_TRUE(json_detail::decodeDirectly(text, JsonMode::Lenient, direct));
    const std::string tree = throughTree<Entry>(text);
    ASSERT_EQ(tree.rfind("error", 0), std::string::npos) << tree;
    EXPECT_EQ(encodeJson(direct).value(), tree);
    EXPECT_EQ(throughLenient<Entry>(text), tree);
  }
}

// Every number literal, written by us or not, must land on the tree's
// value to the bit, or be left to the tree.
TEST(JsonDirect, NumbersLandOnTheTreesValueToTheBit) {
  const std::vector<std::string> literals = testsupport::numberLiterals();
  for (const std::string& literal : literals) {
    SCOPED_TRACE(literal);
    const std::string text = R"({"value":)" + literal + R"(,"series":[{"seconds":)" + literal + "}]}";
    auto parsed = json_detail::parseDocument(text, false);
    ASSERT_TRUE(parsed);
    Entry tree;
    ASSERT_TRUE(decodeJson(JsonIn(parsed->value, JsonMode::Lenient), tree));
    Entry direct;
    ASSERT_TRUE(json_detail::decodeDirectly(text, JsonMode::Lenient, direct));
    EXPECT_EQ(std::memcmp(&direct.Value, &tree.Value, sizeof(double)), 0);
    ASSERT_EQ(direct.Series.size(), 1u);
    EXPECT_EQ(std::memcmp(&direct.Series[0].Seconds, &tree.Series[0].Seconds, sizeof(double)), 0);
  }
  // Malformed numbers are no numbers to the direct reader either.
  for (const char* literal : {"01", "-01", "1.", "-", ".5", "1.5.5", "0x10", "1e", "--1", "+1"}) {
    SCOPED_TRACE(literal);
    Entry direct;
    EXPECT_FALSE(json_detail::decodeDirectly(std::string(R"({"value":)") + literal + "}", JsonMode::Lenient, direct));
  }
}

// Input the direct reader cannot follow exactly is left to the tree, which
// then gives its own result or message.
TEST(JsonDirect, LeavesToTheTreeWhatItCannotFollow) {
  const std::vector<std::string> texts = {
      // A key given twice counts with its last value alone.
      R"({"series":[{"seconds":1}],"series":[{"rpm":2}]})",
      R"({"series":[{"seconds":1,"seconds":2}]})",
      // Type and range errors, with the tree's messages.
      R"({"small":128})",
      R"({"small":1.0})",
      R"({"big":-1})",
      R"({"value":"1"})",
      R"({"value":1e400})",
      R"({"single":1e39})",
      R"({"flag":1})",
      R"({"when":"yesterday"})",
      R"({"blob":"!!"})",
      R"({"numbered":{"x":"y"}})",
      R"({"series":{}})",
      R"([])",
      // Faults of the text anywhere, skipped members included.
      R"({"other":1e400,"value":1})",
      R"({"other":[1,],"value":1})",
      R"({"other":{,},"value":1})",
      R"({"other":01})",
      R"({"other":-})",
      R"({"other":1.})",
      R"({"other":.5})",
      R"({"other":+1})",
      R"({"other":1e})",
      R"({"other":tru})",
      R"({"other":"\x"})",
      R"({"other":"\ud800"})",
      R"({"other":"\udc00\ud800"})",
      R"({"other":"\u12"})",
      "{\"other\":\"tab\there\"}",
      "{\"other\":\"\xC0\x80\"}",
      "{\"other\":\"\xED\xA0\x80\"}",
      "{\"other\":\"\xF4\x90\x80\x80\"}",
      "{\"other\":\"\xE2\x82\"}",
      "{\"other\":\"\xFF\"}",
      "{\"value\":1",
      "{\"value\":1,",
      "",
      "   ",
      "\xEF\xBB\xBF{}",
      // A top-level value followed by anything but a further document:
      // simdjson refuses it before reading the value.
      R"({"value":2}trailing garbage is never looked at)",
      std::string(300, '[') + std::string(300, ']'),
      "{\"other\":" + std::string(300, '[') + std::string(300, ']') + ",\"value\":3}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Entry direct;
    EXPECT_FALSE(json_detail::decodeDirectly(text, JsonMode::Lenient, direct));
    EXPECT_EQ(throughLenient<Entry>(text), throughTree<Entry>(text));
  }
}

// A record read by hand through find(), or holding a raw JsonValue, needs
// the tree; the lenient reader still gives its result.
struct ByHand {
  int A = 0;
  JsonValue Raw;
};

Status readJsonRecord(const JsonIn& in, ByHand& b) {
  JsonFieldReader f(in);
  f.declare("a");
  if (const JsonValue* v = f.find("a")) {
    if (Status s = decodeJson(in.member("a", *v), b.A); !s) f.addError(s.error());
  }
  f.field("raw", b.Raw);
  return f.done();
}

TEST(JsonDirect, ReadersThatNeedTheTreeStillDecode) {
  ByHand direct;
  EXPECT_FALSE(json_detail::decodeDirectly(R"({"a":4})", JsonMode::Lenient, direct));
  ByHand out;
  ASSERT_TRUE(decodeJsonLenient(R"({"a":4,"raw":[1,"x"]})", out));
  EXPECT_EQ(out.A, 4);
  EXPECT_EQ(out.Raw.items().size(), 2u);
}

// A failed direct attempt leaves nothing of itself in the destination: the
// tree decodes into the record as it was given.
TEST(JsonDirect, AFallbackStartsFromTheGivenRecord) {
  Entry out;
  out.List = {1, 2};
  Status s = decodeJsonLenient(R"({"value":7,"list":[3],"series":[{"rpm":1}],"small":300})", out);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "json: cannot unmarshal number 300 into \"small\" of type int8");
  EXPECT_EQ(out.Value, 7);
  EXPECT_EQ(out.List, std::vector<int>{3});
  ASSERT_EQ(out.Series.size(), 1u);
  EXPECT_EQ(out.Series[0].RPM, 1);
}

TEST(JsonScanner, ReadsValuesOneByOne) {
  JsonScanner s(R"( {"a\u0062":[1, -0, 2.5e3, "x\"y", -7], "n": null, "t": true} )");
  std::string_view key;
  std::string text;
  std::int64_t whole = 0;
  std::uint64_t count = 0;
  double number = 1;
  bool flag = false;
  ASSERT_TRUE(s.enterObject());
  ASSERT_TRUE(s.member(true));
  EXPECT_FALSE(s.keyIs("ab"));  // the text holds an escape, so only key() reads it
  ASSERT_TRUE(s.key(key));
  EXPECT_EQ(key, "ab");
  ASSERT_TRUE(s.enterArray());
  ASSERT_TRUE(s.item(true));
  ASSERT_TRUE(s.integer(count));
  EXPECT_EQ(count, 1u);
  ASSERT_TRUE(s.item(false));
  ASSERT_TRUE(s.number(number));
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(std::signbit(number));  // as the document parser reads it
  ASSERT_TRUE(s.item(false));
  ASSERT_TRUE(s.number(number));
  EXPECT_EQ(number, 2500);
  ASSERT_TRUE(s.item(false));
  ASSERT_TRUE(s.string(text));
  EXPECT_EQ(text, "x\"y");
  ASSERT_TRUE(s.item(false));
  ASSERT_TRUE(s.integer(whole));
  EXPECT_EQ(whole, -7);
  EXPECT_FALSE(s.item(false));
  ASSERT_TRUE(s.member(false));
  ASSERT_TRUE(s.keyIs("n"));
  EXPECT_EQ(s.peek(), JsonScanner::Kind::Null);
  ASSERT_TRUE(s.null());
  ASSERT_TRUE(s.member(false));
  EXPECT_FALSE(s.keyIs("n"));
  ASSERT_TRUE(s.keyIs("t"));
  ASSERT_TRUE(s.boolean(flag));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(s.member(false));
  EXPECT_FALSE(s.failed());
  EXPECT_TRUE(s.atEnd());

  // After a fault every call fails.
  JsonScanner bad("[1 2]");
  ASSERT_TRUE(bad.enterArray());
  ASSERT_TRUE(bad.item(true));
  ASSERT_TRUE(bad.number(number));
  EXPECT_FALSE(bad.item(false));
  EXPECT_TRUE(bad.failed());
  EXPECT_FALSE(bad.skip());
  EXPECT_EQ(bad.peek(), JsonScanner::Kind::Invalid);

  // A whole number is read as one only where it is written as one.
  JsonScanner fraction("[1.0, 1e2, 18446744073709551616]");
  ASSERT_TRUE(fraction.enterArray());
  ASSERT_TRUE(fraction.item(true));
  EXPECT_FALSE(fraction.integer(whole));
}

// skip() takes a value exactly when the document parser does.
TEST(JsonScanner, SkipAcceptsWhatTheParserAccepts) {
  const std::vector<std::string> texts = {
      "0", "-0", "-12.5E-3", "1e400", "1e-400", std::string(309, '9'), std::string(308, '9'), "\"\"",
      "\"\\u0000\"", "\"\\uD83D\\uDE00\"", "\"\\uDE00\"", "\"\xF0\x9F\x98\x80\"", "\"\xF0\x80\x80\x80\"", "[]", "{}",
      "[1,[2,{\"a\":[]}]]", "{\"a\":1,}", "[1,]", "[,]", "{\"a\" 1}", "{1:2}", "nul", "true", "falsey", "\"\x7f\"",
      "\"\x1f\"", std::string(256, '[') + std::string(256, ']'), std::string(257, '[') + std::string(257, ']'),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    JsonScanner s(text);
    const bool scanned = s.skip();
    const bool parsed = json_detail::parseDocument(text, false).has_value();
    if (text.size() > 2 * JsonScanner::kMaxDepth) {
      EXPECT_TRUE(parsed);
      EXPECT_FALSE(scanned);  // deeper than the scanner goes: left to the parser
    } else {
      EXPECT_EQ(scanned, parsed);
    }
  }
}

}  // namespace
}  // namespace kelmor
