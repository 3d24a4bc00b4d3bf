/*
 * Tests Scan, which walks a game folder built by GameTree and returns its Track list. In the cases
 * here the game tracks come first, in gameTracks table order with IDs 0 to 18, then the custom
 * tracks named by zktracklimit.ini, then other folders holding geometry with ID -1. Each track
 * gets its FRD geometry files, its folder and a vidwall picture taken from VIDWALL or its own
 * folder, with file and folder names matched in any case. A missing DATA/TRACKS fails with a
 * NotExist error, while a list that is not a regular file is skipped without blocking. The
 * childDir and files helpers are checked on missing and empty paths.
 */
#include "support/game_tree_builder.h"
#include "support/stand_ins.h"
#include "tracklibrary/internal.h"
#include "tracklibrary/tracklibrary.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace kelmor::tracklibrary {
namespace {

using testsupport::GameTree;

// Returns the first track whose Name matches exactly, or nullptr when none does.
const Track* byName(const std::vector<Track>& tracks, std::string_view name) {
  for (const Track& t : tracks) {
    if (t.Name == name) return &t;
  }
  return nullptr;
}

TEST(TrackLibraryScan, AFullInstallationListsTheGameTracksInTableOrder) {
  GameTree tree;
  // Folders are written in reverse so that the order cannot come from creation.
  const auto table = gameTracks();
  // Each game track gets TR0.FRD in its folder and a VIDWALL archive named T plus its res in two
  // digits, so every table entry is present.
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    tree.file(fmt::format("DATA/TRACKS/{}/TR0.FRD", it->folder), "frd");
    tree.file(fmt::format("DATA/FEART/VIDWALL/T{:02d}.qfs", it->res), "qfs");
  }
  Result<std::vector<Track>> got = Scan(tree.root());
  ASSERT_TRUE(got) << got.error().message();
  ASSERT_EQ(got->size(), 19u);
  for (std::size_t i = 0; i < 19; ++i) {
    const Track& t = (*got)[i];
    EXPECT_EQ(t.ID, static_cast<int>(i));
    EXPECT_EQ(t.Name, table[i].name);
    EXPECT_EQ(t.Dir, tree.path("DATA/TRACKS/" + table[i].folder));
    EXPECT_EQ(t.FRDs, std::vector<std::string>{t.Dir + "/TR0.FRD"});
    EXPECT_EQ(t.Vidwall, tree.path(fmt::format("DATA/FEART/VIDWALL/T{:02d}.qfs", table[i].res)));
  }
  // The picture follows the res column, not the ID: track 0 uses T01.qfs.
  EXPECT_EQ((*got)[0].Name, "Celtic Ruins");
  EXPECT_EQ((*got)[0].Vidwall, tree.path("DATA/FEART/VIDWALL/T01.qfs"));
}

TEST(TrackLibraryScan, NamesMatchInAnyCaseOnACaseSensitiveFileSystem) {
  GameTree tree;
  // Every level differs in case from the table's names, yet the lower-case folder hills still maps
  // to the first game track.
  tree.file("data/Tracks/hills/tr0.frd", "");
  tree.file("data/Tracks/hills/TR.Frd", "");
  tree.folder("data/Tracks/hills/sub.frd");        // a folder, not a geometry file
  tree.file("data/Tracks/hills/T01.qfs", "");      // a game track ignores its own pictures
  tree.file("data/feart/Vidwall/t01.QFS", "");
  tree.file("data/Tracks/Pictures/T01.qfs", "");   // no geometry: not a track
  Result<std::vector<Track>> got = Scan(tree.root());
  ASSERT_TRUE(got) << got.error().message();
  ASSERT_EQ(got->size(), 1u);
  const Track& t = (*got)[0];
  EXPECT_EQ(t.ID, 0);
  EXPECT_EQ(t.Name, "Celtic Ruins");
  EXPECT_EQ(t.Dir, tree.path("data/Tracks/hills"));
  // FRDs holds every .frd file whatever its case but not a folder with that suffix, here with
  // TR.Frd before tr0.frd.
  EXPECT_EQ(t.FRDs, (std::vector<std::string>{t.Dir + "/TR.Frd", t.Dir + "/tr0.frd"}));
  EXPECT_EQ(t.Vidwall, tree.path("data/feart/Vidwall/t01.QFS"));
}

TEST(TrackLibraryScan, AGameTrackWithoutTheGamePictureHasNone) {
  GameTree tree;
  tree.file("DATA/TRACKS/Germany/TR0.FRD", "");
  // A game track's own numbered archive and folder fallback are both ignored, so with nothing in
  // VIDWALL its picture stays empty.
  tree.file("DATA/TRACKS/Germany/t00.qfs", "");
  tree.file("DATA/TRACKS/Germany/_zkvidwall.qfs", "");
  Result<std::vector<Track>> got = Scan(tree.root());
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].Name, "Landstrasse");
  EXPECT_EQ((*got)[0].Vidwall, "");
}

// Which picture a custom track gets, by the archives present: its own of
// the resource's name, its first own numbered one, the game's, its fallback.
TEST(TrackLibraryScan, CustomTrackPicturesByResource) {
  struct Case {
    const char* name;
    int res;
    std::vector<std::string> own;   // files in the track folder besides the FRD
    std::vector<std::string> game;  // files in VIDWALL
    std::string want;               // path below the root, or empty
  };
  // In these cases res 5 draws only from VIDWALL even when the folder has archives, while res 40
  // tries the folder's T40, then its first own numbered archive, then VIDWALL's of that number,
  // then the folder's _zkvidwall; t.qfs and tx1.qfs do not count as numbered.
  const Case cases[] = {
      {"game resource from VIDWALL", 5, {"t40.qfs", "_zkvidwall.qfs"}, {"T05.qfs"}, "DATA/FEART/VIDWALL/T05.qfs"},
      {"game resource missing: no own fallback", 5, {"t40.qfs", "_zkvidwall.qfs"}, {}, ""},
      {"own archive of the resource's name", 40, {"t07.qfs", "T40.QFS", "_zkvidwall.qfs"}, {"T40.qfs"},
       "DATA/TRACKS/Harbour/T40.QFS"},
      {"first own numbered archive", 40, {"t9.qfs", "t07.qfs", "tx1.qfs", "_zkvidwall.qfs"}, {"T40.qfs"},
       "DATA/TRACKS/Harbour/t07.qfs"},
      {"the game's archive of that number", 40, {"_zkvidwall.qfs", "t.qfs"}, {"t40.qfs"},
       "DATA/FEART/VIDWALL/t40.qfs"},
      {"the folder's fallback", 40, {"_ZKVIDWALL.QFS"}, {"T05.qfs"}, "DATA/TRACKS/Harbour/_ZKVIDWALL.QFS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameTree tree;
    // The list names harbour in lower case while the folder on disk is Harbour, and it still
    // resolves.
    tree.file("zktracklimit.ini", fmt::format("[track19]\ndir=harbour\nname=Harbour\nres={}\n", c.res));
    tree.file("DATA/TRACKS/Harbour/TR0.FRD", "");
    for (const std::string& f : c.own) tree.file("DATA/TRACKS/Harbour/" + f, "");
    for (const std::string& f : c.game) tree.file("DATA/FEART/VIDWALL/" + f, "");
    Result<std::vector<Track>> got = Scan(tree.root());
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ((*got)[0].ID, 19);
    EXPECT_EQ((*got)[0].Name, "Harbour");
    EXPECT_EQ((*got)[0].Vidwall, c.want.empty() ? "" : tree.path(c.want));
  }
}

TEST(TrackLibraryScan, UnnamedFoldersComeLastWithTheirOwnPicturesOnly) {
  GameTree tree;
  // Track 20's dir C:Harbour is refused, so its folder shows up only as an unnamed folder named
  // after itself.
  tree.file("ZkTrackLimit.INI", "[track19]\ndir=Harbour\n[track20]\ndir=C:Harbour\n");
  tree.file("DATA/TRACKS/Harbour/TR0.FRD", "");
  tree.file("DATA/TRACKS/C:Harbour/TR0.FRD", "");
  tree.file("DATA/TRACKS/Zeta/TR0.FRD", "");
  tree.file("DATA/TRACKS/Zeta/_zkvidwall.qfs", "");
  tree.file("DATA/TRACKS/Alpha/TR0.FRD", "");
  tree.file("DATA/TRACKS/Alpha/t02.qfs", "");
  tree.file("DATA/TRACKS/Uk/TR0.FRD", "");
  tree.file("DATA/FEART/VIDWALL/T00.qfs", "");
  Result<std::vector<Track>> got = Scan(tree.root());
  ASSERT_TRUE(got);
  std::vector<std::string> names;
  for (const Track& t : *got) names.push_back(t.Name);
  // The Uk folder's game track leads, custom track 19 follows, and the unnamed folders Alpha,
  // C:Harbour and Zeta come last, here in alphabetical order.
  EXPECT_EQ(names, (std::vector<std::string>{"Durham Road", "Custom Track 19", "Alpha", "C:Harbour", "Zeta"}));

  const Track* alpha = byName(*got, "Alpha");
  const Track* zeta = byName(*got, "Zeta");
  const Track* unsafe = byName(*got, "C:Harbour");
  ASSERT_TRUE(alpha && zeta && unsafe);
  EXPECT_EQ(alpha->ID, -1);
  // Alpha takes its own numbered archive and Zeta its _zkvidwall fallback.
  EXPECT_EQ(alpha->Vidwall, tree.path("DATA/TRACKS/Alpha/t02.qfs"));
  EXPECT_EQ(zeta->Vidwall, tree.path("DATA/TRACKS/Zeta/_zkvidwall.qfs"));
  EXPECT_EQ(unsafe->ID, -1);  // the list's unsafe "dir" named no track
  // Track 19 has the default res 19, and neither its folder nor VIDWALL holds a matching archive,
  // so it has no picture.
  EXPECT_EQ(byName(*got, "Custom Track 19")->Vidwall, "");
}

// A folder, a pipe, an endless device or a link to a folder in the list's
// place: the list is left out at once, never waited on.
TEST(TrackLibraryScan, AnUnreadableCustomListIsIgnored) {
  const std::string list = "[track19]\nname=Loop\n";
  // nullopt means a plain folder in the list's place; each kind from AllStandIns follows it.
  std::vector<std::optional<testsupport::StandIn>> kinds = {std::nullopt};  // a plain folder
  for (testsupport::StandIn kind : testsupport::AllStandIns()) kinds.emplace_back(kind);
  for (const auto& kind : kinds) {
    GameTree tree;
    tree.file("DATA/TRACKS/CUSTOM19/TR0.FRD", "");
    // Only a pipe keeps a FifoRelease, whose fired() the check below treats as the pipe having
    // been waited on.
    std::optional<testsupport::FifoRelease> release;
    if (!kind) {
      tree.folder("zktracklimit.ini");
    } else {
      testsupport::PutStandIn(tree.path("zktracklimit.ini"), *kind);
      if (*kind == testsupport::StandIn::Pipe) release.emplace(tree.path("zktracklimit.ini"));
    }
    const std::string what = kind ? testsupport::StandInName(*kind) : "a folder";
    Result<std::vector<Track>> got = Scan(tree.root());
    ASSERT_TRUE(got) << what;
    ASSERT_EQ(got->size(), 1u) << what;
    // With the list skipped, CUSTOM19 is only an unnamed folder: ID -1 and its folder name.
    EXPECT_EQ((*got)[0].ID, -1) << what;
    EXPECT_EQ((*got)[0].Name, "CUSTOM19") << what;
    EXPECT_FALSE(release && release->fired()) << "the list's pipe was waited on";
  }
}

TEST(TrackLibraryScan, AGameFolderWithoutTracksFailsToLocateThem) {
  // An empty string leaves only the root; the other trees stop at DATA or DATA/FEART, and all of
  // them fail on DATA/TRACKS.
  for (const char* made : {"", "DATA", "DATA/FEART"}) {
    GameTree tree;
    if (*made != '\0') tree.folder(made);
    Result<std::vector<Track>> got = Scan(tree.root());
    ASSERT_FALSE(got) << made;
    // The message names the full path that was looked for.
    EXPECT_EQ(got.error().message(), "locate " + tree.root() + "/DATA/TRACKS: file does not exist");
    EXPECT_TRUE(got.error().is(ErrorKind::NotExist));
  }
  // An empty root leaves the path relative in the message, with no leading slash.
  Result<std::vector<Track>> empty = Scan("");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message(), "locate DATA/TRACKS: file does not exist");
}

TEST(TrackLibraryScan, FolderHelpersOnMissingAndEmptyPaths) {
  GameTree tree;
  tree.file("A/File.QFS", "");
  tree.file("A/other", "");
  tree.folder("A/Sub");
  // childDir matches a child name in any case and returns its path on disk, or an empty string for
  // a file, an empty parent or a missing one.
  EXPECT_EQ(childDir(tree.root(), "a"), tree.path("A"));
  EXPECT_EQ(childDir(tree.path("A"), "file.qfs"), "");  // a file is no folder
  EXPECT_EQ(childDir("", "A"), "");
  EXPECT_EQ(childDir(tree.path("missing"), "A"), "");
  // files maps each regular file's lower-cased name to its path and leaves out subfolders.
  const std::map<std::string, std::string> want = {{"file.qfs", tree.path("A/File.QFS")},
                                                   {"other", tree.path("A/other")}};
  EXPECT_EQ(files(tree.path("A")), want);
  EXPECT_TRUE(files("").empty());
  EXPECT_TRUE(files(tree.path("missing")).empty());
}

}  // namespace
}  // namespace kelmor::tracklibrary
