// What differs between several configurations: every field of every
// document, and figures of their engine views, held against the first.
#pragma once

#include "base/error.h"
#include "vehicle/document.h"

#include <string>
#include <vector>

namespace kelmor {
class JsonWriter;
class JsonIn;
}  // namespace kelmor

namespace kelmor::vehicle {

// One entry that differs between the compared documents.
struct Difference {
  std::string Key;                         // "txt:2", "zrk:redline", or a derived key such as "peak power kW"
  std::string Label;                       // from the first document that has the key
  std::vector<std::vector<double>> Values;  // per document; empty where a document lacks the key
  std::vector<std::vector<double>> Delta;   // per document, against the first over their common positions; the first's is empty

  friend bool operator==(const Difference&, const Difference&) = default;
};

void writeJson(JsonWriter& w, const Difference& d);  // every field, under its name
Status readJsonRecord(const JsonIn& in, Difference& d);

// The differences between the documents, sorted by key in byte order. Field
// keys are the document's kind, ":" and the field key, so the fields of a
// TXT and a ZRK document never pair up; nine derived entries ("idle",
// "redline", "torque grid RPM", "peak power kW", "peak torque N.m", "drag
// calibration m/s", "manual velocity-to-RPM", "auto velocity-to-RPM",
// "torque at 0–10k by 500 RPM") come from each document whose engine view
// can be built. One document, or identical ones, give nothing.
std::vector<Difference> Compare(const std::vector<Document>& docs);

}  // namespace kelmor::vehicle
