// The vehicle roster that HTML, PDF and Typst reports open with: one entry
// per vehicle, its name and, when the settings ask for it, its preview
// picture.
//
// Index:
//   VehicleRoster          one representative configuration per vehicle
//   MaxPortraits           pictures per report
//   PortraitRenderer       the preview-picture service, replaceable in tests
//   loadPortraits          the roster's names and PNG pictures
//   htmlPortraits          names and data URLs for the HTML page
//   typstPortraits         names and picture files for the Typst folder
//   pdfPortraits           the picture grid on PDF pages
#pragma once

#include "base/context.h"
#include "base/publish.h"
#include "pdf/document.h"
#include "reports/report.h"
#include "vehicle/avatar/avatar.h"
#include "vehicle/library/row.h"

#include <functional>
#include <string>
#include <vector>

namespace kelmor::reports {

// One row per vehicle, in the order the vehicles first appear. A vehicle is
// its vehicle ID, or without one its file and car name. An archive entry is
// preferred to a loose file and then the lowest upgrade level; on a tie the
// first row stays. Rows without a car name start no vehicle.
std::vector<library::Row> VehicleRoster(const std::vector<library::Row>& rows);

inline constexpr int MaxPortraits = 24;

using PortraitRenderer = std::function<Result<Image>(const avatar::Key&)>;

// One portrait per roster vehicle of the report. With VehicleAvatars set,
// the first MaxPortraits vehicles whose pictures render and encode get one;
// a failed picture costs nothing and is not reported. A cancelled context
// ends the list early. Never fails.
std::vector<portrait> loadPortraits(const Context& ctx, const ReportData& report,
                                    const PortraitRenderer& render = avatar::Load);

struct htmlPortrait {
  std::string Name;
  std::string URL;  // "data:image/png;base64,..."; empty without a picture
};
std::vector<htmlPortrait> htmlPortraits(const std::vector<portrait>& portraits);

struct typstPortrait {
  std::string Name;
  std::string File;  // "vehicle-NN.png" by the portrait's place from 1; empty without a picture
};
// Writes each picture through `write` (file name, content) and lists the
// entries; the first error of `write` is returned as it is.
using PortraitFileWriter = std::function<Status(const std::string& name, const WriteFunc& content)>;
Result<std::vector<typstPortrait>> typstPortraits(const std::vector<portrait>& portraits,
                                                  const PortraitFileWriter& write);

// The grid of four portraits a row (27 by 13.5 mm pictures, names at 8 pt
// cut with "…") from the current position, a new page before a row that
// would end below H - 14; afterwards the position is the top of the next
// grid row. A picture the document cannot decode fails the document.
void pdfPortraits(pdf::Document& doc, const std::vector<portrait>& portraits, double W, double H);

}  // namespace kelmor::reports
