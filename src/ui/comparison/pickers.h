// What the comparison's pickers and forms offer and accept, as plain
// values: the driver and AI pickers, the gearbox toggle, the card CARP
// picker, the line action menu, the launch form, the width prompt, the
// line colour picker, and the texts that describe a run and a history
// session. The prompts themselves belong to the screen.
#pragma once

#include "base/error.h"
#include "benchmark/history.h"
#include "benchmark/record.h"
#include "simulation/ai_profile.h"
#include "simulation/strategy.h"
#include "ui/comparison/lines.h"
#include "vehicle/library/row.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// The driver picker's current option, 1-based: 2 a manual player driver,
// 3 an AI driver, else 1.
std::int64_t driverPickerCurrent(const simulation::Strategy& current);
// "Player · Automatic" (option 0) or "Player · Manual" (option 1): the
// current manual variant is kept, else the comparison's manual driver.
simulation::Strategy pickedPlayerDriver(std::int64_t option, const simulation::Strategy& current,
                                        const simulation::Strategy& comparisonManual);

// The AI picker: difficulties 3 to 0, each over the 72 profiles highest
// skill first, 288 options on the base's mode and seed.
struct aiChoices {
  std::vector<simulation::Strategy> options;     // in picker order
  std::vector<simulation::AIProfile> profiles;   // the profile of each option
  std::int64_t current = 0;                      // 1-based; 0 when none matches the base
};
aiChoices comparisonAIChoices(const simulation::Strategy& current, const simulation::Strategy& comparisonAI);

// A card's gearbox button: no label for a linked card or a driver that is
// not a player.
struct gearboxToggle {
  std::string label;                          // "Auto", "Manual" or empty
  std::optional<simulation::Strategy> target; // the driver the button switches to
};
gearboxToggle comparisonGearboxToggle(bool linked, const simulation::Strategy& driver,
                                      const simulation::Strategy& comparisonManual);

// The configurations a card may switch to: its own first, then those of its
// vehicle among the compared rows, the catalogue and the loose file's
// siblings, each ID once; by level, ZRK before TXT within one.
std::vector<library::Row> cardCARPChoices(const comparisonLine& line, const std::vector<library::Row>& compared,
                                          const std::vector<library::Row>& catalogue,
                                          const std::vector<library::Row>& siblings);

// The line action menu's option titles, in order.
std::vector<std::string> lineActionTitles(bool linked, bool isProtected);

// The launch form: the choice (0 test conditions, 1 from idle, 2 handbrake)
// and the handbrake target's text for a line's launch value.
struct launchFormFields {
  std::int64_t choice = 0;
  std::string rpm;
};
launchFormFields launchFormOf(std::int64_t launch, int conditionsLaunchRPM);
// The launch value the form's texts give; an RPM outside 0 to 30000 is
// refused with "Enter launch RPM from 0 to 30000 (0 = idle)." (the format
// "Enter launch RPM from 0 to %d (0 = idle)." is what the caller translates).
Result<std::int64_t> launchFromForm(std::string_view choice, std::string_view rpm);
inline constexpr std::string_view kLaunchRPMFormat = "Enter launch RPM from 0 to %d (0 = idle).";

// A whole number of pixels from 0 to 8; "Enter a width from 1 to 8 pixels,
// or 0 for the default." otherwise.
inline constexpr std::string_view kLineWidthHint = "Enter a width from 1 to 8 pixels, or 0 for the default.";
Result<float> parseLineWidth(std::string_view text);

// The line colour picker.
struct namedColor {
  std::string_view name;
  Color color;
};
extern const std::array<namedColor, 8> kLinePalette;  // "Blue" … "Gray", the chart palette
inline constexpr std::string_view kCustomColorHint = "Enter a color as #RRGGBB.";
// The picker's options in order: "Auto" (when offered), the palette, "Custom color…".
std::vector<std::string> colorPickerTitles(bool offerAuto);
// The 1-based option shown as current.
std::int64_t colorPickerCurrent(Color current, bool offerAuto);
// The custom prompt's first text: "#000000" without a colour, else "#RRGGBB".
std::string customColorText(Color current);
// "#" and six hexadecimal digits, blanks around allowed: an opaque colour;
// anything else fails with kCustomColorHint.
Result<Color> parseCustomColor(std::string_view text);

// The car name, " / " and the archive entry (or the file's base name),
// trimmed.
std::string runLabel(const benchmark::Record& record);
// A history session's option detail after its date: " · " and the first
// car's label, " +N" for the others.
std::string historyCarsDetail(const benchmark::HistoryEntry& entry);

}  // namespace kelmor::ui
