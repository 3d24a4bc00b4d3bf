// Small cars for the engine analysis and conversion tests: the CARP car of
// the test support as a document, and ZRK profiles built field by field.
#pragma once

#include "vehicle/document.h"
#include "vehicle/templates.h"

#include "support/carp_car.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelmor::vehicle::testcars {

inline std::string errorOf(const Status& s) { return s ? "" : s.error().message(); }
template <class T>
std::string errorOf(const Result<T>& r) {
  return r ? "" : r.error().message();
}

// A TXT document of the text; a parse failure fails the test.
inline Document txt(const testsupport::CarpCar& car = testsupport::CarpCar()) {
  auto doc = Parse(vehicle::Kind::TXT, car.text());
  EXPECT_TRUE(doc) << doc.error().message();
  return doc ? std::move(*doc) : Document();
}

// The blank ZRK profile with 6 manual and 4 automatic forward gears
// (forward gear j at 160 / j RPM per m/s, idle 1000, redline 6500,
// calibration 30 m/s), given a step and torque samples.
inline zrk::Profile profile(uint16_t step, std::vector<float> torque, int32_t redline = 6500) {
  zrk::Profile p = *EmptyExtended(6, 4).document.ZRK();
  p.Step = step;
  p.Torque = std::move(torque);
  p.Redline = redline;
  return p;
}

// Values of one CARP record of a TXT document.
inline std::vector<double> record(const Document& doc, int64_t id) { return doc.TXT()->Get(id); }

}  // namespace kelmor::vehicle::testcars
