// The standard test of a given ID, for tests that run the real ones.
#pragma once

#include "simulation/scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmor::testsupport {

// The standard test with this ID; an unknown ID fails the calling test and
// gives an empty scenario.
inline simulation::Scenario testNamed(const std::string& id) {
  for (const simulation::Scenario& s : simulation::Standard()) {
    if (s.ID == id) return s;
  }
  ADD_FAILURE() << "no standard test " << id;
  return {};
}

}  // namespace kelmor::testsupport
