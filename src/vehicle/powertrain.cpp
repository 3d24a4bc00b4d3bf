#include "vehicle/powertrain.h"

#include "vehicle/conversions.h"
#include "vehicle/rounding.h"
#include "vehicle/validated.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace kelmor::vehicle {
namespace {

constexpr std::size_t kLegacyTorqueSamples = 21;  // record 10 as the game reads it

// One gearbox of the request: where it comes from and what it becomes.
struct Box {
  const char* name;                         // "manual" or "automatic", for messages
  const std::vector<zrk::Gear>* baseRows;   // the base's rows
  const std::vector<double>* baseRatios;    // the base's mechanical ratios (TXT bases)
  int forward;                              // wanted forward gears
  const std::vector<double>* explicitRPM;   // replaces the spread when not empty
  GearSpread spread;
  std::vector<zrk::Gear>* rows;             // the new profile's rows
};

// The new forward gears of one gearbox: resized, then spread out from the
// first gear and moved to the new redline's scale, unless given outright.
Status buildGearbox(const Box& box, double newRedline, double baseRedline) {
  if (box.baseRows->size() < 3) return fail("base {} gearbox has no forward gear", box.name);
  std::vector<zrk::Gear> rows = resizeGears(*box.baseRows, box.forward);
  const std::size_t forward = rows.size() - 2;
  if (!box.explicitRPM->empty() && box.explicitRPM->size() < forward)
    return fail("{} gear list holds {} values for {} forward gears", box.name, box.explicitRPM->size(), forward);
  const double first = rows[2].VelocityRPM;
  for (std::size_t j = 2; j < rows.size(); ++j) {
    double v;
    if (box.explicitRPM->empty()) {
      // (v / first)^exponent × first × scale × new redline / base redline,
      // evaluated from left to right.
      v = std::pow(rows[j].VelocityRPM / first, box.spread.Exponent) * first * box.spread.Scale * newRedline /
          baseRedline;
    } else {
      v = (*box.explicitRPM)[j - 2];
    }
    rows[j].VelocityRPM = static_cast<float>(v);
  }
  *box.rows = std::move(rows);
  return {};
}

// The curve before scaling: the base curve stretched onto the new RPM
// range, or a bell peaking at 57 % of the redline when the base gives no
// power at all.
std::vector<float> shapeCurve(const Engine& base, double newRedline, double step, std::size_t samples) {
  const bool bell = !(base.Specs().PeakKW > 0);
  std::vector<float> out;
  out.reserve(samples);
  for (std::size_t j = 0; j < samples; ++j) {
    const double r = step * static_cast<double>(j);
    double t;
    if (bell) {
      const double d = r / newRedline - 0.57;
      t = std::max(0.16, 1 - 2.1 * (d * d));
    } else {
      t = base.TorqueAt(base.Redline * r / newRedline);
    }
    out.push_back(static_cast<float>(t));
  }
  return out;
}

// A list of a record's current values, long enough for `slots` slots.
std::vector<double> current(const carp::Document& txt, int64_t record, std::size_t slots) {
  std::vector<double> values = txt.Get(record);
  if (values.size() < slots) values.resize(slots, 0);
  return values;
}

// Writes the new engine and gearboxes into a clone of the target.
Result<Document> writeLegacy(const Engine& base, const zrk::Profile& p, const Document& target) {
  if (!target.TXT()) return fail("a TXT powertrain needs a TXT target");
  Document clone = TRY(target.Clone());
  const carp::Document& txt = *clone.TXT();

  std::vector<std::pair<int64_t, std::vector<double>>> records;
  records.emplace_back(10, std::vector<double>(p.Torque.begin(), p.Torque.end()));
  records.emplace_back(12, std::vector<double>{static_cast<double>(p.Idle)});
  records.emplace_back(13, std::vector<double>{static_cast<double>(p.Redline)});
  records.emplace_back(15, std::vector<double>{static_cast<double>(p.SpeedCap)});

  struct Gearbox {
    const std::vector<zrk::Gear>* rows;
    const std::vector<zrk::Gear>* baseRows;
    const std::vector<double>* baseRatios;
    int64_t countRecord, rpmRecord, ratioRecord, efficiencyRecord;
    bool blips;  // records 5 and 6 serve both gearboxes; the manual one writes them
  };
  for (const Gearbox& box : {Gearbox{&p.Manual, &base.Manual, &base.LegacyRatios, 3, 7, 8, 9, true},
                             Gearbox{&p.Automatic, &base.Automatic, &base.AutomaticLegacyRatios, 75, 76, 77, 78,
                                     false}}) {
    const std::vector<zrk::Gear>& rows = *box.rows;
    const std::vector<zrk::Gear>& baseRows = *box.baseRows;
    auto baseRatio = [&](std::size_t k) { return k < box.baseRatios->size() ? (*box.baseRatios)[k] : 0.0; };
    std::vector<double> rpm = current(txt, box.rpmRecord, rows.size());
    std::vector<double> ratio = current(txt, box.ratioRecord, rows.size());
    std::vector<double> efficiency = current(txt, box.efficiencyRecord, rows.size());
    std::vector<double> shift = current(txt, 5, rows.size());
    std::vector<double> brake = current(txt, 6, rows.size());
    // With the same slots each gear keeps its own ratio per RPM per m/s;
    // otherwise all follow the old top gear's.
    const bool sameSlots = rows.size() == baseRows.size();
    const double topRatioPerRPM = baseRatio(baseRows.size() - 1) / baseRows.back().VelocityRPM;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      rpm[k] = rows[k].VelocityRPM;
      efficiency[k] = rows[k].Efficiency;
      shift[k] = rows[k].ShiftBlip;
      brake[k] = rows[k].BrakeBlip;
      if (k >= 2) ratio[k] = rpm[k] * (sameSlots ? baseRatio(k) / baseRows[k].VelocityRPM : topRatioPerRPM);
    }
    records.emplace_back(box.countRecord, std::vector<double>{static_cast<double>(rows.size())});
    records.emplace_back(box.rpmRecord, std::move(rpm));
    records.emplace_back(box.ratioRecord, std::move(ratio));
    records.emplace_back(box.efficiencyRecord, std::move(efficiency));
    if (box.blips) {
      records.emplace_back(5, std::move(shift));
      records.emplace_back(6, std::move(brake));
    }
  }
  // The game's drag lookup must stay on the 21 torque samples, whichever
  // gearbox is in use.
  const double top = std::max(p.Manual.back().VelocityRPM, p.Automatic.back().VelocityRPM);
  records.emplace_back(14, std::vector<double>{std::min(static_cast<double>(p.Calibration), 10490 / top)});

  for (const auto& [record, values] : records) TRY(clone.Apply(std::to_string(record), values));
  return clone;
}

Result<Document> build(const Engine& base, const PowertrainRequest& req, const Document& kind,
                       const Document& target) {
  const bool extended = kind.ZRK() != nullptr;
  const int most = extended ? 253 : 6;
  for (int forward : {req.ManualForward, req.AutomaticForward}) {
    if (forward < 1 || forward > most) return fail("forward gear count must be 1–{}", most);
  }

  // The fuel cutoff, drive cap, speed cap, calibration speed, step and
  // overrides carry over.
  zrk::Profile p = base;
  const double newRedline = req.Redline;
  p.Redline = req.Redline;
  p.Idle = roundHalfAwayInt32(static_cast<double>(base.Idle) * newRedline / base.Redline);

  TRY(buildGearbox({"manual", &base.Manual, &base.LegacyRatios, req.ManualForward, &req.ManualRPMPerMPS, req.Manual,
                    &p.Manual},
                   newRedline, base.Redline));
  TRY(buildGearbox({"automatic", &base.Automatic, &base.AutomaticLegacyRatios, req.AutomaticForward,
                    &req.AutomaticRPMPerMPS, req.Automatic, &p.Automatic},
                   newRedline, base.Redline));
  double reach = newRedline;
  for (const auto* rows : {&p.Manual, &p.Automatic})
    reach = std::max(reach, static_cast<double>(rows->back().VelocityRPM) * p.Calibration);

  std::size_t samples = kLegacyTorqueSamples;
  if (extended) {
    const double n = std::ceil(reach / p.Step) + 1;
    if (!(n <= p.MaxTorqueSamples())) return fail("torque grid is too large");
    // A redline below zero pulls the grid below one sample; one sample at
    // 0 RPM gives no power, which the power scaling below reports.
    samples = static_cast<std::size_t>(std::max(1.0, n));
  }
  p.Torque = shapeCurve(base, newRedline, p.Step, samples);

  const double peak = Engine(p).Specs().PeakKW;
  if (!(peak > 0)) return fail("torque curve cannot produce the requested power");
  const auto factor = static_cast<float>(req.PeakKW / peak);
  for (float& sample : p.Torque) sample = sample * factor;  // single precision, as stored

  if (extended) return Document(std::move(p));
  return writeLegacy(base, p, target);
}

}  // namespace

ValidatedDocument BuildPowertrain(const Engine& base, const PowertrainRequest& request, const Document& kind,
                                  const Document& target) {
  return validated(build(base, request, kind, target));
}

}  // namespace kelmor::vehicle
