/*
 * Tests the JSON reader by decoding into small records that declare their keys in readJsonRecord
 * and write them back through writeJson. decodeJsonStrict and decodeJsonLenient drive those
 * readers, while parseJson builds the bare value tree, and the JsonFile fixture covers reading
 * whole files under a size limit. The cases pin down defaults for missing keys, how null is
 * treated, and what strict reading refuses. They also check the exact error text, nested key paths
 * in messages, and that values decoded before a failure are kept.
 */
#include "base/file.h"
#include "base/json_reader.h"
#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kelmor {
namespace {

namespace fs = std::filesystem;

// The member initialisers are the values a missing key leaves in place; the tests check MaxSeconds
// stays 90 when only material is given.
struct Conditions {
  double MaxSeconds = 90;
  std::int32_t Material = 1;
  std::optional<float> Grade;
};

// Each field() call names a key the record takes, and strict reading refuses any other key, nested
// records included; done() gives the record's result.
Status readJsonRecord(const JsonIn& in, Conditions& c) {
  JsonFieldReader f(in);
  f.field("max_seconds", c.MaxSeconds);
  f.field("material", c.Material);
  f.field("grade_percent", c.Grade);
  return f.done();
}

// grade_percent is left out while Grade is empty, so reading the text back keeps Grade empty.
void writeJson(JsonWriter& w, const Conditions& c) {
  w.beginObject();
  w.field("max_seconds", c.MaxSeconds);
  w.field("material", c.Material);
  w.fieldOmitEmpty("grade_percent", c.Grade);
  w.endObject();
}

// Workers is a uint8, so 256, -1 and 2.5 are all refused for it, while Tests starts with two
// entries that a list in the text replaces whole.
struct Preset {
  std::vector<std::string> Tests = {"0-100", "top-speed"};
  Conditions Cond;
  std::uint8_t Workers = 2;
  std::map<std::string, std::vector<int>> Sets;
  std::vector<std::uint8_t> Blob;
  Time When;
};

Status readJsonRecord(const JsonIn& in, Preset& p) {
  JsonFieldReader f(in);
  f.field("tests", p.Tests);
  f.field("conditions", p.Cond);
  f.field("workers", p.Workers);
  f.field("sets", p.Sets);
  f.field("blob", p.Blob);
  f.field("when", p.When);
  return f.done();
}

// The writer writes the same keys the reader declares, so its output reads back under strict mode;
// Sets and Blob are left out when empty.
void writeJson(JsonWriter& w, const Preset& p) {
  w.beginObject();
  w.field("tests", p.Tests);
  w.field("conditions", p.Cond);
  w.field("workers", p.Workers);
  w.fieldOmitEmpty("sets", p.Sets);
  w.fieldOmitEmpty("blob", p.Blob);
  w.field("when", p.When);
  w.endObject();
}

TEST(JsonReader, KeysMissingFromTheInputKeepTheirDefaults) {
  Preset p;
  ASSERT_TRUE(decodeJsonStrict(R"({"workers": 8, "conditions": {"material": 3}})", p));
  EXPECT_EQ(p.Workers, 8);
  EXPECT_EQ(p.Cond.Material, 3);
  EXPECT_EQ(p.Cond.MaxSeconds, 90);
  EXPECT_EQ(p.Tests, (std::vector<std::string>{"0-100", "top-speed"}));

  // A list replaces the whole default list; null empties it.
  ASSERT_TRUE(decodeJsonStrict(R"({"tests": ["1/4mile"], "conditions": null})", p));
  EXPECT_EQ(p.Tests, std::vector<std::string>{"1/4mile"});
  EXPECT_EQ(p.Cond.Material, 3);  // null leaves a record as it was
  ASSERT_TRUE(decodeJsonStrict(R"({"tests": null})", p));
  EXPECT_TRUE(p.Tests.empty());
}

TEST(JsonReader, RoundTripThroughTheWriter) {
  Preset p;
  p.Cond.Grade = 0.1f;
  p.Cond.MaxSeconds = 1e-7;
  p.Sets = {{"b", {1, 2}}, {"a", {}}};
  p.Blob = {0, 255, 7};
  p.When = *parseRFC3339("2026-12-13T16:46:23.1234Z");
  auto text = encodeJson(p, JsonStyle::Indented);
  ASSERT_TRUE(text);
  Preset back;
  // Emptying the default list makes the equality below prove the list came from the text rather
  // than from the initialiser.
  back.Tests.clear();
  Status s = decodeJsonStrict(*text, back);
  ASSERT_TRUE(s) << s.error().message();
  EXPECT_EQ(back.Tests, p.Tests);
  EXPECT_EQ(back.Cond.Grade, 0.1f);
  EXPECT_EQ(back.Cond.MaxSeconds, 1e-7);
  EXPECT_EQ(back.Sets, p.Sets);
  EXPECT_EQ(back.Blob, p.Blob);
  EXPECT_EQ(back.When, p.When);
  // Encoding again gives the same bytes, so the float, the small double and the time all survive
  // unchanged.
  EXPECT_EQ(*encodeJson(back, JsonStyle::Indented), *text);
}

TEST(JsonReader, StrictRefusesUndeclaredKeysAlsoNested) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Messages name nested keys joined by dots and list items by index, as in "tests.1".
  const Case cases[] = {
      {R"({"worker": 4})", "json: unknown field \"worker\""},
      {R"({"conditions": {"max_seconds": 10, "weather": 2}})", "json: unknown field \"weather\""},
      {R"({"workers": 4} {"workers": 5})", "expected exactly one JSON document"},
      {R"({"workers": 4} x)", "expected exactly one JSON document"},
      {R"({"workers": 4}{)", "expected exactly one JSON document"},
      {"{\"workers\": 4}\n\"tail", "expected exactly one JSON document"},
      {R"({"workers": "4"})", "json: cannot unmarshal string into \"workers\" of type uint8"},
      {R"({"workers": 256})", "json: cannot unmarshal number 256 into \"workers\" of type uint8"},
      {R"({"workers": 2.5})", "json: cannot unmarshal number 2.5 into \"workers\" of type uint8"},
      {R"({"workers": -1})", "json: cannot unmarshal number -1 into \"workers\" of type uint8"},
      {R"({"conditions": {"grade_percent": 1e39}})",
       "json: cannot unmarshal number 1e39 into \"conditions.grade_percent\" of type float32"},
      {R"({"tests": ["a", 5]})", "json: cannot unmarshal number into \"tests.1\" of type string"},
      {R"({"conditions": []})", "json: cannot unmarshal array into \"conditions\" of type object"},
      {R"({"blob": "!!"})", "json: \"blob\": illegal base64 data at input byte 0"},
      {R"({"when": "yesterday"})", "json: \"when\": invalid RFC 3339 time \"yesterday\""},
      {R"([1])", "json: cannot unmarshal array into value of type object"},
  };
  for (const Case& c : cases) {
    Preset p;
    Status s = decodeJsonStrict(c.text, p);
    ASSERT_FALSE(s) << c.text;
    EXPECT_EQ(s.error().message(), c.want) << c.text;
  }
  // Lenient reading ignores unknown keys and whatever follows the document.
  Preset p;
  ASSERT_TRUE(decodeJsonLenient(R"({"worker": 4, "workers": 3, "conditions": {"weather": 1}} garbage)", p));
  EXPECT_EQ(p.Workers, 3);
  EXPECT_FALSE(decodeJsonLenient(R"({"workers": "3"})", p));  // types still count
}

// The unknown key sits between two known ones, and both of those are still set, so decoding goes
// on after an unknown key and reports the failure at the end.
TEST(JsonReader, ValuesDecodedBeforeAFailureStay) {
  Preset p;
  Status s = decodeJsonStrict(R"({"workers": 7, "extra": 1, "conditions": {"material": 5}} {})", p);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "json: unknown field \"extra\"");
  EXPECT_EQ(p.Workers, 7);
  EXPECT_EQ(p.Cond.Material, 5);
  Preset q;
  ASSERT_FALSE(decodeJsonStrict(R"({"workers": 9} trailing)", q));
  EXPECT_EQ(q.Workers, 9);
}

TEST(JsonReader, SyntaxErrorsAndLimits) {
  for (const char* text : {"", "{", "{\"workers\": }", "{'a': 1}", "[1,]", "{\"a\" 1}", "nul", "{\"a\":1,}",
                           "\"caf\xe9\"", "1.", "{\"a\": NaN}"}) {
    auto v = parseJson(text);
    ASSERT_FALSE(v) << text;
    EXPECT_EQ(v.error().message().rfind("json: ", 0), 0u) << text << ": " << v.error().message();
  }
  EXPECT_EQ(parseJson("{} {}").error().message(), "expected exactly one JSON document");
  // "01" is read as 0 followed by a second value, hence the one-document message rather than a
  // syntax error.
  EXPECT_EQ(parseJson("01").error().message(), "expected exactly one JSON document");
  // 20000 nested brackets exceed the depth limit, while 100 stay within it.
  std::string deep(20000, '[');
  EXPECT_EQ(parseJson(deep).error().message(), "json: exceeded max depth");
  std::string deepOk = std::string(100, '[') + std::string(100, ']');
  EXPECT_TRUE(parseJson(deepOk));

  // With "a" given twice the last value wins, and its text is kept as written;
  // 18446744073709551616 is 2^64, one past the largest uint64, so decoding it fails.
  auto v = parseJson(R"({"a": 1, "b": [true, null, "x"], "a": 18446744073709551616, "c": -0.0})");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->find("a")->text(), "18446744073709551616");  // the last of a repeated key
  EXPECT_EQ(v->find("b")->items().size(), 3u);
  EXPECT_EQ(v->find("c")->text(), "-0.0");
  EXPECT_EQ(v->find("nope"), nullptr);
  std::uint64_t big = 0;
  EXPECT_FALSE(decodeJson(JsonIn(*v->find("a"), JsonMode::Strict), big));
}

class JsonFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the directory by process id keeps concurrent test processes from sharing it; TearDown
    // removes it with everything written.
    dir_ = fs::temp_directory_path() / ("kelmor-json-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(JsonFile, SettingsFilesAreReadStrictly) {
  Preset p;
  ASSERT_TRUE(readJsonFileStrict(write("bom.json", "\xEF\xBB\xBF{\"workers\": 5}\n\n  \n"), p));
  EXPECT_EQ(p.Workers, 5);

  Status twice = readJsonFileStrict(write("two.json", "{\"workers\": 5}\n{\"workers\": 6}\n"), p);
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().message(), "expected exactly one JSON document");

  // A document of exactly 16 MiB reads; one byte more is refused, even
  // though the extra byte is only a blank.
  std::string body = "{\"tests\": [\"" + std::string(kMaxFileSize - 15, 'x') + "\"]}";
  // The prefix {"tests": [" is 12 bytes and the suffix "]} is 3, so kMaxFileSize - 15 filler bytes
  // make the file exactly kMaxFileSize long.
  ASSERT_EQ(body.size(), kMaxFileSize);
  EXPECT_TRUE(readJsonFileStrict(write("max.json", body), p));
  EXPECT_EQ(p.Tests.at(0).size(), kMaxFileSize - 15);
  Status big = readJsonFileStrict(write("big.json", body + " "), p);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().message(), "file exceeds size limit");

  // A missing file reports NotExist rather than a parse error.
  Status missing = readJsonFileStrict((dir_ / "none.json").string(), p);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));

  // Cache and history files take the caller's bound and no notice of
  // unknown keys.
  const std::string cache = write("cache.json", "{\"unknown\": 1, \"workers\": 4}\n{");
  // The file is 30 bytes: the 28-byte object, a newline and a trailing brace that lenient reading
  // ignores. A bound of 30 admits it and 29 refuses it.
  ASSERT_TRUE(readJsonFileLenient(cache, p, 30));
  EXPECT_EQ(p.Workers, 4);
  Status over = readJsonFileLenient(cache, p, 29);
  ASSERT_FALSE(over);
  EXPECT_TRUE(over.error().is(ErrFileTooLarge()));
}

}  // namespace
}  // namespace kelmor
