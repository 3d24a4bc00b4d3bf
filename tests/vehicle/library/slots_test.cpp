/*
 * Tests the library's slot operations against real files built in a temporary game tree: deriving
 * a sibling row for another level and kind, loading a configuration from a loose file or an
 * archive entry, reading an FCE model's half size, and saving, deleting and restoring slots. The
 * snapshot helper records every path under the root, so each refusal can assert that nothing on
 * disk moved. Archives are decoded by a test decoder, never by the reader under test. In-place
 * writes are gated by the SHA-256 of the bytes the caller opened, and ZRK slots are accepted only
 * beside the TXT slot of the same level.
 */
#include "vehicle/library/slots.h"

#include "base/publish.h"
#include "base/sha256.h"
#include "support/game_tree_builder.h"
#include "support/library_cars.h"
#include "support/viv_builder.h"
#include "vehicle/library/read.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace kelmor::library {
namespace {

using testsupport::FceBytes;
using testsupport::GameTree;

// The default is the stock test CARP text; the parse is expected to succeed.
vehicle::Document txtDoc(const std::string& text = carpText()) {
  return vehicle::Parse(vehicle::Kind::TXT, text).value();
}
vehicle::Document zrkDoc() { return vehicle::Parse(vehicle::Kind::ZRK, zrkText()).value(); }

// Every file under the root with its bytes, links as their targets: what a
// failed operation must leave exactly as it was.
std::map<std::string, std::string> snapshot(const GameTree& tree) {
  std::map<std::string, std::string> out;
  // Links are checked first because is_regular_file follows a link. A link to a file therefore
  // records its target path, not the target's bytes. The default iterator does not descend through
  // directory links either.
  for (const auto& e : std::filesystem::recursive_directory_iterator(tree.root())) {
    // Keys are relative to the root, and std::map keeps them sorted. Two snapshots of one tree
    // compare equal whatever order the iterator walks in.
    const std::string rel = std::filesystem::relative(e.path(), tree.root()).string();
    if (e.is_symlink()) out[rel] = "-> " + std::filesystem::read_symlink(e.path()).string();
    else if (e.is_regular_file()) out[rel] = tree.read(rel).value();
    else out[rel] = "<dir>";
  }
  return out;
}

// The entries of an archive on disk, decoded without the reader.
std::vector<std::pair<std::string, std::string>> entriesOf(const GameTree& tree, const std::string& rel) {
  std::string bytes = tree.read(rel).value();
  // The independent decoder keeps a fault shared by the library's writer and reader from hiding
  // itself.
  auto decoded = testsupport::VivDecode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions returning
  // void. On a decode failure the caller gets an empty list.
  EXPECT_TRUE(decoded) << rel;
  std::vector<std::pair<std::string, std::string>> out;
  if (decoded) for (const auto& e : decoded->entries) out.emplace_back(e.name, e.content);
  return out;
}

// ASSERT_FALSE returns from this helper, not from the calling test. A successful status is
// reported, and the message is then not read.
void expectError(const Status& s, const std::string& message) {
  ASSERT_FALSE(s) << "expected: " << message;
  EXPECT_EQ(s.error().message(), message);
}

// Slot keeps the vehicle-level fields (vehicle id, car, class, car id, serial). It resets the
// per-file ones (hash, issue, override count) and recomputes Source and ID for the new name.
TEST(LibrarySlot, SiblingRows) {
  Row row;
  row.Source = {"/g/cars/f40/car.viv", "carp.txt"};
  row.ID = ConfigurationID(row.Source.Path, row.Source.Entry);
  row.VehicleID = "vehicle";
  row.Car = "Falcon";
  row.Class = "A";
  row.CarID = 1010;
  row.Serial = 42;
  row.Kind = vehicle::Kind::TXT;
  row.Hash = "hash";
  row.Issue = "issue";
  row.OverrideCount = 3;

  // In an archive only the entry is renamed. Level 2 ZRK turns carp.txt into carp2.zrk under the
  // same archive path.
  Row s = Slot(row, 2, vehicle::Kind::ZRK);
  EXPECT_EQ(s.Source, (Source{"/g/cars/f40/car.viv", "carp2.zrk"}));
  EXPECT_EQ(s.ID, ConfigurationID("/g/cars/f40/car.viv", "carp2.zrk"));
  EXPECT_NE(s.ID, row.ID);
  EXPECT_EQ(s.VehicleID, "vehicle");
  EXPECT_EQ(s.Car, "Falcon");
  EXPECT_EQ(s.Class, "A");
  EXPECT_EQ(s.CarID, 1010u);
  EXPECT_EQ(s.Serial, 42);
  EXPECT_EQ(std::make_pair(s.Level, s.Kind), std::make_pair(2, vehicle::Kind::ZRK));
  EXPECT_EQ(s.Hash, "");
  EXPECT_EQ(s.Issue, "");
  EXPECT_EQ(s.OverrideCount, 0);

  // For a loose source the file name itself is renamed. Level 0 gets no digit, so carp.txt becomes
  // carp.zrk.
  row.Source = {"/g/cars/f40/carp.txt", ""};
  s = Slot(row, 0, vehicle::Kind::ZRK);
  EXPECT_EQ(s.Source, (Source{"/g/cars/f40/carp.zrk", ""}));
  EXPECT_EQ(s.ID, ConfigurationID("/g/cars/f40/carp.zrk", ""));
}

TEST(LibraryLoad, Outcomes) {
  GameTree tree;
  const std::string txt = tree.file("a/carp.txt", carpText());
  Loaded l = Load(txt, "");
  ASSERT_TRUE(l.status) << l.status.error().message();
  EXPECT_EQ(l.bytes, carpText());
  EXPECT_EQ(l.document.Kind(), vehicle::Kind::TXT);
  EXPECT_EQ(l.document.Bytes().value(), carpText());

  // A ZRK text without its pair: the bytes, no document, the pairing error.
  const std::string zrk = tree.file("a/carp1.zrk", zrkText());
  // Even when pairing fails, the raw bytes still come back, so a caller can show the file. The
  // document stays empty.
  l = Load(zrk, "");
  expectError(l.status, "same-level chassis carp1.txt not found in " + tree.path("a"));
  EXPECT_EQ(l.bytes, zrkText());
  EXPECT_TRUE(l.document.IsEmpty());

  // The pair lookup ignores case: CARP1.TXT pairs carp1.zrk.
  tree.file("a/CARP1.TXT", carpText());
  l = Load(zrk, "");
  ASSERT_TRUE(l.status);
  EXPECT_NE(l.document.ZRK(), nullptr);

  const std::string viv = tree.archive("b/car.viv", {{"carp.txt", "not carp"}});
  // The entry name is matched without case. The entry is found, but its content does not parse, so
  // the bytes come back with a failed status and no document.
  l = Load(viv, "CARP.TXT");
  ASSERT_FALSE(l.status);
  EXPECT_EQ(l.bytes, "not carp");
  EXPECT_TRUE(l.document.IsEmpty());

  // carp.json does not exist, yet the error is "unsupported", so the name is judged before the
  // file is opened.
  l = Load(tree.path("a/carp.json"), "");
  expectError(l.status, "unsupported configuration: " + tree.path("a/carp.json"));
  l = Load(viv, "car.fce");
  expectError(l.status, "unsupported configuration: " + viv + "::car.fce");
  // A missing entry reports NotExist and returns no bytes.
  l = Load(viv, "carp2.txt");
  ASSERT_FALSE(l.status);
  EXPECT_TRUE(l.status.error().is(ErrorKind::NotExist));
  EXPECT_EQ(l.bytes, "");
}

TEST(LibraryHalfSize, Models) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::array<float, 3> half;
    std::uint32_t header;
    std::size_t size;
    std::string error;  // empty: accepted
  };
  // Accepted headers agree in the bits other than the top byte and low nibble. A model shorter
  // than 88 bytes is refused. Each half size must be finite and in (0, 100]: 100 passes,
  // 100.00001f, 0, negatives, NaN and infinity fail.
  const Case cases[] = {
      {{0.9f, 0.65f, 2.2f}, 0x00101014, 88, ""},
      {{100, 100, 100}, 0x00101014, 88, ""},
      {{1, 1, 1}, 0xAB10101F, 200, ""},  // the top byte and the low nibble are not part of the mark
      {{1, 1, 1}, 0x00101014, 87, "invalid FCE4 header"},
      {{1, 1, 1}, 0x00201010, 88, "invalid FCE4 header"},
      {{0, 1, 1}, 0x00101014, 88, "invalid FCE half size"},
      {{1, -1, 1}, 0x00101014, 88, "invalid FCE half size"},
      {{1, 1, 100.00001f}, 0x00101014, 88, "invalid FCE half size"},
      {{1, nan, 1}, 0x00101014, 88, "invalid FCE half size"},
      {{1, 1, std::numeric_limits<float>::infinity()}, 0x00101014, 88, "invalid FCE half size"},
  };
  for (const Case& c : cases) {
    GameTree tree;
    const std::string model = FceBytes(c.half[0], c.half[1], c.half[2], c.header, c.size);
    // The model is stored as CAR.FCE, so the model lookup ignores case.
    const std::string viv = tree.archive("car.viv", {{"carp.txt", "x"}, {"CAR.FCE", model}});
    Result<std::array<float, 3>> r = HalfSize(viv, "carp.txt", 0);
    if (c.error.empty()) {
      ASSERT_TRUE(r) << r.error().message();
      EXPECT_EQ(*r, c.half);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().message(), c.error);
    }
  }

  GameTree tree;
  const std::string viv =
      tree.archive("car.viv", {{"car.fce", FceBytes(1, 2, 3)}, {"car2.fce", FceBytes(0.9f, 0.65f, 2.2f)}});
  // Level n reads carn.fce (car2.fce here), and level 0 reads car.fce.
  EXPECT_EQ(HalfSize(viv, "carp2.txt", 2).value(), (std::array<float, 3>{0.9f, 0.65f, 2.2f}));
  EXPECT_EQ(HalfSize(viv, "carp.txt", 0).value(), (std::array<float, 3>{1, 2, 3}));
  // There is no car1.fce, and the result is NotExist: the lookup does not fall back to car.fce.
  Result<std::array<float, 3>> r = HalfSize(viv, "carp1.txt", 1);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().is(ErrorKind::NotExist));
  // A loose document lies in no archive, so there is no model beside it to read.
  r = HalfSize(tree.file("carp.txt", "x"), "", 0);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "standalone document has no FCE");
}

class LibrarySaving : public ::testing::Test {
 protected:
  void SetUp() override {
    loose = tree.file("loose/carp.txt", carpText());
    // A mode other than the umask default lets InPlace show that replacing the file keeps its
    // mode.
    ASSERT_EQ(::chmod(loose.c_str(), 0644), 0);
    tree.file("loose/carp1.txt", carpText());
    viv = tree.archive("f40/car.viv", {{"carp.txt", carpText()}, {"carp1.zrk", "old zrk"}, {"car.fce", "model"}});
  }
  GameTree tree;
  std::string loose;
  std::string viv;
  const std::string carpHash = sha256Hex(carpText());
  // Record 2 is the mass; the edited document differs from the disk text only there.
  vehicle::Document edited = txtDoc(testsupport::CarpCar().set(2, "1500").text());
  // Built separately from edited, so the bytes written are compared with text the library did not
  // produce.
  const std::string editedText = testsupport::CarpCar().set(2, "1500").text();
};

TEST_F(LibrarySaving, InPlace) {
  // The arguments are the source, the document, the destination, in-place or not, the destination
  // entry, and the hash of the opened bytes. In place needs destination equal to source and a
  // matching hash.
  ASSERT_TRUE(Save({loose, ""}, edited, loose, true, "", carpHash));
  EXPECT_EQ(tree.read("loose/carp.txt"), editedText);
  EXPECT_EQ(tree.mode("loose/carp.txt"), 0644u);

  // CARP.TXT matches the stored carp.txt without case. The entry keeps its stored name and its
  // position, and the other entries are untouched.
  ASSERT_TRUE(Save({viv, "carp.txt"}, edited, viv, true, "CARP.TXT", carpHash));
  EXPECT_EQ(entriesOf(tree, "f40/car.viv"),
            (std::vector<std::pair<std::string, std::string>>{
                {"carp.txt", editedText}, {"carp1.zrk", "old zrk"}, {"car.fce", "model"}}));
  // No temporary file is left beside the archive.
  EXPECT_EQ(tree.names("f40"), std::vector<std::string>{"car.viv"});
}

// The in-place destination may be spelled in another case; only the
// source, whose hash was checked, is written, never a file of the other
// spelling.
TEST_F(LibrarySaving, InPlaceWritesTheCheckedFile) {
  tree.file("loose/CARP.TXT", "another file");
  // On a case-sensitive filesystem CARP.TXT is a separate file. The write lands on the hashed
  // source, and the other spelling keeps its content.
  ASSERT_TRUE(Save({loose, ""}, edited, tree.path("loose/CARP.TXT"), true, "", carpHash));
  EXPECT_EQ(tree.read("loose/carp.txt"), editedText);
  EXPECT_EQ(tree.read("loose/CARP.TXT"), "another file");

  // F40/CAR.VIV does not exist as spelled. The write still goes to f40/car.viv, and no F40 folder
  // is created.
  ASSERT_TRUE(Save({viv, "carp.txt"}, edited, tree.path("F40/CAR.VIV"), true, "carp.txt", carpHash));
  EXPECT_EQ(entriesOf(tree, "f40/car.viv")[0].second, editedText);
  EXPECT_EQ(tree.names(), (std::vector<std::string>{"f40", "loose"}));
}

TEST_F(LibrarySaving, CopiesAndNewFiles) {
  // A copy of the archive with the entry replaced; the source stays.
  const auto before = entriesOf(tree, "f40/car.viv");
  const std::string copy = tree.path("f40/copy.viv");
  // A copy is not in place, so no hash is needed. The source archive stays byte for byte as
  // before.
  ASSERT_TRUE(Save({viv, "carp.txt"}, edited, copy, false, "carp.txt", ""));
  EXPECT_EQ(entriesOf(tree, "f40/car.viv"), before);
  EXPECT_EQ(entriesOf(tree, "f40/copy.viv")[0], std::make_pair(std::string("carp.txt"), editedText));

  // A new entry goes last; a ZRK entry needs its level's CARP text.
  ASSERT_TRUE(Save({viv, "carp.txt"}, edited, tree.path("f40/copy2.viv"), false, "carp2.txt", ""));
  EXPECT_EQ(entriesOf(tree, "f40/copy2.viv").back(), std::make_pair(std::string("carp2.txt"), editedText));

  // A loose ZRK file beside its pair.
  ASSERT_TRUE(Save({loose, ""}, zrkDoc(), tree.path("loose/carp1.zrk"), false, "", ""));
  EXPECT_EQ(tree.read("loose/carp1.zrk"), zrkText());
  // A new car file gets the mode any new file of the user's gets.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(tree.mode("loose/carp1.zrk"), 0666u & ~unsigned(mask));
}

// Every refused save leaves the tree exactly as it was.
TEST_F(LibrarySaving, Refusals) {
  // The upper-case file lets a create of carp2.txt collide case-insensitively.
  tree.file("loose/CARP2.TXT", carpText());
  struct Case {
    std::string what;
    std::function<Status()> save;
    std::string message;  // empty: only the kind is checked
    // Other means the kind is not checked.
    ErrorKind kind = ErrorKind::Other;
  };
  const std::string copy = tree.path("f40/copy.viv");
  // A wrong destination path gets the same message as a missing hash. A create refused by an
  // upper-case twin names the twin's spelling. A hash of the whole archive cannot save in place
  // from an archive source without an entry, because the source type would change. A bad document
  // is refused even with the right hash, before any write.
  const std::vector<Case> cases = {
      {"changed on disk", [&] { return Save({loose, ""}, edited, loose, true, "", sha256Hex(std::string("other"))); },
       "source changed on disk; reopen it before replacing"},
      {"entry changed on disk",
       [&] { return Save({viv, "carp.txt"}, edited, viv, true, "carp.txt", sha256Hex(std::string("x"))); },
       "source changed on disk; reopen it before replacing"},
      {"no hash", [&] { return Save({loose, ""}, edited, loose, true, "", ""); },
       "in-place save requires original path and hash"},
      {"other path", [&] { return Save({loose, ""}, edited, tree.path("loose/carp1.txt"), true, "", carpHash); },
       "in-place save requires original path and hash"},
      {"unpaired zrk entry", [&] { return Save({viv, "carp.txt"}, zrkDoc(), copy, false, "carp1.zrk", ""); },
       "cannot write carp1.zrk without paired carp1.txt: entry \"carp1.txt\": file does not exist"},
      {"unpaired loose zrk", [&] { return Save({loose, ""}, zrkDoc(), tree.path("loose/carp3.zrk"), false, "", ""); },
       "cannot write unpaired ZRK: same-level chassis carp3.txt not found in " + tree.path("loose")},
      {"onto an existing file", [&] { return Save({loose, ""}, edited, tree.path("loose/carp1.txt"), false, "", ""); },
       "", ErrorKind::Exist},
      {"onto a file named in another case",
       [&] { return Save({loose, ""}, edited, tree.path("loose/carp2.txt"), false, "", ""); },
       "create " + tree.path("loose/CARP2.TXT") + ": file exists", ErrorKind::Exist},
      {"onto an existing archive", [&] { return Save({viv, "carp.txt"}, edited, viv, false, "carp.txt", ""); }, "",
       ErrorKind::Exist},
      {"other entry in place", [&] { return Save({viv, "carp.txt"}, edited, viv, true, "carp1.txt", carpHash); },
       "in-place save cannot change entry identity; save a VIV copy"},
      {"archive without entry in place",
       [&] { return Save({viv, ""}, edited, viv, true, "carp.txt", sha256Hex(tree.read("f40/car.viv").value())); },
       "in-place save must preserve the source type"},
      {"loose source into an archive", [&] { return Save({loose, ""}, edited, copy, false, "carp.txt", ""); },
       "select a source VIV first"},
      {"archive destination name",
       [&] { return Save({viv, "carp.txt"}, edited, tree.path("f40/copy.zip"), false, "carp.txt", ""); },
       "archive destination must end in .viv"},
      {"kind and name differ", [&] { return Save({loose, ""}, edited, tree.path("loose/carp.zrk"), false, "", ""); },
       "destination must name a supported txt document"},
      {"not a slot name", [&] { return Save({loose, ""}, zrkDoc(), tree.path("loose/copy.zrk"), false, "", ""); },
       "destination must name a supported zrk document"},
      {"invalid document", [&] { return Save({loose, ""}, txtDoc(brokenCarpText()), loose, true, "", carpHash); },
       "invalid legacy RPM range"},
  };
  // One snapshot serves every case, so a case that leaves a trace fails on its own line.
  const auto before = snapshot(tree);
  for (const Case& c : cases) {
    Status s = c.save();
    ASSERT_FALSE(s) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(s.error().message(), c.message) << c.what;
    }
    if (c.kind != ErrorKind::Other) {
      EXPECT_TRUE(s.error().is(c.kind)) << c.what << ": " << s.error().message();
    }
    EXPECT_EQ(snapshot(tree), before) << c.what;
  }
}

// SaveSlot with a hash replaces in place; with an empty hash it only creates.
TEST_F(LibrarySaving, SaveSlot) {
  // With a hash: in place.
  ASSERT_TRUE(SaveSlot({loose, ""}, edited, carpHash));
  EXPECT_EQ(tree.read("loose/carp.txt"), editedText);

  // Without: a new loose file, never over an existing one.
  ASSERT_TRUE(SaveSlot({tree.path("loose/carp3.txt"), ""}, edited, ""));
  EXPECT_EQ(tree.read("loose/carp3.txt"), editedText);
  // A second create onto the new file is refused with Exist, and the first content stays.
  Status s = SaveSlot({tree.path("loose/carp3.txt"), ""}, txtDoc(), "");
  ASSERT_FALSE(s);
  EXPECT_TRUE(s.error().is(ErrorKind::Exist));
  EXPECT_EQ(tree.read("loose/carp3.txt"), editedText);

  // A new archive entry goes last.
  ASSERT_TRUE(SaveSlot({viv, "carp1.txt"}, edited, ""));
  ASSERT_TRUE(SaveSlot({viv, "carp2.txt"}, edited, ""));
  EXPECT_EQ(entriesOf(tree, "f40/car.viv").back().first, "carp2.txt");

  tree.archive("g/car.viv", {{"CARP3.TXT", carpText()}});
  const auto withG = snapshot(tree);
  // CARP3.TXT is already there; the slot check ignores case.
  expectError(SaveSlot({tree.path("g/car.viv"), "carp3.txt"}, edited, ""),
              "slot already exists: " + tree.path("g/car.viv") + "::carp3.txt");
  expectError(SaveSlot({tree.path("g/car.viv"), "carp2.zrk"}, zrkDoc(), ""),
              "paired TXT: entry \"carp2.txt\": file does not exist");
  // The slot name's kind must match the document's kind: a TXT document cannot go into carp2.zrk.
  expectError(SaveSlot({tree.path("g/car.viv"), "carp2.zrk"}, edited, ""), "configuration does not match carp2.zrk");
  EXPECT_EQ(snapshot(tree), withG);

  // CARP3.TXT pairs carp3.zrk without case, so this save is accepted and appended.
  ASSERT_TRUE(SaveSlot({tree.path("g/car.viv"), "carp3.zrk"}, zrkDoc(), ""));
  EXPECT_EQ(entriesOf(tree, "g/car.viv").back(), std::make_pair(std::string("carp3.zrk"), zrkText()));
}

TEST(LibraryDeleteSlot, PairedTextGoesLast) {
  for (bool archive : {true, false}) {
    GameTree tree;
    Source txt, zrk;
    if (archive) {
      const std::string viv =
          tree.archive("car.viv", {{"carp1.txt", carpText()}, {"CARP1.ZRK", zrkText()}, {"car.fce", "m"}});
      txt = {viv, "carp1.txt"};
      zrk = {viv, "carp1.zrk"};
    } else {
      txt = {tree.file("car/carp1.txt", carpText()), ""};
      tree.file("car/CARP1.ZRK", zrkText());
      zrk = {tree.path("car/CARP1.ZRK"), ""};
    }
    const std::string txtHash = sha256Hex(carpText());
    const std::string zrkHash = sha256Hex(zrkText());
    const auto before = snapshot(tree);
    // A TXT is refused while its ZRK still exists, since the ZRK would be left unpaired.
    expectError(DeleteSlot(txt, txtHash), "remove CARP1.ZRK before removing its paired TXT");
    // The hash is checked against the slot's own bytes; the TXT's hash does not match the ZRK.
    expectError(DeleteSlot(zrk, txtHash), "slot changed on disk; reopen it before deleting");
    expectError(DeleteSlot(zrk, ""), "deletion requires a CARP slot and its original hash");
    EXPECT_EQ(snapshot(tree), before);

    // ZRK first, then its TXT. The FCE entry stays, and so does the archive.
    ASSERT_TRUE(DeleteSlot(zrk, zrkHash));
    ASSERT_TRUE(DeleteSlot(txt, txtHash));
    if (archive) {
      EXPECT_EQ(entriesOf(tree, "car.viv"), (std::vector<std::pair<std::string, std::string>>{{"car.fce", "m"}}));
    } else {
      EXPECT_TRUE(tree.names("car").empty());
    }
    // Deleting again reports NotExist, not success.
    Status gone = DeleteSlot(txt, txtHash);
    ASSERT_FALSE(gone);
    EXPECT_TRUE(gone.error().is(ErrorKind::NotExist));
  }
}

// RestoreSlot takes optional content and an expected hash. An empty hash means the slot must be
// absent. A hash must match the current bytes. No content deletes the slot.
TEST(LibraryRestoreSlot, CreateReplaceDelete) {
  for (bool archive : {true, false}) {
    GameTree tree;
    Source slot;
    if (archive) {
      slot = {tree.archive("car.viv", {{"carp.txt", carpText()}}), "carp2.txt"};
    } else {
      tree.file("car/carp.txt", carpText());
      slot = {tree.path("car/carp2.txt"), ""};
    }
    auto current = [&]() -> std::optional<std::string> {
      if (!archive) return tree.read("car/carp2.txt");
      for (const auto& [name, content] : entriesOf(tree, "car.viv")) {
        if (name == "carp2.txt") return content;
      }
      return std::nullopt;
    };

    // Undo of a deletion: the slot comes back.
    ASSERT_TRUE(RestoreSlot(slot, std::string("first"), ""));
    EXPECT_EQ(current(), "first");
    // Created meanwhile by someone else: refused.
    expectError(RestoreSlot(slot, std::string("again"), ""), "slot changed on disk: " + slot.String());
    // Undo of an edit: replaced while it has the expected hash.
    ASSERT_TRUE(RestoreSlot(slot, std::string(""), sha256Hex(std::string("first"))));
    EXPECT_EQ(current(), "");
    expectError(RestoreSlot(slot, std::string("x"), sha256Hex(std::string("first"))),
                "slot changed on disk: " + slot.String());
    EXPECT_EQ(current(), "");
    // Undo of a creation: absent content deletes it.
    ASSERT_TRUE(RestoreSlot(slot, std::nullopt, sha256Hex(std::string(""))));
    EXPECT_EQ(current(), std::nullopt);
  }
}

TEST(LibraryRestoreSlot, Refusals) {
  GameTree tree;
  const std::string viv = tree.archive("car.viv", {{"carp.txt", carpText()}});
  tree.file("car/carp.txt", carpText());
  tree.file("car/Carp2.txt", carpText());
  const auto before = snapshot(tree);
  // car.fce is not a CARP slot name.
  expectError(RestoreSlot({viv, "car.fce"}, std::string("x"), ""), "invalid CARP slot");
  // Content over MaxConfigurationSize gets the same refusal as a bad name.
  expectError(RestoreSlot({viv, "carp1.txt"}, std::string(MaxConfigurationSize + 1, 'x'), ""), "invalid CARP slot");
  expectError(RestoreSlot({viv, "carp1.zrk"}, zrkText(), ""), "paired TXT: entry \"carp1.txt\": file does not exist");
  // A loose ZRK needs the same-level TXT in its folder, just as an archive ZRK needs its entry.
  expectError(RestoreSlot({tree.path("car/carp1.zrk"), ""}, zrkText(), ""),
              "same-level chassis carp1.txt not found in " + tree.path("car"));
  // car/Carp2.txt exists in mixed case, so an absent-expected restore of carp2.txt is refused with
  // Exist.
  Status s = RestoreSlot({tree.path("car/carp2.txt"), ""}, std::string("x"), "");
  ASSERT_FALSE(s);
  EXPECT_TRUE(s.error().is(ErrorKind::Exist));
  EXPECT_EQ(snapshot(tree), before);

  // The content may be exactly the cap.
  ASSERT_TRUE(RestoreSlot({viv, "carp1.txt"}, std::string(MaxConfigurationSize, 'x'), ""));
}

}  // namespace
}  // namespace kelmor::library
