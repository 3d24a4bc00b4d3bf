/*
 * Tests Parse, which turns ZRK text into a Profile, using ZrkSketch from the test support code to
 * build the valid text and small edits of it. The tests cover layouts that must read the same,
 * overrides and single-precision rounding, and the exact message for each refused text. Errors
 * found while reading carry a line number, and errors from checks on the finished profile carry
 * none. The last tests check the text size limit and the torque sample budget.
 */
#include "formats/zrk/profile.h"

#include "support/zrk_builder.h"

#include <gtest/gtest.h>

namespace kelmor::zrk {
namespace {

using testsupport::GearLines;
using testsupport::ValidZrk;
using testsupport::ZrkSketch;
using namespace std::string_literals;

// The profile ValidZrk describes, spelled out by hand.
Profile validProfile() {
  // Compared with == against the parsed profile, so every field here must match what ValidZrk
  // writes.
  Profile p;
  p.Idle = 800;
  p.Redline = 7000;
  p.CutoffRPM = 7200;
  p.Calibration = 40;
  p.SpeedCap = 90;
  p.DriveCap = 15;
  p.Step = 500;
  p.Torque = {120, 144.5f, 168, 192.5f, 216, 245.5f, 269, 293.5f, 317, 341.5f, 370, 394.5f, 118, 142.5f, 166, 195.5f, 219};
  p.Manual = {{-120, 0.9f, 300, 200}, {0, 0, 0, 0}, {140, 0.92f, 250, 150}, {90, 0.93f, 200, 100},
              {65, 0.94f, 150, 50},   {50, 0.95f, 100, 0}, {40, 0.96f, 50, -50}};
  p.Automatic = {{-110, 0.8f, 0, 0}, {0, 0, 0, 0}, {130, 0.85f, 0, 0}, {80, 0.86f, 0, 0}, {55, 0.87f, 0, 0},
                 {42, 0.88f, 0, 0}};
  return p;
}

// A failure is recorded as a non-fatal expectation and a default Profile is returned, so the
// calling test keeps running and fails on its own comparison.
Profile mustParse(const std::string& text) {
  auto p = Parse(text);
  EXPECT_TRUE(p) << p.error().message();
  return p ? *std::move(p) : Profile{};
}

TEST(ZrkParse, ReadsAValidText) {
  EXPECT_EQ(mustParse(ValidZrk().text()), validProfile());
}

TEST(ZrkParse, LayoutDoesNotMatter) {
  // Line breaks, a leading BOM, blanks, trailing commas, values spread over
  // lines, record order and label texts all read as the same profile.
  ZrkSketch spread = ValidZrk();
  // Splits each torque line at its commas into one line per value, each ending in a comma; the
  // loop runs while from <= size, so the item after the last comma is kept as well.
  std::vector<std::string> onePerLine;
  for (const auto& line : testsupport::TorqueLines(17)) {
    std::size_t from = 0;
    while (from <= line.size()) {
      std::size_t comma = line.find(',', from);
      if (comma == std::string::npos) comma = line.size();
      onePerLine.push_back(line.substr(from, comma - from) + ",");
      from = comma + 1;
    }
  }
  // Record 1000 is moved to the front last, so it ends up first, ahead of 1011, because the parser
  // requires the format version first. The label of record 12 is replaced by other text to show
  // that only the number in parentheses counts.
  spread.set(10, onePerLine).moveToFront(1011).moveToFront(1000).rawLabel(12, "x(12)");
  ZrkSketch padded = ValidZrk();
  // Tabs and spaces around values, and exponent forms such as 1.4e2 = 140 and 2.5e2 = 250, must
  // give the same numbers as validProfile.
  padded.set(12, {" \t800\t "}).set(1010, {"-120 , 0.9 ,300, 200,", "0,0,0,0", "1.4e2,0.92,2.5e2,150", "90,0.93,200,100",
                                            "65,0.94,150,50", "50,0.95,100,0", "40,0.96,50,-50"});
  // Every case must parse to exactly validProfile; the "version forms" case shows that a version
  // written as 1.0e0 with a trailing comma still reads as version 1.
  const std::pair<const char*, std::string> cases[] = {
      {"CRLF", ValidZrk().text("\r\n")},
      {"BOM", "\xEF\xBB\xBF" + ValidZrk().text()},
      {"no final line break", ValidZrk().text().substr(0, ValidZrk().text().size() - 1)},
      {"blank lines", "\n\n \t\r\n" + ValidZrk().text("\n\n")},
      {"spread and reordered", spread.text()},
      {"padded", padded.text()},
      {"version forms", ValidZrk().set(1000, {"1.0e0,"}).text()},
  };
  for (const auto& [name, text] : cases) {
    auto p = Parse(text);
    ASSERT_TRUE(p) << name << ": " << p.error().message();
    EXPECT_EQ(*p, validProfile()) << name;
  }
}

TEST(ZrkParse, ReadsOverridesAndRoundsToSinglePrecision) {
  ZrkSketch z = ValidZrk();
  // Record 1003 is the drive cap; 0.1 is compared with 0.1f, so the value is kept in single
  // precision. The override for record 8 spreads its eight values over two lines, and the override
  // for record 17 ends in a comma.
  z.set(1003, {"0.1"})
      .add(2, {"1500.25"}, "CARP override")
      .add(8, {"1,2,3,4", "5,6,7,8.5"}, "CARP override")
      .add(17, {"3,"}, "CARP override");
  Profile p = mustParse(z.text());
  EXPECT_EQ(p.DriveCap, 0.1f);
  EXPECT_EQ(p.Overrides.size(), 3u);
  EXPECT_EQ(p.Overrides.at(2), std::vector<double>{1500.25});
  EXPECT_EQ(p.Overrides.at(8), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8.5}));
  EXPECT_EQ(p.Overrides.at(17), std::vector<double>{3});
}

TEST(ZrkParse, RefusesBadTexts) {
  struct Case {
    std::string name;
    std::string text;
    std::string want;
  };
  const ZrkSketch v = ValidZrk();
  // Label line numbers taken from the unedited text; a record's first value sits on the line after
  // its label.
  const int idle = v.labelLine(12), redline = v.labelLine(13), torque = v.labelLine(10);
  const int manual = v.labelLine(1010), automatic = v.labelLine(1011), last = v.lineCount();
  // Builds a fresh valid sketch, applies one edit and returns the text, so each case differs from
  // the valid text in one place.
  auto with = [&](auto edit) {
    ZrkSketch z = ValidZrk();
    edit(z);
    return z.text();
  };
  auto line = [](int n, std::string msg) { return "line " + std::to_string(n) + ": " + msg; };
  // A value that breaks a record's shape on its own (a second value, a 256th gear row) is reported
  // on its own line. Wrong counts and invalid integers are reported when the record is complete,
  // which is the line of the next label, or the last line when the record ends the text. This is
  // why "no idle value" uses redline - 1: the edit removed one line above the redline label. When
  // both 10 and 1002 are missing, 10 is the one reported.
  const Case cases[] = {
      {"empty", "", "invalid ZRK text size or NUL byte"},
      {"NUL", v.text() + "\0"s, "invalid ZRK text size or NUL byte"},
      {"NUL inside", "Format version (1000)\n\0" "1\n"s, "invalid ZRK text size or NUL byte"},
      {"only a BOM", "\xEF\xBB\xBF", "missing mandatory ZRK record 1000"},
      {"value first", "1\n" + v.text(), line(1, "expected a numbered record")},
      {"idle first", with([](ZrkSketch& z) { z.moveToFront(12); }), line(1, "expected format version (1000) first")},
      {"version 2", with([](ZrkSketch& z) { z.set(1000, {"2"}); }), line(idle, "unsupported ZRK format version 2")},
      {"version 1.5", with([](ZrkSketch& z) { z.set(1000, {"1.5"}); }), line(idle, "unsupported ZRK format version 1.5")},
      {"version twice", with([](ZrkSketch& z) { z.set(1000, {"1", "1"}); }), line(3, "too many values for record 1000")},
      {"CARP-only record", with([](ZrkSketch& z) { z.add(5, {"1"}); }), line(last + 2, "unknown or engine-owned record 5")},
      {"unknown record", with([](ZrkSketch& z) { z.add(1004, {"1"}); }), line(last + 2, "unknown or engine-owned record 1004")},
      {"label without text", with([](ZrkSketch& z) { z.rawLabel(12, "(12)"); }), line(idle, "invalid number \"(12)\"")},
      {"duplicate", with([](ZrkSketch& z) { z.add(12, {"800"}); }), line(last + 2, "invalid or duplicate record 12")},
      {"record number overflow", with([](ZrkSketch& z) { z.rawLabel(1011, "x (9223372036854775808)"); }),
       line(automatic, "invalid or duplicate record 9223372036854775808")},
      {"two idle values", with([](ZrkSketch& z) { z.set(12, {"800", "900"}); }), line(idle + 2, "too many values for record 12")},
      {"no idle value", with([](ZrkSketch& z) { z.set(12, {}); }), line(redline - 1, "wrong number of values in ZRK record 12")},
      {"idle not whole", with([](ZrkSketch& z) { z.set(12, {"800.5"}); }), line(redline, "invalid integer in ZRK record 12")},
      {"redline beyond int32", with([](ZrkSketch& z) { z.set(13, {"2147483648"}); }),
       line(redline + 3, "invalid integer in ZRK record 13")},
      {"step 0", with([](ZrkSketch& z) { z.set(1001, {"0"}); }), line(torque, "invalid integer in ZRK record 1001")},
      {"step 65536", with([](ZrkSketch& z) { z.set(1001, {"65536"}); }), line(torque, "invalid integer in ZRK record 1001")},
      {"one torque sample", with([](ZrkSketch& z) { z.set(10, {"100"}); }),
       line(torque + 3, "wrong number of values in ZRK record 10")},
      {"gear row of three", with([](ZrkSketch& z) { z.set(1010, {"-120,0.9,300", "0,0,0,0", "1,1,0,0"}); }),
       line(manual + 1, "expected a four-value gear row (max. 255 slots)")},
      {"gear row of five", with([](ZrkSketch& z) { z.set(1010, {"-120,0.9,300,200,1"}); }),
       line(manual + 1, "invalid gear row")},
      {"blip of 20001", with([](ZrkSketch& z) { z.set(1010, {"-120,0.9,20001,0"}); }), line(manual + 1, "invalid gear row")},
      {"blip of 1.5", with([](ZrkSketch& z) { z.set(1010, {"-120,0.9,0,1.5"}); }), line(manual + 1, "invalid gear row")},
      {"two manual rows", with([](ZrkSketch& z) { z.set(1010, GearLines(2)); }),
       line(manual + 4, "wrong number of values in ZRK record 1010")},
      {"two automatic rows at the end", with([](ZrkSketch& z) { z.set(1011, GearLines(2)); }),
       line(automatic + 2, "wrong number of values in ZRK record 1011")},
      {"256th manual row", with([](ZrkSketch& z) { z.set(1010, GearLines(256)); }),
       line(manual + 256, "expected a four-value gear row (max. 255 slots)")},
      {"hexadecimal", with([](ZrkSketch& z) { z.set(14, {"0x1p5"}); }), line(v.labelLine(14) + 1, "invalid number \"0x1p5\"")},
      {"infinity", with([](ZrkSketch& z) { z.set(14, {"inf"}); }), line(v.labelLine(14) + 1, "invalid number \"inf\"")},
      {"NaN", with([](ZrkSketch& z) { z.set(14, {"NaN"}); }), line(v.labelLine(14) + 1, "invalid number \"NaN\"")},
      {"above single precision", with([](ZrkSketch& z) { z.set(14, {"3.5e38"}); }),
       line(v.labelLine(14) + 1, "invalid number \"3.5e38\"")},
      {"empty middle item", with([](ZrkSketch& z) { z.set(10, {"1,,2"}); }), line(torque + 1, "invalid number \"\"")},
      {"single comma", with([](ZrkSketch& z) { z.set(10, {","}); }), line(torque + 1, "invalid number \"\"")},
      {"bare exponent", with([](ZrkSketch& z) { z.set(10, {"1,2e"}); }), line(torque + 1, "invalid number \"2e\"")},
      {"missing cutoff", with([](ZrkSketch& z) { z.remove(1002); }), "missing mandatory ZRK record 1002"},
      {"missing torque first", with([](ZrkSketch& z) { z.remove(1002).remove(10); }), "missing mandatory ZRK record 10"},
      {"missing automatic", with([](ZrkSketch& z) { z.remove(1011); }), "missing mandatory ZRK record 1011"},
      {"engine check", with([](ZrkSketch& z) { z.set(12, {"50"}); }),
       "invalid engine RPM, sample count, speed or acceleration limit"},
      {"cutoff at idle", with([](ZrkSketch& z) { z.set(1002, {"800"}); }), "fuel cutoff must be zero or above idle"},
      {"override checked when completed", with([](ZrkSketch& z) { z.add(17, {"256"}); }),
       line(last + 3, "invalid number for CARP record 17")},
      {"override before the next label", with([](ZrkSketch& z) { z.add(4, {"1.5"}).add(17, {"1"}); }),
       line(last + 5, "invalid number for CARP record 4")},
      {"override short", with([](ZrkSketch& z) { z.add(8, {"1,2,3,4,5,6,7"}); }),
       line(last + 3, "CARP record 8 is not overridable or requires 8 values")},
      {"override long", with([](ZrkSketch& z) { z.add(8, {"1,2,3,4,5,6,7,8", "9"}); }),
       line(last + 4, "too many values for record 8")},
  };
  // Each text must fail with exactly the expected message, line number included.
  for (const auto& c : cases) {
    auto p = Parse(c.text);
    ASSERT_FALSE(p) << c.name;
    EXPECT_EQ(p.error().message(), c.want) << c.name;
  }
}

// MaxTextSize is the limit on the whole text, BOM and padding included.
TEST(ZrkParse, SizeLimits) {
  // 16 MiB is accepted (blanks pad the text), one byte more is not.
  std::string text = ValidZrk().text();
  // Pads with spaces to exactly MaxTextSize bytes, so the next line's single extra space is the
  // first byte over the limit.
  text += std::string(MaxTextSize - text.size(), ' ');
  EXPECT_TRUE(Parse(text));
  text += ' ';
  auto p = Parse(text);
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error().message(), "invalid ZRK text size or NUL byte");
}

// Builds count samples of 7, sixteen to a line, with the remainder on the last line; taking 2 * n
// - 1 characters gives n digits and n - 1 commas, for example n = 3 gives "7,7,7".
std::vector<std::string> sevens(std::size_t count) {
  std::vector<std::string> lines;
  const std::string full = "7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7";
  for (std::size_t done = 0; done < count; done += 16) {
    std::size_t n = std::min<std::size_t>(16, count - done);
    lines.push_back(full.substr(0, 2 * n - 1));
  }
  return lines;
}

TEST(ZrkParse, TorqueSampleBudget) {
  // The largest engine of all: 255 rows in each gearbox and every sample
  // the budget allows.
  ZrkSketch z = ValidZrk();
  // With 255 rows in each gearbox the budget reported by MaxTorqueSamples is 4192255, and this
  // text uses all of it.
  z.set(1010, GearLines(255)).set(1011, GearLines(255)).set(10, sevens(4192255));
  Profile p = mustParse(z.text());
  EXPECT_EQ(p.Torque.size(), 4192255u);
  EXPECT_EQ(p.MaxTorqueSamples(), 4192255);

  // One more sample is refused on the line that holds it, whatever the gearboxes.
  ZrkSketch over = ValidZrk();
  // ValidZrk's gearboxes are smaller, and profile_test's cases give smaller gearboxes a larger
  // budget, yet sample 4192256 is still refused while reading.
  over.set(10, sevens(4192256));
  auto q = Parse(over.text());
  ASSERT_FALSE(q);
  // 4192255 / 16 is 262015 full lines; the line after them holds samples 4192241 to 4192256, so
  // the refused sample is its sixteenth value.
  EXPECT_EQ(q.error().message(),
            "line " + std::to_string(over.labelLine(10) + 1 + 4192255 / 16) + ": too many torque samples");
}

}  // namespace
}  // namespace kelmor::zrk
