/*
 * Orders and labels the entries of the vehicle and configuration pickers, and collects the
 * configuration files that lie next to a loose file. Both sorts are stable and move a preferred ID
 * to the front before the normal order applies. The option builders make one line per entry, with
 * the source path shown relative to the scan root.
 */
#include "ui/editor/pickers.h"

#include "base/dir.h"
#include "base/path.h"
#include "base/text.h"
#include "vehicle/document.h"
#include "vehicle/library/scan.h"

#include <algorithm>

namespace kelmor::ui {

void sortVehicleGroups(std::vector<vehicleGroup>& groups, std::string_view preferredVehicle) {
  std::vector<std::pair<std::string, vehicleGroup>> keyed;
  keyed.reserve(groups.size());
  // The lower-cased key is computed once per group rather than in every comparison. The groups are
  // moved out here and moved back in sorted order below.
  for (vehicleGroup& g : groups) keyed.emplace_back(toLower(g.row.Car), std::move(g));
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    if (!preferredVehicle.empty()) {
      const bool pa = a.second.row.VehicleID == preferredVehicle, pb = b.second.row.VehicleID == preferredVehicle;
      // When exactly one side is the preferred vehicle, it goes first; when both or neither are,
      // the name decides.
      if (pa != pb) return pa;
    }
    return a.first < b.first;
  });
  for (std::size_t i = 0; i < groups.size(); ++i) groups[i] = std::move(keyed[i].second);
}

std::vector<option> vehicleOptions(const std::vector<vehicleGroup>& groups, std::string_view scanRoot) {
  std::vector<option> out;
  out.reserve(groups.size());
  for (const vehicleGroup& g : groups) {
    const library::Source path{g.row.Source.Path, ""};
    out.push_back({g.row.Car, g.row.Class + " · " + std::to_string(g.rows.size()) + " files · " + path.Display(scanRoot)});
  }
  return out;
}

void sortCarpRows(std::vector<library::Row>& rows, std::string_view preferredID) {
  std::stable_sort(rows.begin(), rows.end(), [&](const library::Row& a, const library::Row& b) {
    if (!preferredID.empty()) {
      const bool pa = a.ID == preferredID, pb = b.ID == preferredID;
      if (pa != pb) return pa;
    }
    if (a.Level != b.Level) return a.Level < b.Level;
    // Within a level, a non-ZRK row sorts before a ZRK row. Two rows of the same kind compare
    // equal, so the stable sort keeps their order.
    return a.Kind != vehicle::Kind::ZRK && b.Kind == vehicle::Kind::ZRK;
  });
}

std::vector<option> carpOptions(const std::vector<library::Row>& rows, std::string_view scanRoot) {
  std::vector<option> out;
  out.reserve(rows.size());
  for (const library::Row& r : rows) {
    const library::Source path{r.Source.Path, ""};
    // An archive row is named by its entry and a loose file by its base name.
    out.push_back({r.Source.Entry.empty() ? std::string(pathBase(r.Source.Path)) : r.Source.Entry,
                   path.Display(scanRoot)});
  }
  return out;
}

std::vector<library::Row> siblingDocuments(const library::Row& row) {
  std::vector<library::Row> out;
  const std::string folder = pathDir(row.Source.Path);
  const std::string_view self = pathBase(row.Source.Path);
  Result<std::vector<DirEntry>> listing = listDir(folder);
  // A folder that cannot be listed yields an empty result rather than an error.
  if (!listing) return out;
  for (const DirEntry& e : *listing) {
    if (e.isDir() || e.name == self) continue;
    // Only names that Identify accepts as configurations are read, so unrelated files in the
    // folder are never parsed.
    if (!vehicle::Identify(e.name).IsConfiguration) continue;
    Result<std::vector<library::Row>> rows = library::Inspect(joinPath(folder, e.name));
    if (!rows) continue;
    out.insert(out.end(), std::make_move_iterator(rows->begin()), std::make_move_iterator(rows->end()));
  }
  return out;
}

}  // namespace kelmor::ui
