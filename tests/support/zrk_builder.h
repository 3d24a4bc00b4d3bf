// Builds ZRK texts record by record, independent of the reader, starting
// from a complete valid car that a test then bends in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelmor::testsupport {

// A ZRK text as a list of blocks, each a label line and its value lines.
class ZrkSketch {
 public:
  struct Block {
    std::string label;               // the whole label line, e.g. "Idle RPM (12)"
    int64_t record = 0;              // the number in the label, for lookups
    std::vector<std::string> lines;  // value lines as written
  };

  ZrkSketch& add(int64_t record, std::vector<std::string> lines, std::string label = "Record");  // appends a block
  ZrkSketch& set(int64_t record, std::vector<std::string> lines);    // replaces the value lines of a block
  ZrkSketch& remove(int64_t record);                                 // drops a block
  ZrkSketch& moveToFront(int64_t record);                            // puts a block first
  ZrkSketch& rawLabel(int64_t record, std::string label);           // rewrites a block's label line

  // The text: blocks separated by an empty line, lines ended by `newline`.
  std::string text(const std::string& newline = "\n") const;
  // The line number (from 1) of a block's label line in text().
  int labelLine(int64_t record) const;
  // The number of lines of text(), the last one included.
  int lineCount() const;

  std::vector<Block> blocks;
};

// A valid car: idle 800, redline 7000, cutoff 7200, calibration 40 m/s,
// speed cap 90 m/s, drive cap 15 m/s^2, step 500 RPM with 17 torque samples,
// a manual gearbox of 7 rows and an automatic one of 6.
ZrkSketch ValidZrk();

// `count` torque samples, 16 to a line, all within the engine's limits.
std::vector<std::string> TorqueLines(int count);

// `count` gearbox rows that pass the engine check: reverse, neutral and
// falling forward ratios.
std::vector<std::string> GearLines(int count);

}  // namespace kelmor::testsupport
