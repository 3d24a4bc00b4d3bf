// The preview pictures on the interface record: a car line's picture or
// its silhouette, and the paint a vehicle's picture is drawn in.
#include "ui/ui.h"

#include "ui/library/avatar_shape.h"

#include <array>

namespace kelmor::ui {
namespace {

constexpr std::array<std::string_view, 9> kPaints = {"Stock paint", "Red",    "Blue",  "Green", "Gold",
                                                     "White",       "Silver", "Black", "Purple"};

}  // namespace

int UI::previewPaint(const std::string& vehicleID) const {
  auto it = project.Paint.find(vehicleID);
  return it == project.Paint.end() ? 0 : it->second;
}

bool UI::drawVehicleImage(engine::Canvas& screen, int x, int y, int width, int height, bool top,
                          const library::Row& row) {
  if (!library.avatars) return false;
  avatar::Key key = avatar::For(row);
  key.Paint = previewPaint(row.VehicleID);
  key.Top = top;
  const engine::Image picture = library.avatars->lookup(key);
  if (picture.empty()) return false;
  screen.image(picture,
               engine::Transform{double(width) / avatar::PictureWidth, double(height) / avatar::PictureHeight,
                                 double(x), double(y)},
               engine::Filter::Bilinear);
  return true;
}

void UI::drawAvatar(engine::Canvas& screen, int x, int y, int width, int height, const library::Row& row) {
  if (!drawVehicleImage(screen, x, y, width, height, false, row)) drawSilhouette(screen, x, y, width, height);
}

Status UI::storePreviewPaint(const std::string& vehicleID, int paint) {
  return changeProject([&](workspace::Project& p) {
    if (paint > 0) p.Paint[vehicleID] = paint;
    else p.Paint.erase(vehicleID);
  });
}

void UI::pickPaint(const library::Row& row) {
  std::vector<option> items;
  for (std::string_view name : kPaints) items.push_back(option{std::string(name), ""});
  const std::string vehicleID = row.VehicleID;
  pick("Preview paint", "Choose the paint for this vehicle's preview and replay model.", std::move(items),
       [this, vehicleID](std::int64_t chosen) -> Status {
         const int previous = previewPaint(vehicleID), paint = int(chosen);
         if (paint == previous) return {};
         TRY(storePreviewPaint(vehicleID, paint));
         remember("Preview paint", [this, vehicleID, previous, paint](bool undo) {
           return storePreviewPaint(vehicleID, undo ? previous : paint);
         });
         return {};
       });
  prompt->pick()->currentItem = previewPaint(vehicleID) + 1;
  prompt->pick()->portraits = [](std::int64_t i, engine::Canvas& screen, int x, int y) {
    const std::array<std::uint8_t, 4> c = avatar::PaintColor(int(i));
    screen.fillRect(x + 12, y + 4, 29, 20, Color{c[0], c[1], c[2], c[3]});
  };
}

}  // namespace kelmor::ui
