// The paired TXT slot of a ZRK configuration: drafts first, then the saved
// text through its one-entry cache.
#include "ui/editor/paired_slot.h"

#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "ui/editor/page.h"
#include "vehicle/library/slots.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelmor::ui {
namespace {

using testsupport::CarpCar;
using testsupport::TempDir;

// The row of a loose ZRK file, as the library would list it.
library::Row looseZrk(const std::string& path) {
  library::Row r;
  r.Source = {path, ""};
  r.ID = library::ConfigurationID(path, "");
  r.VehicleID = library::VehicleID(library::PathIdentity(std::filesystem::path(path).parent_path().string()));
  r.Level = 0;
  r.Kind = vehicle::Kind::ZRK;
  r.Car = "Test";
  return r;
}

struct PairedFolder {
  TempDir dir{"paired"};
  std::string zrkPath;
  explicit PairedFolder(std::initializer_list<const char*> txtNames) {
    zrkPath = dir.Write("carp.zrk", *vehicle::EmptyExtended(6, 4).document.Bytes()).string();
    for (const char* name : txtNames) dir.Write(name, CarpCar().text());
  }
  library::Row edited() const { return looseZrk(zrkPath); }
};

TEST(PairedSlot, TheDraftWinsAndLeavesTheCacheAlone) {
  PairedFolder f({"carp.txt"});
  const library::Row edited = f.edited();
  const library::Row slot = library::Slot(edited, 0, vehicle::Kind::TXT);
  editorDraft draft{*vehicle::Parse(vehicle::Kind::TXT, CarpCar().set(2, "999").text()), {}, "base-hash"};
  pairedSlotCache cache;
  const pairedSlot got = pairedEditorSlot(edited, slot, true, &draft, cache);
  EXPECT_EQ(got.doc, &draft.doc);  // the draft's own object
  EXPECT_FALSE(got.err);
  EXPECT_EQ(got.row.ID, slot.ID);
  EXPECT_EQ(got.row.Hash, "base-hash");
  EXPECT_TRUE(cache.key.empty());
}

TEST(PairedSlot, LoadsOnceAndReloadsWhenTheKeyChanges) {
  PairedFolder f({"carp.txt"});
  const library::Row edited = f.edited();
  library::Row slot = library::Slot(edited, 0, vehicle::Kind::TXT);
  slot.Hash = vehicle::Hash(CarpCar().text());
  pairedSlotCache cache;
  const pairedSlot first = pairedEditorSlot(edited, slot, true, nullptr, cache);
  ASSERT_NE(first.doc, nullptr) << (first.err ? first.err->message() : "");
  EXPECT_EQ(first.doc->TXT()->Get(2), vehicle::Parse(vehicle::Kind::TXT, CarpCar().text())->TXT()->Get(2));
  EXPECT_EQ(cache.key, slot.ID + "/" + slot.Hash);

  // The file changes on disk behind the cache's back: the same key is not read again.
  f.dir.Write("carp.txt", CarpCar().set(2, "1111").text());
  const pairedSlot again = pairedEditorSlot(edited, slot, true, nullptr, cache);
  EXPECT_EQ(again.doc, first.doc);
  EXPECT_NE(again.doc->TXT()->Get(2), std::vector<double>{1111});

  // A saved file gives the slot a new hash: the next look-up reads it.
  slot.Hash = vehicle::Hash(CarpCar().set(2, "1111").text());
  const pairedSlot reloaded = pairedEditorSlot(edited, slot, true, nullptr, cache);
  ASSERT_NE(reloaded.doc, nullptr);
  EXPECT_EQ(reloaded.doc->TXT()->Get(2), std::vector<double>{1111});

  // Another configuration ID reloads as well.
  f.dir.Write("carp.txt", CarpCar().set(2, "2222").text());
  library::Row other = slot;
  other.ID = "another-id";
  EXPECT_EQ(pairedEditorSlot(edited, other, true, nullptr, cache).doc->TXT()->Get(2), std::vector<double>{2222});
}

TEST(PairedSlot, AFailureIsCachedUntilTheKeyChanges) {
  PairedFolder f({});
  const library::Row edited = f.edited();
  library::Row slot = library::Slot(edited, 0, vehicle::Kind::TXT);
  slot.Hash = "h1";
  pairedSlotCache cache;
  const pairedSlot missing = pairedEditorSlot(edited, slot, true, nullptr, cache);
  EXPECT_EQ(missing.doc, nullptr);
  ASSERT_TRUE(missing.err);
  f.dir.Write("carp.txt", CarpCar().text());
  const pairedSlot still = pairedEditorSlot(edited, slot, true, nullptr, cache);
  EXPECT_EQ(still.doc, nullptr);
  ASSERT_TRUE(still.err);
  EXPECT_EQ(still.err->message(), missing.err->message());
  slot.Hash = "h2";
  EXPECT_NE(pairedEditorSlot(edited, slot, true, nullptr, cache).doc, nullptr);
}

// A paired text that cannot be located (none, or two spellings that cannot
// be told apart) is the would-be file, missing: its load error is the one
// given and cached.
TEST(PairedSlot, AWouldBeSlotIsFoundBesideALooseZrk) {
  const struct {
    std::initializer_list<const char*> files;
    const char* found;  // the file read, or empty when it fails
  } cases[] = {
      {{"CARP.TXT"}, "CARP.TXT"},
      {{"carp.txt", "CARP.TXT"}, "carp.txt"},
      {{"Carp.txt", "CARP.TXT"}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    PairedFolder f(c.files);
    const library::Row edited = f.edited();
    const library::Row wouldBe = library::Slot(edited, 0, vehicle::Kind::TXT);
    pairedSlotCache cache;
    const pairedSlot got = pairedEditorSlot(edited, wouldBe, false, nullptr, cache);
    EXPECT_EQ(got.row.ID, wouldBe.ID);
    if (*c.found) {
      ASSERT_NE(got.doc, nullptr) << (got.err ? got.err->message() : "");
      EXPECT_EQ(std::filesystem::path(got.row.Source.Path).filename(), c.found);
      EXPECT_EQ(got.row.Hash, vehicle::Hash(CarpCar().text()));
      EXPECT_EQ(cache.key, wouldBe.ID + "/");
    } else {
      EXPECT_EQ(got.doc, nullptr);
      ASSERT_TRUE(got.err);
      EXPECT_EQ(got.err->message(), "open " + wouldBe.Source.Path + ": no such file or directory");
      EXPECT_EQ(got.row.Source.Path, wouldBe.Source.Path);
      EXPECT_EQ(cache.key, wouldBe.ID + "/");
      ASSERT_TRUE(cache.err);
      EXPECT_EQ(cache.err->message(), got.err->message());
    }
  }
}

}  // namespace
}  // namespace kelmor::ui
