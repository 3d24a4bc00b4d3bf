// The Vehicle Library tab: the catalog of the last scan, the chosen
// configurations and how the table shows them.
#pragma once

#include "base/error.h"
#include "ui/library/avatar_cache.h"
#include "ui/library/library_view.h"
#include "ui/page.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelmor::ui {

struct libraryPage : page {
  library::Catalog cat;                 // rows and diagnostics of the last scan
  std::string scanRoot;                 // folder of the last scan
  std::map<std::string, bool> chosen;   // configurations marked in the library, saved as the selection
  std::shared_ptr<avatarCache> avatars; // preview pictures and their loader task
  std::string filter;                   // library filter text
  std::string sortBy;                   // library sort column
  libraryViewCache view;                // libraryView: grouped, filtered, sorted
  std::int64_t col = 0;                 // libraryCol: first column of the column paging
  bool desc = false;                    // sorted descending

  void clear(UI& ui) override;  // takes in the finished preview pictures, once a frame before any page draws
  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;

  // --- filling the library and opening from it (library/scan.cpp) ---------------
  void scanCatalog(UI& ui, const std::string& folder, bool save, bool game);  // scan as the background operation
  void scanConfiguredFolder(UI& ui);            // the project's car folder, else game folder, else autoScan (start-up too)
  void autoScan(UI& ui);                        // the working folder, then the program's own (Settings too)
  void chooseFolder(UI& ui);                    // "Scan folder…" of the header and the Settings tab
  void openFile(UI& ui);                        // "Open file…" of the header
  void openPath(UI& ui, const std::string& path);  // reads a car file into the library and the editor
  // The catalogue's rows; the slots and the comparison add theirs here too.
  void insertRows(const std::vector<library::Row>& rows);  // replace by configuration ID or append
  // Opens a configuration in the editor, parking the open draft; the
  // editor's pickers and the slots open theirs through it too.
  void load(UI& ui, const library::Row& r);
  std::vector<std::string> selectedIDs() const; // chosen IDs, sorted (the shell's saveSelection)
  void resetLibraryView();                      // drops the cached view and pictures (slots, undo, Settings too)
  // --- the tab (library/page.cpp) --------------------------------------------------
  void drawLibrary(UI& ui, engine::Canvas& screen, int x, int y, int width);
  const libraryViewCache& libraryGroups(UI& ui);  // the vehicles shown, rebuilt when the view's key changed
  std::int64_t libraryVisibleRows(const UI& ui, int y) const;  // vehicle lines of the page at origin y
  void askLibraryFilter(UI& ui);                // "Filter…"
  void openLibraryRow(UI& ui, const library::Row& r);  // a click on a vehicle's line: open it, or only show the editor
  void showScanDiagnostics(UI& ui);             // "Scan errors (n)"
  // --- preview pictures (library/avatars_ui.cpp) ----------------------------------
  // The picture cache is the library's; the editor, the comparison, the
  // reference forms and the replay draw their cars through these too.
  bool drawVehicleImage(UI& ui, engine::Canvas& screen, int x, int y, int width, int height, bool top,
                        const library::Row& row);  // the row's preview picture; false while there is none
  void drawAvatar(UI& ui, engine::Canvas& screen, int x, int y, int width, int height,
                  const library::Row& row);     // or the silhouette
  void pickPaint(UI& ui, const library::Row& row);  // the paint chooser of the row's vehicle (the editor's picture too)
  int previewPaint(const UI& ui, const std::string& vehicleID) const;  // its paint, 0 for the stock paint
  Status storePreviewPaint(UI& ui, const std::string& vehicleID, int paint);  // saved; put back when the save fails
};

}  // namespace kelmor::ui
