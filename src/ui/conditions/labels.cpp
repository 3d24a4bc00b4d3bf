/*
 * Turns tests into display names, and turns picker ticks and custom-test form texts back into
 * tests. testPickerRowsOf lists the standard tests plus the selection's extra tests and marks the
 * ticked rows. pickedTests later maps the indices the picker returns onto that same row list, so
 * both must see the rows in the same order. readCustomTest reads the texts at the positions
 * customTestFields lays out.
 */
#include "ui/conditions/labels.h"

#include "base/number.h"
#include "base/text.h"
#include "ui/locales.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace kelmor::ui {
namespace {

using simulation::Scenario;

// Tests are one test only when all seven fields agree; this orders them
// by the same fields so a set can hold them.
struct scenarioLess {
  // Compares the seven fields in order, so two tests that differ in any one of them are both kept
  // in a set.
  bool operator()(const Scenario& a, const Scenario& b) const {
    return std::tie(a.ID, a.FromKMH, a.ToKMH, a.Meters, a.StartKMH, a.Top, a.Hill) <
           std::tie(b.ID, b.FromKMH, b.ToKMH, b.Meters, b.StartKMH, b.Top, b.Hill);
  }
};

}  // namespace

std::string testLabel(const speedSettings& s, const Scenario& test) {
  const std::string_view id = test.ID;
  // Drops the trailing "m" of the ID and adds the translated unit: "400m" gives "400 " plus
  // tr("m").
  if (id == "400m" || id == "1000m") return std::string(id.substr(0, id.size() - 1)) + " " + tr(s.language, "m");
  // Keeps the fraction and translates the unit: "1/4mile" gives "1/4 " plus tr("mile").
  if (id == "1/8mile" || id == "1/4mile" || id == "1/2mile") return std::string(id.substr(0, 3)) + " " + tr(s.language, "mile");
  if (id == "0-60mph") {
    if (s.metresPerSecond()) return gateLabel(s, test);
    return "0\u201360 " + tr(s.language, "mph");
  }
  if (id == "0-100" || id == "0-160" || id == "0-200" || id == "100-200" || id == "60-120" || id == "80-120")
    return gateLabel(s, test);
  if (id == "hill-400m") return tr(s.language, "400 m uphill");
  if (id == "top-speed") return tr(s.language, "Top speed");
  return test.ID;
}

testPickerRows testPickerRowsOf(const std::vector<Scenario>& selection) {
  testPickerRows out;
  out.tests = simulation::Standard();
  // Seeded with the standard tests, so a selected test equal to one of them is not listed twice;
  // insert(...).second is false for any test already present.
  std::set<Scenario, scenarioLess> listed(out.tests.begin(), out.tests.end());
  for (const Scenario& t : selection)
    if (listed.insert(t).second) out.tests.push_back(t);
  const std::set<Scenario, scenarioLess> chosen(selection.begin(), selection.end());
  for (std::size_t i = 0; i < out.tests.size(); ++i)
    if (chosen.contains(out.tests[i])) out.ticks[static_cast<std::int64_t>(i)] = true;
  return out;
}

Result<std::vector<Scenario>> pickedTests(const std::vector<Scenario>& rows, const std::vector<std::int64_t>& ticked,
                                          bool allowEmpty) {
  if (ticked.empty() && !allowEmpty) return fail("{}", kSelectOneTest);
  std::vector<std::int64_t> order = ticked;
  // Sorting returns the tests in row order whatever order the ticks arrive in; an index outside
  // the rows is skipped.
  std::sort(order.begin(), order.end());
  std::vector<Scenario> out;
  for (std::int64_t i : order)
    if (i >= 0 && i < static_cast<std::int64_t>(rows.size())) out.push_back(rows[static_cast<std::size_t>(i)]);
  return out;
}

std::vector<option> customGateChoices() {
  return {{"Speed gate", "Acceleration between two speeds"}, {"Distance gate", "Time to reach a distance"}};
}

std::vector<option> customTestFields(customGate kind, uiLanguage language) {
  if (kind == customGate::distance)
    return {{"Test name", tr(language, "Custom distance")}, {"Start KMH", "0"}, {"Distance (m)", "400"}};
  return {{"Test name", tr(language, "Custom speed")},
          {"Start KMH", "0"},
          {"Timing starts at (km/h)", "0"},
          {"Finish at (km/h)", "100"}};
}

Result<Scenario> readCustomTest(customGate kind, const std::vector<std::string>& values) {
  const auto at = [&values](std::size_t i) -> std::string_view { return i < values.size() ? std::string_view(values[i]) : std::string_view(); };
  Scenario t;
  t.ID = std::string(trimSpace(at(0)));
  t.StartKMH = TRY(readTypedNumber(at(1), Blanks::Exact));
  if (kind == customGate::distance) {
    Result<double> metres = readTypedNumber(at(2), Blanks::Exact);
    // Any failure to read the distance also ends here, as do zero, negative values and NaN, since
    // none of them compares above 0.
    if (!metres || !(*metres > 0)) return fail("distance must be positive");
    t.Meters = *metres;
    return t;
  }
  t.FromKMH = TRY(readTypedNumber(at(2), Blanks::Exact));
  t.ToKMH = TRY(readTypedNumber(at(3), Blanks::Exact));
  return t;
}

}  // namespace kelmor::ui
