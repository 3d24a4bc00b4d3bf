/*
 * Checks how configurations are found and described. Scan lists configurations under any folder.
 * ScanGame looks only under the car folders that GameCarFolders finds. Inspect lists the rows for
 * one file or archive. Each row joins a Source with car name, class, serial, identities, content
 * hash, level, kind, override count and any issue, while unreadable archives and case-only name
 * clashes become Diagnostics instead of rows. Temporary game trees are scanned, and rows are
 * compared by displayed path, message and SHA-256 identity.
 */
#include "vehicle/library/scan.h"

#include "base/file.h"
#include "base/sha256.h"
#include "base/text.h"
#include "formats/viv/archive.h"
#include "support/game_tree_builder.h"
#include "support/library_cars.h"
#include "vehicle/library/slots.h"
#include "vehicle/library/source.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelmor::library {
namespace {

using testsupport::FedataBytes;
using testsupport::Fedata;
using testsupport::FedataImage;
using testsupport::GameTree;

std::vector<std::string> shownSources(const std::vector<Row>& rows, const std::string& root) {
  std::vector<std::string> out;
  // Display shows each source relative to root. An empty root keeps absolute paths.
  for (const Row& r : rows) out.push_back(r.Source.Display(root));
  return out;
}

TEST(LibraryScan, RootErrors) {
  GameTree tree;
  const std::string file = tree.file("carp.txt", carpText());
  Context ctx;
  // An empty or whitespace-only root fails before the file system is touched.
  for (const char* blank : {"", "  ", "\t\n"}) {
    ScanResult r = Scan(ctx, blank);
    ASSERT_FALSE(r.status);
    EXPECT_EQ(r.status.error().message(), "choose a root folder");
  }
  ScanResult r = Scan(ctx, file);
  ASSERT_FALSE(r.status);
  EXPECT_EQ(r.status.error().message(), "not a directory: " + file);
  r = Scan(ctx, tree.path("missing"));
  ASSERT_FALSE(r.status);
  EXPECT_TRUE(r.status.error().is(ErrorKind::NotExist));

  // Without game folders: ScanGame refuses, Scan lists the folder itself.
  r = ScanGame(ctx, tree.root());
  ASSERT_FALSE(r.status);
  EXPECT_EQ(r.status.error().message(), "no DATA/CARS, SAVEDATA/CARS or DATA/EXCARS in " + tree.root());
  // The trailing "/./" is dropped, so the listed path is the same as the created file's path.
  r = Scan(ctx, tree.root() + "/./");
  ASSERT_TRUE(r.status);
  EXPECT_EQ(shownSources(r.catalog.Rows, ""), std::vector<std::string>{file});
}

TEST(LibraryGameCarFolders, Spellings) {
  struct Case {
    std::vector<std::string> folders;  // created under the root
    std::vector<std::string> found;    // relative to the root
  };
  // Each game folder name is matched regardless of case, but only under the first DATA spelling in
  // name order. So data/excars is not seen when DATA also exists, and DATA/TRACKS finds nothing.
  const Case cases[] = {
      {{"DATA/CARS", "SAVEDATA/CARS", "DATA/EXCARS"}, {"DATA/CARS", "SAVEDATA/CARS", "DATA/EXCARS"}},
      {{"data/cars", "SaveData/Cars"}, {"data/cars", "SaveData/Cars"}},
      {{"data/excars", "DATA/CARS"}, {"DATA/CARS"}},  // DATA is taken as spelled, data is not looked at
      {{"Data/cars", "data/CARS"}, {"Data/cars"}},    // the first spelling in name order
      {{"DATA/TRACKS"}, {}},
  };
  for (const Case& c : cases) {
    GameTree tree;
    for (const std::string& f : c.folders) tree.folder(f);
    std::vector<std::string> want;
    for (const std::string& f : c.found) want.push_back(tree.path(f));
    EXPECT_EQ(GameCarFolders(tree.root()), want) << c.folders.front();
  }
  GameTree tree;
  // The file named data is passed over, and the folder DATA is still searched.
  tree.file("data", "a file, not a folder");
  tree.folder("DATA/CARS");  // DATA exists as a folder beside the file named data
  EXPECT_EQ(GameCarFolders(tree.root()), std::vector<std::string>{tree.path("DATA/CARS")});
  EXPECT_TRUE(GameCarFolders("").empty());
}

// A small installation: an archive with front-end data, a traffic car, a
// broken archive, loose files in the extra car folder, and a save folder
// that links to the car folder.
class LibraryGameScan : public ::testing::Test {
 protected:
  // The f40 archive holds three configurations (carp.txt, carp1.txt and a ZRK with one override on
  // record 2) plus front-end data and a model. The link makes SAVEDATA/CARS the same folder as
  // DATA/CARS.
  void SetUp() override {
    tree.archive("DATA/CARS/f40/CAR.VIV", {{"carp.txt", carpText()},
                                           {"carp1.txt", carpText()},
                                           {"carp1.zrk", testsupport::ValidZrk().add(2, {"1300"}, "Mass").text()},
                                           {"fedata.eng", FedataBytes(Fedata(42, 1, "Falcon GT"))},
                                           {"car.fce", "model"}});
    tree.archive("DATA/CARS/TRAFFIC/bus/car.viv", {{"CARP.TXT", carpText()}});
    tree.file("DATA/CARS/broken/car.viv", "not an archive at all");
    tree.file("DATA/CARS/f40/notes.txt", "ignored");
    tree.archive("DATA/CARS/f40/spare.viv", {{"carp.txt", carpText()}});  // only car.viv is scanned
    tree.file("DATA/EXCARS/a/carp.txt", carpText());
    tree.file("DATA/EXCARS/a/carp.zrk", zrkText());
    tree.link("SAVEDATA/CARS", "../DATA/CARS");
  }
  GameTree tree;
};

TEST_F(LibraryGameScan, RowsAndDiagnostics) {
  ScanResult r = ScanGame(Context(), tree.root());
  ASSERT_TRUE(r.status) << r.status.error().message();
  const std::vector<Row>& rows = r.catalog.Rows;
  // TRAFFIC sorts before f40 because uppercase comes first in byte order. notes.txt, spare.viv,
  // car.fce and fedata.eng are not listed, and the SAVEDATA/CARS link adds no second copy.
  ASSERT_EQ(shownSources(rows, tree.root()),
            (std::vector<std::string>{"DATA/CARS/TRAFFIC/bus/car.viv::CARP.TXT", "DATA/CARS/f40/CAR.VIV::carp.txt",
                                      "DATA/CARS/f40/CAR.VIV::carp1.txt", "DATA/CARS/f40/CAR.VIV::carp1.zrk",
                                      "DATA/EXCARS/a/carp.txt", "DATA/EXCARS/a/carp.zrk"}));
  // Only the broken archive is reported, and the scan carries on past it.
  ASSERT_EQ(r.catalog.Diagnostics.size(), 1u);
  EXPECT_EQ(r.catalog.Diagnostics[0].Path, tree.path("DATA/CARS/broken/car.viv"));
  EXPECT_EQ(r.catalog.Diagnostics[0].Message, "invalid BIGF header");

  const Row& bus = rows[0];
  EXPECT_EQ(bus.Car, "bus");
  EXPECT_EQ(bus.Class, "Traffic");
  EXPECT_EQ(bus.Serial, std::nullopt);
  // Without front-end data there is no serial, and the vehicle ID is the hash of the lowercased
  // archive path alone.
  EXPECT_EQ(bus.VehicleID, sha256Hex(toLower(tree.path("DATA/CARS/TRAFFIC/bus/car.viv"))));

  const std::string f40 = tree.path("DATA/CARS/f40/CAR.VIV");
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(rows[i].Car, "Falcon GT");
    EXPECT_EQ(rows[i].Class, "AA");
    EXPECT_EQ(rows[i].Serial, 42);
    EXPECT_EQ(rows[i].CarID, 0u);
    // With a serial, "#42" is appended before hashing, so all three f40 rows share one vehicle ID.
    EXPECT_EQ(rows[i].VehicleID, sha256Hex(toLower(f40) + "#42"));
    EXPECT_EQ(rows[i].Issue, "");
  }
  // The row ID hashes the lowercased archive path, a NUL byte and the entry name. The length 9 is
  // required because the literal starts with NUL and would otherwise be empty.
  EXPECT_EQ(rows[1].ID, sha256Hex(toLower(f40) + std::string("\0carp.txt", 9)));
  EXPECT_NE(rows[1].ID, rows[2].ID);
  EXPECT_EQ(rows[1].Hash, sha256Hex(carpText()));
  EXPECT_EQ(std::make_pair(rows[2].Level, rows[2].Kind), std::make_pair(1, vehicle::Kind::TXT));
  EXPECT_EQ(std::make_pair(rows[3].Level, rows[3].Kind), std::make_pair(1, vehicle::Kind::ZRK));
  // The ZRK's record 2 override is counted, while the TXT reports none.
  EXPECT_EQ(rows[3].OverrideCount, 1);
  EXPECT_EQ(rows[2].OverrideCount, 0);

  for (int i = 4; i <= 5; ++i) {
    EXPECT_EQ(rows[i].Car, "a");
    // CarID 1010 comes from the EXCARS folder name "a". The vehicle ID hashes the folder, not the
    // file, and no class applies outside CARS.
    EXPECT_EQ(rows[i].CarID, 1010u);
    EXPECT_EQ(rows[i].Class, "");
    EXPECT_EQ(rows[i].VehicleID, sha256Hex(toLower(tree.path("DATA/EXCARS/a"))));
    EXPECT_EQ(rows[i].Issue, "");
    EXPECT_FALSE(rows[i].Hash.empty());
  }
  EXPECT_EQ(rows[5].Kind, vehicle::Kind::ZRK);

  // The same tree scanned again gives the same catalog, byte for byte.
  EXPECT_EQ(encodeJson(ScanGame(Context(), tree.root()).catalog).value(), encodeJson(r.catalog).value());
}

TEST_F(LibraryGameScan, CancelledBeforeTheFirstPath) {
  Context ctx;
  // A context cancelled before the scan stops it before any path is read, with no rows at all.
  ctx.cancel();
  ScanResult r = ScanGame(ctx, tree.root());
  ASSERT_FALSE(r.status);
  EXPECT_TRUE(r.status.error().is(ErrorKind::Cancelled));
  EXPECT_EQ(r.status.error().message(), "context canceled");
  EXPECT_TRUE(r.catalog.Rows.empty());
}

TEST(LibraryScan, LowerCaseGameFoldersShowTheirSpelling) {
  GameTree tree;
  // The path is shown with the folders' own lowercase spelling.
  tree.file("data/cars/f40/carp.txt", carpText());
  ScanResult r = ScanGame(Context(), tree.root());
  ASSERT_TRUE(r.status);
  EXPECT_EQ(shownSources(r.catalog.Rows, tree.root()), std::vector<std::string>{"data/cars/f40/carp.txt"});
}

// A scan root behind a link shows the link's name; a link inside the tree
// is not followed, so nothing is listed twice.
TEST(LibraryScan, Links) {
  GameTree tree;
  tree.file("real/f40/carp.txt", carpText());
  tree.link("real/f40-link", "f40");
  tree.link("real/f40/carp1.txt", "carp.txt");
  // The root is reached through a link, and the two links inside real are not followed.
  tree.link("view", "real");
  ScanResult r = Scan(Context(), tree.path("view"));
  ASSERT_TRUE(r.status);
  EXPECT_EQ(shownSources(r.catalog.Rows, ""), std::vector<std::string>{tree.path("view/f40/carp.txt")});
}

TEST(LibraryScan, CaseOnlyNameClashes) {
  struct Case {
    std::vector<std::string> files;  // in one folder
    std::string listed;
    std::string reported;
  };
  // When spellings differ only by case, one row is kept and the other becomes a diagnostic that
  // names the kept path.
  const Case cases[] = {
      {{"CARP.TXT", "carp.txt"}, "carp.txt", "CARP.TXT"},  // the slot's own spelling wins
      {{"Carp.txt", "carp.TXT"}, "Carp.txt", "carp.TXT"},  // neither: the first in name order
  };
  for (const Case& c : cases) {
    GameTree tree;
    for (const std::string& f : c.files) tree.file("car/" + f, carpText());
    ScanResult r = Scan(Context(), tree.root());
    ASSERT_TRUE(r.status);
    ASSERT_EQ(r.catalog.Rows.size(), 1u);
    EXPECT_EQ(r.catalog.Rows[0].Source.Path, tree.path("car/" + c.listed));
    ASSERT_EQ(r.catalog.Diagnostics.size(), 1u);
    EXPECT_EQ(r.catalog.Diagnostics[0].Path, tree.path("car/" + c.reported));
    EXPECT_EQ(r.catalog.Diagnostics[0].Message,
              "not listed: same configuration ID as " + tree.path("car/" + c.listed) + " (names differ only by case)");
  }

  // Two archives named alike: the first keeps all its rows.
  GameTree tree;
  // Both archives give the same IDs, so car.viv's carp.txt is reported and CAR.VIV keeps both of
  // its rows.
  tree.archive("car/CAR.VIV", {{"carp.txt", carpText()}, {"carp1.txt", carpText()}});
  tree.archive("car/car.viv", {{"carp.txt", carpText()}});
  ScanResult r = Scan(Context(), tree.root());
  EXPECT_EQ(shownSources(r.catalog.Rows, tree.root()),
            (std::vector<std::string>{"car/CAR.VIV::carp.txt", "car/CAR.VIV::carp1.txt"}));
  ASSERT_EQ(r.catalog.Diagnostics.size(), 1u);
  EXPECT_EQ(r.catalog.Diagnostics[0].Path, tree.path("car/car.viv") + "::carp.txt");
}

TEST(LibraryInspect, ConfigurationIssues) {
  GameTree tree;
  // The curve has 22 samples while TXT physics reads 21, so a warning is given.
  const std::string torqueWarning =
      "Torque curve (record 10): 22 samples in the file. Stock TXT physics uses only the first 21; conversion to "
      "ZRK preserves all samples.";
  const std::string viv = tree.archive(
      "car/car.viv",
      {{"carp.txt", "not a carp text"},
       {"carp1.txt", brokenCarpText()},
       {"carp2.txt",
        testsupport::CarpCar()
            .set(10, "100,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180,160,140,120,100,80,60")
            .set(13, "500")
            .text()},
       {"carp3.zrk", zrkText()},
       {"readme.txt", "x"}});
  // readme.txt is not a configuration name, so four rows remain.
  Result<std::vector<Row>> rows = Inspect(viv);
  ASSERT_TRUE(rows) << rows.error().message();
  ASSERT_EQ(rows->size(), 4u);
  const Row& unparsable = (*rows)[0];
  EXPECT_FALSE(unparsable.Issue.empty());
  // A row that fails to parse still carries its issue and the hash of its raw bytes.
  EXPECT_EQ(unparsable.Hash, sha256Hex(std::string("not a carp text")));

  EXPECT_EQ((*rows)[1].Issue, "invalid legacy RPM range");
  // Warnings and errors are joined by a newline, with the torque warning first.
  EXPECT_EQ((*rows)[2].Issue, torqueWarning + "\ninvalid legacy RPM range");

  const Row& unpaired = (*rows)[3];
  // carp3.zrk has no carp3.txt in the archive, so it has no hash and no override count.
  EXPECT_EQ(unpaired.Issue, "missing or unreadable paired carp3.txt: entry \"carp3.txt\": file does not exist");
  EXPECT_EQ(unpaired.Hash, "");
  EXPECT_EQ(unpaired.OverrideCount, 0);
  // Still listed with its identities and car name.
  EXPECT_EQ(unpaired.ID, ConfigurationID(viv, "carp3.zrk"));
  EXPECT_EQ(unpaired.Car, "car");

  // A loose ZRK without its pair carries the pairing error.
  const std::string zrk = tree.file("loose/carp2.zrk", zrkText());
  rows = Inspect(zrk);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].Issue, "same-level chassis carp2.txt not found in " + tree.path("loose"));
  EXPECT_EQ((*rows)[0].Hash, "");
}

// The sample car's CARP text with its mass record (2) holding `mass`.
std::string withMass(std::string text, const std::string& mass) {
  // For example, "Mass (2)\r\n1500\r\n" with mass "NaN" becomes "Mass (2)\r\nNaN\r\n": the rest of
  // the line after the heading is replaced.
  const std::string head = "Mass (2)\r\n";
  const std::size_t at = text.find(head);
  EXPECT_NE(at, std::string::npos);
  const std::size_t from = at + head.size();
  return text.replace(from, text.find("\r\n", from) - from, mass);
}

// A chassis that reads but does not parse leaves its ZRK as unusable as a
// missing one: the row says why, has no hash or figures (no mass of 0), and
// Load refuses it, so no run starts from it. In a repacked sample archive
// and beside a loose sample file alike.
TEST(LibraryInspect, UnparsableChassisMarksItsZRK) {
  // KELMOR_SOURCE_DIR points the test at the sample installation in the source tree.
  const std::string samples = std::string(KELMOR_SOURCE_DIR) + "/samples/DATA";
  Result<viv::Archive> sample = viv::Open(samples + "/CARS/hatch/CAR.VIV");
  ASSERT_TRUE(sample) << sample.error().message();
  std::vector<std::pair<std::string, std::string>> entries;
  for (const viv::Entry& e : sample->Entries()) {
    const std::vector<std::uint8_t> bytes = sample->Read(e.Name).value();
    entries.emplace_back(e.Name, std::string(bytes.begin(), bytes.end()));
  }
  // The archive carp is taken as entry 0, and the next line asserts that it is carp.txt.
  const std::string archiveCarp = entries[0].second;
  ASSERT_EQ(entries[0].first, "carp.txt");
  const std::string looseCarp = readFileLimited(samples + "/EXCARS/brute/carp.txt").value();
  const std::string looseZrk = readFileLimited(samples + "/EXCARS/brute/carp.zrk").value();

  struct Case {
    std::string name;
    std::string (*bend)(const std::string&);
    std::string error;  // the parse error, after the colon
  };
  // Each case spoils the chassis differently: NaN, 1e400 beyond the double range, an empty text,
  // or control bytes. Only the NaN message is pinned down.
  const Case cases[] = {
      {"NaN mass", [](const std::string& t) { return withMass(t, "NaN"); }, "line 6: invalid number \"NaN\""},
      {"1e400 mass", [](const std::string& t) { return withMass(t, "1e400"); }, ""},
      {"emptied", [](const std::string&) { return std::string(); }, ""},
      {"garbage", [](const std::string&) { return std::string("\x01\xff garbage\r\n"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameTree tree;
    std::vector<std::pair<std::string, std::string>> bent = entries;
    bent[0].second = c.bend(archiveCarp);
    const std::string viv = tree.archive("CARS/hatch/CAR.VIV", bent);
    tree.file("EXCARS/brute/carp.txt", c.bend(looseCarp));
    const std::string zrk = tree.file("EXCARS/brute/carp.zrk", looseZrk);

    // The same check is made for the ZRK inside the archive and for the loose ZRK beside the bent
    // carp.txt.
    for (const Source& source : {Source{viv, "carp.zrk"}, Source{zrk, ""}}) {
      SCOPED_TRACE(source.String());
      const std::string bentText = source.Entry.empty() ? c.bend(looseCarp) : c.bend(archiveCarp);
      Result<carp::Document> parsed = carp::Parse(bentText);
      ASSERT_FALSE(parsed);
      if (!c.error.empty()) {
        EXPECT_EQ(parsed.error().message(), c.error);
      }
      // The row's issue and Load's error both carry the chassis parse error after the pairing
      // prefix.
      const std::string issue = "missing or unreadable paired carp.txt: " + parsed.error().message();

      Result<std::vector<Row>> rows = Inspect(source.Path);
      ASSERT_TRUE(rows) << rows.error().message();
      auto row = std::find_if(rows->begin(), rows->end(), [&](const Row& r) { return r.Source == source; });
      ASSERT_NE(row, rows->end());
      EXPECT_EQ(row->Issue, issue);
      EXPECT_EQ(row->Hash, "");
      EXPECT_FALSE(row->Specs.has_value());

      // Load fails and leaves no ZRK profile, so nothing can start from this source.
      Loaded loaded = Load(source.Path, source.Entry);
      ASSERT_FALSE(loaded.status);
      EXPECT_EQ(loaded.status.error().message(), issue);
      EXPECT_FALSE(loaded.document.ZRK());
    }
    // The chassis itself is listed with its own parse error.
    Result<std::vector<Row>> rows = Inspect(viv);
    ASSERT_TRUE(rows);
    EXPECT_NE(rows->front().Issue, "");
    EXPECT_EQ(rows->front().Source.Entry, "carp.txt");
  }
}

TEST(LibraryInspect, FilesAndErrors) {
  GameTree tree;
  // An archive without configurations gives an empty list, not an error.
  EXPECT_TRUE(Inspect(tree.archive("empty/car.viv", {{"fedata.eng", "x"}})).value().empty());

  Result<std::vector<Row>> r = Inspect(tree.file("x/carp.json", "{}"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "unsupported configuration filename " + tree.path("x/carp.json"));

  // Three bytes cannot hold an archive header, so Inspect fails.
  r = Inspect(tree.file("x/car.viv", "BIG"));
  ASSERT_FALSE(r);

  // Front-end data beside a loose configuration, found in any case; the
  // vehicle ID of a folder never takes the serial.
  tree.file("loose/CARP.TXT", carpText());
  tree.file("loose/FEDATA.GER", FedataBytes(Fedata(7, 3, "Lose")));
  r = Inspect(tree.path("loose/CARP.TXT"));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 1u);
  EXPECT_EQ((*r)[0].Car, "Lose");
  EXPECT_EQ((*r)[0].Class, "B");
  EXPECT_EQ((*r)[0].Serial, 7);
  EXPECT_EQ((*r)[0].VehicleID, sha256Hex(toLower(tree.path("loose"))));
  EXPECT_EQ((*r)[0].Source, (Source{tree.path("loose/CARP.TXT"), ""}));

  // A relative path is taken from the working folder and made absolute.
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // The working folder is changed only for this call and restored before any assertion can return
  // early.
  ASSERT_EQ(::chdir(tree.path("loose").c_str()), 0);
  r = Inspect("../loose/./CARP.TXT");
  ASSERT_EQ(::chdir(cwd), 0);
  ASSERT_TRUE(r);
  // "../loose/./CARP.TXT" resolves to the same absolute source as the direct path.
  EXPECT_EQ((*r)[0].Source, (Source{tree.path("loose/CARP.TXT"), ""}));
}

}  // namespace
}  // namespace kelmor::library
