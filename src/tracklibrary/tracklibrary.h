// The tracks of a QRX5 installation for the track picker: the game's own
// nineteen, the custom tracks of the makers' "zktracklimit.ini" and any
// other track folder that holds geometry files, each with the picture
// archive ("vidwall") the picker shows.
//
// Scan only lists files; LoadVidwall reads one picture archive. Neither
// keeps state, so any task may call them.
#pragma once

#include "base/error.h"
#include "base/image.h"

#include <string>
#include <vector>

namespace kelmor::tracklibrary {

struct Track {
  int ID = -1;                    // 0 to 18 the game's tracks, 19 to 254 custom tracks, -1 a folder nothing names
  std::string Name;               // display name
  std::string Dir;                // the track's folder
  std::vector<std::string> FRDs;  // the folder's geometry files, in listing order
  std::string Vidwall;            // the picture archive, or empty
};

// Lists the tracks below `gameFolder`/DATA/TRACKS (every name matched
// without regard to case): the game's in their fixed order, then the custom
// tracks in list order, then the remaining folders in listing order;
// folders without a geometry file are left out. A game folder without
// DATA/TRACKS fails with "locate PATH: file does not exist" (kind
// NotExist); a TRACKS folder that cannot be listed fails with that error.
// Everything else (no pictures, an unreadable custom-track list or one
// that is not a regular file, unreadable track folders) only leaves things
// out.
Result<std::vector<Track>> Scan(const std::string& gameFolder);

// The picture of a track's archive: the file (a regular file, "not a
// regular file: PATH" at once otherwise; at most 16 MiB, "vidwall archive
// too large" beyond), unpacked when it is compressed, and its
// "shp1" entry or else its largest entry, as non-premultiplied RGBA.
// Errors: "invalid vidwall RefPack stream", "not an SHPI archive", "invalid
// SHPI directory", "no supported vidwall bitmap", file errors as they are.
Result<Image> LoadVidwall(const std::string& path);

}  // namespace kelmor::tracklibrary
