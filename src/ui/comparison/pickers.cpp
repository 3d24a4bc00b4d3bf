/*
 * Pure helpers behind the comparison's pickers and forms. They map a current strategy, launch
 * value, line width or colour to a picker's selected option or a form's prefilled text, and map
 * the user's answer back, failing with a hint on bad input. Option numbers are 1-based, and
 * comparisonAIChoices leaves 0 when nothing matches. The named line palette takes the chart
 * palette's first eight colours, and the colour picker's titles and current index follow that
 * order. The card CARP choices, action titles and history text build the lists and labels the
 * page's menus show.
 */
#include "ui/comparison/pickers.h"

#include "base/number.h"
#include "base/text.h"
#include "charts/chart.h"
#include "ui/locales.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace kelmor::ui {
namespace {

Color paletteColor(std::size_t i) { return charts::Palette[i]; }

}  // namespace

// The names become colorPickerTitles' entries in this order, so colorPickerCurrent's indexes line
// up with them.
const std::array<namedColor, 8> kLinePalette{{{"Blue", paletteColor(0)},
                                               {"Orange", paletteColor(1)},
                                               {"Green", paletteColor(2)},
                                               {"Purple", paletteColor(3)},
                                               {"Gold", paletteColor(4)},
                                               {"Cyan", paletteColor(5)},
                                               {"Pink", paletteColor(6)},
                                               {"Gray", paletteColor(7)}}};

// Manual is tested before AI; option 2 is manual, 3 is AI, and anything else selects 1.
std::int64_t driverPickerCurrent(const simulation::Strategy& current) {
  if (isManualDriver(current)) return 2;
  if (isAIDriver(current)) return 3;
  return 1;
}

simulation::Strategy pickedPlayerDriver(std::int64_t option, const simulation::Strategy& current,
                                        const simulation::Strategy& comparisonManual) {
  // Option 0 gives plain automatic; any other option keeps the current strategy when it is already
  // manual, else takes the comparison's manual one.
  if (option == 0) return simulation::Strategy{.Mode = std::string(simulation::ModeAuto)};
  return isManualDriver(current) ? current : comparisonManual;
}

aiChoices comparisonAIChoices(const simulation::Strategy& current, const simulation::Strategy& comparisonAI) {
  simulation::Strategy base;
  if (isAIDriver(current)) {
    base = current;
  } else {
    base = comparisonAI;
    base.Mode = std::string(simulation::ModeAI);
  }
  aiChoices out;
  const std::vector<simulation::AIProfile> profiles = simulation::AIProfiles();
  // Options run from the hardest difficulty down to 0, each with every profile; e.g. a maximum of
  // 2 and 3 profiles gives 9 options, difficulty 2's first.
  for (std::int32_t difficulty = simulation::MaxAIDifficulty; difficulty >= 0; --difficulty)
    for (const simulation::AIProfile& p : profiles) {
      simulation::Strategy s;
      s.Mode = base.Mode;
      s.AISeed = base.AISeed;
      s.Difficulty = difficulty;
      s.AIProfile = p.ID;
      // current is the 1-based position of the first option matching the base's difficulty and
      // profile, and stays 0 when none matches.
      if (out.current == 0 && difficulty == base.Difficulty && p.ID == base.AIProfile)
        out.current = std::int64_t(out.options.size()) + 1;
      out.options.push_back(std::move(s));
      out.profiles.push_back(p);
    }
  return out;
}

gearboxToggle comparisonGearboxToggle(bool linked, const simulation::Strategy& driver,
                                      const simulation::Strategy& comparisonManual) {
  // A linked line gets no toggle, nor does a driver that is neither manual nor automatic.
  if (linked) return {};
  if (isManualDriver(driver)) return {"Auto", simulation::Strategy{.Mode = std::string(simulation::ModeAuto)}};
  // Switching to manual reuses the comparison's manual strategy when it is manual, else the
  // optimized manual mode.
  if (isAutomaticDriver(driver))
    return {"Manual", isManualDriver(comparisonManual)
                          ? comparisonManual
                          : simulation::Strategy{.Mode = std::string(simulation::ModeManualOptimized)}};
  return {};
}

std::vector<library::Row> cardCARPChoices(const comparisonLine& line, const std::vector<library::Row>& compared,
                                          const std::vector<library::Row>& catalogue,
                                          const std::vector<library::Row>& siblings) {
  // The line's own row comes first; seen skips any later row whose ID is already listed, so each
  // ID appears once.
  std::vector<library::Row> out{line.row};
  std::set<std::string> seen{line.row.ID};
  const std::string& vehicle = line.row.VehicleID;
  const auto take = [&](const std::vector<library::Row>& rows) {
    // Without a vehicle ID no row can match, so only the line's own row is offered.
    if (vehicle.empty()) return;
    for (const library::Row& r : rows)
      if (r.VehicleID == vehicle && seen.insert(r.ID).second) out.push_back(r);
  };
  take(compared);
  take(catalogue);
  // Siblings are offered only when the line's source has no entry.
  if (line.row.Source.Entry.empty()) take(siblings);
  // Sorted by level ascending, then kind descending; rows equal on both keep their gathering
  // order, so the line's own row can move from the front.
  std::stable_sort(out.begin(), out.end(), [](const library::Row& a, const library::Row& b) {
    if (a.Level != b.Level) return a.Level < b.Level;
    return a.Kind > b.Kind;
  });
  return out;
}

std::vector<std::string> lineActionTitles(bool linked, bool isProtected) {
  std::vector<std::string> out;
  // Linked lines get no driver choice and protected lines no removal.
  if (!linked) out.emplace_back("Change driver…");
  for (const char* t : {"Change CARP…", "Line color", "Line style", "Line width…", "Launch…"}) out.emplace_back(t);
  if (!isProtected) out.emplace_back("Remove line");
  return out;
}

launchFormFields launchFormOf(std::int64_t launch, int conditionsLaunchRPM) {
  launchFormFields f;
  // Stored values 0 and 1 are the first two choices; any other value is choice 2, and values of 2
  // and up hold the RPM plus one, e.g. 3001 prefills 3000.
  f.choice = launch == 1 ? 1 : launch == 0 ? 0 : 2;
  if (launch >= 2) f.rpm = std::to_string(launch - 1);
  else f.rpm = conditionsLaunchRPM != 0 ? std::to_string(conditionsLaunchRPM) : "3000";
  return f;
}

Result<std::int64_t> launchFromForm(std::string_view choice, std::string_view rpm) {
  // An unparsable choice reads as 0, and choices other than 1 and 2 also give 0.
  const std::int64_t picked = parseInt<std::int64_t>(choice).value_or(0);
  if (picked == 1) return 1;
  if (picked != 2) return 0;
  Result<std::int64_t> target = parseInt<std::int64_t>(trimSpace(rpm));
  if (!target || *target < 0 || *target > simulation::MaxLaunchRPM)
    return fail(Error(fillFormat(kLaunchRPMFormat, {std::to_string(simulation::MaxLaunchRPM)})));
  // The RPM is stored plus one, the inverse of launchFormOf: 3000 becomes 3001.
  return *target + 1;
}

Result<float> parseLineWidth(std::string_view text) {
  Result<int> width = parseInt<int>(trimSpace(text));
  // Only whole widths from 0 to 8 are accepted; anything else fails with the hint.
  if (!width || *width < 0 || *width > 8) return fail(Error(std::string(kLineWidthHint)));
  return float(*width);
}

std::vector<std::string> colorPickerTitles(bool offerAuto) {
  std::vector<std::string> out;
  if (offerAuto) out.emplace_back("Auto");
  for (const namedColor& c : kLinePalette) out.emplace_back(c.name);
  out.emplace_back("Custom color…");
  return out;
}

std::int64_t colorPickerCurrent(Color current, bool offerAuto) {
  // Palette entries start at option 1, or at 2 when "Auto" takes option 1; a colour outside the
  // palette selects "Custom color…" after them.
  const std::int64_t first = offerAuto ? 2 : 1;
  for (std::size_t i = 0; i < kLinePalette.size(); ++i)
    if (kLinePalette[i].color == current) return first + std::int64_t(i);
  // A fully transparent colour selects "Auto" when it is offered.
  if (offerAuto && current.a == 0) return 1;
  return first + std::int64_t(kLinePalette.size());
}

std::string customColorText(Color current) {
  // A transparent colour prefills black.
  if (current.a == 0) return "#000000";
  char buf[8];
  // The 8-byte buffer holds the '#', six hex digits and the terminator.
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", current.r, current.g, current.b);
  return buf;
}

Result<Color> parseCustomColor(std::string_view text) {
  const std::string_view t = trimSpace(text);
  // After trimming, only a '#' followed by six characters can pass.
  if (t.size() != 7 || t[0] != '#') return fail(Error(std::string(kCustomColorHint)));
  Result<std::uint32_t> rgb = parseInt<std::uint32_t>(t.substr(1), 16);
  // A sign as the first digit is refused even when the number parsed.
  if (!rgb || t[1] == '+' || t[1] == '-') return fail(Error(std::string(kCustomColorHint)));
  // The top byte is red, e.g. #1A2B3C gives red 0x1A, green 0x2B and blue 0x3C, always opaque.
  return Color{std::uint8_t(*rgb >> 16), std::uint8_t(*rgb >> 8), std::uint8_t(*rgb), 255};
}

std::string runLabel(const benchmark::Record& record) {
  const library::Row& row = record.Job.Input.Row;
  // Only outer whitespace is trimmed, so an empty source name leaves "Car /".
  return std::string(trimSpace(row.Car + " / " + row.Source.Name()));
}

std::string historyCarsDetail(const benchmark::HistoryEntry& entry) {
  if (entry.Cars.empty()) return {};
  const benchmark::HistoryCar& first = entry.Cars.front();
  std::string out = " · ";
  // The CARP alone shows when the name is empty or equals it; e.g. three cars give " · Name / CARP
  // +2".
  if (first.Name.empty() || first.Name == first.CARP) out += first.CARP;
  else out += first.Name + " / " + first.CARP;
  if (entry.Cars.size() >= 2) out += " +" + std::to_string(entry.Cars.size() - 1);
  return out;
}

}  // namespace kelmor::ui
