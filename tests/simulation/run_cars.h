// The cars of the run tests: the CARP test car of tests/support as a TXT
// configuration, and its ZRK twin with the CARP text as chassis.
#pragma once

#include "formats/carp/document.h"
#include "sim/params.h"
#include "support/carp_car.h"
#include "support/zrk_twin.h"
#include "vehicle/document.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmor::simulation::testcars {

// The CARP text parsed; the test fails on a parse error.
inline carp::Document carpText(const testsupport::CarpCar& car = {}) {
  auto doc = carp::Parse(car.text());
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().message());
  return doc ? *doc : carp::Document{};
}

// The TXT configuration of a CARP text.
inline vehicle::Document txtCar(const testsupport::CarpCar& car = {}) {
  auto doc = vehicle::Parse(vehicle::Kind::TXT, car.text());
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().message());
  return doc ? *doc : vehicle::Document{};
}

// The ZRK twin (to be run with carpText() as chassis), or another ZRK text.
inline vehicle::Document zrkCar(const std::string& text = testsupport::CarpCarZrkTwin()) {
  auto doc = vehicle::Parse(vehicle::Kind::ZRK, text);
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().message());
  return doc ? *doc : vehicle::Document{};
}

// The parameter image of a configuration.
inline sim::PhysicsParameters physicsOf(const vehicle::Document& doc, const carp::Document* chassis = nullptr) {
  auto p = doc.Physics(chassis);
  EXPECT_TRUE(p) << (p ? "" : p.error().message());
  return p ? *p : sim::PhysicsParameters{};
}

}  // namespace kelmor::simulation::testcars
