#include "base/dir.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "tracklibrary/internal.h"
#include "tracklibrary/tracklibrary.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace kelmor::tracklibrary {
namespace {

constexpr int lastGameResource = 18;  // resources above come with custom tracks, not the game

// The game's tracks: ID, picture resource, folder, name.
const trackSpec gameTable[] = {
    {0, 1, "Hills", "Celtic Ruins"},     {1, 0, "Germany", "Landstrasse"},   {2, 4, "Coastal", "Dolphin Cove"},
    {3, 5, "Park", "Kindiak Park"},      {4, 2, "France", "Route Adonf"},    {5, 3, "Uk", "Durham Road"},
    {6, 6, "Snowy", "Snowy Ridge"},      {7, 7, "Gt1", "Raceway 1"},         {8, 8, "Gt2", "Raceway 2"},
    {9, 9, "Gt3", "Raceway 3"},          {10, 10, "Hometown", "Hometown"},   {11, 11, "Redrock", "Redrock Ridge"},
    {12, 12, "Atlantic", "Atlantica"},   {13, 13, "RockyPas", "Rocky Pass"}, {14, 14, "Country", "Country Woods"},
    {15, 15, "LostCany", "Lost Canyons"}, {16, 16, "Aquatica", "Aquatica"},  {17, 17, "Summit", "Summit"},
    {18, 18, "Empire", "Empire City"},
};

// A track's own picture archives are "t", decimal digits and ".qfs".
bool isNumberedArchive(std::string_view lower) {
  if (lower.size() <= 5 || !lower.starts_with('t') || !lower.ends_with(".qfs")) return false;
  const std::string_view digits = lower.substr(1, lower.size() - 5);
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The listed track of one folder, or nothing when the folder holds no
// geometry file. `vidwalls` are the game's picture archives by lower-case name.
std::optional<Track> buildTrack(const trackSpec& spec, const std::string& tracks, const std::string& folder,
                                const std::map<std::string, std::string>& vidwalls) {
  Track track{spec.id, spec.name, joinPath(tracks, folder), {}, {}};
  std::string fallback;                // the folder's "_zkvidwall.qfs"
  std::vector<DirEntry> candidates;    // the folder's numbered archives, listing order
  std::vector<DirEntry> listing = listDir(track.Dir).value_or(std::vector<DirEntry>{});
  for (DirEntry& e : listing) {
    if (e.isDir()) continue;
    const std::string lower = toLower(e.name);
    if (lower.size() > 3 && lower.ends_with(".frd")) track.FRDs.push_back(joinPath(track.Dir, e.name));
    else if (lower == "_zkvidwall.qfs") fallback = joinPath(track.Dir, e.name);
    else if (isNumberedArchive(lower)) candidates.push_back(std::move(e));
  }
  if (track.FRDs.empty()) return std::nullopt;

  // A custom track or a stray folder brings its own picture; a game track's
  // is in the game's VIDWALL folder.
  const std::string wanted = fmt::format("T{:02d}.qfs", spec.res);
  const bool ownPicture = spec.id == -1 || spec.res > lastGameResource;
  if (ownPicture && !candidates.empty()) {
    auto match = std::find_if(candidates.begin(), candidates.end(),
                              [&](const DirEntry& e) { return equalFold(e.name, wanted); });
    track.Vidwall = joinPath(track.Dir, (match != candidates.end() ? *match : candidates.front()).name);
  }
  if (track.Vidwall.empty() && spec.id != -1) {
    if (auto it = vidwalls.find(toLower(wanted)); it != vidwalls.end()) track.Vidwall = it->second;
  }
  if (track.Vidwall.empty() && ownPicture) track.Vidwall = fallback;
  return track;
}

// The custom tracks of the game folder's "zktracklimit.ini", if it can be read.
std::vector<trackSpec> customTracks(const std::string& gameFolder) {
  Result<std::vector<DirEntry>> listing = listDir(gameFolder);
  if (!listing) return {};
  for (const DirEntry& e : *listing) {
    if (e.isDir() || !equalFold(e.name, "zktracklimit.ini")) continue;
    Result<std::string> text = readDataFile(joinPath(gameFolder, e.name), kMaxFileSize);
    return text ? extraTracks(*text) : std::vector<trackSpec>{};
  }
  return {};
}

}  // namespace

std::span<const trackSpec> gameTracks() { return gameTable; }

std::string childDir(const std::string& dir, std::string_view name) {
  return findChildDir(dir, name).value_or(std::string());
}

std::map<std::string, std::string> files(const std::string& dir) {
  std::map<std::string, std::string> out;
  if (dir.empty()) return out;
  for (const DirEntry& e : listDir(dir).value_or(std::vector<DirEntry>{})) {
    if (!e.isDir()) out.emplace(toLower(e.name), joinPath(dir, e.name));
  }
  return out;
}

Result<std::vector<Track>> Scan(const std::string& gameFolder) {
  const std::string tracks = childDir(childDir(gameFolder, "DATA"), "TRACKS");
  if (tracks.empty()) {
    return fail(Error("file does not exist", ErrorKind::NotExist)
                    .wrap("locate " + joinPath(joinPath(gameFolder, "DATA"), "TRACKS")));
  }
  const std::vector<DirEntry> listing = TRY(listDir(tracks));
  std::map<std::string, std::string> folders;  // lower-case name -> name as stored, first listed wins
  for (const DirEntry& e : listing) {
    if (e.isDir()) folders.emplace(toLower(e.name), e.name);
  }
  const std::map<std::string, std::string> vidwalls =
      files(childDir(childDir(childDir(gameFolder, "DATA"), "FEART"), "VIDWALL"));

  std::vector<trackSpec> expected(gameTable, gameTable + std::size(gameTable));
  for (trackSpec& spec : customTracks(gameFolder)) expected.push_back(std::move(spec));

  std::vector<Track> out;
  std::set<std::string> used;  // lower-case folder names
  for (const trackSpec& spec : expected) {
    const std::string lower = toLower(spec.folder);
    auto it = folders.find(lower);
    if (it == folders.end()) continue;
    if (std::optional<Track> t = buildTrack(spec, tracks, it->second, vidwalls)) out.push_back(std::move(*t));
    used.insert(lower);
  }
  for (const DirEntry& e : listing) {
    if (!e.isDir() || used.contains(toLower(e.name))) continue;
    if (std::optional<Track> t = buildTrack(trackSpec{-1, 0, e.name, e.name}, tracks, e.name, vidwalls)) {
      out.push_back(std::move(*t));
    }
  }
  return out;
}

}  // namespace kelmor::tracklibrary
