// Which help texts explain a field, and the message they make.
#include "ui/editor/parameter_help.h"

#include "support/carp_car.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using vehicle::Document;
using vehicle::Field;

// Uses at(), so a misspelled topic name throws and fails the test instead of quietly comparing
// against an empty text.
const helpText& topic(std::string_view name) { return fixedHelpTexts().at(name); }

// Keeps only the English text of each entry, in order, so a comparison checks both which topics
// come back and their sequence.
std::vector<std::string> english(const std::vector<helpText>& texts) {
  std::vector<std::string> out;
  for (const helpText& t : texts) out.push_back(t.en);
  return out;
}

// Keys come in several forms: bare record numbers, "txt:"-prefixed records, named fields,
// "column.<gearbox>.<index>", "manual."/"auto." rows and "txtgear." slots. Some forms reach the
// same topic, e.g. "txt:13" and "redline".
TEST(ParameterHelp, TextsByKey) {
  const auto of = [](std::initializer_list<std::string_view> names) {
    std::vector<std::string> out;
    for (std::string_view n : names) out.push_back(topic(n).en);
    return out;
  };
  // A "txtgear" slot gets the gear-ratio topic as its second entry. The "manual."/"auto." gear
  // rows get the same list without it.
  const std::vector<std::string> gearSlot =
      of({"RPM per speed", "gear ratio", "drive multiplier", "shift correction", "braking correction"});
  const std::vector<std::string> gearRow = of({"RPM per speed", "drive multiplier", "shift correction", "braking correction"});
  // Keys with no help give an empty list rather than an error: column index 4, the unknown gearbox
  // "foo", record 81, "cutoff" and the empty key.
  const struct {
    const char* key;
    std::vector<std::string> want;
  } cases[] = {
      {"txt:13", of({"redline"})},
      {"redline", of({"redline"})},
      {"12", of({"idle"})},
      {"txt:14", of({"calibration speed"})},
      {"speedcap", of({"speed cap"})},
      {"drivecap", of({"drive cap"})},
      {"step", of({"torque step"})},
      {"torque", of({"torque samples"})},
      {"3", of({"gear count"})},
      {"manual.count", of({"gear count"})},
      {"auto.count", of({"gear count"})},
      {"76", of({"RPM per speed"})},
      {"77", of({"gear ratio"})},
      {"9", of({"drive multiplier"})},
      {"5", of({"shift correction"})},
      {"6", of({"braking correction"})},
      {"column.manual.0", of({"RPM per speed"})},
      {"column.auto.1", of({"drive multiplier"})},
      {"column.auto.2", of({"shift correction"})},
      {"column.manual.3", of({"braking correction"})},
      {"column.manual.4", {}},
      {"column.foo.0", {}},
      {"ai.acceleration", of({"AI acceleration curve"})},
      {"txt:ai.acceleration", of({"AI acceleration curve"})},
      {"txtgear.0.3", gearSlot},
      {"manual.2", gearRow},
      {"auto.0", gearRow},
      {"70", of({"AI acceleration section"})},
      {"67", of({"AI acceleration section"})},
      {"2", {recordHelpTable().at(2).en}},
      {"txt:80", {recordHelpTable().at(80).en}},
      {"81", {}},
      {"cutoff", {}},
      {"", {}},
  };
  // Streaming the key names the failing case, since one loop covers them all.
  for (const auto& c : cases) EXPECT_EQ(english(parameterHelp(c.key)), c.want) << c.key;
  // Pins real wording, so the table is checked against known text and not only against itself.
  EXPECT_EQ(recordHelpTable().at(2).en, "Vehicle mass in kilograms. Affects acceleration and braking for a given force.");
  EXPECT_EQ(topic("gear count").en,
            "Number of forward gears in this gearbox. Reverse and neutral are separate slots added automatically in "
            "the file.");
}

// A multi-topic row joins a labelled section per topic with blank lines. A single-topic field
// gives the bare text, and an undocumented record falls back to a fixed sentence.
TEST(ParameterHelp, MessagesWithItemLabelsAndFallback) {
  const Document z = vehicle::EmptyExtended(6, 4).document;
  const Document c = *vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  // The title comes from the field's second member, here "Forward gear 1".
  const parameterHelpMessage row = parameterHelpFor(z, {"manual.2", "Forward gear 1", "Manual transmission", {50, 1, 0, 0}}, uiLanguage::english);
  EXPECT_EQ(row.title, "Forward gear 1");
  // Four sections in a fixed order, each "label: text". There is no gear-ratio section for a
  // manual gearbox row.
  EXPECT_EQ(row.text, "RPM per (m/s): " + topic("RPM per speed").en + "\n\nEfficiency: " + topic("drive multiplier").en +
                          "\n\nShift blip (RPM): " + topic("shift correction").en +
                          "\n\nBrake blip (RPM): " + topic("braking correction").en);
  // With one topic there is no label prefix, only the topic's text.
  const parameterHelpMessage count = parameterHelpFor(z, {"manual.count", "Manual forward gears", "", {6}}, uiLanguage::english);
  EXPECT_EQ(count.text, topic("gear count").en);
  // The TXT gear slot adds a "Gear ratio" section after the first one, matching the gearSlot list
  // above.
  const parameterHelpMessage slot = parameterHelpFor(c, {"txtgear.0.2", "Forward gear 1", "", {1, 2, 3, 4, 5}}, uiLanguage::english);
  EXPECT_TRUE(slot.text.starts_with("RPM per (m/s): ")) << slot.text;
  EXPECT_NE(slot.text.find("\n\nGear ratio: "), std::string::npos);
  const parameterHelpMessage unknown = parameterHelpFor(c, {"81", "Record 81", "", {1}}, uiLanguage::english);
  EXPECT_EQ(unknown.text, "The behavior of this CARP field is not documented.");
  // German readers get English; Russian readers get Russian.
  EXPECT_EQ(parameterHelpFor(c, {"2", "Mass", "", {1}}, uiLanguage::german).text, recordHelpTable().at(2).en);
  // Japanese, like German, falls back to English.
  EXPECT_EQ(parameterHelpFor(c, {"2", "Mass", "", {1}}, uiLanguage::japanese).text, recordHelpTable().at(2).en);
  EXPECT_EQ(parameterHelpFor(c, {"2", "Mass", "", {1}}, uiLanguage::russian).text, recordHelpTable().at(2).ru);
  // Fixed topics are localized too, not only numbered records.
  EXPECT_EQ(parameterHelpFor(z, {"redline", "Redline RPM", "", {7000}}, uiLanguage::russian).text, topic("redline").ru);
}

// Every record topic and fixed topic has both languages.
TEST(ParameterHelp, EveryTopicHasEnglishAndRussian) {
  // These are the records that must carry both texts. The size check at the end also makes this
  // the table's full key set.
  const int records[] = {0,  1,  2,  4,  10, 11, 79, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                         29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                         49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 80};
  // Failures are collected instead of asserted one by one, so a single run reports every
  // incomplete topic.
  std::vector<std::string> missing;
  for (int r : records) {
    auto it = recordHelpTable().find(r);
    // A record counts as missing when it is absent or when either language is an empty string.
    if (it == recordHelpTable().end() || it->second.en.empty() || it->second.ru.empty())
      missing.push_back(std::to_string(r));
  }
  for (const char* name : {"idle", "redline", "calibration speed", "speed cap", "drive cap", "torque step",
                           "torque samples", "gear count", "RPM per speed", "gear ratio", "drive multiplier",
                           "shift correction", "braking correction", "AI acceleration section", "AI acceleration curve"}) {
    auto it = fixedHelpTexts().find(name);
    if (it == fixedHelpTexts().end() || it->second.en.empty() || it->second.ru.empty()) missing.push_back(name);
  }
  // Comparing with an empty vector makes the failure message print the names found missing.
  EXPECT_EQ(missing, std::vector<std::string>{});
  // The table holds exactly the records the help speaks of.
  EXPECT_EQ(recordHelpTable().size(), std::size(records));
}

}  // namespace
}  // namespace kelmor::ui
