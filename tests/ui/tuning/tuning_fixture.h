// A loose-file vehicle of the test car written to a folder of the test's
// own, opened in the editor of a record on the headless runner.
#pragma once

#include "support/carp_car.h"
#include "support/zrk_twin.h"
#include "ui/loose_vehicle.h"

#include <string>
#include <utility>
#include <vector>

namespace kelmor::ui::testing {

struct TunedCar : LooseVehicle {
  explicit TunedCar(const std::vector<std::pair<std::string, std::string>>& files = {
                        {"carp.txt", testsupport::CarpCar().text()}})
      : LooseVehicle(files, "tuning") {}
};

}  // namespace kelmor::ui::testing
