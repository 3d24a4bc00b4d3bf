/*
 * Tests the streaming reader that walks a JSON object's top-level members one key at a time,
 * letting a key callback take, skip or stop at each. readHead wires up both callbacks: the key
 * callback records every key and picks a step, and the value callback decodes only the taken
 * values into a Head. The tests check that stopping leaves the rest of the text unread. They also
 * check that non-object input and decode or syntax errors come back as failed Status values, and
 * that the file variant stops at the stop key and reports a missing file.
 */
#include "base/json_reader.h"
#include "base/json_stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kelmor {
namespace {

// Collects what readHead decodes; Keys includes the key that stopped the walk, so a test can see
// how far reading went.
struct Head {
  int Schema = 0;
  std::string Name;
  std::vector<std::string> Cars;
  std::vector<std::string> Keys;  // every key seen, in order
};

// Reads the head of a session-like file and stops at "results".
Status readHead(std::string_view text, Head& head) {
  // Any key other than the three taken ones is skipped, so its value is passed over without
  // decoding, however deeply nested.
  return streamJsonObject(text, JsonMemberHandlers{
                                    [&](std::string_view key) {
                                      head.Keys.emplace_back(key);
                                      if (key == "results") return JsonStep::Stop;
                                      if (key == "schema" || key == "name" || key == "cars") return JsonStep::Take;
                                      return JsonStep::Skip;
                                    },
                                    [&](std::string_view key, const JsonValue& v) -> Status {
                                      // The key is given as the path name, which is why the decode
                                      // error in the second test reads "into \"schema\"".
                                      JsonIn in(v, JsonMode::Lenient, std::string(key));
                                      if (key == "schema") return decodeJson(in, head.Schema);
                                      if (key == "name") return decodeJson(in, head.Name);
                                      // Only cars can reach this line, since the key callback
                                      // takes just schema, name and cars.
                                      return decodeJson(in, head.Cars);
                                    }});
}

// Succeeds although the text after "results" is malformed and the object never closes; the skipped
// build_revision value nests arrays and objects.
TEST(JsonStream, StopsBeforeTheBulk) {
  // The records after "results" are broken: reading must not get there.
  Head head;
  Status s = readHead(
      R"({"schema":1,"build_revision":{"a":[1,{"b":2}]},"name":"run","cars":["a","b"],"results":[{"x": ]]] broken)",
      head);
  ASSERT_TRUE(s) << s.error().message();
  EXPECT_EQ(head.Schema, 1);
  EXPECT_EQ(head.Name, "run");
  EXPECT_EQ(head.Cars, (std::vector<std::string>{"a", "b"}));
  // results is listed last: the stop key is still handed to the key callback before the walk ends.
  EXPECT_EQ(head.Keys, (std::vector<std::string>{"schema", "build_revision", "name", "cars", "results"}));
}

TEST(JsonStream, ReadsAWholeObjectAndReportsProblems) {
  Head head;
  // The skipped value is a nested empty array; the three keys are cars, skip and name.
  ASSERT_TRUE(readHead(R"({"cars":[],"skip":[[[]]],"name":"n"})", head));
  EXPECT_EQ(head.Name, "n");
  EXPECT_EQ(head.Keys.size(), 3u);

  for (const char* text : {"[1]", "5", "\"x\"", "null"}) {
    Head h;
    Status s = readHead(text, h);
    ASSERT_FALSE(s) << text;
    EXPECT_TRUE(s.error().is(ErrJsonNotObject())) << text;
  }
  Head h;
  Status bad = readHead(R"({"schema": "one"})", h);
  ASSERT_FALSE(bad);
  // A type mismatch from decodeJson becomes the walk's error, naming the key and the target type
  // int32.
  EXPECT_EQ(bad.error().message(), "json: cannot unmarshal string into \"schema\" of type int32");
  // The missing colon after "name" is a syntax error: not ErrJsonNotObject, but still a message
  // with the "json: " prefix.
  Status broken = readHead(R"({"schema": 1, "name" "x"})", h);
  ASSERT_FALSE(broken);
  EXPECT_FALSE(broken.error().is(ErrJsonNotObject()));
  EXPECT_EQ(broken.error().message().rfind("json: ", 0), 0u);
}

TEST(JsonStream, ReadsFilesOnlyAsFarAsNeeded) {
  // The process id in the name keeps parallel test runs from sharing one file.
  auto path = std::filesystem::temp_directory_path() / ("kelmor-stream-" + std::to_string(::getpid()) + ".json");
  {
    // The stream closes at the end of this block, so the file is complete before it is read.
    std::ofstream out(path, std::ios::binary);
    out << R"({"schema":1,"cars":["x"],"results":[)";
    // Each record is 46 bytes, so about 9.2 million bytes follow the head, none of which the value
    // callback should see.
    for (int i = 0; i < 200000; ++i) out << R"({"value":12345.678,"label":"padding padding"},)";
    out << "{}]}";
  }
  int values = 0;
  Status s = streamJsonObjectFile(path.string(), JsonMemberHandlers{
                                                     [](std::string_view key) {
                                                       // Every key before "results" is taken, so the value
                                                       // callback runs for schema and cars: 2 calls.
                                                       return key == "results" ? JsonStep::Stop : JsonStep::Take;
                                                     },
                                                     [&](std::string_view, const JsonValue&) -> Status {
                                                       ++values;
                                                       return {};
                                                     }},
                                 std::size_t{64} << 20);
  // Removing before the assertions keeps a failed ASSERT from leaving the file behind, and the
  // same path then serves as the missing-file case.
  std::filesystem::remove(path);
  ASSERT_TRUE(s) << s.error().message();
  EXPECT_EQ(values, 2);
  // Default-constructed handlers are passed; the gone path yields ErrorKind::NotExist.
  Status missing = streamJsonObjectFile(path.string(), {}, std::size_t{64} << 20);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));
}

}  // namespace
}  // namespace kelmor
