#include "vehicle/document.h"

#include "base/number.h"
#include "base/quote.h"
#include "formats/carp/values.h"
#include "vehicle/record_layout.h"

#include <cmath>
#include <optional>

namespace kelmor::vehicle {
namespace {

bool isWhole(double v, double lo, double hi) { return std::floor(v) == v && v >= lo && v <= hi; }

// A CARP record in the layout takes only values its number kind can hold;
// float32 values are left to Set, which refuses what no float can hold.
Status applyTXT(carp::Document& txt, std::string_view key, const std::vector<double>& values) {
  int64_t record = TRY(parseInt<int64_t>(key));
  if (const RecordLayout* row = FindRecordLayout(record)) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double v = values[i];
      if (row->kind == ValueKind::Int32 && !isWhole(v, -2147483648.0, 2147483647.0))
        return fail("value {} must be a whole number", i + 1);
      if (row->kind == ValueKind::Byte && !isWhole(v, 0, 255))
        return fail("value {} must be an integer from 0 to 255", i + 1);
    }
  }
  return txt.Set(record, values);
}

// Gearbox rows appended by lengthening: each a copy of the row before with
// its RPM per m/s times 0.85 in single precision, so every new gear is 15 %
// longer than the last.
void resizeRows(std::vector<zrk::Gear>& rows, std::size_t count) {
  if (rows.size() >= count) {
    rows.resize(count);
    return;
  }
  while (rows.size() < count) {
    zrk::Gear next = rows.back();
    next.VelocityRPM = next.VelocityRPM * 0.85f;
    rows.push_back(next);
  }
}

// "manual.N" or "auto.N": the gearbox and the row index N.
struct RowKey {
  std::vector<zrk::Gear>* rows = nullptr;
  int64_t index = 0;
};
std::optional<RowKey> rowKey(zrk::Profile& p, std::string_view key) {
  std::size_t dot = key.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view box = key.substr(0, dot);
  std::vector<zrk::Gear>* rows = box == "manual" ? &p.Manual : box == "auto" ? &p.Automatic : nullptr;
  if (!rows) return std::nullopt;
  auto index = parseInt<int64_t>(key.substr(dot + 1));
  if (!index) return std::nullopt;
  return RowKey{rows, *index};
}

Status applyZRK(Document& doc, std::string_view key, const std::vector<double>& values) {
  zrk::Profile& p = *doc.ZRK();
  const std::size_t n = values.size();
  if (key == "torque") {
    p.Torque.assign(values.begin(), values.end());  // each rounded to single precision
    return {};
  }
  if (n == 1) {
    const double v = values[0];
    if ((key == "idle" || key == "redline") && isWhole(v, 0, 2147483647.0)) {
      (key == "idle" ? p.Idle : p.Redline) = static_cast<int32_t>(v);
      return {};
    }
    if (key == "step" && isWhole(v, 1, 65535)) {
      const int step = static_cast<int>(v);
      if (step == p.Step) return {};
      ValidatedDocument resampled = ResampleCurve(doc, step);
      if (!resampled.status) return resampled.status;
      p = std::move(*resampled.document.ZRK());
      return {};
    }
    if (key == "cutoff" && isWhole(v, 0, 2147483647.0)) {
      p.CutoffRPM = static_cast<int32_t>(v);  // 0: no cutoff
      return {};
    }
    if (key == "calibration" || key == "speedcap" || key == "drivecap") {
      float& target = key == "calibration" ? p.Calibration : key == "speedcap" ? p.SpeedCap : p.DriveCap;
      target = static_cast<float>(v);
      return {};
    }
    if ((key == "manual.count" || key == "auto.count") && isWhole(v, 3, 255)) {
      resizeRows(key == "manual.count" ? p.Manual : p.Automatic, static_cast<std::size_t>(v));
      return {};
    }
  }
  if (n == 4) {
    if (auto row = rowKey(p, key); row && row->index >= 0 && static_cast<uint64_t>(row->index) < row->rows->size() &&
                                   isWhole(values[2], -20000, 20000) && isWhole(values[3], -20000, 20000)) {
      zrk::Gear& g = (*row->rows)[static_cast<std::size_t>(row->index)];
      g.VelocityRPM = static_cast<float>(values[0]);
      g.Efficiency = static_cast<float>(values[1]);
      g.ShiftBlip = static_cast<int32_t>(values[2]);
      g.BrakeBlip = static_cast<int32_t>(values[3]);
      return {};
    }
  }
  return fail("invalid value count or range for {}", quote(key));
}

}  // namespace

Status Document::Apply(std::string_view key, const std::vector<double>& values) {
  if (carp::Document* txt = TXT()) return applyTXT(*txt, key, values);
  // The values go through the CARP value-line reader first, so a ZRK edit
  // refuses exactly what a typed value line would.
  std::vector<double> checked = TRY(carp::Values(carp::Format(values)));
  if (!ZRK()) return fail("empty document");
  return applyZRK(*this, key, checked);
}

}  // namespace kelmor::vehicle
