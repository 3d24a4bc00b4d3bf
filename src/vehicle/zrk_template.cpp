/*
 * Builds a blank ZRK document and returns it together with its Validate result, so the caller gets
 * a document even when the check fails.
 */
#include "vehicle/templates.h"

namespace kelmor::vehicle {
namespace {

std::vector<zrk::Gear> blankGearbox(int forward) {
  std::vector<zrk::Gear> rows;
  rows.reserve(static_cast<std::size_t>(forward) + 2);
  rows.push_back({-180.0f, 1.0f, 0, 0});  // reverse
  rows.push_back({0.0f, 0.0f, 0, 0});     // neutral
  // Forward gear j gets 160 / j, so three gears give 160, 80 and about 53.33.
  for (int j = 1; j <= forward; ++j) rows.push_back({160.0f / static_cast<float>(j), 1.0f, 0, 0});
  return rows;
}

}  // namespace

ValidatedDocument EmptyExtended(int manual, int automatic) {
  // Both counts are checked before anything is built. A bad count returns an empty document with
  // the error.
  if (manual < 1 || manual > 253 || automatic < 1 || automatic > 253)
    return {Document(), fail("forward gear counts must be 1..253")};
  zrk::Profile p;
  p.Idle = 1000;
  p.Redline = 6500;
  p.Calibration = 30;
  p.SpeedCap = 65;
  p.DriveCap = 0;
  p.Step = 500;
  p.Torque.assign(14, 0.0f);
  p.Manual = blankGearbox(manual);
  p.Automatic = blankGearbox(automatic);
  Document doc(std::move(p));
  Status valid = doc.Validate();
  return {std::move(doc), std::move(valid)};
}

}  // namespace kelmor::vehicle
