// A loose-file vehicle of the test car written to a folder of the test's
// own, opened in the editor of a record on the headless runner.
#pragma once

#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "support/zrk_twin.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelmor::ui::testing {

struct TunedCar {
  testsupport::TempDir dir{"tuning"};
  Window w;
  std::vector<library::Row> rows;

  explicit TunedCar(const std::vector<std::pair<std::string, std::string>>& files = {
                        {"carp.txt", testsupport::CarpCar().text()}}) {
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
    for (const auto& [name, bytes] : files) {
      auto r = library::Inspect(dir.path(name));
      if (!r) {
        ADD_FAILURE() << name << ": " << r.error().message();
        continue;
      }
      rows.insert(rows.end(), r->begin(), r->end());
    }
    w.ui->insertRows(rows);
    if (!rows.empty()) open(rows.front());
  }
  void open(const library::Row& r) {
    Result<vehicle::Document> d = w.ui->slotDocument(r);
    ASSERT_TRUE(d) << d.error().message();
    w.ui->setEditor(*d, *d, r.Hash, false, r);
  }
  UI& ui() { return *w.ui; }
};

}  // namespace kelmor::ui::testing
