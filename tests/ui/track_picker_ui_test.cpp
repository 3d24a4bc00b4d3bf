// The track picker through the record: the installed tracks of a game
// folder with their thumbnails, the FRD list of a track, the caller's
// refusal, and "Open FRD…" through the file dialog.
#include "support/game_tree_builder.h"
#include "support/qfs_builder.h"
#include "support/stand_ins.h"
#include "tracklibrary/internal.h"
#include "ui/modal.h"
#include "ui/ui.h"
#include "ui_window.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>

namespace kelmor::ui {
namespace {

using engine::Key;
using engine::Script;
using testing::Window;

// A game folder with the first `n` game tracks, each with two FRD files and
// a 128 by 128 red picture; the second track's picture is broken.
void gameWithTracks(testsupport::GameTree& tree, std::size_t n) {
  const auto specs = tracklibrary::gameTracks();
  for (std::size_t i = 0; i < n && i < specs.size(); ++i) {
    tree.file(fmt::format("DATA/TRACKS/{}/TR0.FRD", specs[i].folder), "");
    tree.file(fmt::format("DATA/TRACKS/{}/TR1.FRD", specs[i].folder), "");
    const std::vector<std::uint8_t> shpi =
        testsupport::ShpiBytes({{"img0", std::nullopt, 0x7D, 0, 128, 128,
                                 testsupport::PixelsBGRA(0, 0, 200, 255, 128 * 128)}});
    tree.file(fmt::format("DATA/FEART/VIDWALL/T{:02d}.qfs", specs[i].res),
              i == 1 ? std::string("broken") : std::string(shpi.begin(), shpi.end()));
  }
}

TEST(TrackPickerUI, TracksFilesAndTheCallersAnswer) {
  testsupport::GameTree game;
  gameWithTracks(game, 3);
  Script script;
  script.at(4).tap(Key::Escape);
  Window w(script);
  w.ui->project.GameFolder = game.root();
  const auto tracks = w.ui->installedTracks();
  ASSERT_EQ(tracks.size(), 3u);

  auto caller = std::make_shared<ui::prompt>();
  caller->title = "Conditions";
  std::vector<std::string> offered;
  std::string lower = tracks[2].FRDs[1];
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  w.ui->chooseTrackFRD(caller, lower, [&](std::string path) -> Status {
    offered.push_back(path);
    if (offered.size() == 1) return tl::unexpected(Error("not this one"));
    return {};
  });
  const std::shared_ptr<ui::prompt> list = w.ui->prompt;
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title, "Choose track");
  EXPECT_EQ(list->pick()->items[0].detail, "#" + std::to_string(tracks[0].ID) + " · " + std::string(tracks[0].Dir.substr(tracks[0].Dir.rfind('/') + 1)));
  EXPECT_EQ(list->pick()->currentItem, 3);  // found under case folding
  EXPECT_EQ(list->aux, "Open FRD…");

  // The first frame draws the thumbnails: red, 28 by 28, centred in 53 by 28.
  ASSERT_TRUE(w.steps(1));
  bool red = false;
  const engine::Image& f = w.runner.frame();
  for (int y = 100; y < 500 && !red; ++y)
    for (int x = 0; x < kWindowW && !red; ++x) red = f.colorAt(x, y) == engine::Color{200, 0, 0, 255};
  EXPECT_TRUE(red);

  w.ui->rowClick(list, 2);
  const std::shared_ptr<ui::prompt> frds = w.ui->prompt;
  ASSERT_TRUE(frds);
  EXPECT_EQ(frds->title, tracks[2].Name);
  EXPECT_EQ(frds->pick()->items[1].title, "TR1.FRD");
  EXPECT_EQ(frds->pick()->currentItem, 2);
  EXPECT_EQ(frds->parent, list);
  w.ui->rowClick(frds, 0);
  EXPECT_EQ(w.ui->prompt, frds);  // refused: the error stays in the FRD list
  EXPECT_EQ(frds->err, "not this one");
  w.ui->rowClick(frds, 1);
  EXPECT_EQ(offered.back(), tracks[2].FRDs[1]);

  w.ui->prompt = frds;  // Escape goes back to the track list, then to the caller
  ASSERT_TRUE(w.steps(3));
  EXPECT_EQ(w.ui->prompt, list);
}

// A game folder whose pictures and custom-track list are pipes, endless
// devices or folders: the list comes up at once with the game's tracks,
// drawn without those pictures, and its pipes are never waited on.
TEST(TrackPickerUI, PicturesAndListsThatAreNoFilesAreLeftOut) {
  for (testsupport::StandIn kind : testsupport::AllStandIns()) {
    testsupport::GameTree game;
    gameWithTracks(game, 3);
    game.file("DATA/TRACKS/CUSTOM19/TR0.FRD", "");
    const std::string customList = testsupport::PutStandIn(game.path("zktracklimit.ini"), kind);
    const std::string picture = testsupport::PutStandIn(
        game.path(fmt::format("DATA/FEART/VIDWALL/T{:02d}.qfs", tracklibrary::gameTracks()[0].res)), kind);
    std::optional<testsupport::FifoRelease> listRelease, pictureRelease;
    if (kind == testsupport::StandIn::Pipe) {
      listRelease.emplace(customList);
      pictureRelease.emplace(picture);
    }
    Window w;
    w.ui->project.GameFolder = game.root();
    w.ui->chooseTrackFRD(nullptr, "", [](std::string) -> Status { return {}; });
    const std::shared_ptr<ui::prompt> list = w.ui->prompt;
    ASSERT_TRUE(list);
    ASSERT_EQ(list->pick()->items.size(), 4u) << testsupport::StandInName(kind);
    EXPECT_EQ(list->pick()->items[3].title, "CUSTOM19");  // a folder nothing names
    ASSERT_TRUE(w.steps(1));  // draws the pictures: the third's is red
    bool red = false;
    const engine::Image& f = w.runner.frame();
    for (int y = 100; y < 500 && !red; ++y)
      for (int x = 0; x < kWindowW && !red; ++x) red = f.colorAt(x, y) == engine::Color{200, 0, 0, 255};
    EXPECT_TRUE(red) << testsupport::StandInName(kind);
    EXPECT_FALSE(listRelease && listRelease->fired()) << "the custom-track list's pipe was waited on";
    EXPECT_FALSE(pictureRelease && pictureRelease->fired()) << "the picture's pipe was waited on";
  }
}

TEST(TrackPickerUI, OpenFRDAndNoTracks) {
  Window w;
  w.dialogs->answers = {std::string("/tracks/x/TR0.FRD")};
  std::string got;
  w.ui->chooseTrackFRD(nullptr, "", [&](std::string p) -> Status {
    got = p;
    return tl::unexpected(Error("no usable road"));
  });
  const std::shared_ptr<ui::prompt> list = w.ui->prompt;
  EXPECT_EQ(list->detail, "No tracks found in DATA/TRACKS. Check Game folder… in Settings or open an FRD file.");
  list->auxAction();
  w.settle();
  EXPECT_EQ(w.dialogs->requests.at(0).filter, "FRD|*.frd");
  EXPECT_EQ(got, "/tracks/x/TR0.FRD");
  EXPECT_EQ(w.ui->prompt, list);
  EXPECT_EQ(list->err, "no usable road");
}

}  // namespace
}  // namespace kelmor::ui
