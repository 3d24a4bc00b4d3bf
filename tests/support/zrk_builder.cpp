/*
 * Holds a ZRK text as an ordered list of labelled blocks. ValidZrk builds the starting car, the
 * chained calls bend it, and text, labelLine and lineCount read it back. Every lookup goes by the
 * record number stored in the block, never by the label text, and a missing record throws
 * std::logic_error.
 */
#include "zrk_builder.h"

#include <algorithm>
#include <stdexcept>

namespace kelmor::testsupport {
namespace {

// Linear search that returns the first block with this record, so after a duplicate add only the
// earlier block is reached.
ZrkSketch::Block* find(std::vector<ZrkSketch::Block>& blocks, int64_t record) {
  for (auto& b : blocks) {
    if (b.record == record) return &b;
  }
  throw std::logic_error("no block for record " + std::to_string(record));
}

}  // namespace

ZrkSketch& ZrkSketch::add(int64_t record, std::vector<std::string> lines, std::string label) {
  // The record is appended to the label: add(12, {"800"}, "Idle RPM") gives "Idle RPM (12)".
  // Nothing checks for an existing record.
  blocks.push_back(Block{label + " (" + std::to_string(record) + ")", record, std::move(lines)});
  return *this;
}

ZrkSketch& ZrkSketch::set(int64_t record, std::vector<std::string> lines) {
  find(blocks, record)->lines = std::move(lines);
  return *this;
}

ZrkSketch& ZrkSketch::remove(int64_t record) {
  // Called only so that an absent record throws; erase_if then drops every block with this record,
  // duplicates included.
  find(blocks, record);
  std::erase_if(blocks, [&](const Block& b) { return b.record == record; });
  return *this;
}

ZrkSketch& ZrkSketch::moveToFront(int64_t record) {
  auto it = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) { return b.record == record; });
  if (it == blocks.end()) throw std::logic_error("no block for record " + std::to_string(record));
  // Rotating [begin, it, it+1) puts the found block first and keeps the rest in order: A B C with
  // C moved gives C A B.
  std::rotate(blocks.begin(), it, it + 1);
  return *this;
}

ZrkSketch& ZrkSketch::rawLabel(int64_t record, std::string label) {
  // The stored record is unchanged, so later lookups still use it even if the new label shows
  // another number.
  find(blocks, record)->label = std::move(label);
  return *this;
}

std::string ZrkSketch::text(const std::string& newline) const {
  std::string out;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) out += newline;
    out += blocks[i].label + newline;
    for (const auto& l : blocks[i].lines) out += l + newline;
  }
  return out;
}

int ZrkSketch::labelLine(int64_t record) const {
  int line = 1;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].record == record) return line;
    line += 1 + static_cast<int>(blocks[i].lines.size()) + 1;  // label, values, separating blank line
  }
  throw std::logic_error("no block for record " + std::to_string(record));
}

int ZrkSketch::lineCount() const {
  int lines = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // A blank separator is counted only before later blocks; ValidZrk gives 11 labels, 23 value
    // lines and 10 blanks, 44 in all.
    lines += (i > 0 ? 1 : 0) + 1 + static_cast<int>(blocks[i].lines.size());
  }
  return lines;
}

std::vector<std::string> TorqueLines(int count) {
  std::vector<std::string> lines;
  std::string line;
  for (int i = 0; i < count; ++i) {
    if (i % 16 != 0) line += ',';
    // A rising then falling curve of whole and half newton-metres.
    int nm = 120 + 25 * (i % 12) - (i % 5);
    line += std::to_string(nm);
    // Odd samples get a half: i = 1 gives 120 + 25 - 1 = 144, written "144.5".
    if (i % 2 == 1) line += ".5";
    // Flushed when 16 are on the line or at the last sample, so 17 samples give lines of 16 and 1,
    // and a count of 0 gives none.
    if (i % 16 == 15 || i == count - 1) {
      lines.push_back(line);
      line.clear();
    }
  }
  return lines;
}

std::vector<std::string> GearLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    if (i == 0) {
      lines.push_back("-150.5,0.85,300,200");
    } else if (i == 1) {
      lines.push_back("0,0,0,0");
    } else {
      // Falling ratios that stay above 0.001 for up to 253 forward gears.
      int forward = i - 2;
      // std::to_string writes six decimals, cut to eight characters: forward 1 gives
      // "159.4000,0.9,399,-99".
      lines.push_back(std::to_string(160 - forward * 0.6).substr(0, 8) + ",0.9," +
                      std::to_string(400 - forward) + "," + std::to_string(-100 + forward));
    }
  }
  return lines;
}

ZrkSketch ValidZrk() {
  ZrkSketch z;
  z.add(1000, {"1"}, "Format version")
      .add(12, {"800"}, "Idle RPM")
      .add(13, {"7000"}, "Redline RPM")
      .add(1002, {"7200"}, "Fuel cutoff RPM")
      .add(14, {"40"}, "Drag calibration speed [m/s]")
      .add(15, {"90"}, "Speed cap [m/s]")
      .add(1003, {"15"}, "Drive acceleration cap [m/s^2]")
      .add(1001, {"500"}, "Torque sample interval [RPM]")
      .add(10, TorqueLines(17), "Torque samples [N*m]")
      .add(1010, {"-120,0.9,300,200", "0,0,0,0", "140,0.92,250,150", "90,0.93,200,100", "65,0.94,150,50",
                  "50,0.95,100,0", "40,0.96,50,-50"},
           "Manual gearbox")
      .add(1011, {"-110,0.8,0,0", "0,0,0,0", "130,0.85,0,0", "80,0.86,0,0", "55,0.87,0,0", "42,0.88,0,0"},
           "Automatic gearbox");
  return z;
}

}  // namespace kelmor::testsupport
