/*
 * Tests the track picker's plain helpers. They make a track's detail text and find the current
 * track and FRD from a path compared without regard to case. They fit thumbnails into a 53 by 28
 * cell, and they find no tracks when no folders exist.
 */
#include "ui/track_picker.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

TEST(TrackPicker, DetailsAndCurrentRows) {
  tracklibrary::Track park{3, "Park", "/g/DATA/TRACKS/Park", {"/g/DATA/TRACKS/Park/TR0.FRD", "/g/DATA/TRACKS/Park/TR1.FRD"}, ""};
  tracklibrary::Track loose{-1, "Odd", "/g/DATA/TRACKS/Odd", {"/g/DATA/TRACKS/Odd/TR.FRD"}, ""};
  // A track with a negative number shows only its name.
  EXPECT_EQ(trackDetail(park), "#3 · Park");
  EXPECT_EQ(trackDetail(loose), "Odd");
  const std::vector<tracklibrary::Track> tracks{park, loose};
  // Indexes are counted from 1, and 0 means no match. The lower-case path still finds Park's
  // second FRD.
  EXPECT_EQ(currentTrack(tracks, "/g/data/tracks/park/tr1.frd"), 1);
  EXPECT_EQ(currentFRD(park, "/g/data/tracks/park/tr1.frd"), 2);
  EXPECT_EQ(currentTrack(tracks, "/elsewhere/TR0.FRD"), 0);
  EXPECT_EQ(currentTrack(tracks, ""), 0);
}

TEST(TrackPicker, ThumbnailsFitAndCentre) {
  const thumbPlace square = thumbnailPlace(128, 128);
  // A square picture is limited by the height, so it becomes 28 by 28, centred in 53: (53 − 28) /
  // 2 = 12.
  EXPECT_EQ(square.w, 28);
  EXPECT_EQ(square.h, 28);
  EXPECT_EQ(square.x, 12);
  const thumbPlace wide = thumbnailPlace(256, 64);
  // 256 by 64 is limited by the width: 53 wide and 53 × 64 / 256 = 13.25, so 13 high, at y (28 −
  // 13) / 2 = 7.
  EXPECT_EQ(wide.w, 53);
  EXPECT_EQ(wide.h, 13);
  EXPECT_EQ(wide.y, 7);
  // 1000 by 1 would round to 0 rows, yet at least one row is kept.
  EXPECT_EQ(thumbnailPlace(1000, 1).h, 1);

  Image red(128, 128);
  // Pix holds four RGBA bytes for each pixel, so this sets red 200 and opacity 255 for each pixel.
  for (std::size_t i = 0; i < red.Pix.size(); i += 4) red.Pix[i] = 200, red.Pix[i + 3] = 255;
  const Image t = thumbnail(red);
  EXPECT_EQ(t.Width, 53);
  // The picture covers columns 12..39, so x 11 and x 40 stay transparent.
  EXPECT_EQ(t.At(11, 10)[3], 0);  // left of the picture: transparent
  EXPECT_EQ(t.At(12, 0), (std::array<std::uint8_t, 4>{200, 0, 0, 255}));
  EXPECT_EQ(t.At(39, 27), (std::array<std::uint8_t, 4>{200, 0, 0, 255}));
  EXPECT_EQ(t.At(40, 10)[3], 0);
  // An empty image gives the same pixels as a new 53 by 28 image.
  EXPECT_EQ(thumbnail(Image{}).Pix, Image(53, 28).Pix);
}

TEST(TrackPicker, NoFoldersNoTracks) {
  // An empty game folder and a folder that does not exist both give no tracks.
  EXPECT_TRUE(installedTracks("", {"", "."}).empty());
  EXPECT_TRUE(installedTracks("/nonexistent/game", {"/tmp"}).empty());
}

}  // namespace
}  // namespace kelmor::ui
