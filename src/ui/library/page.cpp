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

constexpr int kHeaderTop = 88;   // the header band, below the page origin
constexpr int kHeadingH = 28;
constexpr int kRowsTop = 116;    // the first row
constexpr int kRowPitch = 27;    // one row every 27 pixels, bands 26 high
constexpr int kBandH = 26;
constexpr int kPicture = 52;     // text indent of the first column, right of the picture

// The "CARP diagnostics" text of a vehicle: each configuration with an issue.
std::string diagnosticsText(const vehicleGroup& g) {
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
  std::string text = g.row.Car + "\n" + g.row.Source.String() + "\n";
  for (const library::Row& r : g.rows) text += "\n" + r.Source.String();
  return text;
}

}  // namespace

void libraryPage::clear(UI&) {
  if (avatars) avatars->collect();
}

void libraryPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { ui.drawLibrary(screen, x, y, width); }

std::int64_t UI::libraryVisibleRows(int y) const { return (h - y - 176) / kRowPitch; }

const libraryViewCache& UI::libraryGroups() {
  const libraryViewKey key{library.filter, library.sortBy, language(), library.desc,
                           library.cat.Rows.size()};
  return ui::libraryGroups(library.view, key, {&library.cat.Rows, library.scanRoot});
}

void UI::drawLibrary(engine::Canvas& screen, int x, int y, int W) {
  libraryPage& L = library;
  buttonHint(screen, "Filter…", "", x, y, 98, false, [this] { askLibraryFilter(); });
  buttonHint(screen, "Clear filter", "", x + 105, y, 109, false,
             L.filter.empty() ? std::function<void()>() : [this] {
               library.filter.clear();
               scroll = 0;
             });
  buttonHint(screen, "Columns…", "", x + 221, y, 100, false, [this] { chooseColumns(); });
  buttonHint(screen, "Rescan", "", x + 328, y, 110, false, [this] { scanConfiguredFolder(); });

  const libraryViewCache& view = libraryGroups();
  const std::vector<vehicleGroup>& groups = view.groups;
  labelRaw(screen,
           fillFormat(tr("%d shown / %d vehicles · filter: %s"),
                      {std::to_string(groups.size()), std::to_string(view.total), L.filter}),
           x, y + 39, W, themeMuted, small);
  label(screen, "Click a vehicle to edit, or the source to see its full path.", x, y + 62, W, themeMuted, small);

  const MeasureFn measure = [this](std::string_view s) { return tableMeasure(s); };
  const libraryTable table = libraryColumnLayout(W, project.Columns, L.col, project.TableWidths, measure);
  L.col = std::int64_t(table.page.first);
  if (table.page.paged) {
    buttonHint(screen, "<", "", x + W - 92, y + 55, 39, false,
               L.col > 0 ? std::function<void()>([this] { --library.col; }) : nullptr);
    buttonHint(screen, ">", "", x + W - 46, y + 55, 39, false,
               table.page.end < table.names.size() ? std::function<void()>([this] { ++library.col; }) : nullptr);
  }

  // The header: headings that sort, and a grip at each right edge.
  screen.fillRect(x, y + kHeaderTop, W, kHeadingH, themePanel);
  std::vector<int> left;  // each shown column's left edge
  int cx = x;
  const engine::Point at = cursor();
  for (std::size_t c = table.page.first; c < table.page.end; ++c) {
    const int cw = int(table.widths[c]);
    left.push_back(cx);
    label(screen, table.names[c], cx + 5, y + kHeaderTop + 5, cw - 10, themeText, small);
    addHit({cx, y + kHeaderTop, cx + cw, y + kHeaderTop + kHeadingH}, [this, name = table.names[c]] {
      const std::string& current = library.sortBy.empty() ? std::string("Car") : library.sortBy;
      if (current == name) {
        library.desc = !library.desc;
      } else {
        library.sortBy = name;
        library.desc = false;
      }
      scroll = 0;
    });
    const tableGripPaint g = tableGrip("library", table.names[c], cx + cw, y + kHeaderTop, kHeadingH, cw, W, measure,
                                       at.x, at.y, resizeColumn.get());
    drawColumnGrip(screen, g);
    cx += cw;
  }

  // The rows.
  const std::int64_t visible = libraryVisibleRows(y);
  const std::int64_t total = std::int64_t(groups.size());
  if (visible > 0) {
    scroll = std::clamp<std::int64_t>(scroll, 0, std::max<std::int64_t>(0, total - visible));
    const std::string& openVehicle = editor.row.VehicleID;
    for (std::int64_t i = scroll; i < total && i < scroll + visible; ++i) {
      const vehicleGroup& g = groups[std::size_t(i)];
      const int top = y + kRowsTop + int(i - scroll) * kRowPitch;
      const bool open = !openVehicle.empty() && g.row.VehicleID == openVehicle;
      screen.fillRect(x, top, W, kBandH, open ? themeHover : (i % 2 == 0 ? themeHeader : themePanel));
      addHit({x, top, x + W, top + kBandH}, [this, r = g.row] { openLibraryRow(r); });
      for (std::size_t c = table.page.first; c < table.page.end; ++c) {
        const int cl = left[c - table.page.first], cw = int(table.widths[c]);
        const std::string& name = table.names[c];
        int indent = 4;
        if (c == 0) {
          drawAvatar(screen, cl + 1, top + 1, 48, 24, g.row);
          indent = kPicture;
        }
        const std::string text = libraryCell(name, g, L.scanRoot);
        engine::Color ink = themeText;
        if (name == "Source") {
          ink = themeAccent;
          addHit({cl, top, cl + cw, top + kBandH}, [this, g] { info("Details", sourcesText(g)); });
        } else if (name == "Status" && text == "Check") {
          ink = themeError;
          hoverHelp(cl, top, cw, kBandH, "View CARP diagnostics");
          addHit({cl, top, cl + cw, top + kBandH}, [this, g] { info("CARP diagnostics", diagnosticsText(g)); });
        }
        label(screen, text, cl + indent, top + 4, cw - indent - 3, ink, small);
      }
    }
    drawListScrollbar(screen, x, y + kRowsTop, W, int(visible) * kRowPitch, 12, total, visible, &scroll);
  }

  if (!L.cat.Diagnostics.empty()) {
    buttonHint(screen, fillFormat(tr("Scan errors (%d)"), {std::to_string(L.cat.Diagnostics.size())}), "", x, h - 60,
               140, false, [this] { showScanDiagnostics(); });
  }
}

void UI::askLibraryFilter() {
  ask("Library filter", "Search name, class or displayed path. Examples: BMW, legacy, level=0, kw>200.",
      library.filter, [this](std::string text) -> Status {
        library.filter = std::move(text);
        scroll = 0;
        return {};
      });
}

void UI::openLibraryRow(const library::Row& r) {
  if (r.VehicleID != editor.row.VehicleID || !library.filter.empty()) load(r);
  else gotoTab(tabEditor);
}

void UI::showScanDiagnostics() {
  std::vector<option> items;
  for (const library::Diagnostic& d : library.cat.Diagnostics) items.push_back(option{d.Path, d.Message});
  pick("Scan diagnostics", "Select an item for details.", items, [this, items](std::int64_t i) -> Status {
    const option& o = items.at(std::size_t(i));
    info("Details", o.title + "\n" + o.detail);
    return {};
  });
}

}  // namespace kelmor::ui
