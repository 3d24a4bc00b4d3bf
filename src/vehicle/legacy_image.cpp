#include "vehicle/legacy_image.h"

#include "vehicle/record_layout.h"
#include "vehicle/stock_defaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelmor::vehicle {
namespace {

bool isWhole(double v, double lo, double hi) { return std::floor(v) == v && v >= lo && v <= hi; }

// Writes value i of a record by its kind.
Status store(sim::PhysicsParameters& image, const RecordLayout& row, std::size_t i, double v) {
  const int offset = row.offset + static_cast<int>(i) * row.width();
  switch (row.kind) {
    case ValueKind::Int32:
      if (!isWhole(v, -2147483648.0, 2147483647.0)) return fail("CARP record {} needs int32", row.record);
      image.SetInt(offset, static_cast<int32_t>(v));
      break;
    case ValueKind::Byte:
      if (!isWhole(v, 0, 255)) return fail("CARP record {} needs byte", row.record);
      image.Native[static_cast<std::size_t>(offset)] = static_cast<uint8_t>(v);
      break;
    case ValueKind::Float32:
      // The CARP reader refuses anything beyond single precision; keep the
      // conversion defined even for a document that bypassed it.
      if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return fail("CARP record {} needs float32", row.record);
      image.SetFloat(offset, v);
      break;
  }
  return {};
}

}  // namespace

Result<sim::PhysicsParameters> legacyImage(const carp::Document* doc) {
  if (!doc) return fail("the paired Legacy CARP is required");
  const carp::StockView stock = doc->Stock();
  sim::PhysicsParameters image;
  for (const RecordLayout& row : RecordLayouts()) {
    std::optional<std::span<const double>> values;
    if (row.count == 1) {
      values = stock.find(row.record);
      const std::size_t found = values ? values->size() : 0;
      if (found != 1) return fail("CARP record {} has {} values, expected {}", row.record, found, row.count);
    } else {
      values = StockOrDefault(stock, row.record);
    }
    if (!values) continue;  // no default either: the record stays zero
    const std::size_t n = std::min(values->size(), static_cast<std::size_t>(row.count));
    for (std::size_t i = 0; i < n; ++i) TRY(store(image, row, i, (*values)[i]));
  }
  if (!(image.Float(sim::param::Mass) > 0 && image.Float(sim::param::Wheelbase) > 0 &&
        image.Float(sim::param::LateralGripMultiplier) > 0))
    return fail("CARP mass, wheelbase and grip must be positive");
  return image;
}

Status legacyEngineCheck(const sim::PhysicsParameters& image) {
  namespace param = sim::param;
  const int32_t idle = image.Int(param::IdleRPM);
  if (!(idle >= 0 && image.Int(param::RedlineRPM) > idle)) return fail("invalid legacy RPM range");
  if (!(image.Float(param::Mass) > 0 && image.Float(param::DragCalibrationSpeed) > 0))
    return fail("invalid CARP mass or maximum velocity");

  struct Gearbox {
    sim::Field<int32_t> count;
    int countRecord;
    sim::FieldArray<float, 8> rpmPerMPS;
    sim::FieldArray<float, 8> efficiency;
  };
  const Gearbox boxes[] = {
      {param::ManualGearCount, 3, param::ManualRPMPerMPS, param::ManualEfficiency},
      {param::AutomaticGearCount, 75, param::AutomaticRPMPerMPS, param::AutomaticEfficiency},
  };
  for (int mode = 0; mode < 2; ++mode) {
    const Gearbox& box = boxes[mode];
    const int32_t count = image.Int(box.count);
    if (count < 3 || count > 8) return fail("invalid gear count in record {}", box.countRecord);
    double previous = std::numeric_limits<double>::infinity();
    for (int k = 0; k < count; ++k) {
      const double rpm = image.Float(box.rpmPerMPS[k]);
      const double efficiency = image.Float(box.efficiency[k]);
      bool ok = true;
      if (k == 0) {
        ok = rpm < 0;
      } else if (k == 1) {
        ok = rpm == 0;
      } else {
        ok = rpm > 0 && rpm < previous;
        previous = rpm;
      }
      if (k != 1 && !(efficiency > 0)) ok = false;
      if (!ok) return fail("invalid mode {} gear slot {}", mode, k);
    }
  }
  return {};
}

}  // namespace kelmor::vehicle
