/*
 * Checks how CARP rows are found around a path: a loose file brings the other car files in its
 * folder, and an archive brings its supported entries, one of them chosen as the open row. Each
 * test builds a temporary game tree and compares the returned rows by their source names, joined
 * with spaces.
 */
#include "ui/library/open_rows.h"

#include "ui/editor/pickers.h"

#include "support/game_tree_builder.h"
#include "support/library_cars.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using testsupport::GameTree;

// Joining with single spaces makes an empty list compare as an empty string.
std::string names(const std::vector<library::Row>& rows) {
  std::string s;
  for (const library::Row& r : rows) s += (s.empty() ? "" : " ") + r.Source.Name();
  return s;
}

TEST(OpenRows, SiblingsOfALooseFileInByteOrder) {
  GameTree t;
  t.file("car/carp2.txt", library::carpText());
  t.file("car/carp.txt", library::carpText());
  t.file("car/CARP1.ZRK", library::zrkText());
  t.file("car/notes.txt", "not a car");
  // This makes carp3.txt a folder, and it never appears in the expected names, so only files
  // count.
  t.file("car/carp3.txt/inner", "a folder named like a car file");
  t.archive("car/CAR.VIV", {{"carp.txt", library::carpText()}});

  library::Row self;
  self.Source.Path = t.path("car/carp2.txt");
  EXPECT_EQ(names(siblingDocuments(self)), "CARP1.ZRK carp.txt");  // capitals first, the archive left out

  Result<openedFile> opened = openedRows(t.path("car/carp2.txt"));
  ASSERT_TRUE(opened) << opened.error().message();
  // The opened file leads, followed by its siblings in the same order.
  EXPECT_EQ(names(opened->rows), "carp2.txt CARP1.ZRK carp.txt");
  EXPECT_EQ(opened->open.Source.Path, t.path("car/carp2.txt"));

  library::Row gone;
  gone.Source.Path = t.path("nowhere/carp.txt");
  // A folder that does not exist gives no siblings rather than an error.
  EXPECT_TRUE(siblingDocuments(gone).empty());
}

TEST(OpenRows, AnArchiveOpensItsRepresentative) {
  GameTree t;
  t.archive("a/CAR.VIV", {{"carp1.txt", library::carpText()},
                          {"carp.txt", library::brokenCarpText()},
                          {"carp1.zrk", library::zrkText()}});
  t.file("a/carp.txt", library::carpText());  // loose files beside an archive are not its siblings
  t.archive("empty/CAR.VIV", {{"car.fce", "model"}});

  Result<openedFile> opened = openedRows(t.path("a/CAR.VIV"));
  ASSERT_TRUE(opened) << opened.error().message();
  EXPECT_EQ(names(opened->rows), "carp1.txt carp.txt carp1.zrk");
  EXPECT_EQ(opened->open.Source.Entry, "carp1.txt");  // the level-0 text has an issue

  Result<openedFile> empty = openedRows(t.path("empty/CAR.VIV"));
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message(), "no supported CARP entries in " + t.path("empty/CAR.VIV"));
  // Neither path was written, so both opens fail.
  EXPECT_FALSE(openedRows(t.path("a/notes.txt")));
  EXPECT_FALSE(openedRows(t.path("missing/CAR.VIV")));
}

}  // namespace
}  // namespace kelmor::ui
