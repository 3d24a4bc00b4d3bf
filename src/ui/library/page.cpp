// The Vehicle Library tab: the buttons and count lines above the table,
// the column header with its sort, paging and grips, one band per vehicle
// with its picture and cells, and the scan diagnostics below.
#include "ui/library/page.h"

#include "ui/library/library_view.h"
#include "ui/locales.h"
#include "ui/theme.h"
#include "ui/ui.h"

namespace kelmor::ui {
namespace {

// Row placement depends on these: kRowsTop equals kHeaderTop plus kHeadingH (88 + 28 = 116), so
// changing one means changing kRowsTop too.
constexpr int kHeaderTop = 88;   // the header band, below the page origin
constexpr int kHeadingH = 28;
constexpr int kRowsTop = 116;    // the first row
constexpr int kRowPitch = 27;    // one row every 27 pixels, bands 26 high
constexpr int kBandH = 26;
// The avatar sits at the column's left edge plus 1 and is 48 wide, so it ends 49 in; 52 leaves a
// small gap before the text.
constexpr int kPicture = 52;     // text indent of the first column, right of the picture

// The "CARP diagnostics" text of a vehicle: each configuration with an issue.
std::string diagnosticsText(const vehicleGroup& g) {
  // Yields an empty text when no configuration has an issue; the table only offers it when the
  // Status cell reads "Check", so at least one issue exists then.
  std::string text;
  for (const library::Row& r : g.rows) {
    if (r.Issue.empty()) continue;
    if (!text.empty()) text += "\n\n";
    text += r.Source.String() + "\n" + r.Issue;
  }
  return text;
}

// The "Details" text of a vehicle's source: its representative's and all its configurations'.
std::string sourcesText(const vehicleGroup& g) {
  // The representative's source comes first, then one line per configuration, so the
  // representative may appear twice.
  std::string text = g.row.Car + "\n" + g.row.Source.String() + "\n";
  for (const library::Row& r : g.rows) text += "\n" + r.Source.String();
  return text;
}

}  // namespace

void libraryPage::clear(UI&) {
  // With no avatar cache nothing is collected.
  if (avatars) avatars->collect();
}

void libraryPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { drawLibrary(ui, screen, x, y, width); }

// Keeps 176 pixels for the controls and bottom area: ui.h 800 with y 40 gives (800 − 40 − 176) /
// 27 = 21 rows. A short window gives zero or less, and then drawLibrary draws no rows.
std::int64_t libraryPage::libraryVisibleRows(const UI& ui, int y) const { return (ui.h - y - 176) / kRowPitch; }

const libraryViewCache& libraryPage::libraryGroups(UI& ui) {
  // Filter, sort column, language, direction and row count together form the cache key.
  const libraryViewKey key{filter, sortBy, ui.language(), desc, cat.Rows.size()};
  return kelmor::ui::libraryGroups(view, key, {&cat.Rows, scanRoot});
}

void libraryPage::drawLibrary(UI& ui, engine::Canvas& screen, int x, int y, int W) {
  ui.buttonHint(screen, "Filter…", "", x, y, 98, false, [this, &ui] { askLibraryFilter(ui); });
  // An empty function leaves the button inert while no filter is set; clearing jumps to the top
  // because the list changes.
  ui.buttonHint(screen, "Clear filter", "", x + 105, y, 109, false,
                filter.empty() ? std::function<void()>() : [this, &ui] {
                  filter.clear();
                  ui.scroll = 0;
                });
  ui.buttonHint(screen, "Columns…", "", x + 221, y, 100, false, [&ui] { ui.settings.chooseColumns(ui); });
  ui.buttonHint(screen, "Rescan", "", x + 328, y, 110, false, [this, &ui] { scanConfiguredFolder(ui); });

  const libraryViewCache& shown = libraryGroups(ui);
  const std::vector<vehicleGroup>& groups = shown.groups;
  ui.labelRaw(screen,
              fillFormat(ui.tr("%d shown / %d vehicles · filter: %s"),
                         {std::to_string(groups.size()), std::to_string(shown.total), filter}),
              x, y + 39, W, themeMuted, ui.small);
  ui.label(screen, "Click a vehicle to edit, or the source to see its full path.", x, y + 62, W, themeMuted, ui.small);

  const MeasureFn measure = [&ui](std::string_view s) { return ui.tableMeasure(s); };
  const libraryTable table = libraryColumnLayout(W, ui.project.Columns, col, ui.project.TableWidths, measure);
  // The stored first column is replaced by the one the layout settled on, so the paging buttons
  // below act on what is actually shown.
  col = std::int64_t(table.page.first);
  if (table.page.paged) {
    ui.buttonHint(screen, "<", "", x + W - 92, y + 55, 39, false,
                  col > 0 ? std::function<void()>([this] { --col; }) : nullptr);
    ui.buttonHint(screen, ">", "", x + W - 46, y + 55, 39, false,
                  table.page.end < table.names.size() ? std::function<void()>([this] { ++col; }) : nullptr);
  }

  // The header: headings that sort, and a grip at each right edge.
  screen.fillRect(x, y + kHeaderTop, W, kHeadingH, themePanel);
  // Row cells reuse these edges, indexed by c minus page.first, so they line up with the headings.
  std::vector<int> left;  // each shown column's left edge
  int cx = x;
  const engine::Point at = ui.cursor();
  for (std::size_t c = table.page.first; c < table.page.end; ++c) {
    const int cw = int(table.widths[c]);
    left.push_back(cx);
    ui.label(screen, table.names[c], cx + 5, y + kHeaderTop + 5, cw - 10, themeText, ui.small);
    // Clicking the current sort column flips the direction; any other column sorts ascending. An
    // empty sortBy counts as "Car", so the first click on Car turns it descending.
    ui.addHit({cx, y + kHeaderTop, cx + cw, y + kHeaderTop + kHeadingH}, [this, &ui, name = table.names[c]] {
      const std::string& current = sortBy.empty() ? std::string("Car") : sortBy;
      if (current == name) {
        desc = !desc;
      } else {
        sortBy = name;
        desc = false;
      }
      ui.scroll = 0;
    });
    const tableGripPaint g = tableGrip("library", table.names[c], cx + cw, y + kHeaderTop, kHeadingH, cw, W, measure,
                                       at.x, at.y, ui.resizeColumn.get());
    ui.drawColumnGrip(screen, g);
    cx += cw;
  }

  // The rows.
  const std::int64_t visible = libraryVisibleRows(ui, y);
  const std::int64_t total = std::int64_t(groups.size());
  if (visible > 0) {
    std::int64_t& scroll = ui.scroll;
    // With 30 vehicles and 21 visible rows, scroll stays within 0..9; when everything fits, it is
    // pinned to 0.
    scroll = std::clamp<std::int64_t>(scroll, 0, std::max<std::int64_t>(0, total - visible));
    const std::string& openVehicle = ui.editor.row.VehicleID;
    for (std::int64_t i = scroll; i < total && i < scroll + visible; ++i) {
      const vehicleGroup& g = groups[std::size_t(i)];
      const int top = y + kRowsTop + int(i - scroll) * kRowPitch;
      // The empty-ID check stops every vehicle without an ID from lighting up when nothing is open
      // in the editor.
      const bool open = !openVehicle.empty() && g.row.VehicleID == openVehicle;
      // Striping uses the absolute index, so a vehicle keeps its colour while the list scrolls.
      screen.fillRect(x, top, W, kBandH, open ? themeHover : (i % 2 == 0 ? themeHeader : themePanel));
      // The row is copied into the click so that it does not point into a cache that may be
      // rebuilt before the click runs.
      ui.addHit({x, top, x + W, top + kBandH}, [this, &ui, r = g.row] { openLibraryRow(ui, r); });
      for (std::size_t c = table.page.first; c < table.page.end; ++c) {
        const int cl = left[c - table.page.first], cw = int(table.widths[c]);
        const std::string& name = table.names[c];
        int indent = 4;
        // The picture belongs to column 0 itself, so it disappears while paging starts past the
        // first column.
        if (c == 0) {
          drawAvatar(ui, screen, cl + 1, top + 1, 48, 24, g.row);
          indent = kPicture;
        }
        const std::string text = libraryCell(name, g, scanRoot);
        engine::Color ink = themeText;
        if (name == "Source") {
          ink = themeAccent;
          ui.addHit({cl, top, cl + cw, top + kBandH}, [&ui, g] { ui.info("Details", sourcesText(g)); });
        } else if (name == "Status" && text == "Check") {
          ink = themeError;
          ui.hoverHelp(cl, top, cw, kBandH, "View CARP diagnostics");
          ui.addHit({cl, top, cl + cw, top + kBandH}, [&ui, g] { ui.info("CARP diagnostics", diagnosticsText(g)); });
        }
        ui.label(screen, text, cl + indent, top + 4, cw - indent - 3, ink, ui.small);
      }
    }
    ui.drawListScrollbar(screen, x, y + kRowsTop, W, int(visible) * kRowPitch, 12, total, visible, &scroll);
  }

  // Shown 60 pixels above the window bottom, and only after a scan reported diagnostics.
  if (!cat.Diagnostics.empty()) {
    ui.buttonHint(screen, fillFormat(ui.tr("Scan errors (%d)"), {std::to_string(cat.Diagnostics.size())}), "", x,
                  ui.h - 60, 140, false, [this, &ui] { showScanDiagnostics(ui); });
  }
}

void libraryPage::askLibraryFilter(UI& ui) {
  // The current filter is the default text; accepting it jumps to the top of the list.
  ui.ask("Library filter", "Search name, class or displayed path. Examples: BMW, legacy, level=0, kw>200.", filter,
         [this, &ui](std::string text) -> Status {
           filter = std::move(text);
           ui.scroll = 0;
           return {};
         });
}

void libraryPage::openLibraryRow(UI& ui, const library::Row& r) {
  // With a filter set, a click always reloads, even the vehicle already open; otherwise the open
  // vehicle only brings the editor tab forward.
  if (r.VehicleID != ui.editor.row.VehicleID || !filter.empty()) load(ui, r);
  else ui.gotoTab(tabEditor);
}

void libraryPage::showScanDiagnostics(UI& ui) {
  std::vector<option> items;
  // The items are copied into the callback because it runs after this call returns; at() throws on
  // an index outside the list.
  for (const library::Diagnostic& d : cat.Diagnostics) items.push_back(option{d.Path, d.Message});
  ui.pick("Scan diagnostics", "Select an item for details.", items, [&ui, items](std::int64_t i) -> Status {
    const option& o = items.at(std::size_t(i));
    ui.info("Details", o.title + "\n" + o.detail);
    return {};
  });
}

}  // namespace kelmor::ui
