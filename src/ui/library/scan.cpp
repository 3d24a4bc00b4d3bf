// Filling the library and opening from it: the scans the shell starts (the
// first at start-up, the automatic search for a game folder, a chosen
// folder), a car file opened from the header, the rows they merge into the
// catalog, and a configuration loaded into the editor with the open draft
// parked.
#include "ui/library/page.h"

#include "ui/locales.h"
#include "ui/ui.h"

#include "base/path.h"
#include "ui/library/open_rows.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/slots.h"

#include <algorithm>

namespace kelmor::ui {
namespace {

constexpr std::string_view kCarFileFilter = "CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk|All files|*.*";

}  // namespace

void libraryPage::scanCatalog(UI& ui, const std::string& folder, bool save, bool game) {
  ui.message(fillFormat(ui.tr("Scanning %s"), {folder}));
  ui.start([this, &ui, folder, save, game](const Context& c) -> workResult {
    library::ScanResult r = game ? library::ScanGame(c, folder) : library::Scan(c, folder);
    if (!r.status) return {nullptr, r.status.error()};
    // Everything below runs on the engine thread, in Update.
    return {[this, &ui, folder, save, game, catalog = std::move(r.catalog)]() mutable {
              std::size_t rows = catalog.Rows.size(), problems = catalog.Diagnostics.size();
              cat = std::move(catalog);
              scanRoot = folder;
              resetLibraryView();
              if (ui.tab == tabLibrary) ui.scroll = 0;
              ui.message(fillFormat(ui.tr("%d configurations · %d scan errors"),
                                    {std::to_string(rows), std::to_string(problems)}));
              if (!save) return;
              Status st = ui.changeProject([&](workspace::Project& p) {
                if (game) {
                  p.GameFolder = folder;
                  p.Folder.clear();
                } else {
                  p.Folder = folder;
                }
              });
              if (!st) ui.err(st.error());
            },
            std::nullopt};
  });
}

void libraryPage::scanConfiguredFolder(UI& ui) {
  if (!ui.project.Folder.empty()) {
    scanCatalog(ui, ui.project.Folder, false, false);
  } else if (!ui.project.GameFolder.empty()) {
    scanCatalog(ui, ui.project.GameFolder, false, true);
  } else {
    autoScan(ui);
  }
}

void libraryPage::autoScan(UI& ui) {
  std::string programFolder = ui.programPath.empty() ? std::string() : pathDir(ui.programPath);
  for (const std::string& dir : {ui.workingFolder, programFolder}) {
    if (dir.empty() || dir == ".") continue;
    if (!library::GameCarFolders(dir).empty()) {
      scanCatalog(ui, dir, false, true);
      return;
    }
  }
  cat = {};
  scanRoot.clear();
  resetLibraryView();
  ui.message("No game folders found. Choose a scan folder.");
}

void libraryPage::chooseFolder(UI& ui) {
  ui.browse("Select QRX5 folder or library of CAR.VIV archives", false, true, "", "",
            [this, &ui](std::string folder) { scanCatalog(ui, folder, true, false); });
}

void libraryPage::openFile(UI& ui) {
  ui.chooseOpenPath(std::string(kCarFileFilter), [this, &ui](std::string path) { openPath(ui, path); });
}

void libraryPage::insertRows(const std::vector<library::Row>& rows) {
  for (const library::Row& r : rows) {
    auto same = std::find_if(cat.Rows.begin(), cat.Rows.end(), [&](const library::Row& o) { return o.ID == r.ID; });
    if (same != cat.Rows.end()) {
      *same = r;
    } else {
      cat.Rows.push_back(r);
    }
  }
  resetLibraryView();
}

void libraryPage::openPath(UI& ui, const std::string& path) {
  ui.start([this, &ui, path](const Context&) -> workResult {
    Result<openedFile> opened = openedRows(path);
    if (!opened) return {nullptr, opened.error()};
    return {[this, &ui, opened = std::move(*opened)] {
              insertRows(opened.rows);
              load(ui, opened.open);
            },
            std::nullopt};
  });
}

void libraryPage::load(UI& ui, const library::Row& r) {
  if (!ui.editor.row.ID.empty() && r.ID == ui.editor.row.ID) {
    ui.gotoTab(tabEditor);
    return;
  }
  if (auto parked = ui.editor.drafts.find(r.ID); parked != ui.editor.drafts.end()) {
    const editorDraft d = parked->second;  // the draft stays parked
    ui.editor.keepDraft();
    ui.editor.setEditor(ui, d.doc, d.original, d.hash, true, r);
    return;
  }
  library::Loaded loaded = library::Load(r.Source.Path, r.Source.Entry);
  if (!loaded.status) {
    ui.info("CARP diagnostics", r.Source.String() + "\n\n" + loaded.status.error().message());
    return;
  }
  Result<vehicle::Document> asOpened = vehicle::Parse(r.Kind, loaded.bytes);
  if (!asOpened) {
    ui.err(asOpened.error());
    return;
  }
  // The open draft is parked only once the new configuration is in hand,
  // so a configuration that cannot be read leaves the editor as it was.
  ui.editor.keepDraft();
  ui.editor.setEditor(ui, std::move(loaded.document), std::move(*asOpened), vehicle::Hash(loaded.bytes), false, r);
}

std::vector<std::string> libraryPage::selectedIDs() const {
  std::vector<std::string> out;
  for (const auto& [id, on] : chosen) {
    if (on) out.push_back(id);
  }
  return out;  // the map keeps them sorted
}

void libraryPage::resetLibraryView() {
  view = {};
  if (avatars) avatars->reset();
}

}  // namespace kelmor::ui
