/*
 * Tests Source, the path and optional archive entry that locate one configuration, and the JSON
 * forms of Source, Row and Catalog. It covers the joined and relative display strings and the hash
 * identities built from cleaned, lower-cased paths. It also covers slot file names per level and
 * kind, and whether a path names an archive. Display and identity both clean paths lexically, so
 * the files named here need not exist.
 */
#include "vehicle/library/source.h"

#include "base/sha256.h"
#include "vehicle/library/row.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmor::library {
namespace {

using namespace std::string_literals;

// String joins path and entry with "::". Name is the entry when there is one, else the path's last
// component.
TEST(LibrarySource, StringNameDisplay) {
  const Source loose{"/games/qrx/cars/f40/carp1.txt", ""};
  const Source entry{"/games/qrx/cars/f40/CAR.VIV", "CARP2.ZRK"};
  EXPECT_EQ(loose.String(), "/games/qrx/cars/f40/carp1.txt");
  EXPECT_EQ(entry.String(), "/games/qrx/cars/f40/CAR.VIV::CARP2.ZRK");
  EXPECT_EQ(loose.Name(), "carp1.txt");
  EXPECT_EQ(entry.Name(), "CARP2.ZRK");

  struct Case {
    std::string root;
    Source source;
    std::string shown;
  };
  // Display is relative only for a cleaned absolute root that is a whole-component prefix. The
  // path itself shows as ".", and anything that would need ".." stays absolute.
  const Case cases[] = {
      {"", entry, "/games/qrx/cars/f40/CAR.VIV::CARP2.ZRK"},
      {"/games/qrx", entry, "cars/f40/CAR.VIV::CARP2.ZRK"},
      {"/games/qrx/", loose, "cars/f40/carp1.txt"},
      {"/games//qrx/./cars", loose, "f40/carp1.txt"},
      {"/games/qrx/cars/f40/carp1.txt", loose, "."},
      {"/games/other", loose, "/games/qrx/cars/f40/carp1.txt"},   // outside: stays absolute
      {"/games/qrx/cars/f40/x", loose, "/games/qrx/cars/f40/carp1.txt"},  // would be ".."
      {"relative/root", loose, "/games/qrx/cars/f40/carp1.txt"},  // cannot be computed
      {"/", loose, "games/qrx/cars/f40/carp1.txt"},
      {"/games/qr", loose, "/games/qrx/cars/f40/carp1.txt"},      // a prefix of a name is not a folder
      {"cars", Source{"cars/..x/carp.txt", ""}, "..x/carp.txt"},  // "..x" is a name, not a step up
  };
  // The root is streamed on failure, since it is what differs between cases.
  for (const Case& c : cases) EXPECT_EQ(c.source.Display(c.root), c.shown) << c.root;
}

TEST(LibrarySource, ConfigurationIdentity) {
  // The hash of the cleaned, lower-cased path, a NUL and the lower-cased
  // entry, computed here from the literal key.
  EXPECT_EQ(ConfigurationID("/Games/QRX/Cars/F40/CAR.VIV", "CARP2.ZRK"),
            sha256Hex("/games/qrx/cars/f40/car.viv\0carp2.zrk"s));
  EXPECT_EQ(ConfigurationID("/games/f40/carp.txt", ""), sha256Hex("/games/f40/carp.txt\0"s));

  const std::string id = ConfigurationID("/games/qrx/cars/f40/car.viv", "carp.txt");
  // 64 characters: SHA-256 in hex.
  EXPECT_EQ(id.size(), 64u);
  // Case, doubled slashes, "." and ".." steps and a trailing slash all fold into one identity. The
  // entry's case folds too.
  for (const char* spelling : {"/GAMES/qrx/Cars/F40/CAR.VIV", "/games//qrx/./cars/f40/car.viv",
                               "/games/qrx/cars/x/../f40/car.viv", "/games/qrx/cars/f40/car.viv/"}) {
    EXPECT_EQ(ConfigurationID(spelling, "CARP.TXT"), id) << spelling;
  }
  EXPECT_NE(ConfigurationID("/games/qrx/cars/f40/car.viv", "carp1.txt"), id);
  // The NUL keeps a loose file apart from an entry whose name runs on.
  EXPECT_NE(ConfigurationID("/a/car.viv", "x"), ConfigurationID("/a/car.vivx", ""));

  // PathIdentity is the cleaned, lower-cased key without hashing.
  EXPECT_EQ(PathIdentity("/Games//QRX/./CAR.VIV"), "/games/qrx/car.viv");
  // VehicleID hashes its argument exactly as given here.
  EXPECT_EQ(VehicleID("/games/qrx/car.viv#42"), sha256Hex("/games/qrx/car.viv#42"s));
}

TEST(LibrarySource, SlotNamesAndArchivePaths) {
  // Level 0 carries no digit; other levels put the number before the extension.
  EXPECT_EQ(Name(0, vehicle::Kind::TXT), "carp.txt");
  EXPECT_EQ(Name(0, vehicle::Kind::ZRK), "carp.zrk");
  EXPECT_EQ(Name(2, vehicle::Kind::ZRK), "carp2.zrk");
  EXPECT_EQ(Name(3, vehicle::Kind::TXT), "carp3.txt");

  // Only the last component's extension counts, in any case. A .viv folder, a .viv.bak file and a
  // bare "viv" do not.
  EXPECT_TRUE(IsArchivePath("/cars/f40/CAR.VIV"));
  EXPECT_TRUE(IsArchivePath("other.Viv"));
  EXPECT_FALSE(IsArchivePath("/cars/f40.viv/carp.txt"));
  EXPECT_FALSE(IsArchivePath("/cars/car.viv.bak"));
  EXPECT_FALSE(IsArchivePath("/cars/viv"));
}

TEST(LibrarySource, Json) {
  // An empty entry is left out of the JSON, not written as "".
  EXPECT_EQ(encodeJson(Source{"/a/carp.txt", ""}).value(), R"({"path":"/a/carp.txt"})");
  EXPECT_EQ(encodeJson(Source{"/a/car.viv", "carp.txt"}).value(), R"({"path":"/a/car.viv","entry":"carp.txt"})");

  Source back;
  JsonValue v = parseJson(R"({"path":"/a/car.viv","entry":"carp.txt"})").value();
  // Strict mode is enough to read back what encodeJson writes.
  ASSERT_TRUE(readJsonRecord(JsonIn(v, JsonMode::Strict), back));
  EXPECT_EQ(back, (Source{"/a/car.viv", "carp.txt"}));
}

TEST(LibraryRow, JsonLeavesOutEmptyMembers) {
  Row row;
  row.Source = {"/c/car.viv", "carp1.zrk"};
  row.ID = "id";
  row.VehicleID = "vid";
  row.Car = "Spectre <R>";
  row.Level = 1;
  row.Kind = vehicle::Kind::ZRK;
  EXPECT_EQ(encodeJson(row).value(),
            R"({"source":{"path":"/c/car.viv","entry":"carp1.zrk"},"configuration_id":"id","vehicle_id":"vid",)"
            R"("car":"Spectre \u003cR\u003e","upgrade":1,"format":"zrk"})");

  row.Class = "Pursuit A";
  row.CarID = 1010;
  row.Serial = 0;  // present, even though zero
  row.Hash = "h";
  row.Issue = "warning\nerror";
  row.OverrideCount = 2;
  EXPECT_EQ(encodeJson(row).value(),
            R"({"source":{"path":"/c/car.viv","entry":"carp1.zrk"},"configuration_id":"id","vehicle_id":"vid",)"
            R"("car":"Spectre \u003cR\u003e","class":"Pursuit A","car_id":1010,"fedata_serial":0,"upgrade":1,)"
            R"("format":"zrk","hash":"h","issue":"warning\nerror","override_count":2})");

  Catalog catalog;
  catalog.Diagnostics.push_back({"/c/x.viv", "invalid BIGF header"});
  // An empty row list is still written as [].
  EXPECT_EQ(encodeJson(catalog).value(),
            R"({"configurations":[],"diagnostics":[{"path":"/c/x.viv","message":"invalid BIGF header"}]})");
}

TEST(LibraryRow, JsonReadsTheFormatByItsName) {
  struct Case {
    std::string_view format;  // the member as the file holds it; empty: left out
    vehicle::Kind kind;
    std::string_view error;
  };
  // The format name is case-sensitive. An empty string reads as None, the same as leaving it out,
  // and a number is a type error.
  const Case cases[] = {
      {R"("txt")", vehicle::Kind::TXT, ""},
      {R"("zrk")", vehicle::Kind::ZRK, ""},
      {R"("")", vehicle::Kind::None, ""},  // what a row not filled in is written with
      {"", vehicle::Kind::None, ""},
      {R"("TXT")", vehicle::Kind::None, R"(json: "format": unknown format "TXT")"},
      {R"("carp")", vehicle::Kind::None, R"(json: "format": unknown format "carp")"},
      {"1", vehicle::Kind::None, R"(json: cannot unmarshal number into "format" of type string)"},
  };
  for (const Case& c : cases) {
    std::string text = R"({"car":"Aster","upgrade":2)";
    if (!c.format.empty()) text += R"(,"format":)" + std::string(c.format);
    text += "}";
    // Both modes must agree on every case.
    for (JsonMode mode : {JsonMode::Strict, JsonMode::Lenient}) {
      Row row;
      Status read = mode == JsonMode::Strict ? decodeJsonStrict(text, row) : decodeJsonLenient(text, row);
      if (c.error.empty()) {
        ASSERT_TRUE(read) << text << ": " << read.error().message();
        EXPECT_EQ(row.Kind, c.kind) << text;
        EXPECT_EQ(row.Level, 2) << text;
        // What is read is written back the same.
        Row back;
        // Re-encoding the row and strictly decoding it must give an equal row.
        ASSERT_TRUE(decodeJsonStrict(encodeJson(row).value(), back));
        EXPECT_EQ(back, row) << text;
      } else {
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().message(), c.error) << text;
      }
    }
  }
}

}  // namespace
}  // namespace kelmor::library
