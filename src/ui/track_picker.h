// The track picker's plain parts: where the installed tracks are looked
// for, the rows of the two lists, which rows are current, and the 53 by 28
// thumbnails made from the tracks' pictures.
#pragma once

#include "base/image.h"
#include "tracklibrary/tracklibrary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

inline constexpr int kThumbW = 53, kThumbH = 28;  // thumbnail size in pixels

// The tracks of the game folder; without one, of the first of the other
// candidates (scan root, working folder, program folder) that lists at
// least one track. Empty and "." candidates are skipped; errors give none.
std::vector<tracklibrary::Track> installedTracks(std::string_view gameFolder,
                                                 const std::vector<std::string>& candidates);

// "#3 · Park", or the folder's name alone for a folder without a number.
std::string trackDetail(const tracklibrary::Track& t);
// The last track (counted from 1) with an FRD file equal to `current`
// under case folding; 0 when none.
std::int64_t currentTrack(const std::vector<tracklibrary::Track>& tracks, std::string_view current);
// The last of the track's FRD files (counted from 1) equal to `current`; 0 when none.
std::int64_t currentFRD(const tracklibrary::Track& t, std::string_view current);

// Where a picture of w by h lands inside the thumbnail: scaled to fit,
// centred, at least one pixel each way.
struct thumbPlace {
  int x = 0, y = 0, w = 0, h = 0;
};
thumbPlace thumbnailPlace(int w, int h);
// The picture scaled into a transparent 53 by 28 image.
Image thumbnail(const Image& picture);

}  // namespace kelmor::ui
