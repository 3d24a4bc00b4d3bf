// The top of the Vehicle Editor: how a car gets chosen (the vehicle and
// configuration pickers), the button row, the title, the preview picture and
// the slot grid of one vehicle's upgrade levels and formats, with the "◆"
// override button of its ZRK cells and the TXT/ZRK comparison it leads to.
#include "ui/editor/page.h"
#include "ui/locales.h"


#include "ui/editor/field_model.h"
#include "ui/editor/field_text.h"
#include "ui/editor/pickers.h"
#include "ui/library/library_view.h"
#include "ui/ui.h"
#include "vehicle/library/source.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace kelmor::ui {

// ---------------------------------------------------------------------------------
// Entry and pickers
// ---------------------------------------------------------------------------------

void editorPage::chooseEditorCar(UI& ui) {
  // The chosen group's own row is loaded straight away, with no CARP configuration picker; the
  // lambda holds `this` and `ui` by reference, so both must outlive the open picker.
  pickVehicleFirst(ui, "Choose vehicle", ui.library.cat.Rows, "", [this, &ui](vehicleGroup g) -> Status {
    // The vehicle already open keeps its draft: only another one is loaded.
    if (row.ID.empty() || g.row.VehicleID != row.VehicleID) ui.library.load(ui, g.row);
    return {};
  });
}

// Groups the rows by vehicle, orders them with `preferredVehicle` first, and opens the picker. The
// groups sit in a shared_ptr because the choice callback and the portraits callback both outlive
// this call and must index the same ordering.
void editorPage::pickVehicleFirst(UI& ui, std::string title, const std::vector<library::Row>& rows,
                                  std::string preferredVehicle, std::function<Status(vehicleGroup)> chosen) {
  // The picker sorts its own copy; the prompt and its pictures share it.
  auto groups = std::make_shared<std::vector<vehicleGroup>>(groupVehicles(rows));
  sortVehicleGroups(*groups, preferredVehicle);
  ui.pick(std::move(title), "Choose a vehicle from the library.", vehicleOptions(*groups, ui.library.scanRoot),
          [groups, chosen = std::move(chosen)](std::int64_t i) -> Status {
            // Any index outside the groups, negative ones included, is ignored and `chosen` is not
            // called.
            if (i < 0 || i >= static_cast<std::int64_t>(groups->size())) return {};
            return chosen((*groups)[static_cast<std::size_t>(i)]);
          });
  // The portraits are set on the prompt that `ui.pick` just opened, so this must follow that call;
  // each picture is 53×28 and drawn from the group's row.
  ui.prompt->pick()->portraits = [&ui, groups](std::int64_t i, engine::Canvas& screen, int x, int y) {
    if (i < 0 || i >= static_cast<std::int64_t>(groups->size())) return;
    ui.library.drawAvatar(ui, screen, x, y, 53, 28, (*groups)[static_cast<std::size_t>(i)].row);
  };
}

Status editorPage::pickCarpFirst(UI& ui, const vehicleGroup& group, std::string preferredID,
                                 std::function<Status(library::Row)> chosen) {
  // With a single configuration there is no picker, and the callback's own Status comes back.
  // Otherwise the choice arrives later through the picker, and this returns an empty Status.
  if (group.rows.size() == 1) return chosen(group.rows.front());
  // The picker sorts and owns its own copy, so `group.rows` keeps its order.
  auto rows = std::make_shared<std::vector<library::Row>>(group.rows);
  sortCarpRows(*rows, preferredID);
  ui.pick(group.row.Car, "Choose a CARP configuration.", carpOptions(*rows, ui.library.scanRoot),
          [rows, chosen = std::move(chosen)](std::int64_t i) -> Status {
            if (i < 0 || i >= static_cast<std::int64_t>(rows->size())) return {};
            return chosen((*rows)[static_cast<std::size_t>(i)]);
          });
  return {};
}

// ---------------------------------------------------------------------------------
// Header and slot grid
// ---------------------------------------------------------------------------------

int editorPage::editorHeader(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  const bool open = !row.ID.empty();
  std::function<void()> save, saveAs;
  // `save` stays an empty function unless the open draft is dirty or its paired TXT slot has
  // unsaved edits.
  if (open && (dirty || hasPairedDraft(ui))) save = [this, &ui] { saveCurrent(ui); };
  if (open) saveAs = [this, &ui] { this->saveAs(ui); };
  ui.buttonHint(screen, "Choose vehicle", "", x, y, 136, true, [this, &ui] { chooseEditorCar(ui); });
  ui.buttonHint(screen, "Save", "", x + 143, y, 100, false, std::move(save));
  ui.buttonHint(screen, "Save As…", "", x + 250, y, 120, false, std::move(saveAs));
  if (open) ui.buttonHint(screen, "Test current", "", x + 377, y, 131, false, [&ui] { ui.comparison.openCurrentTests(ui); });

  std::string title = ui.tr("Vehicle Editor");
  if (!row.Car.empty()) title += " (" + row.Car + ")";
  ui.labelRaw(screen, title, x + 3, y + 36, w - 128, themeText, ui.large);
  // With no vehicle the header ends after the title, at y+73, without the preview or the slot
  // grid.
  if (row.VehicleID.empty()) return y + 73;

  const int px = x + w - 116, py = y + 2;
  ui.library.drawAvatar(ui, screen, px, py, 116, 58, row);
  ui.hoverHelp(px, py, 116, 58, ui.tr("Preview paint"));
  // The click handler holds a copy of the row, so a later load does not change which car's paint
  // is picked.
  ui.addHit(engine::Rect{px, py, px + 116, py + 58}, [&ui, r = row] { ui.library.pickPaint(ui, r); });

  // One cell per format (0 CARP text, 1 ZRK) and level; the open row wins its own cell.
  std::array<std::array<std::optional<library::Row>, 4>, 2> grid;
  const auto place = [&grid](const library::Row& r) {
    if (r.Level < 0 || r.Level > 3) return;
    grid[r.Kind == vehicle::Kind::ZRK ? 1 : 0][static_cast<std::size_t>(r.Level)] = r;
  };
  for (const library::Row& r : carSlots(ui))
    if (r.VehicleID == row.VehicleID) place(r);
  // The open row is placed last, so it overwrites whatever carSlots put in its cell.
  place(row);

  // The four columns share the width left after the 72 px label column; w=872 gives cw=200.
  const int cw = (w - 72) / 4;
  static constexpr std::array<std::string_view, 4> titles = {"Stock", "Upgrade 1", "Upgrade 2", "Upgrade 3"};
  for (int i = 0; i < 4; ++i)
    ui.label(screen, titles[static_cast<std::size_t>(i)], x + 77 + i * cw, y + 72, cw - 10, themeMuted, ui.small);

  for (int line = 0; line < 2; ++line) {
    const vehicle::Kind kind = line == 0 ? vehicle::Kind::TXT : vehicle::Kind::ZRK;
    // The lines are 33 px apart: TXT at y+91 and ZRK at y+124.
    const int yr = y + 91 + 33 * line;
    ui.labelRaw(screen, line == 0 ? "TXT" : "ZRK", x + 3, yr + 6, 69, themeMuted, ui.small);
    for (int k = 0; k < 4; ++k) {
      const int D = x + k * cw;
      const std::string file = library::Name(k, kind);
      const std::optional<library::Row>& cell = grid[static_cast<std::size_t>(line)][static_cast<std::size_t>(k)];
      if (!cell) {
        ui.buttonHint(screen, "+", fillFormat(ui.tr("Create %s"), {file}), D + 72, yr, cw - 5, false,
                      [this, &ui, k, kind] { newSlot(ui, k, kind); });
        continue;
      }
      const library::Row& r = *cell;
      const bool isOpen = r.ID == row.ID;
      std::string text = file;
      // " *" marks a slot with a parked draft, or the open slot while it is dirty.
      if (drafts.contains(r.ID) || (isOpen && dirty)) text += " *";
      // `g` is the width of the slot's main button. It shrinks by 30 for the "!" button and by 40
      // for the "◆" button: with cw=200 it is 163, or 133 with an issue, or 93 with both.
      int g = cw - 37;
      if (!r.Issue.empty()) {
        ui.buttonHint(screen, "!", "View CARP diagnostics", D + cw + 7, yr, 26, false,
                      [this, &ui, r] { showDiagnostics(ui, r, r.Issue); });
        g = cw - 67;
      }
      if (line == 1) {
        const int n = slotOverrideCount(r);
        const bool overrides = isOpen && overridesOnly;
        // On the ZRK line the "◆" button shows when there are overrides, or when the open slot is
        // in overrides-only mode, so that mode can still be left at zero.
        if (n > 0 || overrides) {
          const bool lit = overrides && pane == 0;
          ui.buttonHint(screen, "◆ " + std::to_string(n), lit ? "Show all parameters" : "Show only ZRK overrides",
                        D + g + 34, yr, 36, lit, [this, &ui, r] { openSlotOverrides(ui, r); });
          g -= 40;
        }
      }
      ui.buttonHint(screen, text, "", D + 72, yr, g, isOpen, [&ui, r] { ui.library.load(ui, r); });
      ui.buttonHint(screen, "...", "Slot actions", D + cw + 38, yr, 29, false, [this, &ui, r] { slotOptions(ui, r); });
    }
  }
  return y + 164;
}

// The count comes from the open document first, then from a parked draft, and only then from the
// row's stored count, so overrides that are not yet saved are counted.
int editorPage::slotOverrideCount(const library::Row& r) const {
  const auto count = [](const vehicle::Document& d) {
    const zrk::Profile* p = d.ZRK();
    return p ? static_cast<int>(p->Overrides.size()) : 0;
  };
  if (r.ID == row.ID) return count(doc);
  if (auto d = drafts.find(r.ID); d != drafts.end()) return count(d->second.doc);
  return static_cast<int>(r.OverrideCount);
}

void editorPage::openSlotOverrides(UI& ui, const library::Row& r) {
  if (r.ID != row.ID) {
    ui.library.load(ui, r);
    // A failed load leaves `row` unchanged, so this check is how the failure is detected.
    if (row.ID != r.ID) return;  // the load failed and said why
    overridesOnly = true;
  } else {
    // From another pane the button only shows the overrides; on the
    // Parameters pane it switches them on and off.
    overridesOnly = pane != 0 ? true : !overridesOnly;
  }
  // Every path ends on the Parameters pane of the editor tab.
  pane = 0;
  ui.gotoTab(tabEditor);
}

void editorPage::showOverrideComparison(UI& ui, const std::vector<double>& txt, const vehicle::Field& f) {
  vehicle::Field field = f;
  // The "txt:" prefix is removed so fieldItemLabel labels the values as for the plain key.
  if (field.Key.starts_with(kTxtPrefix)) field.Key.erase(0, kTxtPrefix.size());
  const std::vector<std::string> cells = overrideComparisonCells(txt, field.Values);
  std::vector<std::string> labels;
  // The cells come in pairs, one TXT and one ZRK per row, so half as many labels are made as there
  // are cells.
  for (std::size_t j = 0; j < cells.size() / 2; ++j) labels.push_back(fieldItemLabel(doc, j, field, ui.language()));
  auto spec = std::make_shared<formSpec>();
  spec->count = static_cast<std::int64_t>(cells.size());
  spec->field = [labels, cells](std::int64_t i) {
    const auto at = static_cast<std::size_t>(i);
    // Cell i belongs to row i/2: i=5 is row 2, column 1, the ZRK value.
    return std::pair{at / 2 < labels.size() ? labels[at / 2] : std::string(), at < cells.size() ? cells[at] : ""};
  };
  // Apply changes nothing; the form is only for viewing.
  spec->apply = [](EditBoxes&) { return Status{}; };
  ui.form(field.Label, "Compare TXT and ZRK values", spec);
  ui.prompt->action = "OK";
  // Each cell is set read-only with its text.
  for (std::size_t i = 0; i < cells.size(); ++i) ui.prompt->form()->readOnly[static_cast<std::int64_t>(i)] = cells[i];
  ui.prompt->form()->pairHeaders = std::array<std::string, 2>{"TXT", "ZRK"};
}

void editorPage::showDiagnostics(UI& ui, const library::Row& r, const std::string& text) {
  // The message shows the row's source, a blank line, then the diagnostic text.
  ui.info("CARP diagnostics", r.Source.String() + "\n\n" + text);
}

}  // namespace kelmor::ui
