/*
 * Reduces library rows to one row per vehicle and turns that roster into portraits for three
 * report formats. VehicleRoster picks the rows. loadPortraits walks the roster and renders and
 * PNG-encodes pictures up to a cap. htmlPortraits, typstPortraits and pdfPortraits each take that
 * portrait list and present it as data URLs, as numbered files written through a callback, or as a
 * grid drawn on PDF pages. In all of them an empty PNG string means the vehicle has no picture.
 */
#include "reports/avatars.h"

#include "base/base64.h"
#include "base/png.h"

#include <fmt/format.h>

#include <unordered_map>

namespace kelmor::reports {

namespace {

// Without a vehicle ID the key is path and car joined by a NUL byte, so path "a" with car "bc" and
// path "ab" with car "c" stay apart.
std::string rosterKey(const library::Row& row) {
  if (!row.VehicleID.empty()) return row.VehicleID;
  std::string key = row.Source.Path;
  key += '\0';
  key += row.Car;
  return key;
}

Result<std::string> encode(const Image& picture) { return EncodePNG(picture); }

}  // namespace

std::vector<library::Row> VehicleRoster(const std::vector<library::Row>& rows) {
  std::vector<library::Row> roster;
  // Maps each key to its index in `roster`, so a better later row replaces the entry in place and
  // first-appearance order is kept.
  std::unordered_map<std::string, std::size_t> place;
  for (const library::Row& row : rows) {
    std::string key = rosterKey(row);
    auto found = place.find(key);
    if (found == place.end()) {
      if (row.Car.empty()) continue;
      place.emplace(std::move(key), roster.size());
      roster.push_back(row);
      continue;
    }
    library::Row& held = roster[found->second];
    const bool archiveOverLoose = !row.Source.Entry.empty() && held.Source.Entry.empty();
    // The held row is replaced when the new row comes from an archive entry and the held one does
    // not, or when its Level is strictly lower. Equal levels keep the earlier row.
    if (archiveOverLoose || row.Level < held.Level) held = row;
  }
  return roster;
}

std::vector<portrait> loadPortraits(const Context& ctx, const ReportData& report, const PortraitRenderer& render) {
  std::vector<portrait> portraits;
  int made = 0;
  for (const library::Row& row : VehicleRoster(report.Vehicles)) {
    // Checked before each vehicle; the portraits built so far are still returned.
    if (ctx.cancelled()) break;
    portrait p;
    p.Name = row.Car;
    avatar::Key key = avatar::For(row);
    // `made` counts only pictures that rendered and encoded, so failures do not use up
    // MaxPortraits. Vehicles past the cap still get a name-only portrait.
    if (report.Options.VehicleAvatars && made < MaxPortraits && !key.Path.empty()) {
      Result<Image> picture = render(key);
      if (picture) {
        Result<std::string> png = encode(*picture);
        if (png) {
          p.PNG = std::move(*png);
          ++made;
        }
      }
    }
    portraits.push_back(std::move(p));
  }
  return portraits;
}

std::vector<htmlPortrait> htmlPortraits(const std::vector<portrait>& portraits) {
  std::vector<htmlPortrait> out;
  out.reserve(portraits.size());
  for (const portrait& p : portraits) {
    htmlPortrait h{p.Name, ""};
    if (!p.PNG.empty()) h.URL = "data:image/png;base64," + base64Encode(std::string_view(p.PNG));
    out.push_back(std::move(h));
  }
  return out;
}

Result<std::vector<typstPortrait>> typstPortraits(const std::vector<portrait>& portraits,
                                                  const PortraitFileWriter& write) {
  std::vector<typstPortrait> out;
  out.reserve(portraits.size());
  for (std::size_t i = 0; i < portraits.size(); ++i) {
    const portrait& p = portraits[i];
    typstPortrait t{p.Name, ""};
    if (!p.PNG.empty()) {
      // Numbered by the portrait's place in the whole list, not among pictures: index 0 gives
      // "vehicle-01.png", and numbers are skipped where a portrait has no picture.
      t.File = fmt::format("vehicle-{:02d}.png", i + 1);
      // The first write error returns at once; files written before it stay written.
      TRY(write(t.File, [&p](const Writer& w) {
        return w(std::span(reinterpret_cast<const std::uint8_t*>(p.PNG.data()), p.PNG.size()));
      }));
    }
    out.push_back(std::move(t));
  }
  return out;
}

void pdfPortraits(pdf::Document& doc, const std::vector<portrait>& portraits, double W, double H) {
  if (portraits.empty()) return;
  constexpr int perRow = 4;
  constexpr double rowHeight = 22, pictureW = 27, pictureH = 13.5;
  // Column width is the page width less a 12-unit margin on each side, split four ways: W = 210
  // gives 46.5.
  const double c = (W - 24) / perRow;
  doc.setFontSize(8);
  double y0 = doc.y();
  for (std::size_t i = 0; i < portraits.size(); ++i) {
    const portrait& p = portraits[i];
    const std::size_t column = i % perRow;
    if (column == 0) {
      // Checked only at the start of a row, which needs rowHeight (22) and must end above H - 14.
      if (doc.y() + rowHeight > H - 14) doc.addPage();
      y0 = doc.y();
    }
    const double x = 12 + double(column) * c;
    if (!p.PNG.empty()) {
      const std::string name = fmt::format("vehicle-portrait-{}", i);
      doc.registerPNG(name, std::as_bytes(std::span(p.PNG.data(), p.PNG.size())));
      // The picture is centred in its column at the row top; the name cell sits 14 below, just
      // under the 13.5-high picture.
      doc.image(name, x + (c - pictureW) / 2, y0, pictureW, pictureH);
    }
    doc.setXY(x, y0 + 14);
    doc.cell(c, 4, doc.cutText(p.Name, c - 2), {.align = pdf::Align::Center});
    // After the last column or the last portrait, y0 moves down one row height and x returns to
    // the margin, so the next content starts below the grid.
    if (column == perRow - 1 || i + 1 == portraits.size()) {
      y0 += rowHeight;
      doc.setXY(12, y0);
    }
  }
}

}  // namespace kelmor::reports
