/*
 * Looks up installed tracks in one game folder or, without one, in the first candidate folder that
 * lists any, formats a track's detail line, finds 1-based positions of the current FRD file, and
 * scales a track picture into a fixed-size thumbnail. currentTrack asks currentFRD about each
 * track in turn. thumbnail asks thumbnailPlace for the scaled size and offset, and samples only
 * inside that rectangle, so the rest of the output keeps whatever a new kThumbW by kThumbH Image
 * holds.
 */
#include "ui/track_picker.h"

#include "base/path.h"
#include "base/text.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {

std::vector<tracklibrary::Track> installedTracks(std::string_view gameFolder,
                                                 const std::vector<std::string>& candidates) {
  // A given game folder is the only folder scanned: a failed scan gives an empty list and does not
  // fall through to the candidates.
  if (!gameFolder.empty()) {
    auto tracks = tracklibrary::Scan(std::string(gameFolder));
    return tracks ? std::move(*tracks) : std::vector<tracklibrary::Track>{};
  }
  for (const std::string& c : candidates) {
    // A candidate whose scan fails or finds no tracks is passed over, so the first one with at
    // least one track wins.
    if (c.empty() || c == ".") continue;
    auto tracks = tracklibrary::Scan(c);
    if (tracks && !tracks->empty()) return std::move(*tracks);
  }
  return {};
}

std::string trackDetail(const tracklibrary::Track& t) {
  const std::string folder(pathBase(t.Dir));
  // A negative ID means the folder has no number, so the name stands alone; Dir ending in "Park"
  // with ID 3 gives "#3 · Park".
  if (t.ID < 0) return folder;
  return "#" + std::to_string(t.ID) + " · " + folder;
}

std::int64_t currentFRD(const tracklibrary::Track& t, std::string_view current) {
  // The loop does not stop at a match, so the last one wins: FRDs {a.frd, A.FRD} with current
  // "a.frd" gives 2. An empty current gives 0 whatever the list holds.
  std::int64_t found = 0;
  for (std::size_t i = 0; i < t.FRDs.size(); ++i)
    if (!current.empty() && equalFold(t.FRDs[i], current)) found = static_cast<std::int64_t>(i) + 1;
  return found;
}

std::int64_t currentTrack(const std::vector<tracklibrary::Track>& tracks, std::string_view current) {
  // A track counts when any of its FRD files matches, and as in currentFRD the last matching track
  // wins.
  std::int64_t found = 0;
  for (std::size_t i = 0; i < tracks.size(); ++i)
    if (currentFRD(tracks[i], current) > 0) found = static_cast<std::int64_t>(i) + 1;
  return found;
}

thumbPlace thumbnailPlace(int w, int h) {
  // A non-positive size gives an all-zero place, which thumbnail takes as nothing to draw.
  if (w <= 0 || h <= 0) return {};
  // The smaller ratio makes the picture fit both ways: 106 by 28 gives f = min(0.5, 1) = 0.5, so
  // 53 by 14, placed at (0, 7).
  const double f = std::min(double(kThumbW) / w, double(kThumbH) / h);
  // Truncation can reach zero for a very thin picture; max keeps at least one pixel each way.
  const int sw = std::max(1, static_cast<int>(f * w)), sh = std::max(1, static_cast<int>(f * h));
  return {(kThumbW - sw) / 2, (kThumbH - sh) / 2, sw, sh};
}

Image thumbnail(const Image& picture) {
  Image out(kThumbW, kThumbH);
  const thumbPlace p = thumbnailPlace(picture.Width, picture.Height);
  // Returns the blank image when there is no place or the buffer is shorter than width × height ×
  // 4 bytes, one byte per channel.
  if (p.w == 0 || picture.Pix.size() < static_cast<std::size_t>(picture.Width) * picture.Height * 4) return out;
  // Bilinear samples at the centres of the target pixels.
  const double sx = double(picture.Width) / p.w, sy = double(picture.Height) / p.h;
  for (int y = 0; y < p.h; ++y) {
    // Clamping keeps the sample inside the picture, and y1 is clamped too, so the last row pairs
    // with itself.
    const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(picture.Height - 1));
    const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, picture.Height - 1);
    // ty is the weight of the lower row; the byte results below are weighted averages of bytes, so
    // they stay in 0..255.
    const double ty = fy - y0;
    for (int x = 0; x < p.w; ++x) {
      const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(picture.Width - 1));
      const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, picture.Width - 1);
      const double tx = fx - x0;
      // Target offsets are shifted by the place origin, which centres the scaled picture.
      const std::size_t at = out.offset(p.x + x, p.y + y);
      for (int c = 0; c < 4; ++c) {
        const double top = picture.Pix[picture.offset(x0, y0) + c] * (1 - tx) + picture.Pix[picture.offset(x1, y0) + c] * tx;
        const double bottom =
            picture.Pix[picture.offset(x0, y1) + c] * (1 - tx) + picture.Pix[picture.offset(x1, y1) + c] * tx;
        out.Pix[at + c] = static_cast<std::uint8_t>(std::lround(top * (1 - ty) + bottom * ty));
      }
    }
  }
  return out;
}

}  // namespace kelmor::ui
