// The CARP record layout: where each record of the CARP text lies in the
// 1,124-byte parameter image, how many values it has there and in which
// number kind, and what the blank CARP template writes for it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kelmor::vehicle {

// How a record's values are stored in the parameter image.
enum class ValueKind {
  Int32,    // four bytes, signed, little-endian
  Byte,     // one unsigned byte
  Float32,  // four bytes, IEEE single precision, little-endian
};

// One row of the layout.
struct RecordLayout {
  int record = 0;                     // CARP record number
  int offset = 0;                     // byte offset of the first value in the parameter image
  int count = 0;                      // number of values in the image
  ValueKind kind = ValueKind::Int32;  // number kind of every value
  std::string_view field;             // the parameter image's name for it ("Mass", "ACC4")
  std::string_view blankLabel;        // label text of the blank template ("Parameter" when it has none)
  std::vector<double> blankDefaults;  // values of the blank template, `count` of them

  int width() const { return kind == ValueKind::Byte ? 1 : 4; }  // bytes per value
};

// The 81 rows in table order: the order the image is built in and the blank
// template lists its records (not sorted by record number).
std::span<const RecordLayout> RecordLayouts();

// The row of a record number, or null when the record is not in the image.
const RecordLayout* FindRecordLayout(int64_t record);

}  // namespace kelmor::vehicle
