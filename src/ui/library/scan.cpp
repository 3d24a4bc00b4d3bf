// The library scans the shell starts: the first scan at start-up, the
// automatic search for a game folder, and the catalog they fill.
#include "ui/ui.h"

#include "base/path.h"
#include "vehicle/library/scan.h"

#include <algorithm>
#include <fmt/format.h>

namespace kelmor::ui {

void UI::scanCatalog(const std::string& folder, bool save, bool game) {
  message("Scanning " + folder);
  start([this, folder, save, game](const Context& c) -> workResult {
    library::ScanResult r = game ? library::ScanGame(c, folder) : library::Scan(c, folder);
    if (!r.status) return {nullptr, r.status.error()};
    // Everything below runs on the engine thread, in Update.
    return {[this, folder, save, game, catalog = std::move(r.catalog)]() mutable {
              std::size_t rows = catalog.Rows.size(), problems = catalog.Diagnostics.size();
              library.cat = std::move(catalog);
              library.scanRoot = folder;
              resetLibraryView();
              message(fmt::format("{} configurations · {} scan errors", rows, problems));
              if (!save) return;
              Status st = changeProject([&](workspace::Project& p) {
                if (game) {
                  p.GameFolder = folder;
                  p.Folder.clear();
                } else {
                  p.Folder = folder;
                }
              });
              if (!st) err(st.error());
            },
            std::nullopt};
  });
}

void UI::scanConfiguredFolder() {
  if (!project.Folder.empty()) {
    scanCatalog(project.Folder, false, false);
  } else if (!project.GameFolder.empty()) {
    scanCatalog(project.GameFolder, false, true);
  } else {
    autoScan();
  }
}

void UI::autoScan() {
  std::string programFolder = programPath.empty() ? std::string() : pathDir(programPath);
  for (const std::string& dir : {workingFolder, programFolder}) {
    if (dir.empty() || dir == ".") continue;
    if (!library::GameCarFolders(dir).empty()) {
      scanCatalog(dir, false, true);
      return;
    }
  }
  library.cat = {};
  library.scanRoot.clear();
  resetLibraryView();
  message("No game folders found. Choose a scan folder.");
}

void UI::insertRows(const std::vector<library::Row>& rows) {
  for (const library::Row& r : rows) {
    auto same = std::find_if(library.cat.Rows.begin(), library.cat.Rows.end(), [&](const library::Row& o) { return o.ID == r.ID; });
    if (same != library.cat.Rows.end()) {
      *same = r;
    } else {
      library.cat.Rows.push_back(r);
    }
  }
  resetLibraryView();
}

std::vector<std::string> UI::selectedIDs() const {
  std::vector<std::string> out;
  for (const auto& [id, on] : library.chosen) {
    if (on) out.push_back(id);
  }
  return out;  // the map keeps them sorted
}

void UI::resetLibraryView() {
  library.view = {};
  if (library.avatars) library.avatars->reset();
}

}  // namespace kelmor::ui
