// Filling the library and opening from it: the scans the shell starts (the
// first at start-up, the automatic search for a game folder, a chosen
// folder), a car file opened from the header, the rows they merge into the
// catalog, and a configuration loaded into the editor with the open draft
// parked.
#include "ui/ui.h"

#include "ui/locales.h"

#include "base/path.h"
#include "ui/library/open_rows.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/slots.h"

#include <algorithm>

namespace kelmor::ui {

void UI::scanCatalog(const std::string& folder, bool save, bool game) {
  message(fillFormat(tr("Scanning %s"), {folder}));
  start([this, folder, save, game](const Context& c) -> workResult {
    library::ScanResult r = game ? library::ScanGame(c, folder) : library::Scan(c, folder);
    if (!r.status) return {nullptr, r.status.error()};
    // Everything below runs on the engine thread, in Update.
    return {[this, folder, save, game, catalog = std::move(r.catalog)]() mutable {
              std::size_t rows = catalog.Rows.size(), problems = catalog.Diagnostics.size();
              library.cat = std::move(catalog);
              library.scanRoot = folder;
              resetLibraryView();
              if (tab == tabLibrary) scroll = 0;
              message(fillFormat(tr("%d configurations · %d scan errors"), {std::to_string(rows), std::to_string(problems)}));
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

void UI::openPath(const std::string& path) {
  start([this, path](const Context&) -> workResult {
    Result<openedFile> opened = openedRows(path);
    if (!opened) return {nullptr, opened.error()};
    return {[this, opened = std::move(*opened)] {
              insertRows(opened.rows);
              load(opened.open);
            },
            std::nullopt};
  });
}

void UI::load(const library::Row& r) {
  if (!editor.row.ID.empty() && r.ID == editor.row.ID) {
    gotoTab(tabEditor);
    return;
  }
  if (auto parked = editor.drafts.find(r.ID); parked != editor.drafts.end()) {
    const editorDraft d = parked->second;  // the draft stays parked
    editor.keepDraft();
    editor.setEditor(*this, d.doc, d.original, d.hash, true, r);
    return;
  }
  library::Loaded loaded = library::Load(r.Source.Path, r.Source.Entry);
  if (!loaded.status) {
    info("CARP diagnostics", r.Source.String() + "\n\n" + loaded.status.error().message());
    return;
  }
  Result<vehicle::Document> asOpened = vehicle::Parse(r.Kind, loaded.bytes);
  if (!asOpened) {
    err(asOpened.error());
    return;
  }
  // The open draft is parked only once the new configuration is in hand,
  // so a configuration that cannot be read leaves the editor as it was.
  editor.keepDraft();
  editor.setEditor(*this, std::move(loaded.document), std::move(*asOpened), vehicle::Hash(loaded.bytes), false, r);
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
