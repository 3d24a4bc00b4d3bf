// The library's preview pictures: a car line's picture or its silhouette,
// and the paint a vehicle's picture is drawn in.
#include "ui/library/page.h"

#include "ui/library/avatar_shape.h"
#include "ui/ui.h"

#include <array>

namespace kelmor::ui {
namespace {

// The paint choices in picker order. The position picked is stored as the paint number, and 0, the
// stock paint, is stored as no entry at all.
constexpr std::array<std::string_view, 9> kPaints = {"Stock paint", "Red",    "Blue",  "Green", "Gold",
                                                     "White",       "Silver", "Black", "Purple"};

}  // namespace

// A vehicle without an entry in the project has the stock paint, 0.
int libraryPage::previewPaint(const UI& ui, const std::string& vehicleID) const {
  auto it = ui.project.Paint.find(vehicleID);
  return it == ui.project.Paint.end() ? 0 : it->second;
}

bool libraryPage::drawVehicleImage(UI& ui, engine::Canvas& screen, int x, int y, int width, int height, bool top,
                                   const library::Row& row) {
  // Without a cache, false is returned so the caller draws the silhouette instead.
  if (!avatars) return false;
  avatar::Key key = avatar::For(row);
  // Paint and view are part of the key, so each paint and each view of a vehicle is a separate
  // entry and a separate render.
  key.Paint = previewPaint(ui, row.VehicleID);
  key.Top = top;
  const engine::Image picture = avatars->lookup(key);
  // The image is empty while the picture is pending, after a failed render, or when the job queue
  // was full.
  if (picture.empty()) return false;
  // The scale factors map the fixed picture size onto the box. For example, a box half of
  // PictureWidth wide halves the picture horizontally.
  screen.image(picture,
               engine::Transform{double(width) / avatar::PictureWidth, double(height) / avatar::PictureHeight,
                                 double(x), double(y)},
               engine::Filter::Bilinear);
  return true;
}

void libraryPage::drawAvatar(UI& ui, engine::Canvas& screen, int x, int y, int width, int height,
                             const library::Row& row) {
  if (!drawVehicleImage(ui, screen, x, y, width, height, false, row)) drawSilhouette(screen, x, y, width, height);
}

Status libraryPage::storePreviewPaint(UI& ui, const std::string& vehicleID, int paint) {
  return ui.changeProject([&](workspace::Project& p) {
    // A paint of 0 or below removes the entry, so the project only records paints that differ from
    // stock.
    if (paint > 0) p.Paint[vehicleID] = paint;
    else p.Paint.erase(vehicleID);
  });
}

void libraryPage::pickPaint(UI& ui, const library::Row& row) {
  std::vector<option> items;
  for (std::string_view name : kPaints) items.push_back(option{std::string(name), ""});
  const std::string vehicleID = row.VehicleID;
  ui.pick("Preview paint", "Choose the paint for this vehicle's preview and replay model.", std::move(items),
          [this, &ui, vehicleID](std::int64_t chosen) -> Status {
            const int previous = previewPaint(ui, vehicleID), paint = int(chosen);
            // Choosing the current paint changes nothing and records no undo step.
            if (paint == previous) return {};
            // The undo step is recorded only after the new paint was stored.
            TRY(storePreviewPaint(ui, vehicleID, paint));
            // The closure keeps both paints, so undo and redo each store one of them outright,
            // whatever the current value is.
            ui.remember("Preview paint", [this, &ui, vehicleID, previous, paint](bool undo) {
              return storePreviewPaint(ui, vehicleID, undo ? previous : paint);
            });
            return {};
          });
  ui.prompt->pick()->currentItem = previewPaint(ui, vehicleID) + 1;
  // Each item shows a swatch in its paint colour, taken from avatar::PaintColor for the item's
  // index.
  ui.prompt->pick()->portraits = [](std::int64_t i, engine::Canvas& screen, int x, int y) {
    const std::array<std::uint8_t, 4> c = avatar::PaintColor(int(i));
    screen.fillRect(x + 12, y + 4, 29, 20, Color{c[0], c[1], c[2], c[3]});
  };
}

}  // namespace kelmor::ui
